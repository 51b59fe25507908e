// Start-up and the main window, seen from outside: what vexa prints, the
// window's properties and colours, its size, the mode line, closing it, and
// the fatal paths (no display, no font).
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <cstdlib>

#include "tests/ui/uitest.h"
#include "ui/icon.xbm"

namespace {

class WindowTest : public VexaWindowTest {
protected:
    void TearDown() override
    {
        VexaWindowTest::TearDown();
        if (!fontDir.empty())
            system(("rm -rf " + fontDir).c_str());
    }
    // Sets the server's font path to a folder with only the cursor font (unless
    // withCursor is false) and the given files of the misc fonts; false when
    // that cannot be done or "fixed" (the server's usual font) is still found.
    bool useOnlyFonts(const std::vector<std::string> &files, bool withCursor = true)
    {
        char dir[] = "/tmp/vexa-fonts-XXXXXX";
        if (!mkdtemp(dir))
            return false;
        fontDir = dir;
        std::string setup = withCursor ? "cp /usr/share/fonts/X11/misc/cursor.pcf.gz" : "cp";
        if (!withCursor && files.empty())
            return false;
        for (const std::string &file : files)
            setup += " /usr/share/fonts/X11/misc/" + file;
        setup += " " + fontDir + " && mkfontdir " + fontDir;
        if (system(setup.c_str()) != 0)
            return false;
        char *path[] = {dir};
        XSetFontPath(server->display, path, 1);
        XFontStruct *fixed = XLoadQueryFont(server->display, "fixed");
        if (fixed)
            XFreeFont(server->display, fixed);
        return !fixed;
    }
    std::string fontDir;

    void resizeShell(int width, int height)
    {
        EXPECT_TRUE(resizeTopLevel(server, app, width, height)) << width << " x " << height;
    }
};

// The icon pixmap the server holds, read back bit by bit.
std::vector<unsigned char> readBitmap(UiServer *server, Pixmap pixmap, unsigned *width, unsigned *height)
{
    Window root;
    int x, y;
    unsigned border, depth;
    std::vector<unsigned char> bits;
    if (!XGetGeometry(server->display, pixmap, &root, &x, &y, width, height, &border, &depth))
        return bits;
    XImage *image = XGetImage(server->display, pixmap, 0, 0, *width, *height, 1, XYPixmap);
    bits.assign(size_t(*height) * 8, 0);
    for (unsigned r = 0; r < *height; r++)
        for (unsigned c = 0; c < *width && c < 64; c++)
            if (XGetPixel(image, int(c), int(r)))
                bits[r * 8 + c / 8] |= static_cast<unsigned char>(1u << (c % 8));
    XDestroyImage(image);
    return bits;
}

TEST_F(WindowTest, StartsSilentlyWithItsClassIconNameAndIcon)
{
    start();
    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(server->display, app->shell, &hint));
    EXPECT_STREQ(hint.res_name, "vexa");
    EXPECT_STREQ(hint.res_class, "vexa");
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(windowStringProperty(server, app->shell, "WM_ICON_NAME"), "vexa");

    XWMHints *hints = XGetWMHints(server->display, app->shell);
    ASSERT_TRUE(hints && (hints->flags & IconPixmapHint));
    unsigned width = 0, height = 0;
    std::vector<unsigned char> bits = readBitmap(server, hints->icon_pixmap, &width, &height);
    XFree(hints);
    EXPECT_EQ(width, 60u);
    EXPECT_EQ(height, 60u);
    ASSERT_EQ(bits.size(), sizeof icon_bits);
    for (size_t i = 0; i < bits.size(); i++) {
        unsigned char mask = (i % 8 == 7) ? 0x0f : 0xff; // the last four bits lie outside
        ASSERT_EQ(bits[i] & mask, icon_bits[i] & mask) << "icon byte " << i;
    }

    sendDeleteWindow(server, app);
    ASSERT_TRUE(waitForExit(app, 30000));
    EXPECT_EQ(app->status, 0);
    EXPECT_EQ(appStdout(app), "");
    EXPECT_EQ(appStderr(app), "");
}

