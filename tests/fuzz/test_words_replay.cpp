// Every seed of fuzz/words-corpus/ and every kept finding of
// fuzz/words-regressions/ through the words fuzz target, in every build.
#include <gtest/gtest.h>

#include "tests/fuzz/replay.h"

namespace {

TEST(WordsFuzzReplay, Corpus)
{
    EXPECT_GE(listFuzzInputs("words-corpus").size(), 5u) << "fuzz/words-corpus/ is missing";
    replayFuzzFolder("words-corpus");
}

TEST(WordsFuzzReplay, Regressions)
{
    replayFuzzFolder("words-regressions");
}

} // namespace
