// Every seed of fuzz/corpus/ and every kept finding of fuzz/regressions/ runs
// through the fuzz target's entry function in every build, with and without
// the sanitizers: a finding stays fixed once its file is in the tree.
#include <string>

#include <gtest/gtest.h>

#include "engine/frontend.h"
#include "tests/fuzz/replay.h"

namespace {

// The target leaves the entry line empty for the next input too.
void expectNoEntry(void)
{
    EXPECT_EQ(hasEntry(), 0);
}

// An input starts from the first state whatever the one before it left, as
// the fuzzer runs them one after another: the display format too.
TEST(FuzzReplay, EachInputStartsFromTheFirstState)
{
    const std::string decimal = "\x02"; // the first byte: decimal, radians, long
    for (const char *keys : {"2 fix\n", "3 sci 1 2\n"}) {
        SCOPED_TRACE(keys);
        std::string before = decimal + keys;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(before.data()), before.size());
        ASSERT_NE(getFormatMode(), STANDARD);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(decimal.data()), decimal.size());
        EXPECT_EQ(getFormatMode(), STANDARD);
    }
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
