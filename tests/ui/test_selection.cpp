// The LCD's selections with real clients on a real X server: a dragged block
// read back by xclip, xsel, GTK and Qt, its inverse cells and their loss to
// another owner, pastes with the middle button from PRIMARY and CLIPBOARD
// (xclip and GTK 4 owners, large texts), owners that fail, clicks on the
// entry line, and Edit -> Copy and Paste with CLIPBOARD, by keys and menu.
#include "tests/ui/uitest.h"

#include <sys/resource.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/menudriver.h"
#include "tests/sumtext.h"

namespace {

const std::string clientsDir = std::string(VEXA_SOURCE_DIR) + "/tests/ui/clients/";

struct ClientRun {
    bool exited;
    int status;
    std::string out;
    std::string err;
};

// Runs a client program on the server to its end (or kills it after timeoutMs).
ClientRun runClient(UiServer *server, const std::vector<std::string> &argv,
                    const std::vector<std::string> &env = {}, int timeoutMs = 15000)
{
    UiApp *client = startProgram(server, argv, env);
    ClientRun run;
    run.exited = waitForExit(client, timeoutMs);
    run.out = appStdout(client);
    run.err = appStderr(client);
    run.status = closeVexa(client);
    return run;
}

// GTK and Qt need a runtime folder and no accessibility bus; they talk X only.
std::vector<std::string> toolkitEnv(void)
{
    return {"XDG_RUNTIME_DIR=/tmp", "NO_AT_BRIDGE=1", "GTK_A11Y=none", "GDK_BACKEND=x11",
            "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY="};
}

// Whether the system python3 can load the toolkit the client needs.
bool canImport(UiServer *server, const std::string &code)
{
    ClientRun run = runClient(server, {"/usr/bin/python3", "-c", code}, toolkitEnv());
    return run.exited && run.status == 0;
}

// A toolkit's client: its name, the import that tells whether it can run, and
// the command line of its program.
struct ToolkitClient {
    const char *name;
    const char *probe;
    std::vector<std::string> argv;
};

const char *const GTK3_PROBE =
    "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk";
const char *const GTK4_PROBE =
    "import gi; gi.require_version('Gtk', '4.0'); from gi.repository import Gtk";
const char *const QT5_PROBE = "from PyQt5.QtGui import QGuiApplication";
const std::string python = "/usr/bin/python3";

// The programs that print the text of selection ("primary" or "clipboard") as
// the toolkit reads it when pasting. Qt asks for TARGETS and pastes nothing
// when they are refused.
std::vector<ToolkitClient> toolkitPasters(const std::string &selection)
{
    return {
        {"GTK 3", GTK3_PROBE, {python, clientsDir + "gtk_paste.py", "3", selection}},
        {"GTK 4", GTK4_PROBE, {python, clientsDir + "gtk_paste.py", "4", selection}},
        {"Qt 5", QT5_PROBE, {python, clientsDir + "qt_paste.py", selection}},
    };
}

// Runs the paster of selection of each toolkit python3 can load here: each
// exits 0 and prints want. The test is skipped when none of them can run.
void expectToolkitsPaste(UiServer *server, const std::string &selection, const std::string &want)
{
    int ran = 0;
    for (const ToolkitClient &client : toolkitPasters(selection)) {
        SCOPED_TRACE(client.name);
        if (!canImport(server, client.probe))
            continue;
        ran++;
        ClientRun run = runClient(server, client.argv, toolkitEnv());
        EXPECT_TRUE(run.exited && run.status == 0) << run.err;
        EXPECT_EQ(run.out, want);
    }
    if (ran == 0)
        GTEST_SKIP() << "no GTK or Qt bindings for python3";
}

// The programs that own selection with text and print "owned" once they do.
std::vector<ToolkitClient> toolkitOwners(const std::string &selection, const std::string &text)
{
    return {
        {"GTK 3", GTK3_PROBE, {python, clientsDir + "gtk_own.py", "3", selection, text}},
        {"GTK 4", GTK4_PROBE, {python, clientsDir + "gtk_own.py", "4", selection, text}},
        {"Qt 5", QT5_PROBE, {python, clientsDir + "qt_own.py", selection, text}},
    };
}

// Starts an owner and waits until it says it owns its selection.
UiApp *startOwner(UiServer *server, const std::vector<std::string> &argv)
{
    UiApp *owner = startProgram(server, argv, toolkitEnv());
    for (int k = 0; k < 200 && appStdout(owner).find("owned") == std::string::npos; k++)
        usleep(25000);
    EXPECT_NE(appStdout(owner).find("owned"), std::string::npos) << appStderr(owner);
    return owner;
}

class SelectionTest : public ::testing::Test {
protected:
    UiServer *server = nullptr;
    UiApp *app = nullptr;
    Window lcd = 0;
    int cw = 0, lh = 0;
    std::vector<std::string> tempFiles;

