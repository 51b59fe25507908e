// The LCD's text grid: which characters every row holds after a layout, for
// the Stack, the entry line and the error line, at several grid sizes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

std::vector<std::string> gridRows(void)
{
    std::vector<std::string> rows;
    for (int r = 0; r < numRows; r++)
        rows.emplace_back(lcdLines[r], static_cast<size_t>(numCols));
    return rows;
}

// A row of numCols cells: left at column 0, right ending at the last column.
std::string row(const std::string &left, const std::string &right = "")
{
    size_t width = static_cast<size_t>(numCols);
    std::string cells = left + std::string(width - left.size() - right.size(), ' ') + right;
    EXPECT_EQ(cells.size(), width) << "bad expected row '" << left << "' '" << right << "'";
    return cells;
}

void typeEntry(const std::string &text)
{
    for (char c : text)
        insertEntryChar(c);
}

void push(double value) { pushStack(makeRealNumber(value)); }

TEST(LcdGrid, EmptyDefaultGridIsLabelledFromEightDownToOne)
{
    resizeLCDGrid(8, 33);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("8: "), row("7: "), row("6: "), row("5: "),
                                                    row("4: "), row("3: "), row("2: "),
                                                    row("1: ")}));
}

TEST(LcdGrid, EntryLineTakesTheBottomRowWhileItHoldsText)
{
    resizeLCDGrid(4, 33);
    push(1);
    push(-2.5);
    typeEntry("12e");
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("3: "), row("2: ", "1"), row("1: ", "-2.5"),
                                                    row("12e")}));
    clearEntry();
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("4: "), row("3: "), row("2: ", "1"),
                                                    row("1: ", "-2.5")}));
}

TEST(LcdGrid, ErrorLineTakesTheTopRowAndIsCutAtTheRowEnd)
{
    resizeLCDGrid(4, 20);
    push(7);
    setError("Drop Error: Too few Arguments.");
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"Drop Error: Too few ", row("3: "), row("2: "),
                                                    row("1: ", "7")}));

    // Error and entry line together leave no stack row and no label.
    resizeLCDGrid(2, 20);
    typeEntry("55");
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"Drop Error: Too few ", row("55")}));
}

TEST(LcdGrid, NoStackRowsLeavesTheOldContents)
{
    // One row and a typed line: nothing is available for the Stack, and the
    // layout stops before touching the grid, also before showing the line.
    resizeLCDGrid(1, 10);
    push(3);
    layoutLCD();
    EXPECT_EQ(gridRows(), std::vector<std::string>{row("1: ", "3")});
    typeEntry("4");
    layoutLCD();
    EXPECT_EQ(gridRows(), std::vector<std::string>{row("1: ", "3")});
}

TEST(LcdGrid, MultiLineValues)
{
    // A 2 x 2 matrix in its long form: "[ 3 4  " and "5 6 ]", right-aligned.
    resizeLCDGrid(5, 33);
    pushStack(makeRealMatrixNumber(2, 2, {3, 4, 5, 6}));
    push(0.5);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("4: "), row("3: "), row("2: ", "[ 3 4  "),
                                                    row("", "5 6 ]"), row("1: ", "0.5")}));

    // More lines than free rows: the first lines only, no deeper level.
    clearStack();
    resizeLCDGrid(2, 12);
    push(9);
    pushStack(makeRealMatrixNumber(3, 1, {1, 2, 3}));
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("1: ", "[ 1  "), row("", "2  ")}));

    // A label width of 4 keeps the following lines clear of four columns too:
    // "[ 7  " and "123456 ]" on 8 columns.
    clearStack();
    resizeLCDGrid(12, 8);
    pushStack(makeRealMatrixNumber(2, 1, {7, 123456}));
    for (int k = 0; k < 10; k++)
        push(k);
    layoutLCD();
    std::vector<std::string> rows = gridRows();
    EXPECT_EQ(rows[0], "11: [ 7 ");
    EXPECT_EQ(rows[1], "    1234");
    EXPECT_EQ(rows[2], "10:    0");
    EXPECT_EQ(rows[11], "1:     9");
}

TEST(LcdGrid, LongValueLineKeepsItsStartAfterTheLabel)
{
    push(1.23456789012345);
    for (int k = 0; k < 11; k++)
        push(0);
    resizeLCDGrid(12, 10);
    layoutLCD();
    std::vector<std::string> rows = gridRows();
    EXPECT_EQ(rows[0], "12: 1.2345");
    EXPECT_EQ(rows[11], row("1: ", "0"));
}

