// The saved session's text: values and modes written and read back bit for
// bit, texts a script may write, and texts that must change nothing.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "engine/statetext.h"
#include "tests/support.h"

namespace {

// Same kind and the same bits in every part, nested matrices walked.
bool sameBits(const Number *a, const Number *b, std::string *where)
{
    // The kinds must agree before a part is fetched, since the accessors below are chosen by a's
    // kind and then used on b as well.
    if (a->kind != b->kind) {
        *where = "kind";
        return false;
    }
    // Comparing with == would be wrong in both directions: 0.0 == -0.0 holds although the sign bit
    // differs, and a NaN never equals itself. The note in where is only a hint, because
    // std::to_string prints six decimals: 0.0 and the smallest denormal both come out as 0.000000.
    auto sameReal = [&](const Real *x, const Real *y) {
        if (x->type != y->type || memcmp(&x->value, &y->value, sizeof(double)) != 0) {
            *where = "real " + std::to_string(x->value) + " against " + std::to_string(y->value);
            return false;
        }
        return true;
    };
    if (a->kind == REAL)
        return sameReal(getNumberReal(a), getNumberReal(b));
    // where is filled in before the words are compared, so it may be set although they match; it
    // means something only once the result is false.
    if (a->kind == WORD) {
        *where = "word";
        return getNumberWord(a)->bits == getNumberWord(b)->bits;
    }
    if (a->kind == COMPLEX)
        return sameReal(getNumberCmplx(a)->re, getNumberCmplx(b)->re) &&
               sameReal(getNumberCmplx(a)->im, getNumberCmplx(b)->im);
    // A matrix is what remains. The shapes must match before the loop, which takes its count from
    // m alone and would otherwise read past n's elements.
    const Matrix *m = getNumberMatrix(a);
    const Matrix *n = getNumberMatrix(b);
    if (m->rows != n->rows || m->cols != n->cols) {
        *where = "shape";
        return false;
    }
    // Each nested matrix costs a call frame here, which is fine for the 200 levels in the table
    // below but not for a nest of hundreds of thousands.
    for (size_t i = 0; i < countSlots(m->rows, m->cols); i++)
        if (!sameBits(m->elements[i], n->elements[i], where))
            return false;
    return true;
}

// The Stack's values, deepest first, as copies (taken off and put back: a
// peek at each level would cost the square of the depth).
std::vector<Number *> copyStack(void)
{
    // Filled from the top down: a Stack of 1, 2, 3 with 3 on top gives {3, 2, 1}.
    std::vector<Number *> levels;
    while (getStackDepth() > 0)
        levels.push_back(popStack());
    std::vector<Number *> copies;
    // Walking backwards starts at the deepest value, which restores the Stack's order and puts the
    // copies deepest first. The test i-- > 0 compares before it subtracts, so the unsigned index
    // ends after 0 and an empty Stack skips the loop.
    for (size_t i = levels.size(); i-- > 0;) {
        // The copy goes to the caller, who has to free it; the popped value itself returns to the
        // Stack.
        copies.push_back(setNumberNumber(newNumber(), levels[i]));
        pushStack(levels[i]);
    }
    return copies;
}

// inner as the one element of depth 1 x 1 matrices, each inside the next.
Number *nestedMatrix(int depth, Number *inner)
{
    // Built from the inside out in a loop, so the depth is not bounded by the call stack. Every
    // round hands inner over to a new matrix, and a depth of 0 returns inner itself.
    for (int k = 0; k < depth; k++) {
        Matrix *m = newShapedMatrix(1, 1);
        wrapMatrixElement(m, inner, 0, 0);
        inner = wrapNumberMatrix(m);
    }
    return inner;
}

// Filled by position, so the order of the fields is part of every row below. A row of four values
// gets the standard format and signed words of the default size; {DECIMAL, RADIANS, RECTANGULAR,
// LONG_LCD, FIXED, 2, 13, 1} means two fixed digits and unsigned words of 13 bits.
struct Modes {
    int base, angle, coords, lcd;
    int format = STANDARD, digits = 0;
    int wordSize = WORD_SIZE_DEFAULT, wordUnsigned = 0;
};
// Also what a bare modes line must give after a reset, as the first script text checks.
constexpr Modes defaultModes = {DECIMAL, RADIANS, RECTANGULAR, LONG_LCD};

void setModes(const Modes &m)
{
    setBaseMode(m.base);
    setRadixMode(m.angle);
    setPolarMode(m.coords);
    setShortLCD(m.lcd);
    setFormatMode(m.format, m.digits);
    setWordSize(m.wordSize);
    setWordUnsigned(m.wordUnsigned);
}

// EXPECT rather than ASSERT, so that one run reports every mode that differs. A failure points at
// a line in here; the caller's SCOPED_TRACE tells which row it was.
void expectModes(const Modes &m)
{
    EXPECT_EQ(getBaseMode(), m.base);
    EXPECT_EQ(getRadixMode(), m.angle);
    EXPECT_EQ(getPolarMode(), m.coords);
    EXPECT_EQ(getDisplayMode(), m.lcd);
    EXPECT_EQ(getFormatMode(), m.format);
    EXPECT_EQ(getFormatDigits(), m.digits);
    EXPECT_EQ(getWordSize(), m.wordSize);
    EXPECT_EQ(isWordUnsigned(), m.wordUnsigned);
}

// The values come from a function, so they are made only when the row runs, and the test that
// calls it owns them and frees them.
struct RoundTrip {
    const char *name;
    Modes modes;
    std::function<std::vector<Number *>(void)> values; // deepest first
};

// The smallest positive double, with only the lowest bit set.
const double denormalMin = 4.9406564584124654e-324;

const RoundTrip roundTrips[] = {
    {"reals at the edges of a double", defaultModes,
     [] {
         std::vector<Number *> v;
         // Several of these show a loss of digits at once: 0.1 and 1/3 have no exact binary form,
         // and 9007199254740993 is 2^53 + 1, which the compiler already rounds to 2^53. What must
         // survive is the double, not the literal.
         for (double d : {0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3.0, M_PI, DBL_EPSILON, DBL_MIN,
                          denormalMin, -denormalMin, DBL_MAX, -DBL_MAX, 9007199254740993.0,
                          123456789012345678.0, 1e-300, 6.02214076e23})
             v.push_back(makeRealNumber(d));
         return v;
     }},
    {"NaN and Infinity", defaultModes,
     [] {
         // The negative zero and the NaN also stand inside complex values, whose two parts must
         // each keep their bits.
         return std::vector<Number *>{makeRealNumber(NAN), makeRealNumber(INFINITY),
                                      makeCmplxNumber(NAN, 1.0), makeCmplxNumber(-0.0, INFINITY)};
     }},
    {"complex values kept in rectangular mode", defaultModes,
     [] {
         return std::vector<Number *>{makeCmplxNumber(1.0, -2.0), makeCmplxNumber(-0.0, 0.1),
                                      makeCmplxNumber(DBL_MAX, denormalMin)};
     }},
    {"complex values kept in polar mode, degrees", {DECIMAL, DEGREES, POLAR, LONG_LCD},
     [] {
         // The parts are kept as real and imaginary whatever the mode. A detour through magnitude
         // and angle would round them: 1 - 2i has the square root of 5 as its magnitude, which no
         // double holds exactly.
         return std::vector<Number *>{makeCmplxNumber(1.0, -2.0), makeCmplxNumber(M_PI, M_E)};
     }},
    {"values kept in another base, short display", {HEXADECIMAL, DEGREES, RECTANGULAR, SHORT_LCD},
     [] {
         // Base and short display concern only what is shown; 10.5 must keep its half in
         // hexadecimal mode.
         return std::vector<Number *>{makeRealNumber(10.5), makeRealNumber(0x1234abcd),
                                      makeCmplxNumber(0.25, 12.0)};
     }},
    {"a fixed format of 12 digits", {DECIMAL, RADIANS, RECTANGULAR, LONG_LCD, FIXED, 12},
     [] { return std::vector<Number *>{makeRealNumber(1.0 / 7.0)}; }},
    {"scientific and engineering formats keep their digits", {OCTAL, DEGREES, POLAR, SHORT_LCD, ENGINEERING, 0},
     [] { return std::vector<Number *>{makeRealNumber(12345.678)}; }},
    {"binary and octal bases", {BINARY, RADIANS, POLAR, LONG_LCD, SCIENTIFIC, 15},
     [] { return std::vector<Number *>{makeRealNumber(5.0), makeRealNumber(-0.5)}; }},
    {"matrices of reals and of complex values", {OCTAL, RADIANS, RECTANGULAR, LONG_LCD},
     [] {
         // The 1 x 1 matrix must come back as a matrix and not as the plain number 7, which the
         // comparison of kinds would catch.
         return std::vector<Number *>{
             makeRealMatrixNumber(2, 3, {1.0, -0.0, NAN, INFINITY, 0.1, DBL_MAX}),
             wrapNumberMatrix(matrixOf(2, 1, {makeCmplxNumber(1.0, 2.0), makeCmplxNumber(-3.0, 0.5)})),
             makeRealMatrixNumber(1, 1, {7.0})};
     }},
    {"nested matrices", defaultModes,
     [] {
         Number *mixed = wrapNumberMatrix(matrixOf(
             1, 3,
             {makeRealMatrixNumber(2, 2, {1, 2, 3, 4}), makeCmplxNumber(0.5, -0.5),
              nestedMatrix(3, makeRealNumber(9.0))}));
         // The 42 after the nest of 200 shows that the reader, once the innermost element closes
         // all the matrices, is back at the level of the Stack.
         return std::vector<Number *>{mixed, nestedMatrix(200, makeCmplxNumber(1.0, 1.0)),
                                      makeRealNumber(42.0)};
     }},
    {"an empty Stack", {BINARY, DEGREES, POLAR, SHORT_LCD}, [] { return std::vector<Number *>{}; }},
    {"words of 64 bits, every bit", {HEXADECIMAL, RADIANS, RECTANGULAR, LONG_LCD},
     [] {
         // All ones is 2^64 - 1, which a double would round to 2^64, so words cannot pass through
         // a real on their way.
         return std::vector<Number *>{newWordNumber(~uint64_t(0)), newWordNumber(uint64_t(1) << 63),
                                      newWordNumber(0), newWordNumber(0x0123456789abcdef)};
     }},
    {"unsigned words of 13 bits and a matrix of words", {DECIMAL, RADIANS, RECTANGULAR, LONG_LCD, FIXED, 2, 13, 1},
     [] {
         // 0x1fff is 8191, the largest word of 13 bits, and 0x1000 is its top bit alone.
         return std::vector<Number *>{
             newWordNumber(0x1fff), newWordNumber(0x1000), makeRealNumber(2.5),
             wrapNumberMatrix(matrixOf(1, 2, {newWordNumber(5), makeRealNumber(-1.0)}))};
     }},
    {"100000 entries", defaultModes,
     [] {
         std::vector<Number *> v;
         // Every entry differs from its neighbours, so a lost or swapped one shows up with its
         // index.
         for (int i = 0; i < 100000; i++)
             v.push_back(makeRealNumber(i * 0.7 - 31.25));
         return v;
     }},
};

TEST(StateText, RoundTripsKeepEveryBit)
{
    for (const RoundTrip &row : roundTrips) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        std::vector<Number *> values = row.values();
        // The Stack gets copies, and the originals stay outside it as the reference for the
        // comparison after the reset.
        for (Number *n : values)
            pushStack(setNumberNumber(newNumber(), n));
        // Set after the values are pushed: if a mode altered an entry, it would no longer match
        // its original.
        setModes(row.modes);
        size_t length = 0;
        char *text = writeStateText(&length);
        // Proves both that the text is terminated and that it has no zero byte inside.
        ASSERT_EQ(strlen(text), length);
        // Writing leaves the Stack as it was.
        ASSERT_EQ(getStackDepth(), static_cast<int>(values.size()));

        // Clears values and modes alike, so what is found afterwards can only have come from the
        // text.
        resetCalculator();
        char problem[256];
        ASSERT_EQ(readStateText(text, length, problem, sizeof problem), 1) << problem;
        free(text);
        expectModes(row.modes);
        std::vector<Number *> read = copyStack();
        ASSERT_EQ(read.size(), values.size());
        for (size_t i = 0; i < values.size(); i++) {
            std::string where;
            ASSERT_TRUE(sameBits(values[i], read[i], &where)) << "entry " << i << ": " << where;
        }
        for (Number *n : values)
            freeNumber(n);
        for (Number *n : read)
            freeNumber(n);
    }
    // The calculator is shared by all tests in the program, so none may leave values or modes
    // behind.
    resetCalculator();
}

