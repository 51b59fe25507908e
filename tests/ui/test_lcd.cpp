// The LCD as a person sees it: typed keys and results, the level labels, the
// entry line and its cursor, resizing and a window too small for one cell.
#include <gtest/gtest.h>

#include "tests/ui/harness.h"

namespace {

class LcdTest : public ::testing::Test {
protected:
    UiServer *server = nullptr;
    UiApp *app = nullptr;

    void SetUp() override
    {
        server = startServer();
        if (!server)
            GTEST_SKIP() << serverSkipReason();
    }
    void TearDown() override
    {
        closeVexa(app);
        stopServer(server);
    }
    void start(const std::vector<std::string> &args = {})
    {
        app = startVexa(server, args);
        ASSERT_TRUE(app->mapped) << appStderr(app);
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
    EXPECT_EQ(readLCD(server, app).cursorColumn, 1);
    typeText(server, "+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    EXPECT_EQ(readLCD(server, app).cursorColumn, -1);
}

} // namespace
