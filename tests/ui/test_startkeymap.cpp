// The keyboard map during start-up: while the window starts, every request for
// keycodes is answered as the server answers it, but from one copy taken by
// the first request; once the window is up, requests go to the server again,
// so a map changed afterwards is what they read.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "tests/ui/harness.h"
#include "ui/startanswers.h"

extern "C" KeySym *__real_XGetKeyboardMapping(Display *display, unsigned int firstKeycode,
                                              int keycodeCount, int *keysymsPerKeycode);

namespace {

using Request = KeySym *(*)(Display *, unsigned int, int, int *);

struct Answer {
    std::vector<KeySym> keysyms;
    int perKeycode = 0;
    unsigned long requestsSent = 0; // requests the call put on the connection
};

Answer ask(Request request, Display *display, int first, int count)
{
    unsigned long before = NextRequest(display);
    Answer answer;
    KeySym *keysyms = request(display, static_cast<unsigned>(first), count, &answer.perKeycode);
    answer.requestsSent = NextRequest(display) - before;
    if (keysyms) {
        answer.keysyms.assign(keysyms, keysyms + count * answer.perKeycode);
        XFree(keysyms);
    }
    return answer;
}

// The module's state lasts the process: the start-up and the end are one story.
TEST(StartKeymap, AnswersAsTheServerFromOneCopyUntilTheWindowIsUp)
{
    UiServer *server = startServer();
    if (!server)
        GTEST_SKIP() << serverSkipReason();
    Display *display = server->display;
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    int all = maxKeycode - minKeycode + 1;

    // The first request takes the copy: one request, for the whole map.
    Answer first = ask(__wrap_XGetKeyboardMapping, display, minKeycode + 1, 1);
    EXPECT_EQ(first.requestsSent, 1u);
    EXPECT_EQ(first.keysyms, ask(__real_XGetKeyboardMapping, display, minKeycode + 1, 1).keysyms);

    struct Range {
        int first;
        int count;
    };
    const Range ranges[] = {
        {minKeycode, 1}, {minKeycode + 30, 1}, {maxKeycode, 1},
        {minKeycode + 10, 5}, {maxKeycode - 3, 4}, {minKeycode, all},
    };
    for (const Range &range : ranges) {
        SCOPED_TRACE("keycodes " + std::to_string(range.first) + " + " + std::to_string(range.count));
        Answer copied = ask(__wrap_XGetKeyboardMapping, display, range.first, range.count);
        Answer served = ask(__real_XGetKeyboardMapping, display, range.first, range.count);
        EXPECT_EQ(copied.requestsSent, 0u);
        EXPECT_EQ(copied.perKeycode, served.perKeycode);
        EXPECT_EQ(copied.keysyms, served.keysyms);
        EXPECT_FALSE(copied.keysyms.empty());
    }

    // The window is up; then a key changes its keysyms, as xmodmap does.
    endStartAnswers();
    int changed = maxKeycode - 1;
    int per = first.perKeycode;
    std::vector<KeySym> newKeysyms(static_cast<size_t>(per), NoSymbol);
    newKeysyms[0] = XK_F35;
    XChangeKeyboardMapping(display, changed, per, newKeysyms.data(), 1);
    XSync(display, False);
    Answer after = ask(__wrap_XGetKeyboardMapping, display, changed, 1);
    EXPECT_EQ(after.requestsSent, 1u);
    ASSERT_FALSE(after.keysyms.empty());
    EXPECT_EQ(after.keysyms[0], static_cast<KeySym>(XK_F35));
    EXPECT_EQ(after.keysyms, ask(__real_XGetKeyboardMapping, display, changed, 1).keysyms);
    stopServer(server);
}

} // namespace