    void SetUp() override
    {
        server = startServer();
        if (!server)
            GTEST_SKIP() << serverSkipReason();
    }
    void TearDown() override
    {
        // Under ASan this also checks that nothing a paste took is left behind.
        closeVexaExpectingSuccess(app);
        stopServer(server);
        for (const std::string &path : tempFiles)
            unlink(path.c_str());
    }
    void start(const std::vector<std::string> &args = {})
    {
        app = startVexa(server, args);
        ASSERT_TRUE(app->mapped) << appStderr(app);
        lcd = findWidgetWindow(server, app, "lcdDA");
        ASSERT_NE(lcd, 0u);
        LcdScreen screen = readLCD(server, app);
        ASSERT_TRUE(screen.ok);
        cw = screen.charWidth;
        lh = screen.lineHeight;
    }
    int cellX(int col) const { return 2 + col * cw + cw / 2; }
    int cellY(int row) const { return 2 + row * lh + lh / 2; }
    void dragCells(int col0, int row0, int col1, int row1, int button = 1)
    {
        dragFromTo(server, lcd, cellX(col0), cellY(row0), cellX(col1), cellY(row1), button);
        settle(server, 100);
    }
    void clickCell(int col, int row, int button = 1)
    {
        clickAt(server, lcd, cellX(col), cellY(row), button);
        settle(server, 100);
    }
    // What a client reads from a selection with xclip -o; exit status 1 when
    // there is no owner or the owner refuses.
    ClientRun xclipOut(const char *selection = "primary", const char *target = nullptr)
    {
        std::vector<std::string> argv = {"xclip", "-o", "-selection", selection};
        if (target) {
            argv.push_back("-t");
            argv.push_back(target);
        }
        return runClient(server, argv);
    }
    // Makes xclip own a selection with text; it serves it in the background
    // until another client takes the selection or the server ends.
    void xclipIn(const std::string &text, const char *selection = "primary")
    {
        char path[] = "/tmp/vexa-sel-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        tempFiles.push_back(path);
        Atom atom = XInternAtom(server->display, selection == std::string("primary") ? "PRIMARY"
                                                                                      : "CLIPBOARD",
                                False);
        Window before = XGetSelectionOwner(server->display, atom);
        ClientRun run = runClient(server, {"xclip", "-i", "-selection", selection, path});
        ASSERT_TRUE(run.exited && run.status == 0) << run.err;
        // xclip's own process has ended, but the one it left behind may take
        // the selection later: a paste before that would read the old owner.
        Window owner = before;
        for (int waited = 0; (owner == before || owner == None) && waited <= 15000; waited += 10) {
            settle(server, 10);
            owner = XGetSelectionOwner(server->display, atom);
        }
        ASSERT_TRUE(owner != before && owner != None) << "xclip does not take the " << selection;
    }
    // The calculator answers and shows value at level 1 once it has handled
    // everything before.
    bool showsTop(const std::string &value, int timeoutMs = 15000)
    {
        return waitForLCDRow(server, app, -1, "1:", value, timeoutMs);
    }
    std::string inverseCells(void) { return joinRows(readLCD(server, app).inverse); }
    // What the calculator does with a click, a drag or a copy shows once it has
    // handled the events before, which a busy machine may delay: these wait
    // (generously) until the LCD's inverse cells, or a selection, are as wanted.
    bool showsInverse(const std::string &want)
    {
        for (int waited = 0; waited < 15000; waited += 20) {
            if (inverseCells() == want)
                return true;
            usleep(20 * 1000);
        }
        return false;
    }
    bool selectionHolds(const std::string &want, const char *selection = "primary",
                        const char *target = nullptr)
    {
        for (int waited = 0; waited < 15000; waited += 50) {
            ClientRun run = xclipOut(selection, target);
            if (run.exited && run.status == 0 && run.out == want)
                return true;
            usleep(50 * 1000);
        }
        return false;
    }
    // Until no program owns the selection (xclip -o then fails).
    bool selectionUnowned(const char *selection = "primary")
    {
        for (int waited = 0; waited < 15000; waited += 50) {
            if (xclipOut(selection).status != 0)
                return true;
            usleep(50 * 1000);
        }
        return false;
    }
    static std::string joinRows(const std::vector<std::string> &rows)
    {
        std::string all;
        for (const std::string &row : rows)
            all += row + "\n";
        return all;
    }
    // The inverse map of a block on an 8 x 33 LCD.
    static std::string blockMap(int col0, int row0, int col1, int row1)
    {
        std::vector<std::string> rows(8, std::string(33, '.'));
        for (int r = row0; r <= row1; r++)
            for (int c = col0; c <= col1; c++)
                rows[size_t(r)][size_t(c)] = '#';
        return joinRows(rows);
    }
    // Edit -> Copy or Paste by a way of the given ones: a key chord, "menu"
    // (clicks) or "mnemonics" (Alt+E, then the item's letter).
    void chooseEditItem(const std::string &way, MenuPath item, const char *letter)
    {
        if (way == "menu") {
            ASSERT_EQ(pickItem(server, app, item, Pick::Clicks), "");
        } else if (way == "mnemonics") {
            ASSERT_TRUE(pressKey(server, "alt+e"));
            ASSERT_TRUE(waitForPostedMenus(server, 1));
            ASSERT_TRUE(waitForMenuInput(server));
            ASSERT_TRUE(pressKey(server, letter));
            ASSERT_TRUE(waitForPostedMenus(server, 0));
        } else {
            ASSERT_TRUE(pressKey(server, way.c_str()));
        }
    }
    // Twelve on level 3, 345 on level 2, 6789 on level 1.
    void showThreeValues(void)
    {
        typeText(server, "12 345 6789 ");
        ASSERT_TRUE(showsTop("6789")) << lcdDump(server, app);
    }
};

const char *const threeByFour = "  12\n 345\n6789";

TEST_F(SelectionTest, DraggedBlockIsPrimaryForEveryTextTarget)
{
    start();
    showThreeValues();
    dragCells(29, 5, 32, 7);
    EXPECT_TRUE(showsInverse(blockMap(29, 5, 32, 7))) << lcdDump(server, app);

    ClientRun run = xclipOut();
    EXPECT_EQ(run.out, threeByFour);
    EXPECT_EQ(run.out.size(), 14u);
    for (const char *target : {"UTF8_STRING", "STRING", "TEXT"}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(selectionHolds(threeByFour, "primary", target))
            << xclipOut("primary", target).out;
    }
    EXPECT_EQ(runClient(server, {"xsel", "-o", "-p"}).out, threeByFour);
    EXPECT_EQ(xclipOut("primary", "TARGETS").out,
              "TARGETS\nMULTIPLE\nTIMESTAMP\nUTF8_STRING\nTEXT\nSTRING\n");
    // Other targets are refused.
    EXPECT_NE(xclipOut("primary", "image/png").status, 0);
}

TEST_F(SelectionTest, DraggingBackwardsAndButtonThreeAdjustTheBlock)
{
    start();
    showThreeValues();
    dragCells(32, 7, 31, 6); // up and left from the anchor
    EXPECT_TRUE(selectionHolds("45\n89")) << xclipOut().out;
    clickCell(29, 5, 3); // button 3 extends from the same anchor
    EXPECT_TRUE(showsInverse(blockMap(29, 5, 32, 7))) << lcdDump(server, app);
    EXPECT_TRUE(selectionHolds(threeByFour)) << xclipOut().out;
    // Button 3 without a shown block marks nothing.
    clickCell(10, 2, 1);
    clickCell(20, 4, 3);
    EXPECT_TRUE(showsInverse(blockMap(0, 0, -1, -1))) << inverseCells();
}

TEST_F(SelectionTest, ClickMarksNothingAndDropsAShownBlock)
{
    start();
    showThreeValues();
    clickCell(30, 2); // a row without a value
    EXPECT_TRUE(showsInverse(blockMap(0, 0, -1, -1))) << inverseCells();
    // A click on a level marks no block but browses there: its row inverse.
    clickCell(30, 6);
    EXPECT_TRUE(showsInverse(blockMap(0, 6, 32, 6))) << inverseCells();
    EXPECT_TRUE(selectionUnowned()) << "a click took PRIMARY";

    dragCells(0, 7, 32, 7); // the whole row: label, blanks and value
    EXPECT_TRUE(selectionHolds("1:" + std::string(27, ' ') + "6789")) << xclipOut().out;
    clickCell(30, 2);
    EXPECT_TRUE(showsInverse(blockMap(0, 0, -1, -1))) << inverseCells();
    EXPECT_TRUE(selectionUnowned()) << "PRIMARY still owned after the block was dropped";
}

TEST_F(SelectionTest, AnotherOwnerTakesPrimaryAndTheBlockTurnsNormal)
{
    start();
    showThreeValues();
    dragCells(29, 5, 32, 7);
    ASSERT_TRUE(showsInverse(blockMap(29, 5, 32, 7))) << inverseCells();
    xclipIn("elsewhere");
    EXPECT_TRUE(showsInverse(blockMap(0, 0, -1, -1))) << lcdDump(server, app);
    EXPECT_TRUE(selectionHolds("elsewhere")) << xclipOut().out;
}

TEST_F(SelectionTest, BlockKeepsItsCellsWhileTheValuesChange)
{
    start();
    showThreeValues();
    dragCells(29, 7, 32, 7);
    EXPECT_TRUE(selectionHolds("6789")) << xclipOut().out;
    typeText(server, "5 ");
    ASSERT_TRUE(showsTop("5"));
    EXPECT_TRUE(showsInverse(blockMap(29, 7, 32, 7))) << inverseCells();
    EXPECT_TRUE(selectionHolds("   5")) << xclipOut().out;
}

TEST_F(SelectionTest, MiddleButtonPastesPrimaryThenClipboard)
{
    start();
    xclipIn("1 2 +\n7 *");
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop("21")) << lcdDump(server, app);

