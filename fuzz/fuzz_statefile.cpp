// libFuzzer target: arbitrary bytes read as a saved session's text (the Stack,
// the modes and the variables). A text that is not a whole state must change
// nothing; one that is must write back as a text that reads again into the
// same text. No input may end the program, leak
// or trip a sanitizer. tests/fuzz/test_statefile_replay.cpp runs the same
// function over the seeds (fuzz/state-corpus/) and the kept findings
// (fuzz/state-regressions/) in every build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/frontend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    resetCalculator();

    char *text = static_cast<char *>(malloc(size + 1));
    if (size > 0)
        memcpy(text, data, size);
    text[size] = '\0';
    char problem[256];
    if (readStateText(text, size, problem, sizeof problem)) {
        size_t length = 0;
        char *written = writeStateText(&length);
        clearStack();
        clearVariables();
        if (!readStateText(written, length, problem, sizeof problem))
            abort(); // what was written must read back
        size_t againLength = 0;
        char *again = writeStateText(&againLength);
        if (againLength != length || memcmp(again, written, length) != 0)
            abort(); // and read back as the same values
        free(again);
        free(written);
    } else if (getStackDepth() != 0 || getVariableCount() != 0 || getBaseMode() != DECIMAL ||
               getFormatMode() != STANDARD) {
        abort(); // a refused text changes nothing
    }
    free(text);
    clearStack();
    clearVariables();
    return 0;
}
