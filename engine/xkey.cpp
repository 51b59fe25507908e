// An X key event translated through XLookupString and handed to the keyboard.
#include "engine/xkey.h"

#include <X11/Xutil.h>

#include "engine/keyboard.h"

TranslatedKey translateKey(XKeyEvent *event)
{
    char text[32];
    KeySym keysym = NoSymbol;
    int length = XLookupString(event, text, sizeof text, &keysym, nullptr);
    // text[0] may be unset when the length is 0.
    return {keysym, length > 0 ? text[0] : '\0', length > 0 ? length : 0};
}

void handleKeyText(const TranslatedKey &key)
{
    // The flag tells a typed NUL byte from a key without text.
    handleTranslatedKey(key.keysym, key.first, key.length > 0);
}

void handleKey(XKeyEvent *event, char c)
{
    if (!event) {
        feedKeys(&c, 1);
        return;
    }
    handleKeyText(translateKey(event));
}