    // No owner of PRIMARY: the CLIPBOARD text is pasted.
    ASSERT_EQ(runClient(server, {"xsel", "-p", "-c"}).status, 0);
    xclipIn("100 -", "clipboard");
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop("-79")) << lcdDump(server, app);

    // The LCD's own block pastes as typed.
    dragCells(31, 7, 32, 7);
    clickCell(10, 3, 2);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "79", "")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

TEST_F(SelectionTest, ClickOnTheEntryLineMovesTheCursor)
{
    start();
    typeText(server, "12345");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "12345", ""));
    clickCell(2, 7);
    EXPECT_EQ(readLCD(server, app).cursorColumn, 2);
    typeText(server, "x");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "12x345", "")) << lcdDump(server, app);

    // Scrolled: 40 characters show their last 33; the click lands on the
    // character under the pointer, and the line is shown from its start again.
    typeText(server, "\x1b" "abcdefghij0123456789ABCDEFGHIJklmnopqrst");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "hij0123456789ABCDEFGHIJklmnopqrst", ""))
        << lcdDump(server, app);
    clickCell(2, 7); // shows 'j', the tenth character
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "abcdefghij0123456789ABCDEFGHIJklm", ""))
        << lcdDump(server, app);
    EXPECT_EQ(readLCD(server, app).cursorColumn, 9);
}

TEST_F(SelectionTest, LargePastesArriveWhole)
{
    start();
    // 10^4 numbers, 70 KB.
    xclipIn(sumText(10000));
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop(sumOfText(10000))) << lcdDump(server, app);
    // More than 300 KiB, above the size the toolkit receives in one piece.
    typeText(server, "\b");
    std::string large = sumText(44000);
    ASSERT_GT(large.size(), 300u * 1024);
    xclipIn(large);
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop(sumOfText(44000))) << lcdDump(server, app);
    // 1 MB, pasted whole too.
    typeText(server, "\b");
    std::string huge = sumText(150000);
    ASSERT_GT(huge.size(), 1000000u);
    xclipIn(huge);
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop(sumOfText(150000), 15000)) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

TEST_F(SelectionTest, ToolkitsPasteTheBlock)
{
    start();
    showThreeValues();
    dragCells(29, 5, 32, 7);
    expectToolkitsPaste(server, "primary", threeByFour);
}