TEST_F(WindowTest, LeftOverArgumentsAreWarnedInOrderAndToolkitOptionsAreNot)
{
    start({"-geometry", "420x400", "first", "-name", "calc", "two words"});
    EXPECT_EQ(appStderr(app), "Unknown Argument 'first' Ignoring.\n"
                              "Unknown Argument 'two words' Ignoring.\n");
    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(server->display, app->shell, &hint));
    EXPECT_STREQ(hint.res_name, "calc");
    EXPECT_STREQ(hint.res_class, "vexa");
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
}

TEST_F(WindowTest, FallbackColoursAndAnOverride)
{
    start();
    Window mode = findWidgetWindow(server, app, "modeDisplay");
    Window enter = findWidgetWindow(server, app, "Enter");
    ASSERT_TRUE(mode && enter);
    EXPECT_EQ(grabWindow(server, mode).at(0, 0), namedColor(server, "LightGrey"));
    UiImage button = grabWindow(server, enter);
    ASSERT_GT(button.width, 4);
    EXPECT_EQ(button.at(0, 0), namedColor(server, "grey96"));                          // top shadow
    EXPECT_EQ(button.at(button.width - 1, button.height - 1), namedColor(server, "grey40")); // bottom

    start({"-xrm", "*lcdDA.background: white"});
    EXPECT_EQ(grabWindow(server, findWidgetWindow(server, app, "lcdDA")).at(0, 0),
              namedColor(server, "white"));
    EXPECT_EQ(grabWindow(server, findWidgetWindow(server, app, "modeDisplay")).at(0, 0),
              namedColor(server, "LightGrey"));
}

TEST_F(WindowTest, GeometryIsTheWindowsSizeAndTheMinimumKeepsEveryPartUsable)
{
    start({"-geometry", "520x430+30+40"});
    UiRect shell = windowRect(server, app->shell);
    EXPECT_EQ(shell.width, 520);
    EXPECT_EQ(shell.height, 430);
    EXPECT_EQ(shell.x, 30);
    EXPECT_EQ(shell.y, 40);

    XSizeHints hints = {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(server->display, app->shell, &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize);
    ASSERT_TRUE(hints.flags & PBaseSize);
    EXPECT_EQ(hints.base_width, 0);
    EXPECT_EQ(hints.base_height, 0);

    int menuHeight = windowRect(server, findWidgetWindow(server, app, "menu")).height;
    int padHeight = windowRect(server, findWidgetWindow(server, app, "Buttons")).height;
    // A window manager keeps the window at its minimum; do what it would.
    resizeShell(hints.min_width, hints.min_height);
    EXPECT_EQ(windowRect(server, findWidgetWindow(server, app, "menu")).height, menuHeight);
    EXPECT_EQ(windowRect(server, findWidgetWindow(server, app, "Buttons")).height, padHeight);
    EXPECT_GE(windowRect(server, findWidgetWindow(server, app, "Nroot")).width, 40);
    EXPECT_TRUE(waitForLCDText(server, app, {"1:"})) << lcdDump(server, app);
    typeText(server, "7\n");
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "1:", "7")) << lcdDump(server, app);
}

// A size beyond what X's 16 bits hold would wrap to a smaller one, with the
// pad out of reach: it is cut to the screen.
TEST_F(WindowTest, GeometryBeyondSixteenBitsIsCutToTheScreen)
{
    start({"-geometry", "99999x99999+0+0"});
    UiRect shell = windowRect(server, app->shell);
    EXPECT_EQ(shell.width, 1280);
    EXPECT_EQ(shell.height, 1024);
    typeText(server, "7\n");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
}

TEST_F(WindowTest, ModeLineShowsTheStartingModes)
{
    start();
    Window mode = findWidgetWindow(server, app, "modeDisplay");
    ASSERT_NE(mode, 0u);
    EXPECT_EQ(readTextLine(server, mode), "Radians   Rectangular   Decimal");
    // It keeps its height at the top when the window grows; the LCD takes the rest.
    int height = windowRect(server, mode).height;
    resizeShell(600, 600);
    EXPECT_EQ(windowRect(server, mode).height, height);
    EXPECT_EQ(windowRect(server, mode).width, 600);
}

