// The menu bar as a person uses it on a real X server: accelerators with the
// keyboard in the LCD or elsewhere in the window, F10, mnemonics and clicks.
// What each choice does is read back from the LCD's and the mode line's pixels.

#include "tests/ui/uitest.h"
#include "tests/ui/menudriver.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

namespace {

class MenuBarTest : public VexaWindowTest {
protected:
    void pointAt(const char *widget)
    {
        Window w = findWidgetWindow(server, app, widget);
        UiRect r = windowRect(server, w);
        movePointer(server, w, r.width / 2, r.height / 2);
        settle(server, 20);
    }
};

constexpr const char *START_MODES = " Radians   Rectangular   Decimal";

// Every base, angle and coordinate item, in an order in which each changes
// something: what the mode line then reads and how 255 (level 2) and the
// complex number i (level 1) are shown.
struct ModeItem {
    const char *name;
    MenuPath path;
    const char *accelerator;
    const char *modeText;
    const char *level2;
    const char *level1;
};
const ModeItem modeItems[] = {
    {"Hex", {3, 0, 3}, "ctrl+x", " Radians   Rectangular   Hexidecimal   64 bits signed", "0xff", "(0x0, 0x1)"},
    {"Octal", {3, 0, 1}, "ctrl+o", " Radians   Rectangular   Octal   64 bits signed", "0377", "(00, 01)"},
    {"Binary", {3, 0, 0}, "ctrl+b", " Radians   Rectangular   Binary   64 bits signed", "11111111", "(0, 1)"},
    {"Decimal", {3, 0, 2}, "ctrl+d", START_MODES, "255", "(0, 1)"},
    {"Polar", {3, 2, 1}, "ctrl+p", " Radians   Polar   Decimal", "255", "(1, 1.5707963267949)"},
    {"Degrees", {3, 1, 0}, "ctrl+g", " Degrees   Polar   Decimal", "255", "(1, 90)"},
    {"Radians", {3, 1, 1}, "ctrl+a", " Radians   Polar   Decimal", "255", "(1, 1.5707963267949)"},
    {"Rectangular", {3, 2, 0}, "ctrl+r", START_MODES, "255", "(0, 1)"},
};

TEST_F(MenuBarTest, EveryModeItemChangesTheLcdAndTheModeLine)
{
    start();
    typeText(server, "255 0 1 cplx\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "(0, 1)")) << lcdDump(server, app);
    ASSERT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
    // First every item by its accelerator, then every item from the menus,
    // each menu way in turn.
    const Pick menuWays[] = {Pick::F10Keys, Pick::Mnemonics, Pick::Clicks};
    for (int pass = 0; pass < 2; pass++) {
        int index = 0;
        for (const ModeItem &item : modeItems) {
            Pick way = menuWays[index++ % 3];
            SCOPED_TRACE(std::string(item.name) + " by " +
                         (pass == 0 ? item.accelerator : pickName(way)));
            if (pass == 0)
                ASSERT_TRUE(pressKey(server, item.accelerator));
            else
                ASSERT_EQ(pickItem(server, app, item.path, way), "");
            EXPECT_TRUE(waitForModeLine(server, app, item.modeText)) << modeLineText(server, app);
            EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", item.level2)) << lcdDump(server, app);
            EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", item.level1)) << lcdDump(server, app);
        }
    }
    EXPECT_EQ(appStderr(app), "");
    EXPECT_EQ(appStdout(app), "");
}

// Every menu of items shows each item's label, which is its widget name, and
// its accelerator text where it has one: Short, Long and License have none.
TEST_F(MenuBarTest, MenusShowTheirItemsWithTheirAcceleratorTexts)
{
    start();
    struct Entry {
        const char *label;
        const char *acceleratorText;  // or null
        bool underlined = false;      // a mnemonic's underline below the label
    };
    struct Menu {
        const char *name;
        MenuPath path;  // of its first item
        std::vector<Entry> entries;
    };
    const Menu menus[] = {
        {"File", {0, -1, 0}, {{"Clear", "Ctrl+l"}, {"Save Tape...", nullptr, true}, {"Quit", "Ctrl+c"}}},
        {"Edit", {1, -1, 0},
         {{"Copy", "Ctrl+Insert", true}, {"Paste", "Shift+Insert", true}, {"Paste Keys", nullptr, true},
          {"Clear Tape", nullptr, true}}},
        {"Variables", {2, -1, 0}, {{"Store...", nullptr, true}, {"Purge...", nullptr, true}}},
        {"Base", {3, 0, 0},
         {{"Binary", "Ctrl+b"}, {"Octal", "Ctrl+o"}, {"Decimal", "Ctrl+d"}, {"Hex", "Ctrl+x"},
          {"8 Bits", nullptr}, {"16 Bits", nullptr}, {"32 Bits", nullptr}, {"64 Bits", nullptr},
          {"Level 1 Bits", nullptr}, {"Signed", nullptr}, {"Unsigned", nullptr}}},
        {"Radix", {3, 1, 0}, {{"Degrees", "Ctrl+g"}, {"Radians", "Ctrl+a"}}},
        {"Coordinate Mode", {3, 2, 0}, {{"Rectangular", "Ctrl+r"}, {"Polar", "Ctrl+p"}}},
        {"Display Mode", {3, 3, 0}, {{"Short", nullptr}, {"Long", nullptr}}},
        {"Format", {3, 4, 0},
         {{"Standard", nullptr}, {"Fixed", nullptr, true}, {"Scientific", nullptr, true},
          {"Engineering", nullptr, true}}},
        {"Format -> Engineering", {3, 4, 3, 0},
         {{"0", nullptr}, {"1", nullptr}, {"2", nullptr}, {"3", nullptr}, {"4", nullptr},
          {"5", nullptr}, {"6", nullptr}, {"7", nullptr}, {"8", nullptr}, {"9", nullptr},
          {"10", nullptr}, {"11", nullptr}, {"12", nullptr}, {"13", nullptr}, {"14", nullptr},
          {"15", nullptr}}},
        {"Logic", {3, 5, 0},
         {{"And", nullptr}, {"Or", nullptr}, {"Xor", nullptr}, {"Not", nullptr},
          {"Shift Left", nullptr}, {"Shift Right", nullptr}, {"Arithmetic Shift Right", nullptr},
          {"Rotate Left", nullptr}, {"Rotate Right", nullptr}, {"Shift Left n", nullptr},
          {"Shift Right n", nullptr}, {"Arithmetic Shift Right n", nullptr},
          {"Rotate Left n", nullptr}, {"Rotate Right n", nullptr}}},
        {"View", {4, -1, 0}, {{"Tape", "Ctrl+t", true}}},
        {"Help", {5, -1, 0}, {{"License", nullptr}, {"Help", "Ctrl+h"}}},
    };
    for (const Menu &menu : menus) {
        SCOPED_TRACE(menu.name);
        ASSERT_EQ(postMenuByClicks(server, app, menu.path), "");
        UiImage image = grabWindow(server, postedMenus(server).back());
        std::vector<EntryBand> bands = menuEntryBands(image);
        ASSERT_EQ(bands.size(), menu.entries.size());
        for (size_t i = 0; i < bands.size(); i++) {
            const Entry &entry = menu.entries[i];
            std::vector<std::vector<std::string>> expected = {inkOfText(server, entry.label)};
            if (entry.acceleratorText)
                expected.push_back(inkOfText(server, entry.acceleratorText));
            std::vector<std::vector<std::string>> shown = entryTexts(image, bands[i]);
            ASSERT_EQ(shown.size(), expected.size()) << entry.label;
            if (entry.underlined) {
                // The label's rows, then the underline's below them.
                std::vector<std::string> &label = shown[0];
                EXPECT_GT(label.size(), expected[0].size()) << entry.label << " has no underline";
                label.resize(std::min(label.size(), expected[0].size()));
            }
            EXPECT_TRUE(shown == expected) << entry.label << " does not show as it should";
        }
        // A click outside the menus takes them down.
        clickBesideMenus(server, app);
        ASSERT_TRUE(waitForPostedMenus(server, 0));
    }
}

// The pointer's shape as the server shows it now.
struct PointerShape {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const PointerShape &o) const
    {
        return width == o.width && height == o.height && xhot == o.xhot && yhot == o.yhot &&
               pixels == o.pixels;
    }
};

PointerShape pointerShape(Display *display)
{
    PointerShape shape;
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image)
        return shape;
    shape = {image->width, image->height, image->xhot, image->yhot,
             std::vector<unsigned long>(image->pixels, image->pixels + image->width * image->height)};
    XFree(image);
    return shape;
}