// A GTK 4 owner is pasted. GTK 4.8 serves a text of more than about 256 KiB,
// which goes in pieces, to no client (xclip, xsel and GTK 3 get nothing
// either); the LCD must then paste it whole or not at all, and go on.
TEST_F(SelectionTest, GtkFourOwnerIsPasted)
{
    start({"-xrm", "*selectionTimeout: 1000"});
    if (!canImport(server, GTK4_PROBE))
        GTEST_SKIP() << "no GTK 4 bindings for python3";
    std::string large = sumText(44000);
    ASSERT_GT(large.size(), 300u * 1024);
    char path[] = "/tmp/vexa-sel-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, large.data(), large.size()), static_cast<ssize_t>(large.size()));
    close(fd);
    tempFiles.push_back(path);
    struct Case {
        const char *name;
        std::string argument;
        std::string top;
        bool mayFail;
    } cases[] = {
        {"short", "6 7 *", "42", false},
        {"300 KiB", std::string("@") + path, sumOfText(44000), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeText(server, "\x1b\b");
        ASSERT_TRUE(showsTop(""));
        UiApp *owner =
            startOwner(server, {python, clientsDir + "gtk_own.py", "4", "primary", c.argument});
        clickCell(10, 3, 2);
        bool whole = showsTop(c.top, 3000);
        if (c.mayFail && !whole) {
            EXPECT_TRUE(showsTop("")) << "pasted in part:\n" << lcdDump(server, app);
            typeText(server, "2 3+");
            EXPECT_TRUE(showsTop("5")) << lcdDump(server, app);
        } else {
            EXPECT_TRUE(whole) << lcdDump(server, app);
        }
        closeVexa(owner);
    }
}

// ---- CLIPBOARD: Edit -> Copy and Paste, by their keys and the menu.

// What each way of copying puts on CLIPBOARD: level 1's value, or the marked
// block as the screen shows it, taken at the moment of the copy. Every
// text target gives it, TARGETS lists what PRIMARY lists, and PRIMARY and the
// block stay as they were.
TEST_F(SelectionTest, CopyPutsLevelOneOrTheBlockOnClipboard)
{
    start();
    struct Case {
        const char *name;
        const char *typed;    // after Escape
        bool markBlock;       // the block of the three values' last four columns
        const char *way;      // see chooseEditItem
        std::string copied;
    } cases[] = {
        {"level 1 by Ctrl+Insert", "12 345 6789 ", false, "ctrl+Insert", "6789"},
        {"a matrix by Shift+Ctrl+c", "1 22 333 4 2 2 matrix ", false, "shift+ctrl+c",
         "[ 1 22\n333 4 ]"},
        {"a complex number from the menu", "0 1 cplx ", false, "menu", "(0, 1)"},
        {"every digit in Fix 2", "2 fix 2 sqrt ", false, "ctrl+Insert", "1.4142135623730951"},
        {"a negative number by the mnemonics", "std 3 neg ", false, "mnemonics", "-3"},
        {"the block by Ctrl+Insert", "12 345 6789 ", true, "ctrl+Insert", threeByFour},
        {"the block by Shift+Ctrl+c", "12 345 6789 ", true, "shift+ctrl+c", threeByFour},
        {"the block from the menu", "12 345 6789 ", true, "menu", threeByFour},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeText(server, "\x1b");
        ASSERT_EQ(pickItem(server, app, {0, -1, 0}, Pick::Clicks), ""); // File -> Clear
        typeText(server, c.typed);
        settle(server, 100);
        if (c.markBlock)
            dragCells(29, 5, 32, 7);
        std::string blockMapBefore = c.markBlock ? blockMap(29, 5, 32, 7) : blockMap(0, 0, -1, -1);
        chooseEditItem(c.way, COPY_ITEM, "c");
        settle(server, 100);
        EXPECT_TRUE(selectionHolds(c.copied, "clipboard")) << xclipOut("clipboard").out;
        EXPECT_TRUE(showsInverse(blockMapBefore)) << lcdDump(server, app);
        if (c.markBlock) {
            EXPECT_TRUE(selectionHolds(threeByFour, "primary")) << xclipOut("primary").out;
        }
    }
    for (const char *target : {"UTF8_STRING", "STRING", "TEXT"}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(selectionHolds(threeByFour, "clipboard", target))
            << xclipOut("clipboard", target).out;
    }
    EXPECT_EQ(runClient(server, {"xsel", "-o", "-b"}).out, threeByFour);
    EXPECT_EQ(xclipOut("clipboard", "TARGETS").out, xclipOut("primary", "TARGETS").out);
    EXPECT_NE(xclipOut("clipboard", "image/png").status, 0);
    // The copy is the text of that moment; the block's cells follow the display.
    typeText(server, "5 ");
    ASSERT_TRUE(showsTop("5"));
    EXPECT_TRUE(selectionHolds(threeByFour, "clipboard")) << xclipOut("clipboard").out;
    EXPECT_TRUE(selectionHolds(" 345\n6789\n   5", "primary")) << xclipOut("primary").out;
    EXPECT_EQ(appStderr(app), "");
}

// The calculator serves CLIPBOARD until another program takes it, whatever
// happens to PRIMARY, and a copy of nothing (an empty Stack, no block) leaves
// CLIPBOARD to its owner.
TEST_F(SelectionTest, ClipboardIsServedUntilAnotherProgramTakesIt)
{
    start();
    showThreeValues();
    ASSERT_TRUE(pressKey(server, "ctrl+Insert"));
    settle(server, 100);
    dragCells(29, 7, 32, 7);
    xclipIn("elsewhere");
    EXPECT_TRUE(showsInverse(blockMap(0, 0, -1, -1))) << "PRIMARY was not taken";
    EXPECT_TRUE(selectionHolds("6789", "clipboard")) << xclipOut("clipboard").out;

    dragCells(29, 6, 32, 7);
    xclipIn("copied elsewhere", "clipboard");
    EXPECT_TRUE(selectionHolds("copied elsewhere", "clipboard")) << xclipOut("clipboard").out;
    EXPECT_TRUE(showsInverse(blockMap(29, 6, 32, 7))) << inverseCells();
    EXPECT_TRUE(selectionHolds(" 345\n6789", "primary")) << xclipOut("primary").out;

    clickCell(10, 2); // drops the block
    ASSERT_EQ(pickItem(server, app, {0, -1, 0}, Pick::Clicks), ""); // File -> Clear
    ASSERT_TRUE(pressKey(server, "ctrl+Insert"));
    settle(server, 100);
    EXPECT_TRUE(selectionHolds("copied elsewhere", "clipboard")) << xclipOut("clipboard").out;
    EXPECT_EQ(appStderr(app), "");
}

// Copy in the calculator, paste in each toolkit: a matrix's two lines arrive
// as they were copied.
TEST_F(SelectionTest, ToolkitsPasteWhatWasCopied)
{
    start();
    typeText(server, "1 22 333 4 2 2 matrix ");
    settle(server, 100);
    ASSERT_TRUE(pressKey(server, "shift+ctrl+c"));
    settle(server, 100);
    expectToolkitsPaste(server, "clipboard", "[ 1 22\n333 4 ]");
}

// Copy in another program, Paste in the calculator: xclip, xsel and each
// toolkit as CLIPBOARD's owner, while PRIMARY holds another text.
TEST_F(SelectionTest, PasteTakesClipboardFromEveryOwner)
{
    start();
    xclipIn("99 ");
    // xclip and xsel take the selection and return; a toolkit's program says
    // "owned". The text is the last argument.
    std::vector<ToolkitClient> owners = {{"xclip", nullptr, {}}, {"xsel", nullptr, {}}};
    for (const ToolkitClient &client : toolkitOwners("clipboard", ""))
        owners.push_back(client);
    int step = 0;
    for (ToolkitClient &owner : owners) {
        SCOPED_TRACE(owner.name);
        if (owner.probe && !canImport(server, owner.probe))
            continue;
        // Each owner's text differs, so that a paste of an older owner's shows.
        std::string text = std::to_string(++step) + " * 1 -";
        UiApp *toolkit = nullptr;
        if (!owner.probe && std::string(owner.name) == "xclip") {
            xclipIn(text, "clipboard");
        } else if (!owner.probe) {
            ClientRun run = runClient(server, {"sh", "-c", "printf '" + text + "' | xsel -b -i"});
            ASSERT_EQ(run.status, 0) << run.err;
        } else {
            owner.argv.back() = text;
            toolkit = startOwner(server, owner.argv);
        }
        // xsel serves a moment after it returns.
        for (int k = 0; k < 100 && xclipOut("clipboard").out != text; k++)
            usleep(20000);
        typeText(server, "10 ");
        ASSERT_TRUE(pressKey(server, "shift+Insert"));
        EXPECT_TRUE(showsTop(std::to_string(10 * step - 1))) << lcdDump(server, app);
        typeText(server, "\b");
        if (toolkit)
            closeVexa(toolkit);
    }
    EXPECT_EQ(appStderr(app), "");
}

// Every key and the menu item paste CLIPBOARD as words, into the entry line
// after what is already there, and insert nothing of their own.
TEST_F(SelectionTest, PasteKeysAndTheMenuItemPasteClipboard)
{
    start();
    xclipIn("0+", "clipboard");
    typeText(server, "5 ");
    int total = 5;
    for (const char *way : {"shift+Insert", "ctrl+v", "shift+ctrl+v", "menu", "mnemonics"}) {
        SCOPED_TRACE(way);
        typeText(server, "2");
        chooseEditItem(way, PASTE_ITEM, "p");
        total += 20;
        EXPECT_TRUE(showsTop(std::to_string(total))) << lcdDump(server, app);
    }
    EXPECT_EQ(appStderr(app), "");
}

// Paste falls back to PRIMARY when nobody owns CLIPBOARD; the middle button
// still asks PRIMARY first. The calculator's own copy pastes too.
TEST_F(SelectionTest, PasteFallsBackToPrimary)
{
    start();
    runClient(server, {"xsel", "-b", "-c"});
    xclipIn("4 5 *");
    ASSERT_TRUE(pressKey(server, "ctrl+v"));
    EXPECT_TRUE(showsTop("20")) << lcdDump(server, app);

    xclipIn("3 +", "clipboard");
    xclipIn("2 *");
    ASSERT_TRUE(pressKey(server, "ctrl+v"));
    EXPECT_TRUE(showsTop("23")) << lcdDump(server, app);
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop("46")) << lcdDump(server, app);

    ASSERT_TRUE(pressKey(server, "ctrl+Insert"));
    settle(server, 100);
    ASSERT_TRUE(pressKey(server, "ctrl+v"));
    typeText(server, "+");
    EXPECT_TRUE(showsTop("92")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

// A pasted text is data, read as words: no blank duplicates, a "-" before a
// digit is a sign, and what Copy gave pastes back as the same value, also in
// Fix 2 and in Hex. Paste Keys types the text key by key instead.
TEST_F(SelectionTest, PastesAreReadAsWords)
{
    start();
    struct Case {
        const char *name;
        const char *text;
        std::vector<const char *> levels; // level 1 first
        const char *entry;                // the entry line afterwards
    } cases[] = {
        {"an xterm column", "12.5\n3\n-4\n0.5\n", {"0.5", "-4", "3", "12.5"}, ""},
        {"a right-aligned column", "  5\n  7\n", {"7", "5"}, ""},
        {"a negative after a number", "10\n-2\n", {"-2", "10"}, ""},
        {"dc's order", "1 2 + 3 *", {"9"}, ""},
        {"a matrix as copied", "[ 1 2 3\n4 5 6 ]\n(3, 4)\n", {"(3, 4)", ""}, ""},
        {"a number at the end stays typed", "1\n2", {"1"}, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeText(server, "\x1b");
        ASSERT_EQ(pickItem(server, app, {0, -1, 0}, Pick::Clicks), ""); // File -> Clear
        xclipIn(c.text);
        clickCell(10, 3, 2);
        int row = *c.entry ? -2 : -1;
        for (size_t level = 0; level < c.levels.size(); level++, row--) {
            if (*c.levels[level]) {
                EXPECT_TRUE(waitForLCDRow(server, app, row, std::to_string(level + 1) + ":",
                                          c.levels[level]))
                    << lcdDump(server, app);
            }
        }
        if (*c.entry) {
            EXPECT_TRUE(waitForLCDRow(server, app, -1, c.entry, "")) << lcdDump(server, app);
        }
    }
    // A bad word stops the paste and says where it is.
    typeText(server, "\x1b");
    ASSERT_EQ(pickItem(server, app, {0, -1, 0}, Pick::Clicks), "");
    xclipIn("1 2\nfoo 3");
    clickCell(10, 3, 2);
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "2:1: word \"foo\": Unrecognized", ""))
        << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, 1, "command.", "")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "2")) << lcdDump(server, app);

    // Copy and Paste give level 1 back bit for bit: the difference is 0, which
    // Fix 2 shows as 0.00 (a digit lost would show as -3.33e-03 or so). In Hex
    // the value 1/3 shows as 0x0, and its copy is the exact floating form.
    struct CopyCase {
        const char *base;  // the key of the base mode, or none
        const char *shown; // what level 1 shows of 1/3
        const char *copied;
    } copies[] = {
        {nullptr, "0.33", "0.3333333333333333"},
        {"ctrl+x", "0x0", "0x1.5555555555555p-2"},
    };
    for (const CopyCase &c : copies) {
        SCOPED_TRACE(c.copied);
        typeText(server, "\x1b");
        ASSERT_EQ(pickItem(server, app, {0, -1, 0}, Pick::Clicks), "");
        typeText(server, "2 fix 1 3/");
        ASSERT_TRUE(showsTop("0.33")) << lcdDump(server, app);
        if (c.base) {
            ASSERT_TRUE(pressKey(server, c.base));
            ASSERT_TRUE(showsTop(c.shown)) << lcdDump(server, app);
        }
        ASSERT_TRUE(pressKey(server, "ctrl+Insert"));
        std::string copied;
        for (int k = 0; k < 100 && (copied = xclipOut("clipboard").out) != c.copied; k++)
            usleep(20000);
        EXPECT_EQ(copied, c.copied);
        ASSERT_TRUE(pressKey(server, "ctrl+v"));
        // The copy waits on the entry line, as a number pasted last does.
        ASSERT_TRUE(waitForLCDRow(server, app, -1, c.copied, "")) << lcdDump(server, app);
        if (c.base) {
            ASSERT_TRUE(pressKey(server, "ctrl+d"));
            ASSERT_TRUE(waitForLCDRow(server, app, -2, "1:", "0.33")) << lcdDump(server, app);
        }
        typeText(server, "-");
        EXPECT_TRUE(showsTop("0.00")) << lcdDump(server, app);
    }

    // Paste Keys types: the blank after + is an Enter on an empty line.
    typeText(server, "\x1b");
    ASSERT_EQ(pickItem(server, app, {0, -1, 0}, Pick::Clicks), "");
    typeText(server, "std ");
    xclipIn("1 2 + 3 *", "clipboard");
    ASSERT_EQ(pickItem(server, app, PASTE_KEYS_ITEM, Pick::Clicks), "");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "9")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "3")) << lcdDump(server, app);
}

