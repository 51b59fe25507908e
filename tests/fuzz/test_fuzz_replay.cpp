// Every seed of fuzz/corpus/ and every kept finding of fuzz/regressions/ runs
// through the fuzz target's entry function in every build, with and without
// the sanitizers: a finding stays fixed once its file is in the tree.
#include <gtest/gtest.h>

#include "engine/frontend.h"
#include "tests/fuzz/replay.h"

namespace {

// The target leaves the entry line empty for the next input too.
void expectNoEntry(void)
{
    EXPECT_EQ(hasEntry(), 0);
}

TEST(FuzzReplay, Corpus)
{
    EXPECT_GE(listFuzzInputs("corpus").size(), 10u) << "fuzz/corpus/ is missing or nearly empty";
    replayFuzzFolder("corpus", expectNoEntry);
}

TEST(FuzzReplay, Regressions)
{
    replayFuzzFolder("regressions", expectNoEntry);
}

} // namespace
