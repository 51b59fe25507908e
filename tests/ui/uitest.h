// What the GUI tests share on top of the harness: the check that ends every
// test's vexa, and the fixture that gives each test its own server. GoogleTest comes before the harness: Xlib's macros (None, Bool)
// break it when they come first.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/harness.h"

// For a fixture's TearDown: closes a vexa that still runs as a window manager
// would and expects status 0 (under ASan: no leak); one that has already ended
// is only cleaned up.
inline void closeVexaExpectingSuccess(UiApp *app)
{
    if (!app)
        return;
    bool running = isRunning(app);
    std::string err;
    int status = closeVexa(app, &err);
    if (running) {
        EXPECT_EQ(status, 0) << "vexa did not close cleanly at the end of the test:\n" << err;
    }
}

// A private X server for each test, skipped when none can be started, and the
// vexa a test starts on it, closed at the end as a window manager would.
class VexaWindowTest : public ::testing::Test {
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
        closeVexaExpectingSuccess(app);
        stopServer(server);
    }
    // Starts vexa (closing one this test started before) and expects its window.
    void start(const std::vector<std::string> &args = {}, const std::vector<std::string> &env = {})
    {
        if (app)
            closeVexa(app);
        app = startVexa(server, args, env);
        ASSERT_TRUE(app->mapped) << appStderr(app);
    }
};