TEST(LcdGrid, LongAndShortDisplay)
{
    resizeLCDGrid(5, 33);
    pushStack(makeRealMatrixNumber(2, 2, {3, 4, 5, 6}));
    pushStack(makeCmplxNumber(1.23456789012345, 2.3456789012345));
    pushStack(makeRealMatrixNumber(1, 2, {1, 2}));

    // Long: the complex value needs 35 characters, more than 33 - 4, so it is
    // broken after the comma; the matrix on level 3 just fits the top rows.
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("3: ", "[ 3 4  "), row("", "5 6 ]"),
                                                    row("2: ", "(1.23456789012345,"),
                                                    row("", "2.3456789012345)"),
                                                    row("1: ", "[ 1 2 ]")}));

    // Short: deeper levels in one line each, level 1 still long. The short
    // complex text (35 characters) keeps its first 30 after the label.
    setShortLCD(SHORT_LCD);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("5: "), row("4: "),
                                                    row("3: ", "[2 x 2 Matrix]"),
                                                    row("2: ", "(1.23456789012345, 2.345678901"),
                                                    row("1: ", "[ 1 2 ]")}));
    EXPECT_EQ(getDisplayMode(), SHORT_LCD);
}

TEST(LcdGrid, ComplexBreaksByTheGridWidth)
{
    // "(123456.5, -7654321.25)": 8 + 11 + 4 = 23 characters of parts. That is
    // not above 33 - 4, so one line; but above 20 - 4, so two lines.
    pushStack(makeCmplxNumber(123456.5, -7654321.25));
    resizeLCDGrid(2, 33);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("2: "), row("1: ", "(123456.5, -7654321.25)")}));
    resizeLCDGrid(2, 20);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("1: ", "(123456.5,"), row("", "-7654321.25)")}));
}

TEST(LcdGrid, EntryLineScrollsToKeepTheCursorInView)
{
    resizeLCDGrid(2, 10);
    typeEntry("123456789012345");
    struct {
        int cursor;
        const char *shown;
    } cases[] = {
        {15, "6789012345"}, // at the end: the last numCols characters
        {12, "3456789012"},
        {10, "1234567890"}, // exactly numCols: no scrolling yet
        {0, "1234567890"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cursor);
        setEntryCursor(c.cursor);
        layoutLCD();
        EXPECT_EQ(gridRows()[1], c.shown);
    }
    // Short text after a scrolled start is padded with blanks.
    clearEntry();
    typeEntry("12345678901");
    layoutLCD();
    EXPECT_EQ(gridRows()[1], "2345678901");
}

TEST(LcdGrid, TinyGrids)
{
    push(5);
    push(6);
    // No rows, no columns: the layout writes nothing and does not fail.
    resizeLCDGrid(0, 0);
    layoutLCD();
    resizeLCDGrid(3, 0);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"", "", ""}));
    resizeLCDGrid(0, 12);
    layoutLCD();
    EXPECT_TRUE(gridRows().empty());
    resizeLCDGrid(-3, -1);
    EXPECT_EQ(numRows, 0);
    EXPECT_EQ(numCols, 0);

    // One column: only the first character of each label; values get no room.
    resizeLCDGrid(3, 1);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"3", "2", "1"}));
    // The cursor after "78" is past the single column, so the line shows from "8".
    typeEntry("78");
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"2", "1", "8"}));

    // Growing again restores the whole display.
    resizeLCDGrid(3, 10);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("2: ", "5"), row("1: ", "6"), row("78")}));
}

TEST(LcdGrid, DeepStackShowsOnlyTheTopLevels)
{
    resizeLCDGrid(8, 33);
    for (int k = 1; k <= 100000; k++)
        push(k);
    layoutLCD();
    std::vector<std::string> rows = gridRows();
    EXPECT_EQ(rows[0], row("8: ", "99993"));
    EXPECT_EQ(rows[7], row("1: ", "100000"));
}

TEST(LcdGrid, DisplayLengthAndClearAll)
{
    EXPECT_EQ(getDisplayMode(), LONG_LCD);
    testing::internal::CaptureStdout();
    setShortLCD(0x200 | 0x100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "setShortLCD invalid mode\n");
    EXPECT_EQ(getDisplayMode(), LONG_LCD);

    resizeLCDGrid(3, 10);
    setShortLCD(SHORT_LCD);
    push(1);
    push(2);
    typeEntry("3");
    setError("oops");
    clearAll();
    layoutLCD();
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_FALSE(hasEntry());
    EXPECT_EQ(hasError(), 0);
    EXPECT_EQ(getDisplayMode(), SHORT_LCD);
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("3: "), row("2: "), row("1: ")}));
}

} // namespace
