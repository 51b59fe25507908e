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

TEST_F(PadTest, ButtonsLieOnTheirRowsAndColumnsAtEveryWidth)
{
    for (int width : {400, 720}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        XResizeWindow(server->display, app->shell, unsigned(width), 400);
        settle(server, 100);
        UiRect pad = windowRect(server, findWidgetWindow(server, app, "Buttons"));
        ASSERT_EQ(pad.width, width);
        ASSERT_EQ(childWindows(server, findWidgetWindow(server, app, "Buttons")).size(), 37u);
        const int rows = commandTable.padRowCount;
        for (int r = 0; r < rows; r++) {
            const CommandRow &row = commandTable.tableRows[r];
            for (int c = 0; c < row.count; c++) {
                const char *label = row.entries[c].label;
                // The cell's edges on the form's fraction base of 100.
                int left = int(100.0 * c / row.columns) * pad.width / 100;
                int right = int(100.0 * (c + 1) / row.columns) * pad.width / 100;
                int top = int(100.0 * r / rows) * pad.height / 100;
                int bottom = int(100.0 * (r + 1) / rows) * pad.height / 100;
                if (!label) {
                    // The empty cell: no button window covers its middle.
                    int mx = (left + right) / 2, my = (top + bottom) / 2;
                    for (Window w : childWindows(server, findWidgetWindow(server, app, "Buttons"))) {
                        UiRect b = windowRect(server, w);
                        EXPECT_FALSE(mx >= b.x && mx < b.x + b.width && my >= b.y && my < b.y + b.height);
                    }
                    continue;
                }
                SCOPED_TRACE(label);
                UiRect b = windowRect(server, findWidgetWindow(server, app, label));
                EXPECT_NEAR(b.x, left, 1);
                EXPECT_NEAR(b.x + b.width, right, 1);
                EXPECT_NEAR(b.y, top, 1);
                EXPECT_NEAR(b.y + b.height, bottom, 1);
            }
        }
        // Six across the top row are wider than the eight below.
        EXPECT_GT(windowRect(server, findWidgetWindow(server, app, "Enter")).width,
                  windowRect(server, findWidgetWindow(server, app, "7")).width + 10);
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
