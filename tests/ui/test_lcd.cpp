// The LCD as a person sees it: typed keys and results, the level labels, the
// error line, the entry line and its cursor, bursts of keys, exposure,
// resizing and a window too small for one cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/uitest.h"

namespace {

class LcdTest : public VexaWindowTest {
protected:
    void resizeShell(int width, int height)
    {
        EXPECT_TRUE(resizeTopLevel(server, app, width, height)) << width << " x " << height;
    }
};

TEST_F(LcdTest, EmptyDisplayShowsOnlyTheLevelLabels)
{
    start();
    LcdScreen screen = readLCD(server, app);
    ASSERT_EQ(screen.rows, 8) << lcdDump(server, app);
    ASSERT_EQ(screen.cols, 33);
    for (int r = 0; r < 8; r++)
        EXPECT_EQ(trimRight(screen.text[size_t(r)]), std::to_string(8 - r) + ":") << lcdDump(server, app);
    EXPECT_EQ(screen.cursorColumn, -1);
}

TEST_F(LcdTest, TypingShowsTheEntryLineThenTheResult)
{
    start();
    typeText(server, "2 3");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "3", "")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "1:", "2")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "7:", ""));
    EXPECT_EQ(readLCD(server, app).cursorColumn, 1);
    typeText(server, "+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    EXPECT_EQ(readLCD(server, app).cursorColumn, -1);
    typeText(server, "1 2cplx\n");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "(1, 2)")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "5")) << lcdDump(server, app);
}

TEST_F(LcdTest, ErrorLineStandsInTheTopRowUntilTheNextKey)
{
    start();
    typeText(server, "+");
    ASSERT_TRUE(waitForLCDRow(server, app, 0, "+ Error: Too few Arguments.", "")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 1, "7:", ""));
    typeText(server, "4");
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "7:", "")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "4", ""));

    // A message longer than the row goes on over the next one, broken at a blank.
    pressKey(server, "Escape");
    typeText(server, "abcdefghijklmnopqrstuvwxyz\n");
    ASSERT_TRUE(waitForLCDRow(server, app, 0, "abcdefghijklmnopqrstuvwxyz:", ""))
        << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 1, "Unrecognized command.", "")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 2, "6:", "")) << lcdDump(server, app);
    typeText(server, "4");
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "7:", "")) << lcdDump(server, app);
}

TEST_F(LcdTest, LongEntryLineScrollsWithItsCursor)
{
    start();
    const std::string digits = "1234567890123456789012345678901234567890"; // 40, the row holds 33
    typeText(server, digits.c_str());
    ASSERT_TRUE(waitForLCDRow(server, app, -1, digits.substr(7), "")) << lcdDump(server, app);
    EXPECT_EQ(readLCD(server, app).cursorColumn, 33);
    pressKey(server, "Home");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, digits.substr(0, 33), "")) << lcdDump(server, app);
    EXPECT_EQ(readLCD(server, app).cursorColumn, 0);
    // Emptying the line leaves no cursor behind, not even at column 0.
    pressKey(server, "Escape");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
    EXPECT_EQ(readLCD(server, app).cursorColumn, -1) << lcdDump(server, app);
}

// Moving the cursor changes no cell of the entry line: the frame must still
// wipe the old cursor. The reader finds the leftmost cursor line, so each
// step here moves right of a place the cursor has just left.
TEST_F(LcdTest, MovingTheCursorLeavesNoOldCursorBehind)
{
    start();
    typeText(server, "12345");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "12345", "")) << lcdDump(server, app);
    struct Step {
        const char *key;
        int column;
    };
    const Step steps[] = {{"Left", 4}, {"Left", 3}, {"Right", 4}, {"Home", 0}, {"End", 5}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(pressKey(server, step.key));
        int column = -1;
        for (int waited = 0; waited < 15000 && column != step.column; waited += 20) {
            settle(server, 20);
            column = readLCD(server, app).cursorColumn;
        }
        EXPECT_EQ(column, step.column) << lcdDump(server, app);
    }
}

