// What a front end (cli/, fuzz/, ui/) may use of the calculator, and what for.
// A front end includes this header and no other engine or numbers header; the
// window also includes engine/xkey.h for handleKey, its one piece that needs
// Xlib. The rest of what these headers declare is the engine's own business.
#pragma once

// Start-up, before any input: initConstants, then initStack.
#include "numbers/constants.h"
#include "engine/stack.h"

// resetCalculator: the first state again, before each session of a test, a
// benchmark or a fuzz input run in one process.
#include "engine/reset.h"

// Keys and pasted bytes: handleTranslatedKey for a translated key, feedKeys
// for bytes as typed (one redraw at the end).
#include "engine/keyboard.h"

// The stack browser: a click on a level browses there (browseAtRow).
#include "engine/browse.h"

// Text that arrives whole, read as words: feedWords for a paste, readWords
// (with the place of a bad word) for vexa-cli's scripts.
#include "engine/words.h"

// The button pad walks commandTable's first padRowCount rows and passes each
// button's entry to its callback (commandCB, charCB or negCB).
#include "engine/cmdtable.h"

// findCommand and commandCB: a menu item finds its command's row by the typed
// name and runs it as the row's button would.
#include "engine/dispatch.h"

// setQuitHandler: what a typed "quit" does instead of ending the program
// (vexa-cli stops reading); clearAll, undoCmd, redoCmd, fixCmd, sciCmd,
// engCmd and stdCmd for the menus.
#include "engine/commands.h"

// hasEntry, getEntryText, getEntryCursor, setEntryCursor: the selection reads
// the entry line and a click on it moves the cursor.
#include "engine/entry.h"

// The selection's geometry and text: the cell of a pointer position, the
// block two cells span, the block's text (blockTextLength, writeBlockText)
// and clickEntryLine; the marked block (setShownBlock, getShownBlock), which
// the selection changes and the LCD paints.
#include "engine/selectionblock.h"

// copyText: what Edit -> Copy puts on CLIPBOARD (the block, or level 1).
#include "engine/copytext.h"
// writeValueText: a value's text that reads back bit for bit (Copy's, and
// the words fuzz target's round trip).
#include "engine/valuetext.h"

// The menus set the modes (setBaseMode, setRadixMode, setPolarMode and the
// mode values; setFormatMode for vexa-cli --format); the mode display shows
// printModes, and setFormatChangeHandler tells it of a typed format.
#include "engine/modes.h"

// changeWordSize for vexa-cli --word-size (the menus run the word commands
// through the command table).
#include "engine/wordcmds.h"

// The display: numRows x numCols cells in lcdLines, sized by resizeLCDGrid,
// filled by layoutLCD or redrawLCD, painted by the drawer given to
// setLCDDrawer; setShortLCD for the display length.
#include "engine/lcdgrid.h"

// The history of steps: getUndoStepCount and getRedoStepCount for the Edit
// menu, setHistoryRecording for vexa-cli --no-undo. (Bytes fed at once are one
// step: feedKeys groups them itself.)
#include "engine/history.h"

// The variables (engine/variables.h): getVariableCount and getVariable for the
// Variables menu and lists, setVariablesChangeHandler to follow them,
// clearVariables for the fuzz targets. The typed forms (engine/varcmds.h):
// runVariableAction for the Variables menu and dialogs, setVarsHandler and
// setPurgeHandler for what vars and a bare purge open, printVariableValue.
#include "engine/variables.h"
#include "engine/varcmds.h"

// wrapText: the window's notices broken into lines.
#include "engine/textwrap.h"

// chooseFonts and faceAnswers: whether the window draws with the core fonts or
// scales its faces through Xft, and with which face and size.
#include "engine/fontchoice.h"

// The cache of resolved faces (faceCachePath, loadFaceCache, findCachedFace,
// addCachedFace, saveFaceCache, and its text for the face cache fuzz target).
#include "engine/facecache.h"

// hasError, getErrorText, clearError: the message shown (vexa-cli's status).
#include "engine/errorline.h"

// Stopping a command: setStopPoll (the window looks for Escape while a command
// computes), requestStop and isStopRequested (vexa-cli's SIGINT), getStopReason,
// the memory budget (setMemoryBudget, parseMemorySize).
#include "engine/interrupt.h"

// helpTextCapacity, writeHelpText, writeCommandLines: the help window's text.
#include "engine/helptext.h"

// Values for a front end that prints them itself (vexa-cli --values): Number,
// printNumber and freeNumber, with getStackDepth, peekStack, popStack and
// pushStack of engine/stack.h.
#include "numbers/number.h"

// The session kept across runs: setStateFile, lockStateFile, loadStateFile
// and saveStateFile (engine/statefile.h; a front end ignores SIGXFSZ from its
// start, so that a write past a file size limit fails and is reported), and
// the text itself, readStateText and writeStateText (engine/statetext.h), for
// the state file fuzz target.
#include "engine/statefile.h"
#include "engine/statetext.h"

// The tape (engine/tape.h): its lines for the window's pane, its file
// (setTapeFile, loadTapeFile, saveTapeFile) and its text (readTapeText for the
// tape file fuzz target), setTapeRecording for vexa-cli.
#include "engine/tape.h"

// An exhausted heap or a missing font ends the program with status 1:
// checkedMalloc, fatalError, fatalPerror.
#include "numbers/fatal.h"
