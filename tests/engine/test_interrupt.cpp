// Stopping a command: by the front end's poll (Escape, SIGINT) and by the
// memory budget. A stopped command fails as any failed command does: its
// operands back as they were, one message, and the next command unharmed.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/errorline.h"
#include "engine/interrupt.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

// A 2 x 2 matrix of four copies of level 1, levels times over: 4^(levels + 1)
// reals, and a product of two of them costs 8^levels products of 2 x 2 reals.
std::string nestText(int levels)
{
    std::string text = "1 2 3 4 2 2 matrix";
    for (int i = 0; i < levels; i++)
        text += " dup dup dup 2 2 matrix";
    return text + "\n";
}

void feed(const std::string &text)
{
    feedKeys(text.data(), text.size());
}

int pollCalls = 0;
double lastPollSeconds = -1.0;

int stopAtOnce(double seconds)
{
    pollCalls++;
    lastPollSeconds = seconds;
    return 1;
}

int neverStop(double seconds)
{
    pollCalls++;
    lastPollSeconds = seconds;
    return 0;
}

// Restores the budget and the poll that a test changed.
struct StopSettings {
    size_t budget = getMemoryBudget();
    ~StopSettings()
    {
        setMemoryBudget(budget);
        setStopPoll(nullptr);
        clearStopRequest();
    }
};

// A square matrix of n x n complex numbers, which no fast path inverts.
void pushComplexMatrix(int n)
{
    std::vector<Number *> elements;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            elements.push_back(makeCmplxNumber(i == j ? n : 1.0 / (1 + i + j), 0.5));
    Matrix *m = matrixOf(n, n, elements);
    pushStack(wrapNumberMatrix(m));
}

enum class StopBy { Poll, Budget, Request };

struct StopCase {
    const char *name;
    std::string setup; // typed first, with neither stop in force
    void (*push)(void); // then pushed, when not null
    std::string keys;   // the keys that stop
    StopBy by;
    const char *message;
};

void pushSmallInverseCase(void)
{
    pushComplexMatrix(40);
}

// An n x n matrix of small whole reals, strongly diagonal, which the fast
// paths (and the exact determinant) take.
void pushWholeMatrix(int n)
{
    std::vector<Number *> elements;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            elements.push_back(makeRealNumber(i == j ? 4 * n : (i * 7 + j * 3) % 5));
    pushStack(wrapNumberMatrix(matrixOf(n, n, elements)));
}

void pushTwoWholeMatrices(void)
{
    pushWholeMatrix(200);
    pushWholeMatrix(200);
}

void pushOneWholeMatrix(void)
{
    pushWholeMatrix(200);
}