// A frame for typed keys paints only the cells that changed, and their
// neighbours, which a glyph's ink may reach (an antialiased W reaches the next
// cell). Its pixels must be a whole repaint's, which choosing the base already
// set asks for.
TEST_F(LcdTest, TypedFramesMatchAWholeRepaint)
{
    struct Row {
        const char *name;
        const char *face; // the scalable face asked for, or null for the core fonts
    };
    const Row rows[] = {{"core fonts", nullptr}, {"a scalable face", "DejaVu Sans Mono"}};
    // Each step changes cells beside glyphs that stay: W, w and R reach their
    // right-hand neighbour in this face.
    struct Step {
        const char *keys;
        const char *left, *right; // the last row once the step is shown
    };
    const Step steps[] = {{"12", "12", ""}, {" ", "1:", "12"}, {"W", "W", ""}, {"w", "Ww", ""},
                          {"R", "WwR", ""}, {"\b", "Ww", ""}, {"y", "Wwy", ""}, {"r", "Wwyr", ""}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.face) {
            start({"-xrm", "Xft.dpi: 96", "-fa", row.face});
            setLCDFace(app, row.face, 15, 96);
        } else {
            start();
        }
        for (const Step &step : steps) {
            typeText(server, step.keys);
            ASSERT_TRUE(waitForLCDRow(server, app, -1, step.left, step.right)) << lcdDump(server, app);
        }
        Window lcd = findWidgetWindow(server, app, "lcdDA");
        UiImage typedFrame = grabWindow(server, lcd);
        ASSERT_TRUE(pressKey(server, "ctrl+d"));
        settle(server, 100);
        UiImage whole = grabWindow(server, lcd);
        ASSERT_EQ(typedFrame.pixels.size(), whole.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.pixels.size(); i++)
            differing += typedFrame.pixels[i] != whole.pixels[i];
        EXPECT_EQ(differing, 0u) << lcdDump(server, app);
    }
}

TEST_F(LcdTest, BurstOfKeysLosesNoneAndEndsOnTheLastFrame)
{
    start();
    std::string burst = "1\n";
    for (int i = 0; i < 500; i++)
        burst += "1+";
    typeText(server, burst.c_str());
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "501", 20000)) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", ""));
}

TEST_F(LcdTest, CoveredAndUncoveredItRepaintsEverything)
{
    start();
    typeText(server, "42\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "42"));
    Window lcd = findWidgetWindow(server, app, "lcdDA");
    UiRect r = windowRect(server, lcd);
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(server->display, DefaultScreen(server->display));
    Window cover = XCreateWindow(server->display, DefaultRootWindow(server->display), r.rootX,
                                 r.rootY, unsigned(r.width), unsigned(r.height), 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                 &attributes);
    XMapRaised(server->display, cover);
    settle(server, 100);
    XDestroyWindow(server->display, cover);
    settle(server, 50);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "42")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "8:", "")) << lcdDump(server, app);
}

TEST_F(LcdTest, ResizingGivesTheRowsAndColumnsThatFit)
{
    start();
    typeText(server, "12345\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "12345"));
    struct Size {
        int width, height;
    } sizes[] = {{700, 520}, {330, 300}, {400, 383}};
    for (const Size &size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        resizeShell(size.width, size.height);
        UiRect lcd = windowRect(server, findWidgetWindow(server, app, "lcdDA"));
        int rows = (lcd.height - 4) / 24, cols = (lcd.width - 4) / 12;
        // The value ends in the last column and the top row is the highest level.
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "12345")) << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, 0, std::to_string(rows) + ":", ""))
            << lcdDump(server, app);
        LcdScreen screen = readLCD(server, app);
        EXPECT_EQ(screen.rows, rows);
        ASSERT_EQ(screen.cols, cols);
        EXPECT_EQ(screen.text.back().size(), size_t(cols));
    }
}

TEST_F(LcdTest, TooSmallForOneCellDrawsNothingAndRecovers)
{
    start();
    typeText(server, "42\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "42"));
    Window lcd = findWidgetWindow(server, app, "lcdDA");
    UiRect opened = windowRect(server, app->shell);
    // The pad and the mode line keep their heights, so the LCD is squeezed out.
    resizeShell(14, 200);
    UiImage image = grabWindow(server, lcd);
    ASSERT_FALSE(image.pixels.empty());
    for (unsigned long pixel : image.pixels)
        ASSERT_EQ(pixel, image.pixels.front()) << "something was drawn in a window of no cells";
    // The pointer left with the shrinking LCD; keys typed over the window still reach it.
    movePointer(server, app->shell, 5, 5);
    typeText(server, "3\n");
    resizeShell(opened.width, opened.height);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "3")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "42")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "8:", ""));
}

} // namespace
