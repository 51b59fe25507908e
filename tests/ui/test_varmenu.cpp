// The Variables menu as a person uses it: the items that follow every store
// and purge, a recall by choosing an item and a store by Shift-choosing it,
// the Store... and Purge... dialogs, the first 50 of 10^5 variables with
// More... and the list, vars and a bare purge typed into the display, and
// every change saved with the stack.

#include "tests/ui/uitest.h"
#include "tests/ui/menudriver.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int VARIABLES_MENU_SHOWN = 50; // as many variables as the menu shows

// A screen tall enough for a menu of 50 variables.
class VariablesMenuTest : public VexaWindowTest {
  protected:
    std::string folder;
    void SetUp() override
    {
        server = startServer(1280, 1600);
        if (!server)
            GTEST_SKIP() << serverSkipReason();
    }
    void TearDown() override
    {
        VexaWindowTest::TearDown();
        if (!folder.empty()) {
            EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
        }
    }
    // A state file of the given text in a folder of the test's own.
    std::string stateFile(const std::string &text)
    {
        char name[] = "/tmp/vexa-varmenu-XXXXXX";
        if (!mkdtemp(name))
            return "";
        folder = name;
        std::string file = folder + "/stack";
        std::ofstream(file) << text;
        return file;
    }
};

using Ink = std::vector<std::string>;

// Each entry of the posted Variables menu, top to bottom, as its texts' ink
// (a variable shows its name and its value).
std::vector<std::vector<Ink>> variablesMenu(UiServer *server, UiApp *app)
{
    std::vector<std::vector<Ink>> entries;
    if (postMenuByClicks(server, app, VARIABLES_ITEM) != "")
        return entries;
    UiImage image = grabWindow(server, postedMenus(server).back());
    for (const EntryBand &band : menuEntryBands(image))
        entries.push_back(entryTexts(image, band));
    return entries;
}

void closeMenus(UiServer *server, UiApp *app)
{
    clickBesideMenus(server, app);
    waitForPostedMenus(server, 0);
}

// The entries as "name=value" where they show the ink of a name and a value
// drawn by the test, "Store..." and "Purge..." for those, "?" else.
std::vector<std::string> menuTexts(UiServer *server, UiApp *app,
                                   const std::vector<std::pair<std::string, std::string>> &known)
{
    std::vector<std::string> texts;
    for (const std::vector<Ink> &entry : variablesMenu(server, app)) {
        std::string text = "?";
        for (const auto &pair : known)
            if (entry.size() == 2 && entry[0] == inkOfText(server, pair.first) &&
                entry[1] == inkOfText(server, pair.second))
                text = pair.first + "=" + pair.second;
        // A label's rows, and the underline of its mnemonic below them.
        for (const char *label : {"Store...", "Purge...", "More..."}) {
            Ink ink = inkOfText(server, label);
            if (entry.size() == 1 && entry[0].size() >= ink.size() &&
                Ink(entry[0].begin(), entry[0].begin() + ink.size()) == ink)
                text = label;
        }
        texts.push_back(text);
    }
    closeMenus(server, app);
    return texts;
}

// Types into the display, with the pointer over it.
void typeIntoDisplay(UiServer *server, UiApp *app, const char *text)
{
    Window lcd = findWidgetWindow(server, app, "lcdDA");
    movePointer(server, lcd, 10, 10);
    settle(server, 20);
    typeText(server, text);
}

// Types a name into the dialog titled title and presses Return there.
bool answerDialog(UiServer *server, const char *title, const char *name)
{
    Window dialog = waitForWindowTitled(server, title);
    if (!dialog)
        return false;
    UiRect r = windowRect(server, dialog);
    movePointer(server, dialog, r.width / 2, r.height / 2);
    settle(server, 60);
    typeText(server, name);
    pressKey(server, "Return");
    return waitForViewable(server, dialog, false);
}

// Waits until a row of the LCD holds text.
bool waitForLCDContaining(UiServer *server, UiApp *app, const std::string &text)
{
    for (int waited = 0; waited < 5000; waited += 10) {
        for (const std::string &row : readLCD(server, app).text)
            if (row.find(text) != std::string::npos)
                return true;
        settle(server, 10);
    }
    return false;
}

using Texts = std::vector<std::string>;
const std::vector<std::pair<std::string, std::string>> knownValues = {
    {"x", "5"}, {"x", "7"}, {"y", "7"}, {"z", "7"}};

