// The window's fonts at any resolution: at Xft.dpi 192 (given to the toolkit
// or set on the server as xrdb does) or on a screen of 192 DPI without it, the
// window opens about twice as large and
// its display draws DejaVu Sans Mono with a cell twice the 12x24 one, read back
// from the screen; -fa and -fs give the cell of the face and size asked for;
// a face or size that does not exist leaves the core fonts with one warning.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <string>
#include <vector>

#include "tests/support.h"
#include "tests/ui/menudriver.h"
#include "tests/ui/uitest.h"

namespace {

const char *const defaultFace = "DejaVu Sans Mono";

class FontsTest : public VexaWindowTest {
protected:
    // What xrdb does: the resources as the server's RESOURCE_MANAGER property.
    void setServerResources(const std::string &text)
    {
        Display *d = server->display;
        XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
        XSync(d, False);
    }
    UiRect lcdRect(void) { return windowRect(server, findWidgetWindow(server, app, "lcdDA")); }
    // The help window as Ctrl+h opens it over the display.
    UiRect helpRect(void)
    {
        UiRect lcd = lcdRect();
        movePointer(server, findWidgetWindow(server, app, "lcdDA"), lcd.width / 2, lcd.height / 2);
        settle(server, 20);
        pressKey(server, "ctrl+h");
        Window help = waitForWindowTitled(server, "Help");
        EXPECT_NE(help, Window(0));
        return windowRect(server, help);
    }
    // The rows and columns the LCD shows are those its size holds of the cell.
    void expectGridOfCell(int charWidth, int lineHeight)
    {
        LcdScreen screen = readLCD(server, app);
        ASSERT_TRUE(screen.ok);
        EXPECT_EQ(screen.charWidth, charWidth);
        EXPECT_EQ(screen.lineHeight, lineHeight);
        UiRect lcd = lcdRect();
        EXPECT_EQ(screen.rows, (lcd.height - 4) / lineHeight);
        EXPECT_EQ(screen.cols, (lcd.width - 4) / charWidth);
        // The top row is the highest level: the LCD's own grid has as many rows.
        EXPECT_TRUE(waitForLCDRow(server, app, 0, std::to_string(screen.rows) + ":", ""))
            << lcdDump(server, app);
    }
};

TEST_F(FontsTest, AtXftDpi192TheWindowIsTwiceAsLargeAndItsDisplayReadsBack)
{
    int width = 0, height = 0;
    ASSERT_TRUE(faceCell(server, defaultFace, 15, 192, &width, &height));
    // The face's cell at this size is the core font's 12x24 at 96 DPI, doubled.
    ASSERT_EQ(width, 24);
    ASSERT_EQ(height, 48);
    // Widgets as high as their text and its margins: their fonts scale too (the
    // menu bar's shadows and margins stay as they are).
    struct Part {
        const char *name;
        double leastRatio;
    } parts[] = {{"modeDisplay", 1.8}, {"menu", 1.4}};
    auto heightsOf = [&]() {
        std::vector<int> heights;
        for (const Part &part : parts)
            heights.push_back(windowRect(server, findWidgetWindow(server, app, part.name)).height);
        return heights;
    };
    start();
    UiRect plain = windowRect(server, app->shell);
    std::vector<int> plainHeights = heightsOf();
    UiRect plainHelp = helpRect();
    ASSERT_EQ(appStderr(app), "");
    struct Way {
        const char *name;
        std::vector<std::string> args;
        std::string serverResources;
    } ways[] = {
        {"given to the toolkit", {"-xrm", "Xft.dpi: 192"}, ""},
        {"on the server, as xrdb sets it", {}, "Xft.dpi:\t192\n"},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        setServerResources(way.serverResources);
        start(way.args);
        setLCDFace(app, defaultFace, 15, 192);
        UiRect scaled = windowRect(server, app->shell);
        EXPECT_NEAR(double(scaled.width) / plain.width, 2.0, 0.1);
        EXPECT_NEAR(double(scaled.height) / plain.height, 2.0, 0.1);
        std::vector<int> heights = heightsOf();
        for (size_t i = 0; i < heights.size(); i++) {
            EXPECT_GE(double(heights[i]) / plainHeights[i], parts[i].leastRatio) << parts[i].name;
            EXPECT_LE(double(heights[i]) / plainHeights[i], 2.2) << parts[i].name;
        }
        EXPECT_EQ(appStderr(app), "");
        expectGridOfCell(24, 48);
        LcdScreen screen = readLCD(server, app);
        EXPECT_EQ(screen.rows, 8);
        EXPECT_EQ(screen.cols, 33);

        typeText(server, "2 3+12");
        EXPECT_TRUE(waitForLCDRow(server, app, -2, "1:", "5")) << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "12", "")) << lcdDump(server, app);
        EXPECT_EQ(readLCD(server, app).cursorColumn, 2);
        // A block dragged over the level's value is drawn inverted, cell for cell.
        int valueY = (screen.rows - 2) * 48 + 2 + 24;
        dragFromTo(server, findWidgetWindow(server, app, "lcdDA"), 2 + 31 * 24 + 12, valueY,
                   2 + 32 * 24 + 12, valueY);
        const std::string dragged = std::string(31, '.') + "##";
        for (int waited = 0; waited < 15000; waited += 20) {
            settle(server, 20);
            screen = readLCD(server, app);
            if (screen.inverse[size_t(screen.rows - 2)] == dragged)
                break;
        }
        EXPECT_EQ(screen.inverse[size_t(screen.rows - 2)], dragged) << lcdDump(server, app);
        EXPECT_EQ(trimRight(screen.text[size_t(screen.rows - 2)]), "1:" + std::string(30, ' ') + "5");

