// The commands, as sessions: what the user types, then the Stack and the
// error line. Every failing command must leave the Stack exactly as it was.
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/cmdtable.h"
#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/keyboard.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

// Types text as pasted: one byte at a time through the character path.
void typeText(const std::string &text)
{
    // feedKeys gets a pointer to one char and a length of 1, with no terminator, so a word such as
    // "sqr" or a number such as "3.2" has to be put together across calls, as it is when typed.
    for (char c : text)
        feedKeys(&c, 1);
}

// The modes a session runs in; a row names them only where they differ from
// the initial ones.
struct Modes {
    // These defaults are what a Session gets when its row leaves out the modes. The struct stays
    // an aggregate, so the constants below can fill it by position.
    int base = DECIMAL;
    int radix = RADIANS;
    int polar = RECTANGULAR;
};
// The three values are plain ints matched by position: base, then radix, then polar. Two of them
// swapped would still compile, so keep the order of the struct.
const Modes inHex = {HEXADECIMAL, RADIANS, RECTANGULAR};
const Modes inDegrees = {DECIMAL, DEGREES, RECTANGULAR};
const Modes inPolarDegrees = {DECIMAL, DEGREES, POLAR};
const Modes inPolarRadians = {DECIMAL, RADIANS, POLAR};

// One row of a session table. Rows are filled by position, so one that names its modes must also
// write the error before them, even when it is "", as the sine in degrees does.
struct Session {
    const char *name;
    // Spaces count here. One ends a number or runs a typed word, and one on an empty entry line
    // duplicates level 1, so "7  " leaves 7 twice. Signs such as + and / act at once and need no
    // space after them.
    const char *input;
    // These are display texts, not values, so they depend on the modes and on fix, sci and std:
    // 1/3 is "0.33" after 2fix and "0.333333333333333" in std.
    std::vector<std::string> stack; // deepest first
    const char *error = "";
    Modes modes = {};
};

// Runs each row on a calculator of its own, so rows can be added, removed or moved freely. A
// display format set by one row does not reach the next: the purge row expects "6" although the
// row before it typed 2fix.
void runSessions(const Session *rows, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Session &row = rows[i];
        SCOPED_TRACE(row.name);
        // The reset comes before the mode setters, so the modes of the row have the last word. All
        // three are set for every row, even at their defaults, which keeps a row in hexadecimal or
        // degrees from colouring the one after it.
        resetCalculator();
        setBaseMode(row.modes.base);
        setRadixMode(row.modes.radix);
        setPolarMode(row.modes.polar);
        typeText(row.input);
        // The texts are read while the modes of the row still hold: ff + 1 is 255 + 1 = 256, which
        // reads "#100h" in hexadecimal. Comparing whole vectors checks the depth too, so a
        // leftover entry fails the row. A mismatch does not stop the loop.
        EXPECT_EQ(stackTexts(), row.stack);
        // For a row without an error this expects "", which catches a command that leaves the
        // right Stack but also sets a message.
        EXPECT_STREQ(getErrorText(), row.error);
    }
}