// A paste is one step for undo, from the Paste keys as from the middle
// button: the three numbers and the sum it typed go back at once.
TEST_F(SelectionTest, APasteIsUndoneWhole)
{
    start();
    xclipIn("1 2 3 +", "clipboard");
    xclipIn("4 5 6 +");
    struct Way {
        const char *name;
        bool middleButton;  // else Ctrl+v
        const char *sum;
    } ways[] = {{"Ctrl+v", false, "5"}, {"the middle button", true, "11"}};
    typeText(server, "7 ");
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        if (way.middleButton)
            clickCell(10, 3, 2);
        else
            ASSERT_TRUE(pressKey(server, "ctrl+v"));
        ASSERT_TRUE(showsTop(way.sum)) << lcdDump(server, app);
        typeText(server, "undo ");
        EXPECT_TRUE(showsTop("7")) << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "")) << lcdDump(server, app);
    }
}

// ---- An owner of PRIMARY inside the test, on its own connection: one that
// never answers, one that starts a transfer in pieces (INCR) and disappears,
// and one that sends a large text in pieces as the conventions describe.

enum class OwnerWay {
    AnswerAtOnce,
    NeverAnswer,
    VanishMidTransfer,
    SendInPieces,
    AnnounceTwoGigabytes, // INCR announcing 0x7FFFFFFF bytes, then the text in pieces
    EmptyFirstPiece,      // INCR announcing 500000 bytes, then an empty piece
};

