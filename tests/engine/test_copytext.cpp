// What Copy takes: level 1's value without a block, in the text that reads
// back to it bit for bit in every mode; the block's cells with one; and
// nothing when there is nothing to take.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/copytext.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "engine/words.h"
#include "tests/support.h"

namespace {

// The text, or "<none>" for a null result.
std::string copied(const CellBlock *block)
{
    char *text = copyText(block);
    return text ? takeText(text) : "<none>";
}

void type(const char *keys)
{
    feedKeys(keys, strlen(keys));
}

// The value, whatever the display shows of it: the shortest decimal text
// that reads back, a base's digits where they hold it, C's floating form
// where they do not, a matrix one row a line.
TEST(CopyText, WithoutABlockLevelOnesValue)
{
    struct Case {
        const char *name;
        const char *typed;
        int base;
        const char *format; // typed after the value, before the copy
        std::string text;
    } cases[] = {
        {"an empty Stack has nothing", "", DECIMAL, "", "<none>"},
        {"an integer", "12 42 ", DECIMAL, "", "42"},
        {"every digit, not the 15 shown", "1 3/", DECIMAL, "", "0.3333333333333333"},
        {"every digit in Fix 2", "2 sqrt ", DECIMAL, "2 fix ", "1.4142135623730951"},
        {"the shortest that reads back", "0.1 0.2+", DECIMAL, "3 sci ", "0.30000000000000004"},
        {"a negative exponent form", "1.5e-20 ", DECIMAL, "", "1.5e-20"},
        {"minus zero", "0 neg ", DECIMAL, "", "-0"},
        {"the kinds without a value", "1e999 ", DECIMAL, "", "Infinity"},
        // The base's digits would read back as a word: a real is the floating form.
        {"a real in hex", "255 ", HEXADECIMAL, "", "0x1.fep+7"},
        {"a negative real in hex", "255 neg ", HEXADECIMAL, "", "-0x1.fep+7"},
        {"no whole number in hex", "3 2/", HEXADECIMAL, "", "0x1.8p+0"},
        {"minus zero in octal", "0 neg ", OCTAL, "", "-0x0p+0"},
        {"beyond 2^53 in binary", "2 60 pow 1 +", BINARY, "", "0x1p+60"},
        {"a complex number", "0 1 cplx ", DECIMAL, "", "(0, 1)"},
        {"a matrix, one row a line", "1 22 333 4 2 2 matrix ", DECIMAL, "", "[ 1 22\n333 4 ]"},
        {"three rows", "1 2 3 4 5 6 7 8 9 3 3 matrix ", DECIMAL, "",
         "[ 1 2 3\n4 5 6\n7 8 9 ]"},
        {"a matrix of complex numbers", "1 2 cplx 3 2 1 matrix ", DECIMAL, "", "[ (1, 2) 3 ]"},
        {"a matrix of matrices", "1 2 2 1 matrix 3 4 2 1 matrix 2 1 matrix ", DECIMAL, "",
         "[ [ 1 2 ] [ 3 4 ] ]"},
        // The display shows a part of these; Copy takes them whole.
        {"a row wider than the display", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 15 1 matrix ",
         DECIMAL, "", "[ 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ]"},
        {"more rows than the display", "1 2 3 4 5 6 7 8 9 10 1 10 matrix ", DECIMAL, "",
         "[ 1\n2\n3\n4\n5\n6\n7\n8\n9\n10 ]"},
        {"a number still being typed is not yet level 1", "5 7", DECIMAL, "", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetCalculator();
        resizeLCDGrid(8, 33);
        type(c.typed);
        type(c.format);
        setBaseMode(c.base);
        EXPECT_EQ(copied(nullptr), c.text);
    }
}

bool sameReal(const Real *a, const Real *b)
{
    return a->type == b->type &&
           (a->type != REAL_FINITE || memcmp(&a->value, &b->value, sizeof(double)) == 0);
}

// Level 1's copy pasted as words gives the very same value, in every base,
// coordinate, angle and display mode.
TEST(CopyText, LevelOnePastesBackBitForBit)
{
    const char *values[] = {
        "2 sqrt ", "0 neg ", "1e300 7 *", "3 2/neg ", "2 60 pow 1 +", "1e999 ", "0 0/",
        "1e-310 ", "1 3/2 7/neg cplx ", "0 1 cplx ", "1 2 3 sqrt 4 2 2 matrix ",
    };
    const int bases[] = {DECIMAL, HEXADECIMAL, OCTAL, BINARY};
    for (const char *typed : values)
        for (int base : bases)
            for (int angle : {RADIANS, DEGREES})
                for (const char *format : {"std ", "2 fix ", "4 sci "}) {
                    SCOPED_TRACE(::testing::Message() << typed << " in base " << base
                                                      << ", angle " << angle << ", " << format);
                    resetCalculator();
                    type(typed);
                    type(format);
                    setBaseMode(base);
                    setRadixMode(angle);
                    char *text = copyText(nullptr);
                    ASSERT_NE(text, nullptr);
                    Number *value = popStack();
                    feedWords(text, strlen(text));
                    free(text);
                    if (hasEntry())
                        feedKeys("\n", 1); // a number at the end waits on the entry line
                    ASSERT_EQ(getStackDepth(), 1) << getErrorText();
                    Number *back = popStack();
                    ASSERT_EQ(back->kind, value->kind);
                    if (value->kind == REAL) {
                        EXPECT_TRUE(sameReal(getNumberReal(back), getNumberReal(value)));
                    } else if (value->kind == COMPLEX) {
                        EXPECT_TRUE(sameReal(getNumberCmplx(back)->re, getNumberCmplx(value)->re));
                        EXPECT_TRUE(sameReal(getNumberCmplx(back)->im, getNumberCmplx(value)->im));
                    } else {
                        const Matrix *a = getNumberMatrix(value);
                        const Matrix *b = getNumberMatrix(back);
                        ASSERT_EQ(a->rows * a->cols, b->rows * b->cols);
                        for (int k = 0; k < a->rows * a->cols; k++)
                            EXPECT_TRUE(sameReal(getNumberReal(a->elements[k]),
                                                 getNumberReal(b->elements[k])));
                    }
                    freeNumber(value);
                    freeNumber(back);
                }
}

TEST(CopyText, WithABlockTheCellsItCovers)
{
    resetCalculator();
    resizeLCDGrid(8, 33);
    type("12 345 6789 ");
    struct Case {
        const char *name;
        CellBlock block;
        std::string text;
    } cases[] = {
        {"three rows of four columns", {29, 32, 5, 7}, "  12\n 345\n6789"},
        {"a label and blanks too", {0, 3, 7, 7}, "1:  "},
        {"wholly outside the grid: nothing, not level 1", {40, 45, 2, 3}, "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(copied(&c.block), c.text);
    }
}

} // namespace
