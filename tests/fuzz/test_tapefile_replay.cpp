// Every seed of fuzz/tape-corpus/ and every kept finding of
// fuzz/tape-regressions/ through the tape file fuzz target, in every build.
#include <gtest/gtest.h>

#include "tests/fuzz/replay.h"

namespace {

TEST(TapeFileFuzzReplay, Corpus)
{
    EXPECT_GE(listFuzzInputs("tape-corpus").size(), 3u) << "fuzz/tape-corpus/ is missing";
    replayFuzzFolder("tape-corpus");
}

TEST(TapeFileFuzzReplay, Regressions) { replayFuzzFolder("tape-regressions"); }

} // namespace
