// The button pad as a person uses it: every button where the command table
// puts it and following the window's width, the empty cell, clicking buttons
// computes, the two-line labels, and the keyboard never moving onto a button.
#include <gtest/gtest.h>

#include <string>

#include "engine/frontend.h"
#include "tests/ui/uitest.h"

namespace {

class PadTest : public VexaWindowTest {
protected:
    void SetUp() override
    {
        VexaWindowTest::SetUp();
        if (!IsSkipped())
            start();
    }
    void click(const char *label)
    {
        ASSERT_TRUE(clickWidget(server, app, label)) << label;
    }
};

// Every label of the pad's rows has its button; the cells' edges are pinned
// for a few buttons at two widths: six across the top row, eight below, one
// cell of the bottom row left empty, five rows of equal height.
TEST_F(PadTest, ButtonsLieOnTheirRowsAndColumnsAtEveryWidth)
{
    struct Cell {
        const char *label; // null: the empty cell
        int row;
        int left, right;   // pixels from the pad's left edge
    };
    struct Width {
        int width;
        std::vector<Cell> cells;
    };
    const Width widths[] = {
        {400, {{"Enter", 0, 0, 64}, {"EEX", 0, 132, 200}, {"Swap", 0, 332, 400},
               {"7", 1, 0, 48}, {"Pi", 1, 200, 248}, {"Tan", 1, 348, 400},
               {"Atan", 2, 348, 400}, {"Sqrt", 3, 200, 248}, {"0", 4, 0, 48},
               {nullptr, 4, 100, 148}, {"+", 4, 148, 200}}},
        {720, {{"Enter", 0, 0, 115}, {"EEX", 0, 237, 360}, {"Swap", 0, 597, 720},
               {"7", 1, 0, 86}, {"Pi", 1, 360, 446}, {"Tan", 1, 626, 720},
               {"Atan", 2, 626, 720}, {"Sqrt", 3, 360, 446}, {"0", 4, 0, 86},
               {nullptr, 4, 180, 266}, {"+", 4, 266, 360}}},
    };
    for (const Width &w : widths) {
        SCOPED_TRACE("window width " + std::to_string(w.width));
        ASSERT_TRUE(resizeTopLevel(server, app, w.width, 400));
        Window padWindow = findWidgetWindow(server, app, "Buttons");
        UiRect pad = windowRect(server, padWindow);
        ASSERT_EQ(pad.width, w.width);
        std::vector<Window> buttons = childWindows(server, padWindow);
        ASSERT_EQ(buttons.size(), 37u);
        for (int r = 0; r < commandTable.padRowCount; r++) {
            for (int c = 0; c < commandTable.tableRows[r].count; c++) {
                const char *label = commandTable.tableRows[r].entries[c].label;
                if (label) {
                    EXPECT_NE(findWidgetWindow(server, app, label), 0u) << label;
                }
            }
        }
        // Five rows from the top of the pad to its bottom, each a fifth of it.
        for (const Cell &cell : w.cells) {
            SCOPED_TRACE(cell.label ? cell.label : "the empty cell");
            int top = cell.row * pad.height / 5;
            int bottom = (cell.row + 1) * pad.height / 5;
            if (!cell.label) {
                // No button window covers the empty cell's middle.
                int mx = (cell.left + cell.right) / 2, my = (top + bottom) / 2;
                for (Window button : buttons) {
                    UiRect b = windowRect(server, button);
                    EXPECT_FALSE(mx >= b.x && mx < b.x + b.width && my >= b.y && my < b.y + b.height);
                }
                continue;
            }
            UiRect b = windowRect(server, findWidgetWindow(server, app, cell.label));
            EXPECT_NEAR(b.x, cell.left, 1);
            EXPECT_NEAR(b.x + b.width, cell.right, 1);
            EXPECT_NEAR(b.y, top, 1);
            EXPECT_NEAR(b.y + b.height, bottom, 1);
        }
    }
}

TEST_F(PadTest, ClickingButtonsComputes)
{
    struct Row {
        const char *name;
        std::vector<const char *> buttons;
        const char *label; // of the bottom row
        const char *value;
    } rows[] = {
        {"digits, Enter and times", {"7", "Enter", "8", "x"}, "1:", "56"},
        {"two-line square", {"9", "  2\nx  "}, "1:", "81"},
        {"square root", {"2", "Sqrt"}, "1:", "1.4142135623731"},
        {"exponent and its sign", {"1", ".", "5", "EEX", "3", "+/-"}, "1.5e-3", ""},
        {"DEL takes one character", {"1", "2", "DEL"}, "1", ""},
        {"power", {"2", "Enter", "1", "0", "  x\ny  "}, "1:", "1024"},
        {"Pi, Drop and Swap", {"Pi", "3", "Enter", "4", "Swap", "-", "Drop"}, "1:", "3.14159265358979"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        typeText(server, "clear\n");
        ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
        for (const char *button : row.buttons)
            click(button);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, row.label, row.value)) << lcdDump(server, app);
    }
}

TEST_F(PadTest, KeysKeepGoingToTheLcdAfterClicksAndTraversalKeys)
{
    click("7");
    // Tab and the arrows are the LCD's keys: Tab enters the line, Left moves its cursor.
    pressKey(server, "Tab");
    typeText(server, "3");
    pressKey(server, "Left");
    typeText(server, "1");
    pressKey(server, "shift+Tab");
    pressKey(server, "Down");
    click("Swap");
    pressKey(server, "Tab"); // on an empty line: a copy of level 1
    typeText(server, "2 ");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "2")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "7")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -3, "3:", "7")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -4, "4:", "13")) << lcdDump(server, app);
}

// Rows and columns of a button's picture that hold label ink (darker than its face).
struct Ink {
    int top = -1, bottom = -1;
    double centreX = 0;
    int count = 0;
};

Ink inkBetween(const UiImage &image, int y0, int y1, unsigned long face)
{
    Ink ink;
    double sumX = 0;
    // Stay clear of the 2-pixel shadows.
    for (int y = std::max(y0, 3); y < std::min(y1, image.height - 3); y++)
        for (int x = 3; x < image.width - 3; x++)
            if (image.at(x, y) != face) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                sumX += x;
                ink.count++;
            }
    if (ink.count)
        ink.centreX = sumX / ink.count;
    return ink;
}

TEST_F(PadTest, TwoLineLabelsPutTheExponentAboveAndRightOfTheBase)
{
    for (const char *label : {"  2\nx  ", "  x\ny  ", "  x\n10 ", "  x\ne  "}) {
        SCOPED_TRACE(label);
        UiImage image = grabWindow(server, findWidgetWindow(server, app, label));
        ASSERT_GT(image.height, 10);
        unsigned long face = image.at(image.width / 2, 3);
        Ink all = inkBetween(image, 0, image.height, face);
        ASSERT_GT(all.count, 0);
        // Two lines of text: a blank pixel row splits the ink into an upper and a lower part.
        int gap = -1;
        for (int y = all.top + 1; y < all.bottom && gap < 0; y++)
            if (inkBetween(image, y, y + 1, face).count == 0)
                gap = y;
        ASSERT_GT(gap, 0) << "one line of ink only";
        Ink upper = inkBetween(image, 0, gap, face);
        Ink lower = inkBetween(image, gap, image.height, face);
        EXPECT_GT(upper.centreX, lower.centreX + 4);
    }
}

} // namespace