// Level 1 is the row count and level 2 the column count for matrix: in "9 1 2 3 4 5 6 3 2matrix"
// the 2 and 3 ask for six entries, and the 9 below stays. The mod rows follow y - x * floor(y /
// x): -7 mod 3 is -7 + 9 = 2, and 7 mod -3 is 7 - 9 = -2.
TEST(Commands, MainPaths)
{
    // NaN and the Infinity are made by division, "0 0/" and "1 0/", and the slash runs at once, so
    // the next word can follow it directly. A number still being typed is entered before a command
    // runs: "2 3sqrt+" takes the root of 3, then adds 2.
    static const Session rows[] = {
        {"subtract takes level 2 minus level 1", "3.2 6.7-", {"-3.5"}},
        {"add", "1 2+", {"3"}},
        {"multiply", "3 4*", {"12"}},
        {"divide takes level 2 over level 1", "1 4/", {"0.25"}},
        {"pow takes level 2 to level 1", "2 10pow ", {"1024"}},
        {"nroot", "27 3nroot ", {"3"}},
        {"sqr", "5sqr ", {"25"}},
        {"sqr of a negative stays real", "3neg sqr ", {"9"}},
        {"sqrt", "2sqrt ", {"1.4142135623731"}},
        {"tenx", "2tenx ", {"100"}},
        {"neg", "3neg ", {"-3"}},
        {"inv", "4inv ", {"0.25"}},
        {"ln", "10ln ", {"2.30258509299405"}},
        {"log", "1000log ", {"3"}},
        {"exp (a space first: \"1e\" would start an exponent)", "1 exp ", {"2.71828182845905"}},
        {"sin in radians", "1sin ", {"0.841470984807897"}},
        {"sin in degrees", "90sin ", {"1"}, "", inDegrees},
        {"cos", "1cos ", {"0.54030230586814"}},
        {"tan", "1tan ", {"1.5574077246549"}},
        {"asin in radians", "1asin ", {"1.5707963267949"}},
        {"asin in degrees", "1asin ", {"90"}, "", inDegrees},
        {"acos", "0.5acos ", {"1.0471975511966"}},
        {"atan", "1atan ", {"0.785398163397448"}},
        {"pi", "pi ", {"3.14159265358979"}},
        {"pi enters a number being typed", "2pi ", {"2", "3.14159265358979"}},
        {"swap", "1 2 3swap ", {"1", "3", "2"}},
        {"enter duplicates level 1", "7  ", {"7", "7"}},
        {"dup typed", "7 dup ", {"7", "7"}},
        {"drop typed after a number", "1 9drop ", {"1"}},
        {"cplx rectangular", "1 2cplx ", {"(1, 2)"}},
        {"complex is cplx", "1 2complex ", {"(1, 2)"}},
        {"cplx polar degrees", "2 90cplx ", {"(2, 90)"}, "", inPolarDegrees},
        {"cplx polar radians", "2 0cplx ", {"(2, 0)"}, "", inPolarRadians},
        {"matrix builds row-major from the bottom up", "9 1 2 3 4 5 6 3 2matrix ",
         {"9", "[ 1 2 3  \n4 5 6 ]"}},
        {"mtrx is matrix", "1 2 1 2mtrx ", {"[ 1  \n2 ]"}},
        {"matrix takes a matrix apart", "1 2 3 4 5 6 3 2matrix matrix ",
         {"1", "2", "3", "4", "5", "6", "3", "2"}},
        {"matrix taken apart builds again", "1 2 3 4 5 6 3 2matrix matrix matrix ",
         {"[ 1 2 3  \n4 5 6 ]"}},
        {"matrix counts are truncated", "1 2 3 4 2.9 2.9matrix ", {"[ 1 2  \n3 4 ]"}},
        {"matrix of matrices and complex elements", "1 2cplx 5 1 1matrix 1 2matrix ",
         {"[ (1, 2)  \n[1 x 1 Matrix] ]"}},
        {"matrix plus scalar", "1 2 1 2matrix 10+", {"[ 11  \n12 ]"}},
        {"inverse of a matrix", "2 0 0 4 2 2matrix inv ", {"[ 0.5 0  \n0 0.25 ]"}},
        // Without the row swap the tiny pivot 1e-20 wipes out the 1 below it.
        {"inverse pivots on the larger element", "1e-20 1 1 1 2 2matrix inv ",
         {"[ -1 1  \n1 -1e-20 ]"}},
        {"inverse of a complex matrix pivots on the larger element too",
         "1e-20 0cplx 1 1 1 2 2matrix inv ", {"[ (-1, -0) (1, 0)  \n(1, 0) (-1e-20, -0) ]"}},
        {"operator enters the line first", "2 3sqrt+", {"3.73205080756888"}},
        {"hexadecimal operands", "ff 1+", {"#100h"}, "", inHex},
        {"abs of a real", "3neg abs ", {"3"}},
        {"abs of a complex is its modulus", "3 4cplx abs ", {"5"}},
        {"abs of a matrix is its Frobenius norm", "3 4 1 2matrix abs ", {"5"}},
        {"abs of a matrix with a complex element", "3 4cplx 0 2 1matrix abs ", {"5"}},
        {"abs of NaN", "0 0/abs ", {"NaN"}},
        {"abs of a matrix holding NaN", "0 0/1 2 1matrix abs ", {"NaN"}},
        {"arg of a negative real in radians", "1neg arg ", {"3.14159265358979"}},
        {"arg of a negative real in degrees", "1neg arg ", {"180"}, "", inDegrees},
        {"arg of a positive real", "2 arg ", {"0"}},
        {"arg of the Infinity", "1 0/arg ", {"NaN"}},
        {"arg of a complex in degrees", "1 1cplx arg ", {"45"}, "", inDegrees},
        {"arg below the real axis", "0 2neg cplx arg ", {"-90"}, "", inDegrees},
        {"conj", "3 4cplx conj ", {"(3, -4)"}},
        {"conj of a real part has no minus zero", "3 0cplx conj ", {"(3, 0)"}},
        {"conj of a real", "5 conj ", {"5"}},
        {"conj of a matrix", "1 2cplx 3 2 1matrix conj ", {"[ (1, -2) 3 ]"}},
        {"mod", "7 3mod ", {"1"}},
        {"mod takes the sign of x", "7neg 3mod ", {"2"}},
        {"mod by a negative", "7 3neg mod ", {"-2"}},
        {"mod of two negatives", "7neg 3neg mod ", {"-1"}},
        {"mod by 0 is y", "7 0mod ", {"7"}},
        {"mod with no remainder has no minus zero", "4neg 2mod ", {"0"}},
        {"mod of fractions", "5.5 2mod ", {"1.5"}},
        {"mod of NaN", "0 0/2mod ", {"NaN"}},
        {"mod by the Infinity", "2 1 0/mod ", {"NaN"}},
        {"trn", "1 2 3 4 5 6 3 2matrix trn ", {"[ 1 4  \n2 5  \n3 6 ]"}},
        {"trn conjugates complex elements", "1 2cplx 3 1 2matrix trn ", {"[ (1, -2) 3 ]"}},
        {"trn moves matrix elements as they are", "1 2cplx 1 1matrix 5 2 1matrix trn ",
         {"[ [1 x 1 Matrix]  \n5 ]"}},
        {"det", "1 2 3 4 2 2matrix det ", {"-2"}},
        {"det of a 1 x 1", "7 1 1matrix det ", {"7"}},
        {"det of a singular matrix", "1 2 2 4 2 2matrix det ", {"0"}},
        {"det of fractions", "0.5 1 1 1 2 2matrix det ", {"-0.5"}},
        {"det of a complex matrix", "0 1cplx 0 0 0 1cplx 2 2matrix det ", {"(-1, 0)"}},
        {"det of a matrix holding NaN", "0 0/1 1 1 2 2matrix det ", {"NaN"}},
        {"cplx takes a complex apart", "3 4cplx cplx ", {"3", "4"}},
        {"cplx takes it apart in polar coordinates", "2 90cplx cplx ", {"2", "90"}, "", inPolarDegrees},
        {"cplx taken apart builds again", "3 4cplx cplx cplx ", {"(3, 4)"}},
        {"cplx takes apart only level 1", "1 2cplx 3 4cplx cplx ", {"(1, 2)", "3", "4"}},
        {"fix takes its digits from level 1", "2fix 1 3/", {"0.33"}},
        {"fix keeps the full value", "2fix 1 3/3*", {"1.00"}},
        {"fix 0", "0fix 2.5 ", {"3"}},
        {"sci", "3sci 12345 ", {"1.235e+04"}},
        {"std goes back to 15 digits", "2fix std 1 3/", {"0.333333333333333"}},
        {"fix applies to complex parts", "2fix 1 2cplx ", {"(1.00, 2.00)"}},
        {"fix applies to matrix elements", "2fix 1 2 2 1matrix ", {"[ 1.00 2.00 ]"}},
        {"purge removes a variable", "5 >>x 6 >>y purge x\n@y ", {"6"}},
        {"vars without a front end's list changes nothing", "1 vars ", {"1"}},
    };
    // std::size takes the count from the array type, so a new row needs no other change. It would
    // not compile for a plain pointer.
    runSessions(rows, std::size(rows));
}