struct TestOwner {
    Display *display = nullptr;
    Window window = 0;
};

TestOwner *startTestOwner(UiServer *server, const char *selection = "PRIMARY")
{
    TestOwner *owner = new TestOwner;
    owner->display = XOpenDisplay(server->name.c_str());
    owner->window = XCreateSimpleWindow(owner->display, DefaultRootWindow(owner->display), 0, 0, 1,
                                        1, 0, 0, 0);
    XSetSelectionOwner(owner->display, XInternAtom(owner->display, selection, False), owner->window,
                       CurrentTime);
    XSync(owner->display, False);
    return owner;
}

void stopTestOwner(TestOwner *owner)
{
    if (owner->display)
        XCloseDisplay(owner->display);
    delete owner;
}

// The next event of the given type within timeoutMs.
bool nextEvent(Display *display, int type, XEvent *event, int timeoutMs = 4000)
{
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        while (XPending(display)) {
            XNextEvent(display, event);
            if (event->type == type)
                return true;
        }
        usleep(5000);
    }
    return false;
}

// Waits until the requestor has deleted the property (its "next piece").
bool nextPieceAsked(Display *display, Window requestor, Atom property)
{
    XEvent event;
    while (nextEvent(display, PropertyNotify, &event))
        if (event.xproperty.window == requestor && event.xproperty.atom == property &&
            event.xproperty.state == PropertyDelete)
            return true;
    return false;
}

// The start of a transfer in pieces (INCR) announcing size bytes, and one
// piece of it (no bytes: its end), as the conventions describe.
void announcePieces(Display *d, const XSelectionRequestEvent &request, long size)
{
    XSelectInput(d, request.requestor, PropertyChangeMask);
    XChangeProperty(d, request.requestor, request.property, XInternAtom(d, "INCR", False), 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(&size), 1);
    sendSelectionNotify(d, request);
}

void sendPiece(Display *d, const XSelectionRequestEvent &request, const char *bytes, size_t n)
{
    XChangeProperty(d, request.requestor, request.property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes), static_cast<int>(n));
    XFlush(d);
}

// Serves the next selection request the way asked, with text typed as the
// atom named (the target asked for when null); false if no request came, the
// request was not for the target expected, or the requestor stopped asking
// for pieces.
bool serveRequest(TestOwner *owner, OwnerWay way, const std::string &text = "",
                  const char *expectedTarget = "UTF8_STRING", const char *typeName = nullptr)
{
    Display *d = owner->display;
    XEvent event;
    if (!nextEvent(d, SelectionRequest, &event))
        return false;
    XSelectionRequestEvent request = event.xselectionrequest;
    if (request.target != XInternAtom(d, expectedTarget, False)) {
        ADD_FAILURE() << "asked first for " << XGetAtomName(d, request.target);
        return false;
    }
    if (way == OwnerWay::NeverAnswer)
        return true;
    if (way == OwnerWay::AnswerAtOnce) {
        Atom type = typeName ? XInternAtom(d, typeName, False) : request.target;
        XChangeProperty(d, request.requestor, request.property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text.data()),
                        static_cast<int>(text.size()));
    }
    if (way == OwnerWay::AnswerAtOnce) {
        sendSelectionNotify(d, request);
        return true;
    }
    announcePieces(d, request,
                   way == OwnerWay::SendInPieces           ? static_cast<long>(text.size())
                   : way == OwnerWay::AnnounceTwoGigabytes ? 0x7FFFFFFF
                                                           : 500000);
    if (way == OwnerWay::VanishMidTransfer) {
        XCloseDisplay(d);
        owner->display = nullptr;
        return true;
    }
    if (way == OwnerWay::EmptyFirstPiece) {
        if (!nextPieceAsked(d, request.requestor, request.property))
            return false;
        sendPiece(d, request, nullptr, 0);
        return true;
    }
    constexpr size_t piece = 64 * 1024;
    for (size_t at = 0;; at += piece) {
        if (!nextPieceAsked(d, request.requestor, request.property))
            return false;
        size_t length = at < text.size() ? std::min(piece, text.size() - at) : 0;
        sendPiece(d, request, text.data() + (length ? at : 0), length);
        if (length == 0)
            return true;
    }
}