        typeText(server, "\n");
        ASSERT_TRUE(resizeTopLevel(server, app, 1100, 1000));
        expectGridOfCell(24, 48);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "12")) << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "5")) << lcdDump(server, app);

        // Last, as it opens over the display: the help text's face is the
        // display's at the widgets' size, a little wider than the "fixed" it replaces.
        UiRect help = helpRect();
        EXPECT_GE(double(help.width) / plainHelp.width, 1.8);
        EXPECT_LE(double(help.width) / plainHelp.width, 2.6);
        EXPECT_GE(double(help.height) / plainHelp.height, 1.8);
        EXPECT_LE(double(help.height) / plainHelp.height, 2.6);
    }
}

// The notice of a stack put aside, made once the window's fonts are chosen,
// draws its text at the widgets' scaled size too.
TEST_F(FontsTest, TheNoticeScalesWithTheWindow)
{
    char folder[] = "/tmp/vexa-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string stateHome = folder;
    ASSERT_EQ(system(("mkdir -p '" + stateHome + "/vexa'").c_str()), 0);
    auto noticeWith = [&](const std::vector<std::string> &args) {
        // The last window saves its stack as it closes: then the bad file.
        closeVexaExpectingSuccess(app);
        app = nullptr;
        writeFileText(stateHome + "/vexa/stack", "vexa-stack 1\nnot a value\n");
        start(args, {"XDG_STATE_HOME=" + stateHome});
        Window notice = waitForWindowTitled(server, "Notice", 15000);
        EXPECT_TRUE(notice) << appStderr(app);
        return notice ? windowRect(server, notice) : UiRect{};
    };
    UiRect plain = noticeWith({});
    UiRect scaled = noticeWith({"-xrm", "Xft.dpi: 192"});
    ASSERT_GT(plain.width, 0);
    EXPECT_GE(double(scaled.width) / plain.width, 1.6);
    EXPECT_EQ(system(("rm -rf '" + stateHome + "'").c_str()), 0);
}

TEST_F(FontsTest, AScreenOf192DpiScalesWithoutXftDpi)
{
    start();
    UiRect plain = windowRect(server, app->shell);
    closeVexa(app);
    app = nullptr;
    stopServer(server);
    server = startServer(1280, 1024, 192);
    ASSERT_TRUE(server) << serverSkipReason();
    // The resolution that the screen's size in millimetres gives, as Xvfb rounds it.
    Display *d = server->display;
    double dpi = DisplayHeight(d, DefaultScreen(d)) * 25.4 / DisplayHeightMM(d, DefaultScreen(d));
    ASSERT_NEAR(dpi, 192, 1);
    start();
    setLCDFace(app, defaultFace, 15, dpi);
    UiRect scaled = windowRect(server, app->shell);
    EXPECT_NEAR(double(scaled.width) / plain.width, 2.0, 0.1);
    EXPECT_NEAR(double(scaled.height) / plain.height, 2.0, 0.1);
    expectGridOfCell(24, 48);
    typeText(server, "9 9*");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "81")) << lcdDump(server, app);
}

TEST_F(FontsTest, FaceAndSizeGiveTheirCell)
{
    struct Row {
        const char *name;
        std::vector<std::string> args;
        const char *face;
        double points;
    } rows[] = {
        {"a size alone", {"-fs", "20"}, defaultFace, 20},
        {"a face and a size", {"-fa", "DejaVu Sans Mono:bold", "-fs", "11"}, "DejaVu Sans Mono:bold", 11},
        {"a face alone takes the default size", {"-fa", "Monospace"}, "Monospace", 15},
        {"as resources", {"-xrm", "vexa.faceName: DejaVu Sans Mono", "-xrm", "vexa.faceSize: 9"},
         defaultFace, 9},
        // Glyphs of different widths still stand one to a cell.
        {"a proportional face", {"-fa", "DejaVu Sans", "-fs", "14"}, "DejaVu Sans", 14},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"-xrm", "Xft.dpi: 96"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        start(args);
        setLCDFace(app, row.face, row.points, 96);
        int width = 0, height = 0;
        ASSERT_TRUE(faceCell(server, row.face, row.points, 96, &width, &height));
        EXPECT_EQ(appStderr(app), "");
        expectGridOfCell(width, height);
        typeText(server, "7 8*WMi");
        EXPECT_TRUE(waitForLCDRow(server, app, -2, "1:", "56")) << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "WMi", "")) << lcdDump(server, app);
        EXPECT_EQ(readLCD(server, app).cursorColumn, 3);
    }
}

TEST_F(FontsTest, WhatDoesNotExistLeavesTheCoreFontsWithOneWarning)
{
    struct Row {
        const char *name;
        std::vector<std::string> args;
        const char *warning;
    } rows[] = {
        {"a missing face", {"-fa", "No Such Face Anywhere"},
         "Warning: font face \"No Such Face Anywhere\" not found; the display uses the core fonts.\n"},
        {"a size that is no size", {"-fs", "big"},
         "Warning: faceSize \"big\" is no size in points; ignored.\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        start(row.args);
        EXPECT_EQ(appStderr(app), row.warning);
        expectGridOfCell(12, 24);
        typeText(server, "6 7+");
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "13")) << lcdDump(server, app);
        EXPECT_EQ(appStderr(app), row.warning);
    }
}

} // namespace
