#include "ui/pastereceive.h"

#include <X11/Xatom.h>

#include <climits>
#include <cstring>

#include "engine/frontend.h"

namespace {

// The toolkit counts sizes in its Cardinal: a text never grows past this.
constexpr size_t LARGEST_TEXT = INT_MAX;

struct Transfer {
    PasteDone done;
    void *closure;
    XtAppContext app;
    bool ended;  // done has been called: what the toolkit still hands over is dropped
    Atom utf8;   // UTF8_STRING; a piece of this type or STRING, in bytes, is text
    char *bytes; // what arrived so far, from XtMalloc; null before the first piece
    size_t length;
    size_t size;
    bool tooLarge;
};

void freeTransfer(XtPointer clientData, XtIntervalId *)
{
    XtFree(reinterpret_cast<char *>(clientData));
}

// The record outlives the call that ends it: for a reply of no bytes the
// toolkit calls receivePiece twice with nothing (the reply, then its end), and
// a text of no bytes cannot be told from the end of one. It is freed once the
// toolkit is back in its loop and done with the request.
void finish(Transfer *t, PasteOutcome outcome)
{
    if (outcome == PASTE_TEXT && t->length == 0)
        outcome = PASTE_NO_TEXT;
    t->ended = true;
    t->done(outcome == PASTE_TEXT ? t->bytes : nullptr, t->length, outcome, t->closure);
    XtFree(t->bytes);
    t->bytes = nullptr;
    XtAppAddTimeOut(t->app, 0, freeTransfer, t);
}

// Appends a piece, growing the buffer by doubling but never past the budget;
// beyond it the text is dropped and the rest of the transfer only counted.
void append(Transfer *t, const char *piece, size_t n)
{
    if (t->tooLarge)
        return;
    size_t budget = getMemoryBudget();
    size_t limit = budget == 0 || budget > LARGEST_TEXT ? LARGEST_TEXT : budget;
    if (n > limit || t->length > limit - n) {
        t->tooLarge = true;
        XtFree(t->bytes);
        t->bytes = nullptr;
        t->length = t->size = 0;
        return;
    }
    size_t needed = t->length + n;
    if (needed > t->size) {
        size_t size = t->size ? t->size : 4096;
        while (size < needed)
            size = size > limit / 2 ? limit : size * 2;
        // The toolkit's allocator ends the program with its message when it fails.
        t->bytes = XtRealloc(t->bytes, static_cast<Cardinal>(size));
        t->size = size;
    }
    memcpy(t->bytes + t->length, piece, n);
    t->length = needed;
}

// Called for every piece. A piece of no bytes ends the transfer (also a
// refusal, or no owner); XT_CONVERT_FAIL ends it when the owner stops
// answering, at the start or midway.
void receivePiece(Widget, XtPointer clientData, Atom *, Atom *type, XtPointer value,
                  unsigned long *length, int *format)
{
    Transfer *t = static_cast<Transfer *>(clientData);
    if (t->ended) {
        XtFree(static_cast<char *>(value));
        return;
    }
    unsigned long n = value ? *length : 0;
    bool isText = (*type == XA_STRING || *type == t->utf8) && *format == 8;
    if (isText && n > 0)
        append(t, static_cast<const char *>(value), n);
    XtFree(static_cast<char *>(value));
    if (*type == XT_CONVERT_FAIL)
        finish(t, PASTE_TIMED_OUT);
    else if (n == 0)
        finish(t, t->tooLarge ? PASTE_TOO_LARGE : PASTE_TEXT);
}

// The whole text at once, from an owner in this program: the toolkit hands
// it over without a transfer, and without the empty piece that would end one.
void receiveWhole(Widget widget, XtPointer clientData, Atom *selection, Atom *type,
                  XtPointer value, unsigned long *length, int *format)
{
    Transfer *t = static_cast<Transfer *>(clientData);
    unsigned long n = value ? *length : 0;
    receivePiece(widget, clientData, selection, type, value, length, format);
    if (n > 0 && *type != XT_CONVERT_FAIL)
        finish(t, t->tooLarge ? PASTE_TOO_LARGE : PASTE_TEXT);
}

} // namespace

void receiveSelectionText(Widget widget, Atom selection, Atom target, Time time, PasteDone done,
                          void *closure)
{
    Transfer *t = reinterpret_cast<Transfer *>(XtMalloc(sizeof(Transfer)));
    *t = Transfer{done, closure, XtWidgetToApplicationContext(widget), false,
                  XInternAtom(XtDisplay(widget), "UTF8_STRING", False), nullptr, 0, 0, false};
    Window owner = XGetSelectionOwner(XtDisplay(widget), selection);
    if (owner != None && XtWindowToWidget(XtDisplay(widget), owner))
        XtGetSelectionValue(widget, selection, target, receiveWhole, t, time);
    else
        XtGetSelectionValueIncremental(widget, selection, target, receivePiece, t, time);
}