// The desk calculator's percentages, rounding and sign, as on the HP 48.
TEST(Commands, PercentagesRoundingAndSign)
{
    // Most rnd rows type std afterwards, because the text in fix or sci would look rounded even if
    // the value were not. The first one subtracts a fresh root of 2 instead: a difference of about
    // 4.9e-15 shows that rnd changed the stored value at the 15th digit.
    static const Session rows[] = {
        {"percent is y x / 100", "200 15% ", {"30"}},
        {"percent of a negative", "80 25neg % ", {"-20"}},
        {"percent change is the change from y to x", "50 75%ch ", {"50"}},
        {"percent change downwards", "80 60%ch ", {"-25"}},
        {"percent change from 0", "0 5%ch ", {"NaN"}},
        {"percent of the total is the share of the total y", "50 10%t ", {"20"}},
        {"percent of a complex number", "1 2cplx 50% ", {"(0.5, 1)"}},
        {"rnd in std keeps 15 digits", "2sqrt rnd 2sqrt -", {"4.88498130835069e-15"}},
        {"rnd in fix 2", "2fix 2sqrt rnd std ", {"1.41"}},
        {"rnd rounds a tie away from zero", "2fix 0.125rnd std ", {"0.13"}},
        {"rnd in fix 2 of a small value", "2fix 0.001rnd std ", {"0"}},
        {"rnd in sci 2", "2sci 12345rnd std ", {"12300"}},
        {"rnd of a negative", "1fix 2.25neg rnd std ", {"-2.3"}},
        {"rnd of a complex number", "0fix 1.5 2.4cplx rnd std ", {"(2, 2)"}},
        {"rnd keeps NaN", "0 0/rnd ", {"NaN"}},
        {"sgn", "5sgn 3neg sgn 0sgn ", {"1", "-1", "0"}},
        {"sgn of NaN", "0 0/sgn ", {"NaN"}},
        {"sgn of a complex number", "3 4cplx sgn ", {"(0.6, 0.8)"}},
        {"sgn of complex zero", "0 0cplx sgn ", {"(0, 0)"}},
        {"lastarg after percent", "200 15% lastarg ", {"30", "200", "15"}},
        {"undo of percent change", "50 75%ch undo ", {"50", "75"}},
    };
    runSessions(rows, std::size(rows));
}