TEST(Interrupt, StoppedCommandLeavesTheStackAsBefore)
{
    const StopCase cases[] = {
        {"nested product, Escape", nestText(7) + "dup\n", nullptr, "*", StopBy::Poll,
         "Error: Interrupted."},
        {"nested product, signal", nestText(7) + "dup\n", nullptr, "*", StopBy::Request,
         "Error: Interrupted."},
        {"nested product, budget", nestText(7) + "dup\n", nullptr, "*", StopBy::Budget,
         "Error: Not enough memory."},
        {"nested sum", nestText(6) + "dup\n", nullptr, "+", StopBy::Budget,
         "Error: Not enough memory."},
        {"nested difference", nestText(6) + "dup\n", nullptr, "-", StopBy::Budget,
         "Error: Not enough memory."},
        {"nest times a scalar", nestText(6) + "3\n", nullptr, "*", StopBy::Budget,
         "Error: Not enough memory."},
        {"negated nest", nestText(6), nullptr, "neg\n", StopBy::Budget,
         "Error: Not enough memory."},
        {"copy of a nest", nestText(6), nullptr, "dup\n", StopBy::Budget,
         "Error: Not enough memory."},
        {"complex inverse", "", pushSmallInverseCase, "inv\n", StopBy::Budget,
         "Error: Not enough memory."},
        {"complex determinant", "", pushSmallInverseCase, "det\n", StopBy::Budget,
         "Error: Not enough memory."},
        {"fast product", "", pushTwoWholeMatrices, "*", StopBy::Budget,
         "Error: Not enough memory."},
        {"fast inverse", "", pushOneWholeMatrix, "inv\n", StopBy::Budget,
         "Error: Not enough memory."},
        {"exact determinant", "", pushOneWholeMatrix, "det\n", StopBy::Budget,
         "Error: Not enough memory."},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.name);
        StopSettings restore;
        resetCalculator();
        feed(c.setup);
        if (c.push)
            c.push();
        ASSERT_FALSE(hasError()) << getErrorText();
        std::vector<std::string> before = stackTexts();

        pollCalls = 0;
        if (c.by == StopBy::Poll)
            setStopPoll(stopAtOnce);
        else if (c.by == StopBy::Budget)
            setMemoryBudget(1);
        else
            requestStop();
        feed(c.keys);
        EXPECT_EQ(std::string(getErrorText()), c.message);
        EXPECT_EQ(stackTexts(), before);
        if (c.by == StopBy::Poll) {
            EXPECT_EQ(pollCalls, 1);
        }

        // The stop ends with the command: the next one computes.
        setStopPoll(nullptr);
        setMemoryBudget(restore.budget);
        clearStopRequest();
        feed("1 1+");
        EXPECT_FALSE(hasError()) << getErrorText();
        EXPECT_EQ(stackTexts().back(), "2");
    }
}

size_t heapAtMessage = 0;

void noteHeapAtMessage(void)
{
    if (hasError())
        heapAtMessage = measureHeapInUse();
}

// Freeing a stopped command's working copies of a large matrix takes longer
// than a person should wait for the message: the frame that shows it comes
// first, and the copies go right after it.
TEST(Interrupt, MessageIsDrawnBeforeTheWorkingCopiesAreFreed)
{
    StopSettings restore;
    resetCalculator();
    resizeLCDGrid(8, 33);
    pushComplexMatrix(300); // copies of about 17 MB, in the general path
    size_t before = measureHeapInUse();
    setMemoryBudget(before + (8u << 20));
    heapAtMessage = 0;
    setLCDDrawer(noteHeapAtMessage);
    feed("inv\n");
    setLCDDrawer(nullptr);
    EXPECT_EQ(std::string(getErrorText()), "Error: Not enough memory.");
    EXPECT_GT(heapAtMessage, before + (4u << 20));
    EXPECT_LT(measureHeapInUse(), before + (1u << 20));
}

// One command's appetite stops that command only: the rest of a paste goes
// on, and commands that need little are never refused.
TEST(Interrupt, BudgetStopsOneCommandOfAPaste)
{
    StopSettings restore;
    resetCalculator();
    feed(nestText(6));
    std::vector<std::string> nest = stackTexts();
    setMemoryBudget(256u << 10); // far less than a copy of the nest
    feed("dup 2 3 pow 5 6 7 8 2 2 matrix\n");
    std::vector<std::string> after = stackTexts();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], nest[0]);
    EXPECT_EQ(after[1], "8");
    EXPECT_EQ(after[2].rfind("[ 5 6", 0), 0u) << after[2];
}

// An interrupt drops the bytes of a paste not yet typed; what was done stays.
TEST(Interrupt, InterruptEndsALongPaste)
{
    StopSettings restore;
    resetCalculator();
    std::string chain = "1 ";
    for (int i = 0; i < 2000000; i++)
        chain += "1+";
    setStopPoll(stopAtOnce);
    feed(chain);
    EXPECT_EQ(std::string(getErrorText()), "Error: Interrupted.");
    std::vector<std::string> after = stackTexts();
    ASSERT_EQ(after.size(), 1u);
    double sum = std::stod(after[0]);
    EXPECT_GT(sum, 1);
    EXPECT_LT(sum, 2000001);
}

