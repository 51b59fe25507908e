// Keyboard input from X key events (engine/xkey), against a private Xvfb
// server when one can be started: the translation of real key events, and the
// character path of a null event.
// GoogleTest comes before the X headers, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/stack.h"
#include "engine/xkey.h"
#include "tests/support.h"

extern char **environ;

namespace {

// Without an event each call is one typed character.
TEST(NullEvent, EachCallIsOneCharacter)
{
    for (const char *p = "2 3sqrt+1e-5\r"; *p; p++)
        handleKey(nullptr, *p);
    EXPECT_EQ(stackTexts(), std::vector<std::string>{"3.73205080756888"});
    EXPECT_STREQ(getEntryText(), "1e-5\r");
}

class KeyEvents : public ::testing::Test {
  protected:
    static pid_t serverPid;
    static Display *display;

    static void SetUpTestSuite()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char *argv[] = {const_cast<char *>("Xvfb"), const_cast<char *>("-displayfd"),
                        const_cast<char *>("3"), const_cast<char *>("-nolisten"),
                        const_cast<char *>("tcp"), nullptr};
        pid_t pid;
        int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return;
        }
        serverPid = pid;
        std::string number;
        pollfd pfd = {fds[0], POLLIN, 0};
        char ch;
        while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        close(fds[0]);
        if (!number.empty())
            display = XOpenDisplay((":" + number).c_str());
    }

    static void TearDownTestSuite()
    {
        if (display)
            XCloseDisplay(display);
        display = nullptr;
        if (serverPid > 0) {
            kill(serverPid, SIGTERM);
            waitpid(serverPid, nullptr, 0);
        }
        serverPid = 0;
    }

    void SetUp() override
    {
        if (!display)
            GTEST_SKIP() << "no Xvfb server could be started";
    }

    // The modifier bit that Num_Lock is mapped to.
    static unsigned numLockMask()
    {
        KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
        XModifierKeymap *map = XGetModifierMapping(display);
        unsigned mask = 0;
        for (int m = 0; m < 8; m++)
            for (int k = 0; k < map->max_keypermod; k++)
                if (numLock && map->modifiermap[m * map->max_keypermod + k] == numLock)
                    mask = 1u << m;
        XFreeModifiermap(map);
        return mask;
    }

    // Presses the key that carries sym, with Shift added when the keysym is
    // the key's shifted one, and extra modifiers as given.
    static void press(KeySym sym, unsigned extra = 0)
    {
        XKeyEvent event = {};
        event.type = KeyPress;
        event.display = display;
        event.keycode = XKeysymToKeycode(display, sym);
        ASSERT_NE(event.keycode, 0u) << XKeysymToString(sym);
        for (unsigned shift : {0u, static_cast<unsigned>(ShiftMask)}) {
            event.state = shift | extra;
            char text[32];
            KeySym got;
            XLookupString(&event, text, sizeof text, &got, nullptr);
            if (got == sym)
                break;
        }
        handleKey(&event, 'X'); // the character argument is not used with an event
    }
};
pid_t KeyEvents::serverPid = 0;
Display *KeyEvents::display = nullptr;

TEST_F(KeyEvents, TranslatedKeys)
{
    // Letters with and without modifiers: the first byte of the key's text.
    press(XK_a);
    press(XK_a, ShiftMask);
    press(XK_a, ControlMask);
    EXPECT_EQ(std::string(getEntryText()), "aA\x01");

    // Keypad digits with Num Lock insert digits; without it the same key is
    // KP_End, which gives no text and so inserts nothing and moves nothing.
    clearEntry();
    unsigned numLock = numLockMask();
    ASSERT_NE(numLock, 0u);
    press(XK_KP_1, numLock);
    press(XK_KP_Decimal, numLock);
    press(XK_KP_5, numLock);
    press(XK_Home);
    press(XK_KP_End);
    EXPECT_STREQ(getEntryText(), "1.5");
    EXPECT_EQ(getEntryCursor(), 0);

    // Enter, operator keys and the exponent's sign.
    press(XK_End);
    press(XK_Return);
    press(XK_2);
    press(XK_plus);
    EXPECT_EQ(stackTexts(), std::vector<std::string>{"3.5"});
    press(XK_1);
    press(XK_e);
    press(XK_minus);
    press(XK_3);
    EXPECT_STREQ(getEntryText(), "1e-3");
    press(XK_KP_Enter);
    press(XK_KP_Multiply);
    EXPECT_EQ(stackTexts(), std::vector<std::string>{"0.0035"});

    // BackSpace edits text, then drops; Escape discards.
    press(XK_7);
    press(XK_BackSpace);
    EXPECT_FALSE(hasEntry());
    press(XK_BackSpace);
    EXPECT_TRUE(stackTexts().empty());
    press(XK_9);
    press(XK_Escape);
    EXPECT_FALSE(hasEntry());
}

TEST_F(KeyEvents, ModifierAloneOnlyClearsTheError)
{
    pushStack(makeRealNumber(5));
    insertEntryChar('4');
    press(XK_BackSpace);
    press(XK_BackSpace);
    press(XK_BackSpace);
    EXPECT_STREQ(getErrorText(), "Drop Error: Too few Arguments.");
    press(XK_Shift_L);
    EXPECT_EQ(hasError(), 0);
    EXPECT_FALSE(hasEntry());
    EXPECT_TRUE(stackTexts().empty());
}

} // namespace