// Each row types a set-up, then the failing input: the message must be set and
// the Stack left exactly as the set-up made it.
struct ErrorCase {
    const char *name;
    // Has to run without an error and leave nothing on the entry line, so it ends in a space or an
    // operator, or is empty. A number still being typed would be pushed by the failing command and
    // change the Stack.
    const char *setup;
    // A single space is the input for dup on an empty Stack. In the operator storm each sign fails
    // in turn, and the message expected is that of the last one, "/".
    const char *input;
    // The name in the message is not always the word typed: neg reports "+/-", tenx on an empty
    // Stack reports "10^x", and sqrt of a matrix reports "pow", the operation that refuses it.
    const char *message;
    bool prefixOnly; // the message comes from an operation whose wording is its own
};

// Compares the Stack as text before and after the failing input. An entry that was rebuilt with
// the same text would pass, so this checks the values and their order, not the identity of the
// Numbers.
TEST(Commands, FailuresLeaveTheStackAsItWas)
{
    // The matrix rows sit on both sides of the 32-bit limit. 32768 * 65535 = 2147450880 still fits
    // a signed int, so the count is accepted and the entries are too few; 32768 * 65536 = 2^31
    // does not, and is a bad argument. 65536 * 65536 = 2^32 would wrap to 0 in 32 bits and look
    // like a matrix without elements.
    static const ErrorCase rows[] = {
        {"add with one entry", "1 ", "+", "+ Error: Too few Arguments.", false},
        {"subtract on empty", "", "-", "- Error: Too few Arguments.", false},
        {"multiply on empty", "", "*", "* Error: Too few Arguments.", false},
        {"divide on empty", "", "/", "/ Error: Too few Arguments.", false},
        {"swap with one entry", "1 ", "swap ", "swap Error: Too few Arguments.", false},
        {"dup on empty", "", " ", "Dup Error: Too few Arguments.", false},
        {"drop on empty", "", "drop ", "Drop Error: Too few Arguments.", false},
        {"neg on empty", "", "neg ", "+/- Error: Too few Arguments.", false},
        {"inv on empty", "", "inv ", "Inv Error: Too few Arguments.", false},
        {"tenx on empty", "", "tenx ", "10^x Error: Too few Arguments.", false},
        {"sqr on empty", "", "sqr ", "sqr Error: Too few Arguments.", false},
        {"sqrt on empty", "", "sqrt ", "sqrt Error: Too few Arguments.", false},
        {"ln on empty", "", "ln ", "ln Error: Too few Arguments.", false},
        {"log on empty", "", "log ", "log Error: Too few Arguments.", false},
        {"exp on empty", "", "exp ", "exp Error: Too few Arguments.", false},
        {"sin on empty", "", "sin ", "sin Error: Too few Arguments.", false},
        {"cos on empty", "", "cos ", "cos Error: Too few Arguments.", false},
        {"tan on empty", "", "tan ", "tan Error: Too few Arguments.", false},
        {"asin on empty", "", "asin ", "asin Error: Too few Arguments.", false},
        {"acos on empty", "", "acos ", "acos Error: Too few Arguments.", false},
        {"atan on empty", "", "atan ", "atan Error: Too few Arguments.", false},
        {"pow with one entry", "2 ", "pow ", "pow Error: Too few Arguments.", false},
        {"nroot with one entry", "2 ", "nroot ", "nroot Error: Too few Arguments.", false},
        {"cplx with one entry", "2 ", "complex ", "cplx Error: Too few Arguments.", false},
        {"matrix on empty", "", "mtrx ", "matrix Error: Too few Arguments.", false},
        {"operator storm on empty", "", "+-*/+-*/", "/ Error: Too few Arguments.", false},
        {"ln of a matrix", "1 2 3 4 2 2matrix ", "ln ", "ln Error: Invalid Type.", false},
        {"exp of a matrix", "1 2 3 4 2 2matrix ", "exp ", "exp Error: Invalid Type.", false},
        {"sin of a matrix", "1 2 3 4 2 2matrix ", "sin ", "sin Error: Invalid Type.", false},
        {"sqrt of a matrix", "1 2 3 4 2 2matrix ", "sqrt ", "pow Error: Invalid Type.", false},
        {"sqr of a matrix", "1 2 3 4 2 2matrix ", "sqr ", "pow Error: Invalid Type.", false},
        {"tenx of a matrix", "1 2 3 4 2 2matrix ", "tenx ", "pow Error: Invalid Type.", false},
        {"scalar minus matrix", "5 1 2 3 4 2 2matrix ", "-", "- Error: Invalid Type.", false},
        {"scalar over matrix", "5 1 2 3 4 2 2matrix ", "/", "/ Error: Invalid Type.", false},
        {"nroot by a matrix", "5 1 0 0 1 2 2matrix ", "nroot ", "pow Error: Invalid Type.", false},
        {"nroot of a matrix", "1 0 0 1 2 2matrix 2 ", "nroot ", "pow Error: Invalid Type.", false},
        {"nroot by a singular matrix", "5 0 0 0 0 2 2matrix ", "nroot ", "Inv Error:", true},
        {"matrices of other sizes", "1 2 2 1matrix 1 2 3 3 1matrix ", "+", "+ Error: Invalid dimension.", false},
        {"singular matrix inverse", "0 0 0 0 2 2matrix ", "inv ", "Inv Error:", true},
        {"cplx with a complex level 2", "1 2cplx 3 ", "cplx ", "-> complex Error: Bad Argument Type.", false},
        {"cplx with a matrix level 1", "3 1 1 1matrix ", "cplx ", "-> complex Error: Bad Argument Type.", false},
        {"abs on empty", "", "abs ", "abs Error: Too few Arguments.", false},
        {"arg on empty", "", "arg ", "arg Error: Too few Arguments.", false},
        {"conj on empty", "", "conj ", "conj Error: Too few Arguments.", false},
        {"trn on empty", "", "trn ", "trn Error: Too few Arguments.", false},
        {"det on empty", "", "det ", "det Error: Too few Arguments.", false},
        {"mod with one entry", "2 ", "mod ", "mod Error: Too few Arguments.", false},
        {"abs of a matrix of matrices", "1 1 1matrix 1 1matrix ", "abs ", "abs Error: Invalid Type.", false},
        {"arg of a matrix", "1 1 1matrix ", "arg ", "arg Error: Invalid Type.", false},
        {"conj of a matrix of matrices", "1 1 1matrix 1 1matrix ", "conj ", "conj Error: Invalid Type.", false},
        {"mod of a complex", "1 2cplx 3 ", "mod ", "mod Error: Invalid Type.", false},
        {"mod by a complex", "3 1 2cplx ", "mod ", "mod Error: Invalid Type.", false},
        {"mod of a matrix", "1 1 1matrix 3 ", "mod ", "mod Error: Invalid Type.", false},
        {"trn of a real", "3 ", "trn ", "trn Error: Invalid Type.", false},
        {"trn of a complex", "1 2cplx ", "trn ", "trn Error: Invalid Type.", false},
        {"det of a real", "3 ", "det ", "det Error: Invalid Type.", false},
        {"det of a non-square matrix", "1 2 3 4 5 6 3 2matrix ", "det ", "det Error: Invalid dimension.", false},
        {"fix on empty", "", "fix ", "fix Error: Too few Arguments.", false},
        {"sci on empty", "", "sci ", "sci Error: Too few Arguments.", false},
        {"fix beyond 15 digits", "16 ", "fix ", "fix Error: Bad Argument Value.", false},
        {"fix of a fraction", "1.5 ", "fix ", "fix Error: Bad Argument Value.", false},
        {"fix of a negative", "1neg ", "fix ", "fix Error: Bad Argument Value.", false},
        {"fix of NaN", "0 0/", "fix ", "fix Error: Bad Argument Value.", false},
        {"sci of a complex", "1 2cplx ", "sci ", "sci Error: Bad Argument Type.", false},
        {"det of a matrix of matrices", "1 1 1matrix 1 1matrix ", "det ", "det Error: Invalid Type.", false},
        {"matrix on a complex", "1 1 2cplx ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a complex column count", "1 1 2cplx 1 ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a row count of 0", "1 1 0 ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a column count of 0.5", "1 0.5 1 ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a negative count", "1 2 3 4 2neg 2 ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a negative row count", "1 2 3 4 2 2neg ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a column count of 0", "1 0 1 ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a count of -0.5", "1 1 0.5neg ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with the largest row count", "1 1 2147483647 ", "matrix ", "matrix Error: Too few Arguments.", false},
        {"matrix with a column count just beyond 32 bits", "1 2147483648 1 ", "matrix ",
         "matrix Error: Bad Argument Type.", false},
        {"matrix with the largest product", "1 32768 65535 ", "matrix ", "matrix Error: Too few Arguments.", false},
        {"matrix with a product of 2^31", "1 32768 65536 ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a count beyond 32 bits", "1 1 3e9 ", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with counts whose product overflows", "1 65536 65536 ", "matrix ",
         "matrix Error: Bad Argument Type.", false},
        {"matrix with an infinite count", "1 1 1 0/", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with a NaN count", "1 1 0 0/", "matrix ", "matrix Error: Bad Argument Type.", false},
        {"matrix with too few entries", "1 2 3 2 2 ", "matrix ", "matrix Error: Too few Arguments.", false},
        {"matrix with only the row count", "2 ", "matrix ", "matrix Error: Too few Arguments.", false},
        {"unreadable number", "1 ", ". ", "Error: Cannot read number.", false},
        {"purge without a name", "1 ", "purge\n", "purge Error: Missing name.", false},
        {"purge of nothing", "1 >>x 1 ", "purge y\n", "purge y Error: Undefined name.", false},
        {"percent with one entry", "2 ", "% ", "% Error: Too few Arguments.", false},
        {"percent of a matrix", "1 1 1matrix 3 ", "% ", "% Error: Invalid Type.", false},
        {"percent change by a matrix", "3 1 1 1matrix ", "%ch ", "%ch Error: Invalid Type.", false},
        {"percent of the total of a matrix", "1 1 1matrix 3 ", "%t ", "%t Error: Invalid Type.", false},
        {"rnd of a matrix", "1 1 1matrix ", "rnd ", "rnd Error: Invalid Type.", false},
        {"sgn of a matrix", "1 1 1matrix ", "sgn ", "sgn Error: Invalid Type.", false},
        {"sgn of nothing", "", "sgn ", "sgn Error: Too few Arguments.", false},
    };
    for (const ErrorCase &row : rows) {
        SCOPED_TRACE(row.name);
        // No modes are set after the reset, so these rows run in the modes that resetCalculator
        // leaves.
        resetCalculator();
        typeText(row.setup);
        // A failed set-up ends the whole test here, later rows included, since the comparison
        // below would mean nothing. It also ensures that the message checked later comes from the
        // failing input.
        ASSERT_STREQ(getErrorText(), "") << "set-up failed";
        // Taken after the set-up and before the input. The vector holds its own strings, so it
        // stays valid whatever the command does to the entries.
        std::vector<std::string> before = stackTexts();
        typeText(row.input);
        // rfind with position 0 can match only at the start of the text, so a result of 0 means
        // that the message begins with the expected words. The wording after them is left open.
        if (row.prefixOnly)
            EXPECT_EQ(std::string(getErrorText()).rfind(row.message, 0), 0u) << getErrorText();
        else
            EXPECT_STREQ(getErrorText(), row.message);
        EXPECT_EQ(stackTexts(), before);
    }
}

// The expected Stack holds the 5 alone, so the test has to start with an empty Stack and entry
// line. This is the case that the set-ups of the error table avoid by entering their numbers
// first.
TEST(Commands, AutoEnterKeepsWhatWasTyped)
{
    // The number is pushed before the argument check fails, and stays.
    typeText("5+");
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"5"}));
    EXPECT_STREQ(getErrorText(), "+ Error: Too few Arguments.");
}

