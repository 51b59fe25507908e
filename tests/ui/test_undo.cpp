// Undo and redo in the window as a person uses them: Ctrl+z, Ctrl+y and
// Shift+Ctrl+z with the keyboard in the LCD, and Edit -> Undo and Redo by
// the mouse, read back from the LCD's pixels; the items show greyed (no
// black label) while there is nothing to undo or redo.

#include "tests/ui/uitest.h"
#include "tests/ui/menudriver.h"

#include <algorithm>

namespace {

class UndoTest : public VexaWindowTest {};

using Ink = std::vector<std::string>;
std::vector<Ink> editMenuInk(UiServer *server, UiApp *app);

// Whether an entry's label shows text: its ink begins with the rows of the
// text's own (a mnemonic's underline adds rows below).
bool showsLabel(const Ink &shown, const Ink &text)
{
    return shown.size() >= text.size() && std::equal(text.begin(), text.end(), shown.begin());
}

// The labels the Edit menu shows in black, top to bottom, as the names of the
// labels they show ("?" for another).
std::vector<std::string> editMenuLabels(UiServer *server, UiApp *app)
{
    std::vector<std::string> names;
    for (const Ink &shown : editMenuInk(server, app)) {
        const char *name = "?";
        for (const char *label : {"Undo", "Redo", "Copy", "Paste", "Paste Keys", "Clear Tape"})
            if (showsLabel(shown, inkOfText(server, label)))
                name = label;
        names.push_back(name);
    }
    return names;
}

std::vector<Ink> editMenuInk(UiServer *server, UiApp *app)
{
    std::vector<std::vector<std::string>> labels;
    if (postMenuByClicks(server, app, COPY_ITEM) != "")
        return labels;
    UiImage image = grabWindow(server, postedMenus(server).back());
    for (const EntryBand &band : menuEntryBands(image))
        labels.push_back(entryTexts(image, band).at(0));
    clickBesideMenus(server, app);
    waitForPostedMenus(server, 0);
    return labels;
}

TEST_F(UndoTest, KeysAndTheEditMenuTakeStepsBackAndForth)
{
    start();
    typeText(server, "1 2+");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "3")) << lcdDump(server, app);
    // Each step: what the person does, then levels 2 and 1.
    struct Step {
        const char *name;
        const char *key; // or null for the menu item
        MenuPath item;
        const char *level2;
        const char *level1;
    };
    const Step steps[] = {
        {"Ctrl+z takes the add back", "ctrl+z", {}, "1", "2"},
        {"Ctrl+z takes the entered 2 back", "ctrl+z", {}, "", "1"},
        {"Ctrl+y enters it again", "ctrl+y", {}, "1", "2"},
        {"Shift+Ctrl+z adds again", "shift+ctrl+z", {}, "", "3"},
        {"Edit -> Undo", nullptr, UNDO_ITEM, "1", "2"},
        {"Edit -> Redo", nullptr, REDO_ITEM, "", "3"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.key)
            ASSERT_TRUE(pressKey(server, step.key));
        else
            ASSERT_EQ(pickItem(server, app, step.item, Pick::Clicks), "");
        EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", step.level2))
            << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", step.level1)) << lcdDump(server, app);
    }
    // A number being typed stays in the line while undo works on the stack.
    typeText(server, "45");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "45", "")) << lcdDump(server, app);
    ASSERT_TRUE(pressKey(server, "ctrl+z"));
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "1:", "2")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "45", "")) << lcdDump(server, app);
    EXPECT_EQ(appStderr(app), "");
}

TEST_F(UndoTest, UndoAndRedoShowGreyedWhenTheyCannotAct)
{
    start();
    using Names = std::vector<std::string>;
    EXPECT_EQ(editMenuLabels(server, app), Names({"Copy", "Paste", "Paste Keys", "Clear Tape"})) << "at the start";
    typeText(server, "7\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
    EXPECT_EQ(editMenuLabels(server, app), Names({"Undo", "Copy", "Paste", "Paste Keys", "Clear Tape"})) << "after a step";
    ASSERT_TRUE(pressKey(server, "ctrl+z"));
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
    EXPECT_EQ(editMenuLabels(server, app), Names({"Redo", "Copy", "Paste", "Paste Keys", "Clear Tape"})) << "after undoing it";
    // The keys still act once the menu has shown its items greyed.
    ASSERT_TRUE(pressKey(server, "ctrl+y"));
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
}

} // namespace
