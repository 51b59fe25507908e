// Every seed of fuzz/state-corpus/ and every kept finding of
// fuzz/state-regressions/ through the state file fuzz target, in every build.
#include <gtest/gtest.h>

#include "tests/fuzz/replay.h"

namespace {

TEST(StateFileFuzzReplay, Corpus)
{
    EXPECT_GE(listFuzzInputs("state-corpus").size(), 3u) << "fuzz/state-corpus/ is missing";
    replayFuzzFolder("state-corpus");
}

TEST(StateFileFuzzReplay, Regressions)
{
    replayFuzzFolder("state-regressions");
}

} // namespace