// Typing "1 9drop " enters the 9 first and then drops it, leaving 1. Calling dropCmd directly
// skips that step, so the 1 is dropped and the 9 stays on the entry line.
TEST(Commands, DropLeavesTheEntryLineAlone)
{
    // There is no space after the 9, so it is still being typed and the Stack holds just the 1.
    typeText("1 9");
    dropCmd();
    EXPECT_EQ(stackTexts(), std::vector<std::string>());
    EXPECT_STREQ(getEntryText(), "9");
}

// On an empty entry line Enter duplicates level 1. With text it must push that text and stop
// there: doing both would leave 4, 7, 7.
TEST(Commands, EnterWithTextOnlyEnters)
{
    typeText("4 ");
    // Puts the digit straight on the entry line, without the character path, so that enterCmd is
    // what pushes it.
    insertEntryChar('7');
    enterCmd();
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"4", "7"}));
    // The line must be empty afterwards, or the next Enter would push the 7 again.
    EXPECT_EQ(hasEntry(), 0);
}

TEST(Commands, DuplicateIsADeepCopy)
{
    // The first space ends the word and builds the matrix, one row of two columns; the second
    // finds an empty entry line and duplicates it.
    typeText("1 2 2 1matrix  ");
    // Stops the test unless both entries exist, since the pointers taken next are dereferenced.
    ASSERT_EQ(getStackDepth(), 2);
    Number *a = peekStack(0);
    Number *b = peekStack(1);
    EXPECT_NE(a, b);
    // Two different Numbers could still share their elements, so the first element of each is
    // compared as well.
    EXPECT_NE(getNumberMatrix(a)->elements[0], getNumberMatrix(b)->elements[0]);
    // popStack hands the entry over to the caller, who frees it. With shared elements the matrix
    // left behind would now point to freed memory. The pointer a is dead from here on.
    freeNumber(popStack()); // the other must still be whole
    // Building the text reads every element of the remaining copy, so this line is what shows that
    // it is whole.
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"[ 1 2 ]"}));
}