// The text of a property of the requestor's window, and its type's name.
std::string propertyText(Display *d, Window w, Atom property, std::string *typeName = nullptr)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(d, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    std::string text;
    if (data && format == 8)
        text.assign(reinterpret_cast<char *>(data), count);
    if (data && format == 32 && count == 1)
        text = std::to_string(*reinterpret_cast<long *>(data));
    if (typeName) {
        char *name = type ? XGetAtomName(d, type) : nullptr;
        *typeName = name ? name : "None";
        XFree(name);
    }
    XFree(data);
    return text;
}

// Two targets in one MULTIPLE request, and the time of ownership, as TARGETS
// offers them, for PRIMARY and for CLIPBOARD after Copy; the toolkit splits
// MULTIPLE into one conversion per target.
TEST_F(SelectionTest, MultipleAndTimestampAreAnswered)
{
    start();
    showThreeValues();
    dragCells(29, 5, 32, 7);
    ASSERT_TRUE(pressKey(server, "ctrl+Insert"));
    settle(server, 100);
    Display *d = XOpenDisplay(server->name.c_str());
    ASSERT_NE(d, nullptr);
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom first = XInternAtom(d, "VEXA_TEST_FIRST", False);
    Atom second = XInternAtom(d, "VEXA_TEST_SECOND", False);
    Atom params = XInternAtom(d, "VEXA_TEST_PARAMS", False);
    Atom pairs[] = {XInternAtom(d, "UTF8_STRING", False), first, XA_STRING, second};
    for (const char *selectionName : {"PRIMARY", "CLIPBOARD"}) {
        SCOPED_TRACE(selectionName);
        Atom selection = XInternAtom(d, selectionName, False);
        XChangeProperty(d, w, params, XInternAtom(d, "ATOM_PAIR", False), 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(pairs), 4);
        XConvertSelection(d, selection, XInternAtom(d, "MULTIPLE", False), params, w, CurrentTime);
        XEvent event;
        ASSERT_TRUE(nextEvent(d, SelectionNotify, &event));
        EXPECT_EQ(event.xselection.property, params);
        std::string type;
        EXPECT_EQ(propertyText(d, w, first, &type), threeByFour);
        EXPECT_EQ(type, "UTF8_STRING");
        EXPECT_EQ(propertyText(d, w, second, &type), threeByFour);
        EXPECT_EQ(type, "STRING");

        XConvertSelection(d, selection, XInternAtom(d, "TIMESTAMP", False), first, w, CurrentTime);
        ASSERT_TRUE(nextEvent(d, SelectionNotify, &event));
        EXPECT_EQ(event.xselection.property, first);
        std::string when = propertyText(d, w, first, &type);
        EXPECT_EQ(type, "INTEGER");
        EXPECT_GT(std::atol(when.c_str()), 0) << when;
    }
    XCloseDisplay(d);
}

TEST_F(SelectionTest, TextSentInPiecesArrivesWhole)
{
    start();
    std::string large = sumText(44000);
    ASSERT_GT(large.size(), 300u * 1024);
    TestOwner *owner = startTestOwner(server);
    clickCell(10, 3, 2);
    EXPECT_TRUE(serveRequest(owner, OwnerWay::SendInPieces, large));
    EXPECT_TRUE(showsTop(sumOfText(44000))) << lcdDump(server, app);
    stopTestOwner(owner);
}

// UTF8_STRING first, then STRING; a reply of another type is no text, and one
// trailing NUL byte (GTK 4 ends STRING replies with one) is not pasted.
TEST_F(SelectionTest, RepliesAreCheckedAndOneTrailingNulDropped)
{
    start();
    TestOwner *owner = startTestOwner(server);
    clickCell(10, 3, 2);
    EXPECT_TRUE(serveRequest(owner, OwnerWay::AnswerAtOnce, "9 9 *", "UTF8_STRING", "image/png"));
    EXPECT_TRUE(serveRequest(owner, OwnerWay::AnswerAtOnce, std::string("6 7 *\0", 6), "STRING"));
    EXPECT_TRUE(showsTop("42")) << lcdDump(server, app);
    stopTestOwner(owner);
}

