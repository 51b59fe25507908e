// libFuzzer target: arbitrary bytes read as the face cache's text. A text that
// is not a whole cache is refused; what is written of one that is must read
// back and write the same text again. No input may end the program, leak or trip a sanitizer.
// tests/fuzz/test_facecache_replay.cpp runs the same function over the seeds
// (fuzz/facecache-corpus/) and the kept findings (fuzz/facecache-regressions/)
// in every build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/frontend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    FaceCache *cache = readFaceCacheText(text, size);
    if (!cache)
        return 0;
    size_t length = 0;
    char *written = writeFaceCacheText(cache, &length);
    FaceCache *again = readFaceCacheText(written, length);
    if (!again)
        abort(); // what was written must read back
    size_t againLength = 0;
    char *rewritten = writeFaceCacheText(again, &againLength);
    if (againLength != length || memcmp(rewritten, written, length) != 0)
        abort(); // and as the same records
    free(rewritten);
    free(written);
    freeFaceCache(again);
    freeFaceCache(cache);
    return 0;
}