// A nest far deeper than the call stack could walk, written and read back.
TEST(StateText, DeepNestNeedsNoCallStack)
{
    resetCalculator();
    const int depth = 300000;
    pushStack(nestedMatrix(depth, makeRealNumber(2.5)));
    size_t length = 0;
    char *text = writeStateText(&length);
    resetCalculator();
    char problem[256];
    ASSERT_EQ(readStateText(text, length, problem, sizeof problem), 1) << problem;
    // Compared through a second writing, since sameBits would recurse once per level and overflow
    // at this depth.
    size_t again = 0;
    char *second = writeStateText(&again);
    EXPECT_EQ(std::string(text, length), std::string(second, again));
    free(text);
    free(second);
    resetCalculator();
}

struct ScriptText {
    const char *name;
    const char *text;
    Modes modes;
    std::vector<std::string> stack; // the long texts, deepest first
};

// What a person or a script may write by hand: decimal numbers as typed, the
// modes line short, left out or naming modes of a later version.
const ScriptText scriptTexts[] = {
    {"decimal numbers as typed", "vexa-stack 1\nmodes\n2.5\n-1e-3\n7\nend\n", defaultModes,
     {"2.5", "-0.001", "7"}},
    {"modes in any order, some left out", "vexa-stack 1\nmodes angle=deg base=hex\n26\nend\n",
     {HEXADECIMAL, DEGREES, RECTANGULAR, LONG_LCD}, {"0x1a"}},
    {"words and the word mode", "vexa-stack 3\nmodes base=bin word=unsigned:8\nw 0xa5\n7\nend\n",
     {BINARY, RADIANS, RECTANGULAR, LONG_LCD, STANDARD, 0, 8, 1}, {"#1010_0101b", "111"}},
    {"a format with its digits", "vexa-stack 1\nmodes format=sci:3\n1234\nend\n",
     {DECIMAL, RADIANS, RECTANGULAR, LONG_LCD, SCIENTIFIC, 3}, {"1.234e+03"}},
    {"a mode this version does not know", "vexa-stack 1\nmodes base=oct colour=red\n8\nend\n",
     {OCTAL, RADIANS, RECTANGULAR, LONG_LCD}, {"010"}},
    {"blanks around words, CR LF line ends",
     "vexa-stack 1\r\nmodes  coords=polar \r\n  c   3   4\r\nm 1 2\r\n1\r\n2\r\nend\r\n",
     {DECIMAL, RADIANS, POLAR, LONG_LCD}, {"(5, 0.927295218001612)", "[ 1 2 ]"}},
};