// The poll is asked while a command computes, with the time it has taken.
TEST(Interrupt, PollSeesTheTimeComputing)
{
    StopSettings restore;
    resetCalculator();
    feed(nestText(6) + "dup\n");
    pollCalls = 0;
    setStopPoll(neverStop);
    feed("*");
    EXPECT_FALSE(hasError()) << getErrorText();
    EXPECT_GT(pollCalls, 0);
    EXPECT_GE(lastPollSeconds, STOP_POLL_SECONDS);
    // Outside a command the poll is never asked.
    pollCalls = 0;
    feed("1 2 +");
    EXPECT_EQ(pollCalls, 0);
}

// The time between two looks is counted across commands: short commands,
// none long enough to be looked at during itself, are looked at once the
// time has passed, so that an Escape typed behind a run of them stops one.
TEST(Interrupt, PollSpansShortCommands)
{
    StopSettings restore;
    resetCalculator();
    pushComplexMatrix(40); // a negation asks whether to stop at least once
    setStopPoll(neverStop);
    feed("neg ");
    pollCalls = 0;
    for (int k = 0; k < 3; k++) {
        usleep(static_cast<useconds_t>(2 * STOP_POLL_SECONDS * 1e6));
        feed("neg ");
    }
    EXPECT_GE(pollCalls, 3);
    setStopPoll(stopAtOnce);
    usleep(static_cast<useconds_t>(2 * STOP_POLL_SECONDS * 1e6));
    feed("neg ");
    EXPECT_EQ(std::string(getErrorText()), "Error: Interrupted.");
}

struct SizeCase {
    const char *text;
    int ok;
    uint64_t bytes;
};

TEST(Interrupt, ParsesMemorySizes)
{
    const SizeCase cases[] = {
        {"0", 1, 0},
        {"4096", 1, 4096},
        {"64K", 1, 64u << 10},
        {"64k", 1, 64u << 10},
        {"512M", 1, 512u << 20},
        {"2G", 1, 2ull << 30},
        {"", 0, 0},
        {"M", 0, 0},
        {"-1", 0, 0},
        {" 5", 0, 0},
        {"5 ", 0, 0},
        {"12Q", 0, 0},
        {"1MB", 0, 0},
        {"99999999999999999999", 0, 0},
        {"99999999999G", 0, 0},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.text);
        size_t bytes = 7;
        EXPECT_EQ(parseMemorySize(c.text, &bytes), c.ok);
        EXPECT_EQ(bytes, c.ok ? c.bytes : 7u);
    }
    // Written in the largest unit that holds the size whole, and read back.
    const struct {
        size_t bytes;
        const char *text;
    } written[] = {
        {0, "0"},
        {1000, "1000"},
        {1536u << 10, "1536K"},
        {512u << 20, "512M"},
        {size_t(3) << 30, "3G"},
    };
    for (const auto &w : written) {
        char text[32];
        formatMemorySize(w.bytes, text, sizeof text);
        EXPECT_STREQ(text, w.text);
        size_t back = 7;
        EXPECT_EQ(parseMemorySize(text, &back), 1);
        EXPECT_EQ(back, w.bytes);
    }
}

// The default budget in a process whose address space is limited to 256 MiB.
void exitWithLimitedDefault(rlim_t hardLimit)
{
    struct rlimit small = {256u << 20, hardLimit};
    setrlimit(RLIMIT_AS, &small);
    _exit(defaultMemoryBudget() == (128u << 20) ? 0 : 1);
}

// Half the smaller of physical memory and the address-space limit.
TEST(Interrupt, DefaultBudgetIsHalfTheSmallerLimit)
{
    uint64_t physical = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) *
                        static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    struct rlimit space;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &space), 0);
    if (space.rlim_cur == RLIM_INFINITY || space.rlim_cur >= physical) {
        EXPECT_EQ(defaultMemoryBudget(), physical / 2);
    }
    EXPECT_EXIT(exitWithLimitedDefault(space.rlim_max), ::testing::ExitedWithCode(0), "");
}

} // namespace
