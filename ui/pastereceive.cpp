// Receiving a selection's text in pieces under the memory budget.
#include "ui/pastereceive.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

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
    Widget requestor;  // whose window the text comes to
    bool ownRequestor; // requestor is one of the idle ones below, else the caller's widget
    bool ended;        // done has been called: what the toolkit still hands over is dropped
    bool cancelled;    // by cancelSelectionTexts; its requestor is retired
    Transfer *next;    // in the list of transfers still arriving
    Atom utf8;         // UTF8_STRING; a piece of this type or STRING, in bytes, is text
    char *bytes;       // what arrived so far, from XtMalloc; null before the first piece
    size_t length;
    size_t size;
    bool tooLarge;
};

// The transfers from other programs that have not ended, newest first.
Transfer *arriving = nullptr;

// Each transfer from another program comes to a window of its own, an
// unmapped shell, so that the events of a cancelled one can be told by their
// window. A requestor whose transfer has ended waits here for the next one;
// a cancelled transfer's is retired instead (marked in retiredContext) and
// never used again: the toolkit keeps waiting on it for the owner's end.
struct Requestor {
    Widget widget;
    Requestor *next;
};
Requestor *idle = nullptr;
XContext retiredContext = 0;

Widget takeRequestor(Widget parent)
{
    if (idle) {
        Requestor *r = idle;
        Widget widget = r->widget;
        idle = r->next;
        XtFree(reinterpret_cast<char *>(r));
        return widget;
    }
    Widget shell = XtVaCreatePopupShell("pasteRequestor", overrideShellWidgetClass, parent,
                                        XtNwidth, 1, XtNheight, 1, nullptr);
    XtRealizeWidget(shell);
    return shell;
}

void giveBackRequestor(Widget widget)
{
    Requestor *r = reinterpret_cast<Requestor *>(XtMalloc(sizeof(Requestor)));
    *r = Requestor{widget, idle};
    idle = r;
}

void retireRequestor(Widget widget)
{
    if (!retiredContext)
        retiredContext = XUniqueContext();
    XSaveContext(XtDisplay(widget), XtWindow(widget), retiredContext, nullptr);
}

void leaveArriving(Transfer *t)
{
    for (Transfer **p = &arriving; *p; p = &(*p)->next) {
        if (*p == t) {
            *p = t->next;
            return;
        }
    }
}

void freeTransfer(XtPointer clientData, XtIntervalId *)
{
    Transfer *t = static_cast<Transfer *>(clientData);
    if (t->ownRequestor && !t->cancelled)
        giveBackRequestor(t->requestor);
    XtFree(reinterpret_cast<char *>(t));
}

// The record outlives the call that ends it: for a reply of no bytes the
// toolkit calls receivePiece twice with nothing (the reply, then its end), and
// a text of no bytes cannot be told from the end of one. It is freed once the
// toolkit is back in its loop and done with the request.
void finish(Transfer *t, PasteOutcome outcome)
{
    if (outcome == PASTE_TEXT && t->length == 0)
        outcome = PASTE_NO_TEXT;
    leaveArriving(t);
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
// answering, at the start or midway. A cancelled transfer sees no more of
// its events, and the toolkit's XT_CONVERT_FAIL, when it gives up waiting, is
// its last call.
void receivePiece(Widget, XtPointer clientData, Atom *, Atom *type, XtPointer value,
                  unsigned long *length, int *format)
{
    Transfer *t = static_cast<Transfer *>(clientData);
    if (t->ended) {
        XtFree(static_cast<char *>(value));
        if (t->cancelled && *type == XT_CONVERT_FAIL)
            XtAppAddTimeOut(t->app, 0, freeTransfer, t);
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
    *t = Transfer{};
    t->done = done;
    t->closure = closure;
    t->app = XtWidgetToApplicationContext(widget);
    t->requestor = widget;
    t->utf8 = XInternAtom(XtDisplay(widget), "UTF8_STRING", False);
    Window owner = XGetSelectionOwner(XtDisplay(widget), selection);
    if (owner != None && XtWindowToWidget(XtDisplay(widget), owner)) {
        // Handed over before the call returns.
        XtGetSelectionValue(widget, selection, target, receiveWhole, t, time);
        return;
    }
    t->requestor = takeRequestor(widget);
    t->ownRequestor = true;
    t->next = arriving;
    arriving = t;
    XtGetSelectionValueIncremental(t->requestor, selection, target, receivePiece, t, time);
}

bool cancelSelectionTexts(void)
{
    Transfer *list = arriving;
    arriving = nullptr;
    for (Transfer *t = list, *next; t; t = next) {
        next = t->next;
        t->ended = t->cancelled = true;
        retireRequestor(t->requestor);
        t->done(nullptr, 0, PASTE_CANCELLED, t->closure);
        XtFree(t->bytes);
        t->bytes = nullptr;
    }
    return list != nullptr;
}

bool takeCancelledPiece(const XEvent *event)
{
    if ((event->type != PropertyNotify && event->type != SelectionNotify) || !retiredContext)
        return false;
    XPointer data;
    return XFindContext(event->xany.display, event->xany.window, retiredContext, &data) == 0;
}