TEST_F(VariablesMenuTest, ItemsRecallStoreAndFollowEveryChange)
{
    start({"-nostate"});
    EXPECT_EQ(menuTexts(server, app, knownValues), Texts({"Store...", "Purge..."}));

    typeIntoDisplay(server, app, "5 >x\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    EXPECT_EQ(menuTexts(server, app, knownValues), Texts({"Store...", "Purge...", "x=5"}));

    // Choosing x recalls it.
    ASSERT_EQ(pickItem(server, app, {VARIABLES_ITEM.bar, -1, 2}, Pick::Clicks), "");
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "5")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);

    // A typed store shows at once; Shift-choosing x stores level 1 into it.
    typeIntoDisplay(server, app, "7 >y\n");
    EXPECT_EQ(menuTexts(server, app, knownValues), Texts({"Store...", "Purge...", "x=5", "y=7"}));
    ASSERT_EQ(postMenuByClicks(server, app, VARIABLES_ITEM), "");
    // Shift is held until the menu is down, as a person's finger is.
    keyDown(server, "Shift_L");
    EXPECT_TRUE(clickMenuEntry(server, 2, -1));
    EXPECT_TRUE(waitForPostedMenus(server, 0));
    keyUp(server, "Shift_L");
    EXPECT_EQ(menuTexts(server, app, knownValues), Texts({"Store...", "Purge...", "x=7", "y=7"}));

    // Store... takes a name for level 1, Purge... one to remove.
    ASSERT_EQ(pickItem(server, app, VARIABLES_ITEM, Pick::Clicks), "");
    ASSERT_TRUE(answerDialog(server, "Store", "z"));
    EXPECT_EQ(menuTexts(server, app, knownValues),
              Texts({"Store...", "Purge...", "x=7", "y=7", "z=7"}));
    ASSERT_EQ(pickItem(server, app, {VARIABLES_ITEM.bar, -1, 1}, Pick::F10Keys), "");
    ASSERT_TRUE(answerDialog(server, "Purge", "x"));
    EXPECT_EQ(menuTexts(server, app, knownValues), Texts({"Store...", "Purge...", "y=7", "z=7"}));

    // A bad name in a dialog is the typed form's message.
    ASSERT_EQ(pickItem(server, app, VARIABLES_ITEM, Pick::Clicks), "");
    ASSERT_TRUE(answerDialog(server, "Store", "pi"));
    EXPECT_TRUE(waitForLCDContaining(server, app, ">pi Error: Cannot change"))
        << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

// 10^5 variables from the saved session: the menu shows the first 50 and
// More..., which opens the list of them all; typed vars opens it too, and a
// purge without a name its dialog.
TEST_F(VariablesMenuTest, ManyVariablesShowFiftyAndMore)
{
    std::string text = "vexa-stack 2\nmodes\n";
    for (int i = 0; i < 100000; i++)
        text += "var v" + std::to_string(i) + "\n" + std::to_string(i) + "\n";
    text += "end\n";
    std::string file = stateFile(text);
    ASSERT_NE(file, "");
    start({"-state", file});
    std::vector<std::vector<Ink>> entries = variablesMenu(server, app);
    ASSERT_EQ(entries.size(), static_cast<size_t>(VARIABLES_MENU_SHOWN + 3));
    EXPECT_EQ(entries[3].at(0), inkOfText(server, "v0"));
    EXPECT_EQ(entries[4].at(0), inkOfText(server, "v1"));
    EXPECT_EQ(entries[5].at(0), inkOfText(server, "v10"));
    EXPECT_EQ(entries[52].at(0), inkOfText(server, "v10040"));
    closeMenus(server, app);

    ASSERT_EQ(pickItem(server, app, {VARIABLES_ITEM.bar, -1, 2}, Pick::Clicks), "");
    Window list = waitForWindowTitled(server, "Variables", 10000);
    ASSERT_NE(list, 0u) << "More... opens no list";
    // Recall takes the name typed into the list's field.
    ASSERT_TRUE(answerDialog(server, "Variables", "v77"));
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "77")) << lcdDump(server, app);

    typeIntoDisplay(server, app, "vars\n");
    EXPECT_TRUE(waitForViewable(server, list, true, 10000)) << "vars opens no list";
    closeFromWindowManager(server, list);
    typeIntoDisplay(server, app, "purge\n");
    EXPECT_NE(waitForWindowTitled(server, "Purge"), 0u) << "a bare purge opens no dialog";
    EXPECT_EQ(appStderr(app), "");
}

// Whether the file comes to hold piece (present) or not to (absent): the save
// after an idle moment comes whenever the machine's load lets it.
bool waitForFile(const std::string &file, const std::string &piece, bool present)
{
    for (int waited = 0; waited < 15000; waited += 20) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if ((text.find(piece) != std::string::npos) == present)
            return true;
        usleep(20 * 1000);
    }
    return false;
}

// What the keys, the menu and the dialogs change is saved with the stack.
TEST_F(VariablesMenuTest, ChangesAreSaved)
{
    std::string file = stateFile("vexa-stack 1\nmodes\n5\nend\n");
    ASSERT_NE(file, "");
    start({"-state", file});
    typeIntoDisplay(server, app, ">>x\n");
    EXPECT_TRUE(waitForFile(file, "var x\n0x1.4p+2\n", true));
    typeIntoDisplay(server, app, "7\n");
    ASSERT_EQ(pickItem(server, app, VARIABLES_ITEM, Pick::Clicks), "");
    ASSERT_TRUE(answerDialog(server, "Store", "y"));
    EXPECT_TRUE(waitForFile(file, "var y\n0x1.cp+2\n", true));
    ASSERT_EQ(pickItem(server, app, {VARIABLES_ITEM.bar, -1, 1}, Pick::Clicks), "");
    ASSERT_TRUE(answerDialog(server, "Purge", "x"));
    EXPECT_TRUE(waitForFile(file, "var x\n", false));
}

} // namespace