// The shape a window of the test's own shows with a cursor of the cursor font.
PointerShape fontCursorShape(UiServer *server, unsigned int glyph)
{
    Display *display = server->display;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.cursor = XCreateFontCursor(display, glyph);
    Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 40, 40, 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWCursor, &attributes);
    XMapRaised(display, window);
    movePointer(server, window, 20, 20);
    settle(server, 50);
    PointerShape shape = pointerShape(display);
    XDestroyWindow(display, window);
    XFreeCursor(display, attributes.cursor);
    settle(server, 20);
    return shape;
}

// A posted menu shows the menu cursor: Motif's arrow, or the shape a person
// names in the menuCursor resource, from the first click on the bar on.
TEST_F(MenuBarTest, PostedMenusShowTheMenuCursor)
{
    int event = 0, error = 0;
    if (!XFixesQueryExtension(server->display, &event, &error))
        GTEST_SKIP() << "the server has no XFIXES to show its cursor";
    struct Case {
        std::vector<std::string> args;
        unsigned int glyph;
    };
    const Case cases[] = {
        {{}, XC_arrow},
        {{"-xrm", "*menuCursor: hand2"}, XC_hand2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.glyph);
        PointerShape expected = fontCursorShape(server, c.glyph);
        ASSERT_FALSE(expected.pixels.empty());
        start(c.args);
        for (MenuPath path : {MenuPath{0, -1, 0}, MenuPath{3, 0, 0}}) {
            ASSERT_EQ(postMenuByClicks(server, app, path), "");
            EXPECT_TRUE(pointerShape(server->display) == expected);
            clickBesideMenus(server, app);
            ASSERT_TRUE(waitForPostedMenus(server, 0));
        }
    }
}

