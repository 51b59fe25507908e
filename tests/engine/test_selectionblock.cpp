// The selected block without a window: pointer positions to cells, the block
// that two cells span, the text its cells show, and clicks on the entry line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/entry.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/selectionblock.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

// The cell size of the "12x24" font, which gives the 8 x 33 grid of a
// 400 x 200 window.
constexpr int CW = 12;
// Cells start 2 pixels in from the window's edge. 33 columns take 396 of the 400 pixels across and
// 8 rows take 192 of the 200 down, so the grid fits with that margin on both sides.
constexpr int LH = 24;

void typeEntry(const std::string &text)
{
    for (char c : text)
        insertEntryChar(c);
}

// The buffer has one byte more than blockTextLength says, for the terminator. It is filled with
// '#', so a missing terminator or a text shorter than promised leaves a visible mark.
std::string blockText(const CellBlock &block)
{
    std::string text(blockTextLength(block) + 1, '#');
    writeBlockText(block, &text[0]);
    EXPECT_EQ(text.back(), '\0') << "the text is not terminated where its length says";
    text.pop_back();
    return text;
}

// The length is given explicitly, so blanks at the end of the row are kept. The row must be below
// numRows.
std::string gridRow(int row)
{
    return std::string(lcdLines[row], static_cast<size_t>(numCols));
}

// The expected cell is (x - 2) / CW and (y - 2) / LH, limited to the grid. For x, 13 gives 11 / 12
// = 0 and 14 gives 12 / 12 = 1; 398 gives 396 / 12 = 33, which is held at column 32.
TEST(SelectionBlock, PointerCellIsClampedIntoTheGrid)
{
    resizeLCDGrid(8, 33);
    struct Case {
        const char *name;
        int x, y;
        int col, row;
    } cases[] = {
        {"window corner, inside the margin", 0, 0, 0, 0},
        {"first pixel of the first cell", 2, 2, 0, 0},
        {"last pixel of the first cell", 13, 25, 0, 0},
        {"first pixel of the second cell", 14, 26, 1, 1},
        {"left of the window", -50, 100, 0, 4},
        {"above the window, truncated toward zero", 30, -23, 2, 0},
        {"last cell", 397, 193, 32, 7},
        {"just past the last cell", 398, 194, 32, 7},
        {"far right and below", 5000, 900, 32, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerColumn(c.x, CW), c.col);
        EXPECT_EQ(pointerRow(c.y, LH), c.row);
    }
}

TEST(SelectionBlock, GridWithoutCellsSelectsNothing)
{
    // One missing dimension is enough to leave no cells. Layout and text writing must still work
    // then, and the text is just its terminator.
    for (auto size : {std::pair<int, int>{0, 33}, {8, 0}, {0, 0}}) {
        resizeLCDGrid(size.first, size.second);
        layoutLCD();
        EXPECT_FALSE(gridHasCells());
        EXPECT_EQ(blockTextLength(CellBlock{0, 3, 0, 2}), 0u);
        EXPECT_EQ(blockText(CellBlock{0, 3, 0, 2}), "");
    }
    resizeLCDGrid(1, 1);
    EXPECT_TRUE(gridHasCells());
}

