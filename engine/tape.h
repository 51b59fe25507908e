// The tape: one line per step of a person, written as the step ends (what was
// entered, the commands that ran, then the result in the display's form or a
// failed command's message), like a printing calculator's paper roll: undo
// appends "undo", nothing is ever taken back. The last TAPE_DEFAULT_LINES
// lines are kept (setTapeBound sets another bound), and the tape's own file
// beside the stack's is appended to at each save. Lines are lent, never handed
// out; the file's messages go into the caller's buffer.
#pragma once
#include <cstddef>

constexpr int TAPE_DEFAULT_LINES = 10000;
constexpr int TAPE_MAX_LINES = 1000000; // the largest bound setTapeBound takes
constexpr size_t TAPE_LINE_MAX = 200;   // bytes of a line; a longer one ends in "..."

// With recording off (vexa-cli without --tape, benchmarks) no line is made.
void setTapeRecording(bool on);
bool isTapeRecording(void);
// The lines kept, 1 .. TAPE_MAX_LINES; a smaller bound drops the oldest.
void setTapeBound(int lines);
int getTapeBound(void);

// The hooks where steps are made: everything noted between the outermost
// begin and its end is one line, written at that end (when anything was
// noted); steps nest, so that a paste's words make the paste's one line.
void beginTapeStep(void);
void endTapeStep(void);
void noteTapeEntry(const char *text, size_t length); // a number as entered
void noteTapeCommand(const char *name);              // a command that ran
// The Enter key: "Enter" after a number entered alone (without its result),
// or as the command of an Enter that duplicated; nothing after a named command.
void noteTapeEnter(void);
// The whole step's words instead of what its inner steps noted ("paste (12
// words)"); only the outermost step's summary counts.
void summarizeTapeStep(const char *text);

int getTapeLineCount(void);
const char *getTapeLine(int i); // 0 is the oldest kept, lent until the next change
void clearTape(void);           // empties the tape; the file is rewritten at the next save
long getTapeSerial(void);       // the lines made since the start, for a view that follows
// The lines alone, one a line, as File -> Save Tape... writes them: a new buffer
// the caller frees.
char *writeTapeLines(size_t *length);
// writeTapeLines' text as the file path (through a temporary file renamed over
// it); 0 with "cannot save the tape as PATH: ..." in message.
int saveTapeLinesAs(const char *path, char *message, size_t size);
// Level 1's text that line i shows after "  = " (new, the caller frees), or null
// for a line without a result.
char *copyTapeResult(int i);
// Called after each new line and at a clear (the window's pane follows).
void setTapeChangeHandler(void (*handler)(void));

// The file's text: "vexa-tape 1" and a line, then one line each. Reading takes
// the last bound lines onto the empty tape; 0 with problem set for a text that
// is not a tape (no header, a control byte, a line too long, no final line end).
constexpr size_t TAPE_TEXT_LIMIT = 2 * static_cast<size_t>(TAPE_MAX_LINES) * (TAPE_LINE_MAX + 1);
int readTapeText(const char *text, size_t length, char *problem, size_t problemSize);
char *writeTapeText(size_t *length); // a new buffer the caller frees

// The file: path, or with null "tape" beside the state file (engine/statefile).
void setTapeFile(const char *path);
const char *getTapeFile(void);
// Reads the file onto the empty tape. TAPE_LOADED when read or missing;
// TAPE_PUT_ASIDE for a damaged file, one beyond its cap, a FIFO or a link:
// renamed to FILE.bad-<time> (never followed or deleted), message says so.
constexpr int TAPE_LOADED = 1;
constexpr int TAPE_PUT_ASIDE = 0;
int loadTapeFile(char *message, size_t size);
// Appends the lines made since the last save (the file is written anew, through
// a flushed temporary file renamed over it, when it would pass twice the
// bound, or after a clear). TAPE_FAILED with "cannot save the tape: ..." only
// the first time in a row (message empty after that); the lines are kept for
// the next try.
constexpr int TAPE_SAVED = 1;
constexpr int TAPE_UNCHANGED = 2;
constexpr int TAPE_FAILED = 0;
int saveTapeFile(char *message, size_t size);