// Accelerators from every part of the main window, with the keyboard in the
// LCD: they change the mode and insert nothing, while a plain letter typed
// there is still inserted into the entry line.
TEST_F(MenuBarTest, AcceleratorsWorkFromAnywhereInTheMainWindow)
{
    start();
    typeText(server, "a");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "a", "")) << lcdDump(server, app);
    struct Place {
        const char *widget;
        const char *accelerator;
        const char *modeText;
    };
    const Place places[] = {
        {"lcdDA", "ctrl+x", " Radians   Rectangular   Hexidecimal   64 bits signed"},
        {"modeDisplay", "ctrl+d", START_MODES},
        {"Buttons", "ctrl+g", " Degrees   Rectangular   Decimal"},
        {"menu", "ctrl+a", START_MODES},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(std::string(place.accelerator) + " over " + place.widget);
        pointAt(place.widget);
        ASSERT_TRUE(pressKey(server, place.accelerator));
        EXPECT_TRUE(waitForModeLine(server, app, place.modeText)) << modeLineText(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "a", "")) << lcdDump(server, app);
        EXPECT_EQ(readLCD(server, app).cursorColumn, 1);
    }
    typeText(server, "b");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "ab", "")) << lcdDump(server, app);
}

// F10 and the mnemonics act on the key's release, which a button's or a
// label's window passes to no parent: they must work with the pointer over
// each part of the window, with Caps Lock or Num Lock on, as the
// accelerators do; and an accelerator typed while a menu is posted picks
// its item and takes the menu down.
TEST_F(MenuBarTest, TheBarsKeysWorkOverEveryPartWithTheLocksOn)
{
    start();
    const char *hex = " Radians   Rectangular   Hexidecimal   64 bits signed";
    // Each lock is toggled on before its picks and off after them.
    for (const char *lock : {static_cast<const char *>(nullptr), "Caps_Lock", "Num_Lock"}) {
        if (lock) {
            ASSERT_TRUE(pressKey(server, lock));
        }
        for (const char *place : {"modeDisplay", "Sqrt", "lcdDA"}) {
            SCOPED_TRACE(std::string(place) + (lock ? std::string(" with ") + lock : ""));
            pointAt(place);
            ASSERT_EQ(pickItem(server, app, {3, 0, 3}, Pick::F10Keys), "");
            EXPECT_TRUE(waitForModeLine(server, app, hex)) << modeLineText(server, app);
            ASSERT_EQ(pickItem(server, app, {3, 0, 2}, Pick::Mnemonics), "");
            EXPECT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
            ASSERT_TRUE(pressKey(server, "ctrl+x"));
            EXPECT_TRUE(waitForModeLine(server, app, hex)) << modeLineText(server, app);
            ASSERT_TRUE(pressKey(server, "ctrl+d"));
            EXPECT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
        }
        if (lock) {
            ASSERT_TRUE(pressKey(server, lock));
        }
    }
    ASSERT_EQ(postMenuByClicks(server, app, {0, -1, 0}), "");
    ASSERT_TRUE(pressKey(server, "ctrl+x"));
    EXPECT_TRUE(waitForPostedMenus(server, 0));
    EXPECT_TRUE(waitForModeLine(server, app, hex)) << modeLineText(server, app);
    typeText(server, "a");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "a", "")) << lcdDump(server, app);
}

