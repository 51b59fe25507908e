#include "engine/xkey.h"

#include <X11/Xutil.h>

#include "engine/keyboard.h"

void handleKey(XKeyEvent *event, char c)
{
    if (!event) {
        feedKeys(&c, 1);
        return;
    }
    char text[32];
    KeySym keysym = NoSymbol;
    int length = XLookupString(event, text, sizeof text, &keysym, nullptr);
    handleTranslatedKey(keysym, length > 0 ? text[0] : '\0', length > 0);
}