// Checks pointers rather than values: the Numbers on the Stack must be the very ones that the
// matrix held, neither copied nor freed on the way.
TEST(Commands, TakingAMatrixApartMovesItsElements)
{
    typeText("1 2 3 4 5 6 3 2matrix ");
    Matrix *m = getNumberMatrix(peekStack(0));
    // The addresses are copied out before the command runs, because m belongs to the entry that
    // matrixCmd consumes and is not used after it. The 6 is 3 columns times 2 rows.
    std::vector<Number *> elements(m->elements, m->elements + 6);
    matrixCmd();
    // Six elements and the two counts. The loop below peeks as deep as index 7, so it needs all
    // eight.
    ASSERT_EQ(getStackDepth(), 8);
    // Index 0 is the row count 2 and index 1 the column count 3, so the last element is at index 2
    // and the first at 7. Element i is therefore at 7 - i, which is the order that lets matrix
    // build it again.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(peekStack(7 - i), elements[static_cast<size_t>(i)]) << "element " << i;
}

TEST(Commands, ComplexFromPolarDegrees)
{
    // Both modes have to be set before the typing, as cplx reads its two arguments by them: length
    // 2 at 90 degrees is 2 * cos 90 = 0 and 2 * sin 90 = 2.
    setRadixMode(DEGREES);
    setPolarMode(POLAR);
    typeText("2 90cplx ");
    setPolarMode(RECTANGULAR);
    ASSERT_EQ(getStackDepth(), 1);
    Number *n = peekStack(0);
    // The lines below reach into re and im, which is valid only for a COMPLEX, so another kind
    // ends the test here.
    ASSERT_EQ(n->kind, COMPLEX);
    // Half of pi has no exact double, so its cosine comes out near 6e-17 instead of 0. A check
    // relative to 0 would allow no such error, hence the absolute tolerance.
    EXPECT_NEAR(getNumberCmplx(n)->re->value, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(getNumberCmplx(n)->im->value, 2.0);
}

// The root of -4 is 2i, so a real argument gives an entry of another kind. Both parts get a
// tolerance, which leaves room for a rounding error in a real part that should be 0.
TEST(Commands, SquareRootOfANegativeIsComplex)
{
    typeText("4neg sqrt ");
    ASSERT_EQ(getStackDepth(), 1);
    Number *n = peekStack(0);
    ASSERT_EQ(n->kind, COMPLEX);
    EXPECT_NEAR(getNumberCmplx(n)->re->value, 0.0, 1e-12);
    EXPECT_NEAR(getNumberCmplx(n)->im->value, 2.0, 1e-12);
}

TEST(CommandsDeathTest, MatrixOnAnUnknownKindIsFatal)
{
    // Starts as a valid real and has its kind overwritten, so the kind is the one thing wrong with
    // it when matrixCmd looks at level 1.
    Number *bad = makeRealNumber(1);
    bad->kind = 3;
    pushStack(bad);
    // The command runs in a child process, so its exit does not end the test run. The pattern is
    // anchored at both ends: the message must be all that the child writes to the error stream.
    EXPECT_EXIT(matrixCmd(), ::testing::ExitedWithCode(1), "^Error: Unknown number type\n$");
    // The child's exit leaves this process as it was, with the entry still on the Stack. The kind
    // is put back so that whatever later frees or shows the entry meets a valid number.
    bad->kind = REAL;
}

// The handler takes no argument that could carry a counter to it, so the count lives outside the
// test.
int quitCalls = 0;
void countQuit(void) { quitCalls++; }

TEST(Commands, QuitGoesToTheInstalledHandler)
{
    // Starts from zero each time, so the test also holds when it is repeated in one process.
    quitCalls = 0;
    setQuitHandler(countQuit);
    typeText("1 2 quit ");
    // The handler outlives the test unless it is removed. Left in place, it would take the quit of
    // the next test, which needs none to be installed.
    setQuitHandler(nullptr);
    EXPECT_EQ(quitCalls, 1);
    // With a handler installed quit returns to the caller, and it takes nothing from the Stack.
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"1", "2"}));
}

TEST(CommandsDeathTest, QuitWithoutAHandlerEndsWithSuccess)
{
    // Runs in a child process, as quitCmd ends it when no handler is installed. The status must be
    // 0, and the empty pattern accepts whatever is written to the error stream.
    EXPECT_EXIT(quitCmd(), ::testing::ExitedWithCode(0), "");
}

} // namespace