TEST_F(WindowTest, ClosingFromTheWindowManagerAfterASessionExitsZero)
{
    start();
    // A session that makes and frees values of every kind, errors and a resize,
    // so that a leak anywhere on these paths shows under LeakSanitizer.
    typeText(server, "1 2cplx 3 4cplx* 2sqrt 1 2 3 4 2 2matrix dup* 5 0/ +++ xyz\n");
    clickWidget(server, app, "7");
    clickWidget(server, app, "Sin");
    typeText(server, "1e-5 neg 12sin s\b");
    resizeShell(600, 500);
    typeText(server, "\x1b\b\b\b");
    settle(server, 200);
    sendDeleteWindow(server, app);
    ASSERT_TRUE(waitForExit(app, 10000));
    EXPECT_EQ(app->status, 0) << appStderr(app);
    EXPECT_EQ(appStdout(app), "");
}

TEST_F(WindowTest, WithoutADisplayOneLineNamesItAndTheStatusIsOne)
{
    struct Row {
        const char *name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char *named;
    } rows[] = {
        {"DISPLAY unset", {}, {"DISPLAY="}, "DISPLAY"},
        {"bad -display", {"-display", ":54321"}, {}, "\":54321\""},
        {"bad DISPLAY", {}, {"DISPLAY=:54322"}, "\":54322\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> argv = {vexaPath()};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        UiApp *failed = startProgram(server, argv, row.env);
        ASSERT_TRUE(waitForExit(failed, 30000));
        EXPECT_EQ(failed->status, 1);
        std::string err = appStderr(failed);
        EXPECT_NE(err.find(row.named), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err; // one line
        closeVexa(failed);
    }
}

TEST_F(WindowTest, TheFirstFontOfTheListThatLoadsSetsTheCells)
{
    // Only 10 x 20 (which the third pattern also names): 396 / 10 columns, 196 / 20 rows.
    if (!useOnlyFonts({"10x20-ISO8859-1.pcf.gz"}))
        GTEST_SKIP() << "cannot set up a font path with only 10x20";
    start();
    LcdScreen screen = readLCD(server, app);
    EXPECT_EQ(screen.charWidth, 10);
    EXPECT_EQ(screen.lineHeight, 20);
    EXPECT_EQ(screen.cols, 39);
    ASSERT_EQ(screen.rows, 9) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "9:", "")) << lcdDump(server, app);
    typeText(server, "2 3+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
}

// Without the cursor font the toolkit's first pointer shape would raise a
// bare X error; one line names the font and the path searched.
TEST_F(WindowTest, NoCursorFontIsFatalWithOneLineNamingThePath)
{
    if (!useOnlyFonts({"12x24.pcf.gz"}, false))
        GTEST_SKIP() << "cannot set up a font path without the cursor font";
    app = startVexa(server, {});
    ASSERT_TRUE(waitForExit(app, 30000));
    EXPECT_EQ(app->status, 1);
    EXPECT_EQ(appStderr(app),
              "Error: the X server has no \"cursor\" font; its font path is: " + fontDir + "\n");
}

TEST_F(WindowTest, NoFontOfTheListIsFatalWithStatusOne)
{
    if (!useOnlyFonts({}))
        GTEST_SKIP() << "cannot set up a font path without the LCD's fonts";
    app = startVexa(server, {});
    ASSERT_TRUE(waitForExit(app, 30000));
    EXPECT_EQ(app->status, 1);
    // The toolkit warns first that its own default font is missing; the LCD's
    // message comes last.
    const std::string message = "Error: Could open font:\n12x24\n-*-courier-medium-r-*-*-24-*\n"
                                "-misc-fixed-medium-r-normal-*-20-*\n10x20\n"
                                "-*-courier-medium-r-*-*-12-*\nfixed\n";
    std::string err = appStderr(app);
    ASSERT_GE(err.size(), message.size());
    EXPECT_EQ(err.substr(err.size() - message.size()), message);
}

} // namespace
