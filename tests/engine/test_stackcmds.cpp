// The stack commands as sessions: what the user types, then the Stack and the
// error line. Every failing row must leave the Stack exactly as it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/errorline.h"
#include "engine/keyboard.h"
#include "tests/support.h"

namespace {

using Texts = std::vector<std::string>;

// Hands the text over one byte per call, so the keyboard code meets separate keystrokes and has to
// build numbers and command names across calls.
void typeText(const std::string &text)
{
    for (char c : text)
        feedKeys(&c, 1);
}

struct Session {
    const char *name;
    const char *input;
    // Compared as a whole, so a level too many or too few fails the row just as a wrong value
    // does.
    Texts stack; // deepest first
    // Empty when the row must leave no error.
    const char *error;
};

// Resets the calculator before typing each row, so the expected levels and error come from that
// row's input alone. The checks are not fatal: a failing row is reported under its name and the
// later rows still run.
void runSessions(const std::vector<Session> &rows)
{
    for (const Session &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        typeText(row.input);
        EXPECT_EQ(stackTexts(), row.stack);
        EXPECT_STREQ(getErrorText(), row.error);
    }
}

// The count is taken off before levels are numbered. In "1 2 3 4 5 4 roll" the 4 goes, level 4 is
// then the 2, and it moves to the top: 1 3 4 5 2. rolld turns the other way, the 5 going down to
// level 4: 1 5 2 3 4. In the matrix row, swap leaves 9 5 and the matrix, and "3 roll" lifts the 9
// over both.
TEST(StackCommands, MainPathsAndEdges)
{
    runSessions({
        {"over copies level 2", "1 2 over ", {"1", "2", "1"}, ""},
        {"rot brings level 3 up", "1 2 3 4 rot ", {"1", "3", "4", "2"}, ""},
        {"unrot sends the top to level 3", "1 2 3 4 unrot ", {"1", "4", "2", "3"}, ""},
        {"roll n brings level n up", "1 2 3 4 5 4 roll ", {"1", "3", "4", "5", "2"}, ""},
        {"roll of 1 only takes the count", "1 2 1 roll ", {"1", "2"}, ""},
        {"roll of the whole depth", "1 2 3 3 roll ", {"2", "3", "1"}, ""},
        {"rolld n sends the top to level n", "1 2 3 4 5 4 rolld ", {"1", "5", "2", "3", "4"}, ""},
        {"rolld of the whole depth", "1 2 3 3 rolld ", {"3", "1", "2"}, ""},
        {"pick n copies level n", "1 2 3 3 pick ", {"1", "2", "3", "1"}, ""},
        {"pick of 1 is dup", "1 2 1 pick ", {"1", "2", "2"}, ""},
        {"the count is entered first", "7 8 9 2roll ", {"7", "9", "8"}, ""},
        {"depth of an empty stack", "depth ", {"0"}, ""},
        {"depth counts the levels", "5 6 depth ", {"5", "6", "2"}, ""},
        {"nip drops level 2", "1 2 3 nip ", {"1", "3"}, ""},
        {"a matrix moves whole", "9 1 2 3 4 2 2 matrix 5 swap 3 roll ", {"5", "[ 1 2  \n3 4 ]", "9"}, ""},
    });
}

// A refused command must leave its count in place too: "1 2 3 roll" finds two levels below the 3
// and ends with all three values. A count that is zero, negative, fractional, complex, a matrix or
// NaN (from 0 divided by 0) is a bad type, while a whole count beyond the depth means too few
// arguments.
TEST(StackCommands, FailuresLeaveTheStack)
{
    runSessions({
        {"over with one level", "1 over ", {"1"}, "over Error: Too few Arguments."},
        {"rot with two levels", "1 2 rot ", {"1", "2"}, "rot Error: Too few Arguments."},
        {"unrot with two levels", "1 2 unrot ", {"1", "2"}, "unrot Error: Too few Arguments."},
        {"nip with one level", "1 nip ", {"1"}, "nip Error: Too few Arguments."},
        {"roll of an empty stack", "roll ", {}, "roll Error: Too few Arguments."},
        {"roll of 0", "1 2 0 roll ", {"1", "2", "0"}, "roll Error: Bad Argument Type."},
        {"roll of a negative count", "1 2 1neg roll ", {"1", "2", "-1"}, "roll Error: Bad Argument Type."},
        {"roll beyond the depth below", "1 2 3 roll ", {"1", "2", "3"}, "roll Error: Too few Arguments."},
        {"roll of a fraction", "1 2 1.5 roll ", {"1", "2", "1.5"}, "roll Error: Bad Argument Type."},
        {"roll of a complex count", "1 2 1 0 cplx roll ", {"1", "2", "(1, 0)"},
         "roll Error: Bad Argument Type."},
        {"roll of a matrix count", "1 2 1 1 1 matrix roll ", {"1", "2", "[ 1 ]"},
         "roll Error: Bad Argument Type."},
        {"rolld beyond the depth below", "1 2 3 rolld ", {"1", "2", "3"}, "rolld Error: Too few Arguments."},
        {"rolld of 0", "1 0 rolld ", {"1", "0"}, "rolld Error: Bad Argument Type."},
        {"pick beyond the depth below", "1 2 pick ", {"1", "2"}, "pick Error: Too few Arguments."},
        {"pick of an empty stack", "pick ", {}, "pick Error: Too few Arguments."},
        {"pick of a fraction", "1 0.5 pick ", {"1", "0.5"}, "pick Error: Bad Argument Type."},
        {"pick of NaN", "1 0 0/pick ", {"1", "NaN"}, "pick Error: Bad Argument Type."},
    });
}

} // namespace
