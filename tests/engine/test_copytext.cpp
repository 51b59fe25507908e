// What Copy takes: level 1 in its long form without a block, the block's cells
// with one, and nothing when there is nothing to take.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/copytext.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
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

// The rows as the LCD shows them: each line ends in the value's last column,
// with no blanks after it.
TEST(CopyText, WithoutABlockLevelOneInItsLongForm)
{
    struct Case {
        const char *name;
        const char *typed;
        int base;
        int displayLength;
        std::string text;
    } cases[] = {
        {"an empty Stack has nothing", "", DECIMAL, LONG_LCD, "<none>"},
        {"an integer", "12 42 ", DECIMAL, LONG_LCD, "42"},
        {"all the digits shown", "1 3/", DECIMAL, LONG_LCD, "0.333333333333333"},
        {"a negative exponent form", "1.5e-20 ", DECIMAL, LONG_LCD, "1.5e-20"},
        {"in the base shown", "255 ", HEXADECIMAL, LONG_LCD, "0xff"},
        {"a complex number", "0 1 cplx ", DECIMAL, LONG_LCD, "(0, 1)"},
        {"a matrix, rows joined by newlines", "1 2 3 4 2 2 matrix ", DECIMAL, LONG_LCD,
         "[ 1 2\n  3 4 ]"},
        {"lines of unequal width end in one column", "1 22 333 4 2 2 matrix ", DECIMAL,
         LONG_LCD, "[ 1 22\n 333 4 ]"},
        {"three rows", "1 2 3 4 5 6 7 8 9 3 3 matrix ", DECIMAL, LONG_LCD,
         "[ 1 2 3\n  4 5 6\n  7 8 9 ]"},
        {"long form also in the short display", "1 2 3 4 2 2 matrix ", DECIMAL, SHORT_LCD,
         "[ 1 2\n  3 4 ]"},
        // The display shows a part of these; Copy takes them whole.
        {"a row wider than the display", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 15 1 matrix ",
         DECIMAL, LONG_LCD, "[ 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ]"},
        {"more rows than the display", "1 2 3 4 5 6 7 8 9 10 1 10 matrix ", DECIMAL, LONG_LCD,
         "[ 1\n  2\n  3\n  4\n  5\n  6\n  7\n  8\n  9\n 10 ]"},
        {"a number still being typed is not yet level 1", "5 7", DECIMAL, LONG_LCD, "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetCalculator();
        resizeLCDGrid(8, 33);
        type(c.typed);
        setBaseMode(c.base);
        setShortLCD(c.displayLength);
        EXPECT_EQ(copied(nullptr), c.text);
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
