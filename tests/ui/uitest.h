// What the GUI tests share on top of the harness: the check that ends every
// test's vexa. GoogleTest comes before the harness: Xlib's macros (None, Bool)
// break it when they come first.
#pragma once
#include <gtest/gtest.h>

#include <string>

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
