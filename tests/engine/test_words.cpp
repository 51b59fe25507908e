// The words reader: texts in, the Stack, the entry line and the message out,
// as sessions; the bad words with their places; one step for a whole text.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/interrupt.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "engine/words.h"
#include "tests/support.h"

namespace {

using Texts = std::vector<std::string>;

// The base must be set before the text is read, since it decides both how digits read and how
// results print: in HEXADECIMAL, ff becomes the word #ffh, while in DECIMAL a plain 3 is a real
// and prints bare.
struct WordsCase {
    const char *name;
    int base;
    int coords;
    std::string text;
    Texts stack; // deepest first
};

TEST(Words, TextsReadAsData)
{
    // The operators row runs left to right on the Stack: 7 2 - is 5, 3 / gives 1.666…, 4 * gives
    // 6.666… and 1 + ends at 7.66666666666667. In hexadecimal -0x1f is a 64-bit two's complement
    // word, so its last byte is 100h less 1fh, e1h.
    static const WordsCase cases[] = {
        {"an xterm column", DECIMAL, RECTANGULAR, "12.5\n3\n-4\n0.5\n", {"12.5", "3", "-4", "0.5"}},
        {"right-aligned", DECIMAL, RECTANGULAR, "  5\n  7\n", {"5", "7"}},
        {"a negative after a number", DECIMAL, RECTANGULAR, "10\n-2\n", {"10", "-2"}},
        {"a spreadsheet row", DECIMAL, RECTANGULAR, "1\t2.5\t-3\r\n", {"1", "2.5", "-3"}},
        {"dc's script", DECIMAL, RECTANGULAR, "1 2 + 3 *", {"9"}},
        {"operators", DECIMAL, RECTANGULAR, "7 2 - 3 / 4 * 1 +", {"7.66666666666667"}},
        {"signs and exponents", DECIMAL, RECTANGULAR, "_4 -.5 1e-5 +2", {"-4", "-0.5", "1e-05", "2"}},
        {"no word duplicates", DECIMAL, RECTANGULAR, "3\n\n\n", {"3"}},
        {"names in any case", DECIMAL, RECTANGULAR, "1 2 SWAP Drop dup", {"2", "2"}},
        {"a number then a name", DECIMAL, RECTANGULAR, "0sin 9drop", {"0"}},
        {"a comment", DECIMAL, RECTANGULAR, "#!/usr/bin/vexa-cli -wf\n1 # 2 3\n4 #5\n", {"1", "4"}},
        {"complex", DECIMAL, RECTANGULAR, "(3, 4) (-1,2.5)\n( 0 ,\n-0 )", {"(3, 4)", "(-1, 2.5)", "(0, -0)"}},
        {"complex in polar", DECIMAL, POLAR, "(2, 0)", {"(2, 0)"}},
        {"a matrix as shown", DECIMAL, RECTANGULAR, "[ 1 2 3  \n4 5 6 ]", {"[ 1 2 3  \n4 5 6 ]"}},
        {"a matrix aligned as copied", DECIMAL, RECTANGULAR, "[ 1 2\n  3 4 ]\n", {"[ 1 2  \n3 4 ]"}},
        {"a matrix without blanks", DECIMAL, RECTANGULAR, "[1 2]\n[\n3\n4\n]", {"[ 1 2 ]", "[ 3  \n4 ]"}},
        {"a complex matrix", DECIMAL, RECTANGULAR, "[ (1, 2) 3 ]", {"[ (1, 2) 3 ]"}},
        {"matrices of matrices", DECIMAL, RECTANGULAR, "[[1 2][3 4]] [ [ 1\n2 ] ]",
         {"[ [1 x 2 Matrix] [1 x 2 Matrix] ]", "[ [2 x 1 Matrix] ]"}},
        {"a matrix then a command", DECIMAL, RECTANGULAR, "[ 1 2 ] [ 3 4 ] +", {"[ 4 6 ]"}},
        {"hexadecimal words", HEXADECIMAL, RECTANGULAR, "ff -0x1f _10 [ a b ]",
         {"#ffh", "#ffffffffffffffe1h", "#fffffffffffffff0h", "[ #ah #bh ]"}},
        {"binary with a floating form", BINARY, RECTANGULAR, "101 0x1.8p+1", {"#101b", "11"}},
        {"a complex number's digits are a real's at any word size", HEXADECIMAL, RECTANGULAR,
         "1 wsize (3, ff)", {"(0x3, 0xff)"}},
        {"the word notation beside a comment", DECIMAL, RECTANGULAR, "#ffh #-1d #5 #ffh\n#1010B\n",
         {"#255d", "#-1d", "#10d"}},
        {"the kinds without a value", DECIMAL, RECTANGULAR, "NaN Infinity [ NaN 1 ]", {"NaN", "Infinity", "[ NaN 1 ]"}},
        {"beyond the double range", DECIMAL, RECTANGULAR, "1e999 -1e999", {"Infinity", "Infinity"}},
    };
    for (const WordsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One row's modes must not reach the next: the row that sets the word size to 1 is
        // followed by one that expects #255d, which needs the reset to bring the full size back.
        resetCalculator();
        setBaseMode(c.base);
        setPolarMode(c.coords);
        EXPECT_EQ(readWords(c.text.data(), c.text.size(), nullptr, nullptr), 1);
        EXPECT_EQ(stackTexts(), c.stack);
        EXPECT_STREQ(getErrorText(), "");
        // A number at the very end of the text goes on the Stack here, where feedWords would leave
        // it on the entry line.
        EXPECT_EQ(hasEntry(), 0);
    }
}

struct BadCase {
    const char *name;
    std::string text;
    Texts stack; // what the words before the bad one made
    // Lines and columns count from 1, and blanks count as columns: foo after a line break and two
    // blanks is at 2:3.
    long line;
    long column;
    // Null for the long word, whose shown text depends on WORDS_SHOWN_MAX and is checked through
    // failure.word instead.
    const char *message; // the whole error line
};

TEST(Words, BadWordStopsTheTextAndSaysWhere)
{
    // An unclosed bracket is reported where it opens, not where the text ends. The NUL row needs
    // its explicit length 5, because a string built from the bare literal would stop at the NUL;
    // the octal escape takes three digits at most, so the 2 after it is a character of its own.
    // The UTF-8 row splits its literal because A is a hexadecimal digit and would otherwise join
    // the \xc3 escape.
    static const BadCase cases[] = {
        {"unknown name", "1 2\n  foo 3", {"1", "2"}, 2, 3, "2:3: word \"foo\": Unrecognized command."},
        {"ambiguous name", "5 s", {"5"}, 1, 3, "1:3: word \"s\": Ambigious command name."},
        {"a command's own failure", "1 +", {"1"}, 1, 3, "1:3: word \"+\": + Error: Too few Arguments."},
        {"unclosed (", "1 (3, 4", {"1"}, 1, 3, "1:3: word \"(3, 4\": Unclosed (."},
        {"not a complex number", "(3 4)", {}, 1, 1, "1:1: word \"(3 4)\": Not a complex number."},
        {"three parts", "(1, 2, 3)", {}, 1, 1, "1:1: word \"(1, 2, 3)\": Not a complex number."},
        {"unclosed [", "[ 1 2\n3 4", {}, 1, 1, "1:1: word \"[\": Unclosed [."},
        {"unmatched ]", "1 ]", {"1"}, 1, 3, "1:3: word \"]\": Unmatched ]."},
        {"unmatched )", ")", {}, 1, 1, "1:1: word \")\": Unmatched )."},
        {"rows of different lengths", "[ 1 2\n3 ]", {}, 2, 1, "2:1: word \"3\": Rows of different lengths."},
        {"an empty matrix", "[ ]", {}, 1, 3, "1:3: word \"]\": An empty matrix."},
        {"a name in a matrix", "[ 1 sin ]", {}, 1, 5, "1:5: word \"sin\": Not a number, in a matrix."},
        {"a NUL byte", std::string("7 1\0002", 5), {"7"}, 1, 3, "1:3: word \"1\\x002\": Text with a NUL byte."},
        {"invalid UTF-8", "7 \xc3" "A", {"7"}, 1, 3, "1:3: word \"\\xc3A\": Text that is not UTF-8."},
        {"UTF-8 is a name like any", "7 \xcf\x80", {"7"}, 1, 3, "1:3: word \"\xcf\x80\": Unrecognized command."},
        {"a long word is cut", "1 " + std::string(100, 'x'), {"1"}, 1, 3,
         nullptr},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        resetCalculator();
        WordsFailure failure;
        EXPECT_EQ(readWords(c.text.data(), c.text.size(), nullptr, &failure), 0);
        // A matrix that fails leaves none of its elements behind, so the rows that fail inside
        // brackets expect an empty Stack.
        EXPECT_EQ(stackTexts(), c.stack);
        EXPECT_EQ(failure.line, c.line);
        EXPECT_EQ(failure.column, c.column);
        if (c.message)
            EXPECT_STREQ(getErrorText(), c.message);
        else
            EXPECT_EQ(std::string(failure.word), std::string(WORDS_SHOWN_MAX, 'x') + "...");
    }
}

TEST(Words, WholeTextIsOneStep)
{
    // The 9 is there before the text, so the undo below must stop at the start of the text and not
    // empty the Stack.
    pushStack(makeRealNumber(9));
    std::string text = "1 2 + [ 1 2 ] 3 drop dup";
    ASSERT_EQ(readWords(text.data(), text.size(), nullptr, nullptr), 1);
    // 1 2 + leaves 3, the second 3 is pushed and dropped again, and dup then copies the matrix
    // that is back on top.
    EXPECT_EQ(stackTexts(), Texts({"9", "3", "[ 1 2 ]", "[ 1 2 ]"}));
    undoCmd();
    EXPECT_EQ(stackTexts(), Texts({"9"}));
    redoCmd();
    EXPECT_EQ(stackTexts(), Texts({"9", "3", "[ 1 2 ]", "[ 1 2 ]"}));

    // A bad word keeps what came before it, also as one step.
    resetCalculator();
    text = "4 5 bad 6";
    ASSERT_EQ(readWords(text.data(), text.size(), nullptr, nullptr), 0);
    EXPECT_EQ(stackTexts(), Texts({"4", "5"}));
    undoCmd();
    EXPECT_EQ(stackTexts(), Texts({}));
}

// An interrupt (SIGINT, Escape) stops a text at its next word and says so.
TEST(Words, InterruptStopsTheText)
{
    // The request is made before the reading starts, so the text stops at its first word, 1:1,
    // with nothing pushed.
    requestStop();
    WordsFailure failure;
    EXPECT_EQ(readWords("1 2 3", 5, nullptr, &failure), 0);
    clearStopRequest();
    // The failure holds the bare message; the error line puts the place and the word in front of
    // it.
    EXPECT_STREQ(failure.message, "Error: Interrupted.");
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_STREQ(getErrorText(), "1:1: word \"1\": Error: Interrupted.");
}

// A paste leaves a number at its very end on the entry line, as typing does.
TEST(Words, PasteKeepsItsLastNumberOnTheEntryLine)
{
    struct Case {
        const char *text;
        Texts stack;
        const char *entry;
    };
    // What follows the last number decides: in "1\n2" the 2 is still open and stays for editing,
    // while the line break in "1\n2\n" ends it and sends it to the Stack.
    static const Case cases[] = {
        {"42", {}, "42"},
        {"1\n2", {"1"}, "2"},
        {"1\n2\n", {"1", "2"}, ""},
        {"3 -4", {"3"}, "-4"},
        {"2 sqrt", {"1.4142135623731"}, ""}, // a name at the end runs
        {"[ 1 2 ]", {"[ 1 2 ]"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        resetCalculator();
        feedWords(c.text, strlen(c.text));
        EXPECT_EQ(stackTexts(), c.stack);
        EXPECT_STREQ(getEntryText(), c.entry);
    }
    // The line being typed takes the paste at its cursor, as typing would.
    resetCalculator();
    // The entry line holds 79 with the cursor between the digits. The pasted 8 joins the 7, + adds
    // 78 to the 2 for 80, and the 9 that stood after the cursor ends up behind the pasted 1,
    // giving 19.
    pushStack(makeRealNumber(2));
    insertEntryChar('7');
    insertEntryChar('9');
    moveCursorLeft();
    feedWords("8 + 1", 5);
    EXPECT_EQ(stackTexts(), Texts({"80"}));
    EXPECT_STREQ(getEntryText(), "19");
    // Keys' texts paste as words too: an operator after a number runs.
    resetCalculator();
    // The + ends the number 3 without a blank between them: 2 and 3 make 5, and 4* makes 20.
    feedWords("2 3+4*", 6);
    EXPECT_EQ(stackTexts(), Texts({"20"}));
}

} // namespace