// The drawing of another client over the LCD is repaired only by a redraw,
// so a mode chosen again must repaint it. Control is held down first: its
// own press already redraws, as every key in the LCD does.
TEST_F(MenuBarTest, ChoosingTheModeAlreadySetRedrawsTheLcd)
{
    start();
    typeText(server, "42\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "42")) << lcdDump(server, app);
    Window lcd = findWidgetWindow(server, app, "lcdDA");
    UiRect r = windowRect(server, lcd);
    GC gc = XCreateGC(server->display, lcd, 0, nullptr);
    XSetForeground(server->display, gc,
                   BlackPixel(server->display, DefaultScreen(server->display)));
    for (const char *letter : {"d", "a", "r"}) {
        SCOPED_TRACE(std::string("ctrl+") + letter);
        keyDown(server, "ctrl");
        settle(server, 30);
        XFillRectangle(server->display, lcd, gc, 0, r.height / 2, static_cast<unsigned>(r.width),
                       static_cast<unsigned>(r.height / 2));
        settle(server, 30);
        ASSERT_FALSE(waitForLCDRow(server, app, -1, "1:", "42", 100))
            << "the LCD was not painted over";
        keyDown(server, letter);
        keyUp(server, letter);
        keyUp(server, "ctrl");
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "42")) << lcdDump(server, app);
        EXPECT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
    }
    XFreeGC(server->display, gc);
}

