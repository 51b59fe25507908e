// Every seed of fuzz/facecache-corpus/ and every kept finding of
// fuzz/facecache-regressions/ through the face cache fuzz target, in every build.
#include <gtest/gtest.h>

#include "tests/fuzz/replay.h"

namespace {

TEST(FaceCacheFuzzReplay, Corpus)
{
    EXPECT_GE(listFuzzInputs("facecache-corpus").size(), 2u) << "fuzz/facecache-corpus/ is missing";
    replayFuzzFolder("facecache-corpus");
}

TEST(FaceCacheFuzzReplay, Regressions)
{
    replayFuzzFolder("facecache-regressions");
}

} // namespace