TEST_F(SelectionTest, FailingOwnersPasteNothingAndTheCalculatorGoesOn)
{
    start({"-xrm", "*selectionTimeout: 400"});
    for (OwnerWay way : {OwnerWay::NeverAnswer, OwnerWay::VanishMidTransfer}) {
        SCOPED_TRACE(way == OwnerWay::NeverAnswer ? "owner never answers" : "owner vanishes");
        typeText(server, "\x1b" "5 ");
        ASSERT_TRUE(showsTop("5"));
        TestOwner *owner = startTestOwner(server);
        clickCell(10, 3, 2);
        EXPECT_TRUE(serveRequest(owner, way));
        usleep(1000 * 1000); // past the timeout and the fallback to CLIPBOARD
        stopTestOwner(owner);
        typeText(server, "1+");
        EXPECT_TRUE(showsTop("6")) << lcdDump(server, app);
        typeText(server, "\b");
    }
    // No owner of either selection at all.
    runClient(server, {"xsel", "-p", "-c"});
    runClient(server, {"xsel", "-b", "-c"});
    typeText(server, "\x1b" "8");
    clickCell(10, 3, 2);
    settle(server, 300);
    typeText(server, " ");
    EXPECT_TRUE(showsTop("8")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

// An empty selection pastes nothing, by every way of pasting, whoever owns it:
// xclip, or an owner that answers both text types with no bytes; the other
// selection is asked after it as after any selection without text.
TEST_F(SelectionTest, EmptySelectionsPasteNothing)
{
    start();
    xclipIn("");
    xclipIn("", "clipboard");
    typeText(server, "5 ");
    int top = 5;
    for (const char *way :
         {"button 2", "shift+Insert", "ctrl+v", "shift+ctrl+v", "menu", "mnemonics"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "button 2")
            clickCell(10, 3, 2);
        else
            chooseEditItem(way, PASTE_ITEM, "p");
        typeText(server, "1+");
        EXPECT_TRUE(showsTop(std::to_string(++top))) << lcdDump(server, app);
        ASSERT_TRUE(isRunning(app)) << appStderr(app);
    }

    // The way that asks the empty selection first, then the other, which
    // holds "2 *" of xclip.
    struct Case {
        const char *name;
        bool middleButton; // PRIMARY first; else Ctrl+v, CLIPBOARD first
        bool byTestOwner;  // the empty selection's owner; else xclip
        const char *top;
    } cases[] = {
        {"button 2, PRIMARY of xclip", true, false, "22"},
        {"Ctrl+v, CLIPBOARD of xclip", false, false, "44"},
        {"button 2, PRIMARY of an owner", true, true, "88"},
        {"Ctrl+v, CLIPBOARD of an owner", false, true, "176"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        xclipIn("2 *", c.middleButton ? "clipboard" : "primary");
        TestOwner *owner = nullptr;
        if (c.byTestOwner)
            owner = startTestOwner(server, c.middleButton ? "PRIMARY" : "CLIPBOARD");
        else
            xclipIn("", c.middleButton ? "primary" : "clipboard");
        if (c.middleButton)
            clickCell(10, 3, 2);
        else
            ASSERT_TRUE(pressKey(server, "ctrl+v"));
        if (owner) {
            EXPECT_TRUE(serveRequest(owner, OwnerWay::AnswerAtOnce, ""));
            EXPECT_TRUE(serveRequest(owner, OwnerWay::AnswerAtOnce, "", "STRING"));
        }
        EXPECT_TRUE(showsTop(c.top)) << lcdDump(server, app);
        if (owner)
            stopTestOwner(owner);
    }
    EXPECT_EQ(appStderr(app), "");
}

// Owners that announce what they never send: memory grows only with the bytes
// that arrive, an empty transfer and one abandoned by its owner leave nothing
// behind (the ASan build checks at the close), and vexa goes on. The first
// row runs under a 1 GiB address-space limit where the sanitizers allow one:
// reserving the 2 GB announced up front would end vexa there.
TEST_F(SelectionTest, HostileOwnersCostOnlyWhatTheySend)
{
#if defined(__SANITIZE_ADDRESS__)
    bool limitSpace = false;
#else
    bool limitSpace = true;
#endif
    struct rlimit old;
    getrlimit(RLIMIT_AS, &old);
    if (limitSpace) {
        struct rlimit small = {1u << 30, old.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &small), 0);
    }
    start({"-xrm", "*selectionTimeout: 400"});
    setrlimit(RLIMIT_AS, &old);
    struct Case {
        const char *name;
        OwnerWay way;
        const char *text;
        const char *top; // what level 1 shows then
    };
    const Case cases[] = {
        {"2 GB announced, 5 bytes sent", OwnerWay::AnnounceTwoGigabytes, "6 7 *", "42"},
        {"an empty first piece", OwnerWay::EmptyFirstPiece, "", "5"},
        {"the owner vanishes mid-transfer", OwnerWay::VanishMidTransfer, "", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeText(server, "\x1b" "5 ");
        ASSERT_TRUE(showsTop("5")) << lcdDump(server, app);
        TestOwner *owner = startTestOwner(server);
        clickCell(10, 3, 2);
        EXPECT_TRUE(serveRequest(owner, c.way, c.text));
        EXPECT_TRUE(showsTop(c.top)) << lcdDump(server, app);
        usleep(600 * 1000); // past the timeout and the fallback to CLIPBOARD
        stopTestOwner(owner);
        typeText(server, "\b");
        ASSERT_TRUE(isRunning(app)) << appStderr(app);
    }
    typeText(server, "\x1b" "2 3+");
    EXPECT_TRUE(showsTop("5")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

// Escape cancels a paste still arriving from an owner that sends slowly,
// before the owner answers and midway through its pieces: nothing of it is
// typed, the error line says so, and the owner is asked for nothing more (what
// it sends then is never taken). Keys and pastes after it work as usual.
TEST_F(SelectionTest, EscapeCancelsAPasteStillArriving)
{
    start();
    for (bool midway : {false, true}) {
        SCOPED_TRACE(midway ? "midway through the pieces" : "before the owner answers");
        typeText(server, "\x1b" "5 ");
        ASSERT_TRUE(showsTop("5")) << lcdDump(server, app);
        TestOwner *owner = startTestOwner(server);
        Display *d = owner->display;
        clickCell(10, 3, 2);
        XEvent event;
        ASSERT_TRUE(nextEvent(d, SelectionRequest, &event));
        XSelectionRequestEvent request = event.xselectionrequest;
        if (midway) {
            announcePieces(d, request, 1000000);
            ASSERT_TRUE(nextPieceAsked(d, request.requestor, request.property));
            sendPiece(d, request, "1 2 3 ", 6);
            ASSERT_TRUE(nextPieceAsked(d, request.requestor, request.property));
        }
        ASSERT_TRUE(pressKey(server, "Escape"));
        EXPECT_TRUE(waitForLCDRow(server, app, 0, "Error: Interrupted.", ""))
            << lcdDump(server, app);
        // The owner goes on; once vexa has handled the keys typed after it,
        // the owner has seen no request for another piece.
        if (midway)
            sendPiece(d, request, "4 5 6 ", 6);
        else
            announcePieces(d, request, 1000000);
        XSync(d, False);
        typeText(server, "1+");
        EXPECT_TRUE(showsTop("6")) << lcdDump(server, app);
        XSync(d, False);
        bool asked = false;
        while (XCheckTypedWindowEvent(d, request.requestor, PropertyNotify, &event))
            asked = asked || (event.xproperty.atom == request.property &&
                              event.xproperty.state == PropertyDelete);
        EXPECT_FALSE(asked) << "the owner was asked for more";
        stopTestOwner(owner);
    }
    xclipIn("7 *");
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop("42")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

// A text beyond the memory budget is refused while it arrives, with a
// message, and nothing of it is typed.
TEST_F(SelectionTest, PasteBeyondTheBudgetIsRefused)
{
    start({"-xrm", "*memoryBudget: 256K"});
    typeText(server, "\x1b" "5 ");
    ASSERT_TRUE(showsTop("5"));
    std::string large = sumText(44000);
    ASSERT_GT(large.size(), 300u * 1024);
    TestOwner *owner = startTestOwner(server);
    clickCell(10, 3, 2);
    EXPECT_TRUE(serveRequest(owner, OwnerWay::SendInPieces, large));
    EXPECT_TRUE(waitForLCDRow(server, app, 0, "Error: Not enough memory.", ""))
        << lcdDump(server, app);
    EXPECT_TRUE(showsTop("5")) << lcdDump(server, app);
    stopTestOwner(owner);
    // A text within the budget is pasted as ever.
    xclipIn(sumText(1000));
    clickCell(10, 3, 2);
    EXPECT_TRUE(showsTop(sumOfText(1000))) << lcdDump(server, app);
}

} // namespace