// The formats, picked from the menu with their digit count from the format's
// own menu (which takes nothing from the Stack) or typed with it on level 1,
// as a person sees them in the LCD and the mode line; a typed count that is
// not one leaves its message and the Stack as it was.
TEST_F(MenuBarTest, FormatsShowInTheLcdAndTheModeLine)
{
    start();
    typeText(server, "1 3/");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "0.333333333333333")) << lcdDump(server, app);
    ASSERT_EQ(pickItem(server, app, {3, 4, 1, 2}, Pick::Clicks), "");
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Decimal   Fix 2"))
        << modeLineText(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "0.33")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "")) << lcdDump(server, app);

    typeText(server, "3*");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "1.00")) << lcdDump(server, app);
    typeText(server, "3 sci\n");
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Decimal   Sci 3"))
        << modeLineText(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "1.000e+00")) << lcdDump(server, app);

    typeText(server, "12345\n");
    ASSERT_EQ(pickItem(server, app, {3, 4, 3, 1}, Pick::F10Keys), "");
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Decimal   Eng 1"))
        << modeLineText(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "12e+03")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "1.0e+00")) << lcdDump(server, app);

    ASSERT_EQ(pickItem(server, app, {3, 4, 2, 15}, Pick::Mnemonics), "");
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Decimal   Sci 15"))
        << modeLineText(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "1.234500000000000e+04")) << lcdDump(server, app);

    typeText(server, "16 fix\n");
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "fix Error: Bad Argument Value.", ""))
        << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "1.600000000000000e+01")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Decimal   Sci 15"))
        << modeLineText(server, app);

    typeText(server, "\b");
    ASSERT_EQ(pickItem(server, app, {3, 4, 0}, Pick::Clicks), "");
    EXPECT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "12345")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "1")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
    EXPECT_EQ(appStdout(app), "");
}

// Options -> Base sets the word size (one step: Ctrl+z takes it back with the
// words whole) and the sign mode, Options -> Logic runs the logic commands,
// and in the other bases & | ^ ~ are band, bor, bxor and bnot; in decimal
// they are characters of the line.
TEST_F(MenuBarTest, WordModeAndLogicFromTheMenusAndTheKeys)
{
    start();
    const char *hex64 = " Radians   Rectangular   Hexidecimal   64 bits signed";
    ASSERT_TRUE(pressKey(server, "ctrl+x"));
    ASSERT_TRUE(waitForModeLine(server, app, hex64)) << modeLineText(server, app);
    typeText(server, "1ff 1+");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "#200h")) << lcdDump(server, app);
    ASSERT_EQ(pickItem(server, app, {3, 0, 4}, Pick::Clicks), ""); // 8 Bits
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#0h")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Hexidecimal   8 bits signed"))
        << modeLineText(server, app);
    ASSERT_TRUE(pressKey(server, "ctrl+z"));
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#200h")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, hex64)) << modeLineText(server, app);

    typeText(server, "f0 0f|");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#ffh")) << lcdDump(server, app);
    ASSERT_EQ(pickItem(server, app, {3, 5, 3}, Pick::F10Keys), ""); // Not
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#ffffffffffffff00h")) << lcdDump(server, app);
    typeText(server, "~3c&");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#3ch")) << lcdDump(server, app);
    ASSERT_EQ(pickItem(server, app, {3, 0, -1}, Pick::Mnemonics), ""); // Unsigned
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Hexidecimal   64 bits unsigned"))
        << modeLineText(server, app);
    ASSERT_EQ(pickItem(server, app, {3, 5, 7}, Pick::Clicks), ""); // Rotate Left
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#78h")) << lcdDump(server, app);

    ASSERT_TRUE(pressKey(server, "ctrl+d"));
    typeText(server, "7&^");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "7&^", "")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "1:", "#120d")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
    EXPECT_EQ(appStdout(app), "");
}

