// The file a session is kept in, and what keeps it whole: where it lives,
// reading it once at start (a bad file is put aside, never deleted or
// overwritten), writing it through a flushed temporary file renamed over the
// old one, and the lock beside it that lets one program at a time write it.
// The file's text is engine/statetext's. Messages go into the caller's buffer;
// the front end shows them.
#pragma once
#include <cstddef>

// The file to use: path, or with null $XDG_STATE_HOME/vexa/stack (with
// ~/.local/state when that is unset or not absolute). Call before the rest;
// a later call starts over with the new file and lets go of the lock.
void setStateFile(const char *path);
const char *getStateFile(void);

// Takes the lock (FILE.lock, flock) that lets this program write the file,
// and writes this program's process id into the lock file. With makeFolder 0
// a missing folder is left to the first save, which makes it and tries again.
// STATE_BUSY: another program holds it, and message says so (with its process
// id when it wrote one).
constexpr int STATE_OURS = 1;
constexpr int STATE_BUSY = 0;
constexpr int STATE_LATER = -1; // no folder yet, or no lock file could be made
int lockStateFile(int makeFolder, char *message, size_t size);
// The process that held the lock when lockStateFile found it taken, as it
// wrote itself into the lock file; 0 when it wrote none (or the lock was not
// found taken).
long getStateLockHolder(void);

// Reads the file onto the empty Stack and into the modes, within the memory
// budget (engine/interrupt). STATE_LOADED when it was read or there is none.
// Otherwise the Stack is left empty, the modes as they were, and message says
// why and what became of the file:
// - STATE_PUT_ASIDE: it was bad; renamed to FILE.bad-<time>, and message says
//   what was wrong and where it went (or that it could not be moved, and then
//   this program never writes over it);
// - STATE_TOO_LARGE: its values need more memory than the budget; put aside
//   the same way, and message says how large the file is and what the budget
//   was, for the front end's word on loading it with a larger one;
// - STATE_NOT_READ: the reading was interrupted; the file stays, and this
//   program never writes over it.
constexpr int STATE_LOADED = 1;
constexpr int STATE_PUT_ASIDE = 0;
constexpr int STATE_TOO_LARGE = 2;
constexpr int STATE_NOT_READ = 3;
int loadStateFile(char *message, size_t size);
// Where the last load put the file aside; "" when it put nothing aside.
const char *getAsideStateFile(void);

// Saves the Stack and the modes when they differ from what was last read or
// written. STATE_SAVED or STATE_UNCHANGED; STATE_REFUSED when this program
// may not write the file (message set only the first time, when the lock is
// found taken at the first save); STATE_FAILED with "cannot save the stack:
// ...", the old file left whole, and the next call tries again.
constexpr int STATE_SAVED = 1;
constexpr int STATE_UNCHANGED = 2;
constexpr int STATE_REFUSED = 3;
constexpr int STATE_FAILED = 0;
int saveStateFile(char *message, size_t size);

// Whether the last save failed (so a message stands), for the front end's retry.
int lastStateSaveFailed(void);
