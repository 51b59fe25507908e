// The window while a long command computes: after half a second it says so,
// Escape stops the command with its operands back as they were, and a close
// from the window manager stops it and ends vexa. How soon is a benchmark's
// question: a loaded machine may stretch any bound a test would set.
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/ui/uitest.h"

namespace {

// A 2 x 2 matrix of four copies of level 1, nine times over, and a copy: the
// product of the two computes for minutes.
std::string nestedLine(void)
{
    std::string text = "1 2 3 4 2 2 matrix";
    for (int i = 0; i < 9; i++)
        text += " dup dup dup 2 2 matrix";
    return text + " dup ";
}

// The rows vexa-cli shows for the same keys: the window's first size is its grid's.
std::vector<std::string> cliScreen(const std::string &keys)
{
    std::vector<std::string> rows;
    std::string command = std::string("printf '%s' '") + keys + "' | " + VEXA_CLI_PATH;
    FILE *out = popen(command.c_str(), "r");
    if (!out)
        return rows;
    char line[256];
    while (fgets(line, sizeof line, out)) {
        std::string row = line;
        if (!row.empty() && row.back() == '\n')
            row.pop_back();
        rows.push_back(row);
    }
    pclose(out);
    return rows;
}

// The close saves the session, two nests of a million numbers each, and
// LeakSanitizer's walk of them at the exit takes seconds of its own: a
// generous bound, which a busy machine does not reach.
constexpr int EXIT_MS = 60000;

class ComputingTest : public VexaWindowTest {
protected:
    // Closes vexa as a window manager would, within EXIT_MS (closeVexa gives
    // a program 5 s), and expects status 0.
    void closeWithTheNests()
    {
        if (app && isRunning(app)) {
            sendDeleteWindow(server, app);
            EXPECT_TRUE(waitForExit(app, EXIT_MS));
            EXPECT_EQ(app->status, 0) << appStderr(app);
        }
        closeVexa(app);
        app = nullptr;
    }
    void TearDown() override
    {
        closeWithTheNests();
        VexaWindowTest::TearDown();
    }
    // Types the two nests, waits for them, and starts their product.
    void startLongProduct(const std::vector<std::string> &env = {})
    {
        start({}, env);
        before = cliScreen(nestedLine());
        ASSERT_EQ(before.size(), 8u);
        ASSERT_TRUE(typeText(server, nestedLine().c_str()));
        ASSERT_TRUE(waitForLCDText(server, app, before, 30000)) << lcdDump(server, app);
        ASSERT_TRUE(typeText(server, "*"));
        ASSERT_TRUE(waitForLCDRow(server, app, 0, "Computing... Esc stops", "", 5000))
            << lcdDump(server, app);
    }
    std::vector<std::string> before;
};

TEST_F(ComputingTest, EscapeStopsTheCommandWithItsOperandsBack)
{
    startLongProduct();
    ASSERT_TRUE(pressKey(server, "Escape"));
    ASSERT_TRUE(waitForLCDRow(server, app, 0, "Error: Interrupted.", "")) << lcdDump(server, app);
    // The message takes the top row; below it the two nests as they were.
    std::vector<std::string> stopped = before;
    stopped[0] = "Error: Interrupted.";
    EXPECT_TRUE(waitForLCDText(server, app, stopped)) << lcdDump(server, app);
    ASSERT_TRUE(typeText(server, "1 1+"));
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "2")) << lcdDump(server, app);
}

// Escape empties the keys typed ahead of it, as an HP's ATTN does: numbers,
// a Return and a click on the pad queued while the product computes never
// run, and the keys typed after the Escape do.
TEST_F(ComputingTest, EscapeDropsTheKeysTypedAheadOfIt)
{
    startLongProduct();
    ASSERT_TRUE(typeText(server, "11 22 33\n"));
    ASSERT_TRUE(clickWidget(server, app, "7"));
    ASSERT_TRUE(pressKey(server, "Escape"));
    ASSERT_TRUE(typeText(server, "5 "));
    std::vector<std::string> after = cliScreen(nestedLine() + "5 ");
    EXPECT_TRUE(waitForLCDText(server, app, after, 5000)) << lcdDump(server, app);
    ASSERT_TRUE(typeText(server, "1+"));
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "6")) << lcdDump(server, app);
}

// The close stops the command and ends vexa as any close does, saving the
// session as it was before the command: the next vexa shows the two nests.
TEST_F(ComputingTest, CloseFromTheWindowManagerEndsVexa)
{
    char dir[] = "/tmp/vexa-computing-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string stateHome = std::string("XDG_STATE_HOME=") + dir;
    startLongProduct({stateHome});
    sendDeleteWindow(server, app);
    ASSERT_TRUE(waitForExit(app, EXIT_MS)) << lcdDump(server, app);
    EXPECT_EQ(app->status, 0) << appStderr(app);

    start({}, {stateHome});
    EXPECT_TRUE(waitForLCDText(server, app, before, 30000)) << lcdDump(server, app);
    closeWithTheNests();
    system((std::string("rm -rf ") + dir).c_str());
}

} // namespace
