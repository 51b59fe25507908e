// The help and licence windows on a real X server: asked for from the menus
// and the accelerator, told apart by their titles (WM_NAME), read back through
// the selection as a person copies their text, hidden by Dismiss and by the
// window manager's close, and shown again.

#include "tests/ui/uitest.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/frontend.h"
#include "tests/ui/menudriver.h"
#include "version.h"

namespace {

class HelpWindowsTest : public VexaWindowTest {
protected:

    void pointAtLCD(void)
    {
        Window lcd = findWidgetWindow(server, app, "lcdDA");
        UiRect r = windowRect(server, lcd);
        movePointer(server, lcd, r.width / 2, r.height / 2);
        settle(server, 20);
    }

    // Asks for a window, as the row says, and waits for it; a shown window is
    // moved beside the main window, which it would cover without a window manager.
    Window ask(const char *title, bool byAccelerator, Pick way = Pick::Clicks)
    {
        if (byAccelerator) {
            pointAtLCD();
            pressKey(server, "ctrl+h");
        } else {
            MenuPath path = {5, -1, std::strcmp(title, "Help") == 0 ? 1 : 0};
            std::string failure = pickItem(server, app, path, way);
            EXPECT_EQ(failure, "");
        }
        Window shell = waitForWindowTitled(server, title);
        if (shell)
            moveWindow(server, shell, 600, 0);
        return shell;
    }

    Popup partsOf(Window shell) { return popupParts(server, shell); }