// In decimal the mode line shows the word mode while a word is on the Stack,
// which no menu or mode change announces: a push, a drop, an undo.
TEST_F(MenuBarTest, TheModeLineShowsTheWordModeWhileAWordIsOnTheStack)
{
    start();
    const std::string withWord = std::string(START_MODES) + "   64 bits signed";
    typeText(server, "7 #5d\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "#5d")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, withWord)) << modeLineText(server, app);
    typeText(server, "drop\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
    ASSERT_TRUE(pressKey(server, "ctrl+z"));
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#5d")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, withWord)) << modeLineText(server, app);
}

// Short and Long change how the levels above the first are written, and the
// mode line, which does not show the display length, stays as it was.
TEST_F(MenuBarTest, DisplayModeRedrawsTheLcdAndLeavesTheModeLine)
{
    start();
    typeText(server, "1 2 3 4 2 2 matrix 7\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
    ASSERT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
    std::string modeLine = modeLineText(server, app);
    // Level 2 in its short form takes one row; in its long form, two.
    struct Choice {
        const char *name;
        MenuPath path;
        Pick way;
        const char *label;  // of the row above level 1
        const char *value;
    };
    const Choice choices[] = {
        {"Short", {3, 3, 0}, Pick::Clicks, "2:", "[2 x 2 Matrix]"},
        {"Long", {3, 3, 1}, Pick::F10Keys, "", "3 4 ]"},
        {"Short", {3, 3, 0}, Pick::Mnemonics, "2:", "[2 x 2 Matrix]"},
    };
    for (const Choice &choice : choices) {
        SCOPED_TRACE(std::string(choice.name) + " by " + pickName(choice.way));
        ASSERT_EQ(pickItem(server, app, choice.path, choice.way), "");
        EXPECT_TRUE(waitForLCDRow(server, app, -2, choice.label, choice.value))
            << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
        EXPECT_EQ(modeLineText(server, app), modeLine);
    }
}

// Clear empties the Stack, the entry line and the error line; the modes stay,
// so what is typed next is read and shown in the base that was set.
TEST_F(MenuBarTest, ClearEmptiesTheDisplayAndKeepsTheModes)
{
    start();
    ASSERT_TRUE(pressKey(server, "ctrl+x"));
    ASSERT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Hexidecimal   64 bits signed"))
        << modeLineText(server, app);
    const std::vector<std::string> empty = {"8:", "7:", "6:", "5:", "4:", "3:", "2:", "1:"};
    struct Session {
        const char *name;
        const char *typed;
        const char *shownTop;  // what row 0 shows before Clear
        bool byAccelerator;    // else File -> Clear by clicks
    };
    const Session sessions[] = {
        {"stack and entry line", "1 2 3", "7:", true},
        {"stack and error line", "1 2 zz\n", "zz: Unrecognized command.", false},
    };
    for (const Session &session : sessions) {
        SCOPED_TRACE(session.name);
        typeText(server, session.typed);
        ASSERT_TRUE(waitForLCDRow(server, app, 0, session.shownTop, "")) << lcdDump(server, app);
        if (session.byAccelerator)
            ASSERT_TRUE(pressKey(server, "ctrl+l"));
        else
            ASSERT_EQ(pickItem(server, app, {0, -1, 0}, Pick::Clicks), "");
        EXPECT_TRUE(waitForLCDText(server, app, empty)) << lcdDump(server, app);
        EXPECT_EQ(readLCD(server, app).cursorColumn, -1);
        EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Hexidecimal   64 bits signed"))
            << modeLineText(server, app);
    }
    pointAt("lcdDA");
    typeText(server, "10\n");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#10h")) << lcdDump(server, app);
}

// Quit ends the program at once with status 0, by its accelerator or the menu.
TEST_F(MenuBarTest, QuitExitsWithStatusZero)
{
    struct Way {
        const char *name;
        const char *accelerator;  // or null: File -> Quit picked the given way
        Pick way;
    };
    const Way ways[] = {
        {"ctrl+c", "ctrl+c", Pick::Clicks},
        {"File -> Quit by clicks", nullptr, Pick::Clicks},
        {"File -> Quit by F10 and keys", nullptr, Pick::F10Keys},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        start();
        typeText(server, "5");
        if (way.accelerator)
            pressKey(server, way.accelerator);
        else
            pickItem(server, app, {0, -1, -1}, way.way);
        ASSERT_TRUE(waitForExit(app, 30000));
        EXPECT_EQ(app->status, 0);
        EXPECT_EQ(appStderr(app), "");
        closeVexa(app);
        app = nullptr;
    }
}

// Ctrl+c quits only with no other modifier held: Shift+Ctrl+c is Copy, and
// other chords with c quit nothing. The window goes on (Escape empties what
// those chords typed), and Ctrl+c then quits, also with Num Lock on.
TEST_F(MenuBarTest, OnlyCtrlCAloneQuits)
{
    start();
    typeText(server, "5 ");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    for (const char *chord : {"shift+ctrl+c", "ctrl+alt+c", "ctrl+Super_L+c"}) {
        SCOPED_TRACE(chord);
        ASSERT_TRUE(pressKey(server, chord));
        settle(server, 300);
        EXPECT_TRUE(isRunning(app)) << "quit";
        if (!isRunning(app))
            return;
    }
    typeText(server, "\x1b" "2+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
    ASSERT_TRUE(pressKey(server, "Num_Lock"));
    ASSERT_TRUE(pressKey(server, "ctrl+c"));
    ASSERT_TRUE(waitForExit(app, 30000));
    EXPECT_EQ(app->status, 0);
}

// The items' keys are the program's own, not passive grabs held by the
// server: another client may grab each of them on every window of vexa's,
// while Motif's grab of a bar mnemonic (Alt+F) on the same windows refuses
// it, so that the probe is seen to see a grab. The keys still work, in the
// main window only.
int grabRefusals = 0;

int countRefusal(Display *, XErrorEvent *error)
{
    grabRefusals += error->error_code == BadAccess;
    return 0;
}

// How many of the windows under window refuse another client's grab of the key.
int refusedGrabs(UiServer *server, Window window, int keycode, unsigned modifiers)
{
    Display *d = server->display;
    grabRefusals = 0;
    XErrorHandler old = XSetErrorHandler(countRefusal);
    std::vector<Window> windows = {window};
    for (size_t i = 0; i < windows.size(); i++) {
        XGrabKey(d, keycode, modifiers, windows[i], False, GrabModeAsync, GrabModeAsync);
        XSync(d, False);
        XUngrabKey(d, keycode, modifiers, windows[i]);
        for (Window child : childWindows(server, windows[i]))
            windows.push_back(child);
    }
    XSync(d, False);
    XSetErrorHandler(old);
    return grabRefusals;
}

TEST_F(MenuBarTest, TheItemsKeysAreNoServerGrabs)
{
    start();
    Display *d = server->display;
    struct Key {
        const char *keysym;
        unsigned modifiers;
        int refused; // windows that refuse the grab: none, or at least one
    } keys[] = {
        {"x", ControlMask, 0}, {"l", ControlMask, 0}, {"c", ControlMask, 0},
        {"z", ShiftMask | ControlMask, 0}, {"Insert", ShiftMask, 0}, {"h", ControlMask, 0},
        {"f", Mod1Mask, 1},
    };
    for (const Key &key : keys) {
        SCOPED_TRACE(key.keysym);
        int keycode = XKeysymToKeycode(d, XStringToKeysym(key.keysym));
        ASSERT_NE(keycode, 0);
        int refused = refusedGrabs(server, app->shell, keycode, key.modifiers);
        if (key.refused)
            EXPECT_GE(refused, key.refused);
        else
            EXPECT_EQ(refused, 0);
    }
    const char *hex = " Radians   Rectangular   Hexidecimal   64 bits signed";
    ASSERT_TRUE(pressKey(server, "ctrl+x"));
    EXPECT_TRUE(waitForModeLine(server, app, hex)) << modeLineText(server, app);
    // In a help window the main window's keys do nothing, as a grab on the
    // main window would have it; over the main window again they work.
    pointAt("lcdDA");
    ASSERT_TRUE(pressKey(server, "ctrl+h"));
    Window help = waitForWindowTitled(server, "Help");
    ASSERT_NE(help, 0u);
    moveWindow(server, help, 600, 0);
    UiRect r = windowRect(server, help);
    movePointer(server, help, r.width / 2, r.height / 2);
    settle(server, 50);
    ASSERT_TRUE(pressKey(server, "ctrl+d"));
    settle(server, 300);
    EXPECT_TRUE(waitForModeLine(server, app, hex, 0)) << modeLineText(server, app);
    pointAt("lcdDA");
    ASSERT_TRUE(pressKey(server, "ctrl+d"));
    EXPECT_TRUE(waitForModeLine(server, app, START_MODES)) << modeLineText(server, app);
}

} // namespace