TEST(StateText, TextsAScriptMayWrite)
{
    for (const ScriptText &row : scriptTexts) {
        SCOPED_TRACE(row.name);
        // Modes that a text leaves out are expected at their defaults, so each row must start from
        // a reset and not from the row before.
        resetCalculator();
        char problem[256];
        ASSERT_EQ(readStateText(row.text, strlen(row.text), problem, sizeof problem), 1)
            << problem;
        expectModes(row.modes);
        // Read while the file's modes are in force. The line "c 3 4" holds rectangular parts even
        // under coords=polar, and so shows as magnitude 5 and angle 0.927.
        EXPECT_EQ(stackTexts(), row.stack);
    }
    resetCalculator();
}

// The text is a std::string and not a char pointer because one row has a zero byte in its middle.
struct BadText {
    const char *name;
    std::string text;
    const char *problem; // a part of the message
};

std::string repeated(const std::string &piece, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += piece;
    return s;
}

const std::string head = "vexa-stack 1\nmodes base=dec\n";

const BadText badTexts[] = {
    {"an empty text", "", "line 1: the file ends early"},
    {"another format", "hello world\n", "line 1: not a vexa stack file"},
    {"a later version", "vexa-stack 4\nmodes\nend\n", "line 1: version 4 is newer than this vexa"},
    {"no such version", "vexa-stack 0\nmodes\nend\n", "line 1: version 0 is not one this vexa"},
    {"a word in a version 2 file", "vexa-stack 2\nmodes\nw 0x1\nend\n", "line 3: \"w\" is not a value"},
    {"a word beyond its size", "vexa-stack 3\nmodes word=twos:8\nw 0x100\nend\n",
     "line 3: \"0x100\" is not a word"},
    {"a word of no digits", "vexa-stack 3\nmodes\nw 0x\nend\n", "line 3: \"0x\" is not a word"},
    {"a word size beyond 64", "vexa-stack 3\nmodes word=twos:65\nend\n", "\"word=twos:65\" is no mode"},
    {"a word mode without a size", "vexa-stack 3\nmodes word=unsigned\nend\n", "\"word=unsigned\" is no mode"},
    {"no modes line", "vexa-stack 1\n1\nend\n", "line 2: the second line must be the modes line"},
    {"a mode with a bad value", "vexa-stack 1\nmodes base=ten\nend\n", "line 2: \"base=ten\" is no mode"},
    {"a format without its digits", "vexa-stack 1\nmodes format=fix\nend\n", "line 2: \"format=fix\" is no mode"},
    {"std with digits", "vexa-stack 1\nmodes format=std:2\nend\n", "\"format=std:2\" is no mode"},
    {"a format of too many digits", "vexa-stack 1\nmodes format=eng:16\nend\n", "\"format=eng:16\" is no mode"},
    {"digits after another mode", "vexa-stack 1\nmodes base=hex:2\nend\n", "\"base=hex:2\" is no mode"},
    {"a mode without a value", "vexa-stack 1\nmodes hex\nend\n", "line 2: \"hex\" is no mode"},
    {"cut after some values", head + "1\n2\n", "line 5: the file ends early"},
    {"cut in the middle of a line", head + "1\n0x1.8p", "line 4: the file ends in the middle"},
    {"a value that is no number", head + "1\n1.5x\nend\n", "line 4: \"1.5x\" is not a number"},
    {"a hexadecimal digit string", head + "ff\nend\n", "line 3: \"ff\" is not a number"},
    {"a complex part that is no number", head + "c 1 two\nend\n", "line 3: \"two\" is not a number"},
    {"an unknown value line", head + "q 1 2 3\nend\n", "line 3: \"q\" is not a value"},
    {"an empty line", head + "1\n\nend\n", "line 4: an empty line"},
    {"a matrix missing elements", head + "m 2 2\n1\n2\n3\nend\n",
     "line 7: the matrix begun on line 3 is missing elements"},
    {"a nested matrix cut short", head + "m 1 2\nm 2 1\n1\n2\nm 1 1\nend\n",
     "the matrix begun on line 7 is missing elements"},
    {"a matrix of no rows", head + "m 0 2\nend\n", "line 3: a matrix needs a row and a column"},
    {"a matrix count beyond 32 bits", head + "m 4294967297 1\n1\nend\n", "line 3: a matrix needs"},
    {"a matrix larger than the text", head + "m 50000 40000\n1\nend\n",
     "line 3: the file is too short for a 50000 x 40000 matrix"},
    {"a nest that never ends", head + repeated("m 1 1\n", 100000), "the file is too short for a 1 x 1 matrix"},
    {"a nest cut at its deepest", head + repeated("m 1 1\n", 100000) + "1\n", "the file ends early"},
    {"text after the end", head + "1\nend\n2\n", "line 5: text after the \"end\" line"},
    {"binary data", std::string("vexa-stack 1\nmodes\n\0\x01\xff\nend\n", 26), "binary data"},
};

TEST(StateText, BadTextsChangeNothing)
{
    for (const BadText &row : badTexts) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        // None of these is a default, and the base differs from the base=dec in head, so a reader
        // that applied the modes line before it met the bad line would be noticed.
        setModes({BINARY, DEGREES, POLAR, SHORT_LCD, FIXED, 4});
        char problem[256];
        std::string text = row.text; // terminated, as the reader asks
        ASSERT_EQ(readStateText(text.c_str(), text.size(), problem, sizeof problem), 0);
        EXPECT_NE(std::string(problem).find(row.problem), std::string::npos) << problem;
        // Holds also for texts whose first values are good, such as 1 and 2 before a missing end:
        // nothing may be pushed until the whole text has been read.
        EXPECT_EQ(getStackDepth(), 0);
        // Must stay the same list as the one set before the read.
        expectModes({BINARY, DEGREES, POLAR, SHORT_LCD, FIXED, 4});
    }
    resetCalculator();
}

} // namespace
