// Keyboard input from X key events (engine/xkey), against a private Xvfb
// server started by the GUI harness when one can be: the translation of real
// key events, and the character path of a null event.
// GoogleTest comes before the X headers, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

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
#include "tests/ui/harness.h"

namespace {

// Without an event each call is one typed character.
TEST(NullEvent, EachCallIsOneCharacter)
{
    for (const char *p = "2 3sqrt+1e-5\r"; *p; p++)
        handleKey(nullptr, *p);
    EXPECT_EQ(stackTexts(), (std::vector<std::string>{"3.73205080756888", "1e-05"}));
    EXPECT_STREQ(getEntryText(), "");
}

class KeyEvents : public ::testing::Test {
  protected:
    static UiServer *server;
    static Display *display;

    // One private Xvfb for the suite, started as the window's tests start theirs.
    static void SetUpTestSuite()
    {
        server = startServer();
        display = server ? server->display : nullptr;
    }

    static void TearDownTestSuite()
    {
        stopServer(server);
        server = nullptr;
        display = nullptr;
    }

    void SetUp() override
    {
        if (!display)
            GTEST_SKIP() << serverSkipReason();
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
UiServer *KeyEvents::server = nullptr;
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
