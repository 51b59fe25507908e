// resetCalculator: every engine module back to its first state.
#include "engine/reset.h"

#include "engine/browse.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/interrupt.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/selectionblock.h"
#include "engine/stack.h"
#include "engine/tape.h"
#include "engine/variables.h"
#include "numbers/constants.h"
#include "numbers/word.h"

// Puts the state held by the other modules back to its starting values through their own calls,
// making the constants and the Stack before anything is cleared.
void resetCalculator(void)
{
    initConstants();
    initStack();
    setHistoryRecording(true);
    clearHistory();
    clearVariables();
    setTapeRecording(true);
    setTapeBound(TAPE_DEFAULT_LINES);
    clearTape();
    clearStack();
    leaveBrowse();
    clearEntry();
    clearError();
    clearStopRequest();
    setRadixMode(RADIANS);
    setPolarMode(RECTANGULAR);
    setBaseMode(DECIMAL);
    // This call and the next two each run the registered format change handler, so it must
    // tolerate being called in mid-reset.
    setFormatMode(STANDARD, 0);
    setWordSize(WORD_SIZE_DEFAULT);
    setWordUnsigned(0);
    setShortLCD(LONG_LCD);
    resizeLCDGrid(0, 0);
    setShownBlock(nullptr);
}