    // The whole text of a pop-up, as a person copies it: a quadruple click
    // selects all of it, and the selection gives it to anyone who asks. The
    // clicks come at a person's pace; four in the same instant select nothing.
    std::string textOf(const Popup &popup)
    {
        UiRect r = windowRect(server, popup.text);
        for (int i = 0; i < 4; i++) {
            clickAt(server, popup.text, r.width / 2, r.height / 2);
            settle(server, 30);
        }
        settle(server, 50);
        return readPrimary(server);
    }
};

// The command lines as the golden file has them, which the engine's own test
// holds writeCommandLines to.
std::string goldenCommandLines(void)
{
    std::ifstream file(VEXA_SOURCE_DIR "/tests/data/command_lines.txt", std::ios::binary);
    EXPECT_TRUE(file.good()) << "tests/data/command_lines.txt is missing";
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(HelpWindowsTest, HelpShowsTheIntroductionThenEveryNamedCommand)
{
    start();
    Popup help = partsOf(ask("Help", true));
    ASSERT_TRUE(help.text) << "no window titled Help with a text";
    std::string shown = textOf(help);
    std::string commands = goldenCommandLines();
    const std::string opening = "\nVEXA  v" VEXA_VERSION "\n\n";
    EXPECT_EQ(shown.substr(0, opening.size()), opening) << shown;
    ASSERT_GT(shown.size(), commands.size());
    EXPECT_EQ(shown.substr(shown.size() - commands.size()), commands);
    // The window shows the engine's help text whole, nothing cut or added.
    std::vector<char> written(helpTextCapacity());
    writeHelpText(written.data());
    EXPECT_EQ(shown, written.data());
}

TEST_F(HelpWindowsTest, LicenseShowsTheHolderAndTheNotice)
{
    start();
    Popup license = partsOf(ask("License", false, Pick::F10Keys));
    ASSERT_TRUE(license.text) << "no window titled License with a text";
    std::string shown = textOf(license);
    // Two empty lines, the holder of the rights, an empty line, the notice.
    const std::string opening =
        "\n\nCopyright (C) 2026 The VEXA developers\n\nThis program is free software";
    EXPECT_EQ(shown.substr(0, opening.size()), opening) << shown;
    for (const char *part :
         {"either version 2 of the License, or\n(at your option) any later version.",
          "WITHOUT ANY WARRANTY", "You should have received a copy"})
        EXPECT_NE(shown.find(part), std::string::npos) << part;
    // The notice's last line, then three empty lines.
    const std::string ending = "USA.\n\n\n\n";
    ASSERT_GT(shown.size(), ending.size());
    EXPECT_EQ(shown.substr(shown.size() - ending.size()), ending);
}

// Neither text takes typed keys, and neither scrolls sideways: the one scroll
// bar is a vertical one.
TEST_F(HelpWindowsTest, TextsAreReadOnlyAndScrollOnlyVertically)
{
    start();
    for (const char *title : {"Help", "License"}) {
        SCOPED_TRACE(title);
        Popup popup = partsOf(ask(title, false));
        ASSERT_TRUE(popup.text);
        std::string before = textOf(popup);
        ASSERT_FALSE(before.empty());
        typeText(server, "zz\b");
        settle(server, 50);
        EXPECT_EQ(textOf(popup), before);
        ASSERT_EQ(popup.scrollBars.size(), 1u);
        UiRect bar = windowRect(server, popup.scrollBars[0]);
        EXPECT_GT(bar.height, bar.width);
    }
}

// Asking again while the window is up shows no second window; Dismiss hides
// it, and the next request shows the same window.
TEST_F(HelpWindowsTest, AskingTwiceGivesOneWindowAndDismissHidesIt)
{
    start();
    Window first = ask("Help", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(ask("Help", true), first);
    EXPECT_EQ(windowsTitled(server, "Help").size(), 1u);
    Popup help = partsOf(first);
    ASSERT_TRUE(help.dismiss);
    UiRect r = windowRect(server, help.dismiss);
    clickAt(server, help.dismiss, r.width / 2, r.height / 2);
    EXPECT_TRUE(waitForViewable(server, first, false));
    EXPECT_EQ(ask("Help", false, Pick::Clicks), first);
    EXPECT_EQ(windowsTitled(server, "Help").size(), 1u);
}

// The window manager's close hides a window as Dismiss does; the program goes
// on, and the next request shows the same window again.
TEST_F(HelpWindowsTest, WindowManagerCloseHidesTheWindow)
{
    start();
    struct Row {
        const char *title;
        bool byAccelerator;
        Pick way;
    };
    for (const Row &row :
         {Row{"Help", true, Pick::Clicks}, Row{"License", false, Pick::Mnemonics}}) {
        SCOPED_TRACE(row.title);
        Window shell = ask(row.title, row.byAccelerator, row.way);
        ASSERT_TRUE(shell);
        closeFromWindowManager(server, shell);
        EXPECT_TRUE(waitForViewable(server, shell, false));
        EXPECT_FALSE(waitForExit(app, 200)) << "vexa ended, status " << app->status;
        EXPECT_EQ(ask(row.title, row.byAccelerator, row.way), shell);
    }
}

// Both windows at once, and the calculator still takes keys and menu choices.
TEST_F(HelpWindowsTest, BothWindowsOpenTogetherAndTheCalculatorKeepsWorking)
{
    start();
    Window license = ask("License", false, Pick::Mnemonics);
    Window help = ask("Help", true);
    ASSERT_TRUE(license && help);
    moveWindow(server, license, 600, 500);
    EXPECT_TRUE(windowRect(server, license).viewable);
    EXPECT_TRUE(windowRect(server, help).viewable);
    pointAtLCD();
    typeText(server, "2 3+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    pressKey(server, "ctrl+x");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "0x5")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Hexidecimal   64 bits signed"))
        << modeLineText(server, app);
    EXPECT_EQ(appStderr(app), "");
}

// An exhausted heap while the help text is made: the window says so, the
// program goes on, and the text is not tried again on the next request.
TEST_F(HelpWindowsTest, WithoutMemoryForTheTextTheWindowSaysSo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own malloc cannot be replaced by a preloaded one";
#endif
    start({}, {"LD_PRELOAD=" FAILMALLOC_PATH,
           "VEXA_FAIL_MALLOC_SIZE=" + std::to_string(helpTextCapacity())});
    for (int request = 0; request < 2; request++) {
        SCOPED_TRACE(request == 0 ? "first request" : "after Dismiss");
        Popup help = partsOf(ask("Help", true));
        ASSERT_TRUE(help.text);
        EXPECT_EQ(textOf(help), "Can't get help.");
        UiRect r = windowRect(server, help.dismiss);
        clickAt(server, help.dismiss, r.width / 2, r.height / 2);
        EXPECT_TRUE(waitForViewable(server, help.shell, false));
    }
    EXPECT_EQ(appStderr(app), "help_popup: malloc: Cannot allocate memory\n");
    pointAtLCD();
    typeText(server, "2 3+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
}

} // namespace
