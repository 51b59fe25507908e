// The tape's window on a real X server: opened by View -> Tape's key, its lines
// read back through PRIMARY as a person copies them, following each step, a
// double click that pushes a line's result, Edit -> Clear Tape, and the tape
// file that the window keeps beside the stack.
#include "tests/ui/uitest.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support.h"
#include "tests/ui/menudriver.h"

namespace {

class TapeWindowTest : public VexaWindowTest {
  protected:
    std::string stateHome;

    void SetUp() override
    {
        VexaWindowTest::SetUp();
        char name[] = "/tmp/vexa-tapewindow-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        stateHome = name;
    }
    void TearDown() override
    {
        VexaWindowTest::TearDown();
        EXPECT_EQ(system(("rm -rf '" + stateHome + "'").c_str()), 0);
    }
    void pointAtLCD(void)
    {
        Window lcd = findWidgetWindow(server, app, "lcdDA");
        UiRect r = windowRect(server, lcd);
        movePointer(server, lcd, r.width / 2, r.height / 2);
        settle(server, 20);
    }
    // The whole text as a person copies it: a quadruple click selects all of
    // it (and pushes nothing: only a double click does).
    std::string textOf(Window text)
    {
        UiRect r = windowRect(server, text);
        for (int i = 0; i < 4; i++) {
            clickAt(server, text, r.width / 2, r.height - 4);
            settle(server, 30);
        }
        settle(server, 50);
        return readPrimary(server);
    }
    // The shell holds the scrolled window; its widest child is the text, the
    // others its scroll bars.
    Window textOfShell(Window shell)
    {
        std::vector<Window> scrolled = childWindows(server, shell);
        Window text = 0;
        if (scrolled.size() == 1)
            for (Window w : childWindows(server, scrolled[0]))
                if (!text || windowRect(server, w).width > windowRect(server, text).width)
                    text = w;
        return text;
    }
    bool waitForText(Window text, const std::string &want)
    {
        for (int waited = 0; waited < 15000; waited += 100) {
            if (textOf(text) == want)
                return true;
            settle(server, 100);
        }
        return false;
    }
};

TEST_F(TapeWindowTest, FollowsTheStepsAndPushesALinesResult)
{
    start({}, {"XDG_STATE_HOME=" + stateHome});
    pointAtLCD();
    typeText(server, "12 3+4*");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "60")) << lcdDump(server, app);
    pressKey(server, "ctrl+t");
    Window shell = waitForWindowTitled(server, "Tape");
    ASSERT_NE(shell, 0u);
    moveWindow(server, shell, 600, 0);
    Window text = textOfShell(shell);
    ASSERT_NE(text, 0u);
    EXPECT_TRUE(waitForText(text, "12 Enter\n3 +  = 15\n4 *  = 60\n")) << textOf(text);

    // A step made while the window shows is on it at once.
    pointAtLCD();
    typeText(server, "2/");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "30")) << lcdDump(server, app);
    EXPECT_TRUE(waitForText(text, "12 Enter\n3 +  = 15\n4 *  = 60\n2 /  = 30\n")) << textOf(text);

    // A double click on the second line pushes its 15. The lines stand at the
    // text's top, one a row: the second is below the first row's height.
    // A person's pause first: the clicks that read the text are not part of it.
    settle(server, 600);
    UiRect r = windowRect(server, text);
    int rowHeight = (r.height - 16) / 12;
    clickAt(server, text, 30, 8 + rowHeight * 3 / 2);
    settle(server, 40);
    clickAt(server, text, 30, 8 + rowHeight * 3 / 2);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "15")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "30")) << lcdDump(server, app);

    // Edit -> Clear Tape empties it; the file keeps only what came after.
    ASSERT_EQ(pickItem(server, app, CLEAR_TAPE_ITEM, Pick::Clicks), "");
    pointAtLCD();
    typeText(server, "7 ");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
    EXPECT_TRUE(waitForText(text, "7 Enter\n")) << textOf(text);
    pointAtLCD();
    pressKey(server, "ctrl+c");
    ASSERT_TRUE(waitForExit(app, 30000));
    EXPECT_EQ(readFileText(stateHome + "/vexa/tape"), "vexa-tape 1\n7 Enter\n");
}

} // namespace
