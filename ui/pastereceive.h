// Receiving a selection's text in pieces, through the toolkit's incremental
// transfer, so that memory grows only with the bytes that arrive: an owner
// that announces a large text and sends little costs little, a text beyond
// the memory budget (engine/interrupt) is refused while it arrives, and an
// owner that stops answering or dies mid-transfer (the toolkit's timeout)
// leaves nothing behind. PRIMARY's and CLIPBOARD's pastes both use it.
#pragma once
#include <X11/Intrinsic.h>

#include <cstddef>

enum PasteOutcome {
    PASTE_TEXT,      // bytes holds the whole text, size > 0
    PASTE_NO_TEXT,   // no owner, a refusal, an empty text or one not of a text type
    PASTE_TIMED_OUT, // the owner did not answer in time, or stopped answering
    PASTE_TOO_LARGE, // the text grew beyond the memory budget; what came is dropped
};

// bytes is lent for the call only (null unless PASTE_TEXT).
typedef void (*PasteDone)(const char *bytes, size_t size, PasteOutcome outcome, void *closure);

// Asks selection's owner for target (UTF8_STRING or STRING, format 8) on
// behalf of widget; done is called exactly once.
void receiveSelectionText(Widget widget, Atom selection, Atom target, Time time, PasteDone done,
                          void *closure);
