// libFuzzer target: arbitrary bytes read as the tape file's text, with a bound
// picked by the first byte. A text that is not a tape must leave the tape as it
// was; one that is must write back as a text that reads again into the same
// lines, at most the bound of them. No input may end the program, leak or trip
// a sanitizer. tests/fuzz/test_tapefile_replay.cpp runs the same function over
// the seeds (fuzz/tape-corpus/) and the kept findings (fuzz/tape-regressions/)
// in every build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/frontend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    resetCalculator();
    setTapeBound(1 + data[0] % 16);
    const char *text = reinterpret_cast<const char *>(data + 1);
    size_t length = size - 1;
    char problem[256];
    if (!readTapeText(text, length, problem, sizeof problem)) {
        if (getTapeLineCount() != 0)
            abort(); // a bad text changes nothing
        return 0;
    }
    if (getTapeLineCount() > getTapeBound())
        abort();
    size_t writtenLength = 0;
    char *written = writeTapeText(&writtenLength);
    std::string first(written, writtenLength);
    clearTape();
    if (!readTapeText(written, writtenLength, problem, sizeof problem))
        abort(); // what was written must read back
    free(written);
    written = writeTapeText(&writtenLength);
    if (first != std::string(written, writtenLength))
        abort(); // as the same lines
    free(written);
    resetCalculator();
    return 0;
}