// A CellBlock lists first and last column, then first and last row, both ends included. Columns
// and rows are put in order separately: anchor (1, 5) and pointer (4, 2) still give columns 1 to 4
// and rows 2 to 5.
TEST(SelectionBlock, AnchorAndPointerSpanTheBlockInEitherDirection)
{
    struct Case {
        const char *name;
        int anchorCol, anchorRow, col, row;
        CellBlock block;
    } cases[] = {
        {"down and right", 1, 2, 4, 5, {1, 4, 2, 5}},
        {"up and left", 4, 5, 1, 2, {1, 4, 2, 5}},
        {"up and right", 1, 5, 4, 2, {1, 4, 2, 5}},
        {"the anchor cell alone", 3, 3, 3, 3, {3, 3, 3, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CellBlock got = spanCells(c.anchorCol, c.anchorRow, c.col, c.row);
        EXPECT_TRUE(sameBlock(got, c.block))
            << got.firstCol << ".." << got.lastCol << " x " << got.firstRow << ".." << got.lastRow;
    }
    // One differing edge is enough to make two blocks unequal.
    EXPECT_FALSE(sameBlock(CellBlock{1, 4, 2, 5}, CellBlock{1, 4, 2, 6}));
    EXPECT_FALSE(sameBlock(CellBlock{1, 4, 2, 5}, CellBlock{0, 4, 2, 5}));
}

// 4 rows of 10 columns:  "4:        " / "3:       1" / "2:    -2.5" / "1:     300"
void layOutFourLevels(void)
{
    // Needs an empty Stack: the three values then fill levels 3, 2 and 1, and level 4 shows only
    // its label.
    resizeLCDGrid(4, 10);
    pushStack(makeRealNumber(1));
    pushStack(makeRealNumber(-2.5));
    pushStack(makeRealNumber(300));
    layoutLCD();
    // A failing ASSERT_EQ leaves only this helper; the calling test carries on.
    ASSERT_EQ(gridRow(1), "3:       1");
    ASSERT_EQ(gridRow(2), "2:    -2.5");
    ASSERT_EQ(gridRow(3), "1:     300");
}

// Rows are joined by a newline, with none after the last, so 3 rows of 4 cells give 12 + 2 = 14
// bytes. Edges outside the grid are cut before counting: columns 8 to 40 and rows 2 to 9 become
// columns 8 to 9 and rows 2 to 3.
TEST(SelectionBlock, BlockTextIsTheCellsRowByRow)
{
    layOutFourLevels();
    struct Case {
        const char *name;
        CellBlock block;
        std::string text;
    } cases[] = {
        {"3 rows x 4 columns is 14 bytes", {6, 9, 1, 3}, "   1\n-2.5\n 300"},
        {"a whole row keeps its label and blanks", {0, 9, 3, 3}, "1:     300"},
        {"one cell", {2, 2, 0, 0}, " "},
        {"a block reaching past the grid is cut to it", {8, 40, 2, 9}, ".5\n00"},
        {"a block left of and above the grid", {-3, 1, -5, 0}, "4:"},
        {"a block wholly right of the grid has no text", {10, 12, 0, 3}, ""},
        {"a block wholly below the grid has no text", {0, 3, 4, 6}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The length is checked apart from the text because callers size their buffer by it.
        EXPECT_EQ(blockTextLength(c.block), c.text.size());
        EXPECT_EQ(blockText(c.block), c.text);
    }
}

// A block holds only positions, no characters, so the same block gives new text after each layout.
// On 8 columns, columns 6 to 9 shrink to 6 and 7, which show " 7".
TEST(SelectionBlock, BlockTextIsWhatTheCellsShowNow)
{
    layOutFourLevels();
    CellBlock block{6, 9, 3, 3};
    EXPECT_EQ(blockText(block), " 300");
    pushStack(makeRealNumber(7));
    layoutLCD();
    EXPECT_EQ(blockText(block), "   7");
    // After the window shrinks, the part outside the grid is left out.
    resizeLCDGrid(4, 8);
    layoutLCD();
    EXPECT_EQ(blockText(block), " 7");
}

// The selection carries what the display format shows, not the full value.
TEST(SelectionBlock, BlockTextFollowsTheDisplayFormat)
{
    layOutFourLevels();
    setFormatMode(FIXED, 2);
    // The grid is laid out again so that its cells hold the values in the new format.
    layoutLCD();
    EXPECT_EQ(blockText(CellBlock{0, 9, 2, 3}), "2:   -2.50\n1:  300.00");
    setFormatMode(STANDARD, 0);
}

// A click counts only on the bottom row, and here a pointer below the grid is not pulled back onto
// it as pointerRow would do. With 40 characters and the cursor at the end, the line is shown from
// 40 - 33 = 7, so a click on column 2 puts the cursor at 7 + 2 = 9.
TEST(SelectionBlock, ClickOnTheEntryLineMovesTheCursor)
{
    struct Case {
        const char *name;
        std::string entry;
        int cursorBefore; // -1: at the end
        int x, y;
        bool moved;
        int cursor;
        std::string lastRow; // after the click; empty: not checked
    } cases[] = {
        {"third character", "12345", -1, 2 + 2 * CW + 5, 7 * LH + 10, true, 2, ""},
        {"left margin is column 0", "12345", -1, 0, 7 * LH + 10, true, 0, ""},
        {"past the text, cursor to its end", "12345", 0, 2 + 20 * CW, 7 * LH + 10, true, 5, ""},
        {"another row does nothing", "12345", 1, 2 + 2 * CW, 6 * LH + 10, false, 1, ""},
        {"below the grid does nothing", "12345", 1, 2 + 2 * CW, 9 * LH, false, 1, ""},
        {"scrolled: the character under the pointer", std::string(26, '1') + "abcdefghijklmn", -1,
         2 + 2 * CW, 7 * LH + 10, true, 9, std::string(26, '1') + "abcdefg"},
        {"scrolled by one, leftmost cell", std::string(34, '7'), -1, 2, 7 * LH + 10, true, 1,
         std::string(33, '7')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetCalculator();
        resizeLCDGrid(8, 33);
        typeEntry(c.entry);
        // Typing already leaves the cursor at the end, so -1 needs no move.
        if (c.cursorBefore >= 0)
            setEntryCursor(c.cursorBefore);
        // The layout sets the scroll position that the click is measured against.
        layoutLCD();
        EXPECT_EQ(clickEntryLine(c.x, c.y, CW, LH), c.moved);
        EXPECT_EQ(getEntryCursor(), c.cursor);
        if (!c.lastRow.empty()) {
            // The test does no layout after the click, so the row shows that clickEntryLine redid
            // it: with the cursor at 9 the line starts at its first character again.
            EXPECT_EQ(gridRow(7), c.lastRow);
        }
    }
}

// First there are cells but no text, then text but no rows. The second click must also leave the
// cursor at 1.
TEST(SelectionBlock, ClickWithoutEntryTextOrCellsDoesNothing)
{
    resizeLCDGrid(8, 33);
    layoutLCD();
    EXPECT_FALSE(clickEntryLine(30, 7 * LH + 10, CW, LH));
    typeEntry("12");
    setEntryCursor(1);
    resizeLCDGrid(0, 33);
    EXPECT_FALSE(clickEntryLine(30, 10, CW, LH));
    EXPECT_EQ(getEntryCursor(), 1);
}

} // namespace
