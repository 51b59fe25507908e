// Receiving a selection's text in pieces, through the toolkit's incremental
// transfer, so that memory grows only with the bytes that arrive: an owner
// that announces a large text and sends little costs little, a text beyond
// the memory budget (engine/interrupt) is refused while it arrives, and an
// owner that stops answering or dies mid-transfer (the toolkit's timeout)
// leaves nothing behind. A transfer still arriving can be cancelled: the
// owner is asked for no more pieces. PRIMARY's and CLIPBOARD's pastes both
// use it.
#pragma once
#include <X11/Intrinsic.h>

#include <cstddef>

enum PasteOutcome {
    PASTE_TEXT,      // bytes holds the whole text, size > 0
    PASTE_NO_TEXT,   // no owner, a refusal, an empty text or one not of a text type
    PASTE_TIMED_OUT, // the owner did not answer in time, or stopped answering
    PASTE_TOO_LARGE, // the text grew beyond the memory budget; what came is dropped
    PASTE_CANCELLED, // cancelSelectionTexts stopped it; what came is dropped
};

// bytes is lent for the call only (null unless PASTE_TEXT).
typedef void (*PasteDone)(const char *bytes, size_t size, PasteOutcome outcome, void *closure);

// Asks selection's owner for target (UTF8_STRING or STRING, format 8) on
// behalf of widget (always the same one); done is called exactly once. An
// owner in this program hands its text over before the call returns.
void receiveSelectionText(Widget widget, Atom selection, Atom target, Time time, PasteDone done,
                          void *closure);

// Ends every transfer from another program still arriving, each done called
// with PASTE_CANCELLED; false when there was none. Their owners are asked for
// nothing more.
bool cancelSelectionTexts(void);

// For the event loop, before the toolkit: whether event is a reply or a piece
// that comes to a cancelled transfer. It is to be dropped: the toolkit would
// answer a piece by asking the owner for the next.
bool takeCancelledPiece(const XEvent *event);
