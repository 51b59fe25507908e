// The Stack and its node pool: order, ownership, bounds, the growth of the
// pool and the exhausted heap.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/stack.h"
#include "tests/support.h"

#if defined(__SANITIZE_ADDRESS__)
#define VEXA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXA_ASAN 1
#endif
#endif

TEST(Stack, EmptyStackGivesNothing)
{
    EXPECT_EQ(popStack(), nullptr);
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_EQ(peekStack(0), nullptr);
}

TEST(Stack, PopsInReverseOrderHandingBackTheSameRecords)
{
    Number *a = makeRealNumber(1);
    Number *b = makeRealNumber(2);
    Number *c = makeRealNumber(3);
    EXPECT_EQ(pushStack(a), 1);
    EXPECT_EQ(pushStack(b), 1);
    EXPECT_EQ(pushStack(c), 1);
    EXPECT_EQ(getStackDepth(), 3);
    EXPECT_EQ(popStack(), c);
    EXPECT_EQ(popStack(), b);
    EXPECT_EQ(popStack(), a);
    EXPECT_EQ(popStack(), nullptr);
    EXPECT_EQ(getStackDepth(), 0);
    freeNumber(a);
    freeNumber(b);
    freeNumber(c);
}

TEST(Stack, PeekCountsLevelsFromTheTopAndRejectsOthers)
{
    Number *pushed[4];
    for (int i = 0; i < 4; i++)
        pushStack(pushed[i] = makeRealNumber(i));
    for (int level = 0; level < 4; level++) {
        SCOPED_TRACE(level);
        EXPECT_EQ(peekStack(level), pushed[3 - level]);
    }
    EXPECT_EQ(peekStack(-1), nullptr);
    EXPECT_EQ(peekStack(4), nullptr);
    EXPECT_EQ(peekStack(1 << 30), nullptr);
    EXPECT_EQ(getStackDepth(), 4);
    EXPECT_EQ(stackTexts(), (std::vector<std::string>{"0", "1", "2", "3"}));
}

// The rest of the Stack must stay linked whichever way it changes.
TEST(Stack, MixedPushesAndPopsKeepTheLevels)
{
    std::vector<Number *> model;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; step++) {
        if (model.empty() || random() % 5 < 3) {
            Number *n = makeRealNumber(step);
            pushStack(n);
            model.push_back(n);
        } else {
            Number *n = popStack();
            ASSERT_EQ(n, model.back());
            model.pop_back();
            freeNumber(n);
        }
        ASSERT_EQ(getStackDepth(), static_cast<int>(model.size()));
    }
    for (int level = 0; level < getStackDepth(); level += 97)
        ASSERT_EQ(peekStack(level), model[model.size() - 1 - static_cast<size_t>(level)]);
}

TEST(Stack, ClearFreesEveryNumberAndKeepsThePool)
{
    const int k = 301;
    for (int i = 0; i < k; i++)
        pushStack(makeRealNumber(i));
    while (Number *n = popStack())
        freeNumber(n);
    int blocks = getStackBlockCount();

    // Nothing but making the Numbers and clearing them runs between the two
    // readings, so the heap in use must come back to where it was.
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < k; i++)
        pushStack(makeRealNumber(i));
    clearStack();
    size_t after = mallinfo2().uordblks;

    EXPECT_EQ(after, before);
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_EQ(peekStack(0), nullptr);
    EXPECT_EQ(getStackBlockCount(), blocks);
}

// Pushes never reach a new block while an older one has a free slot: with B
// blocks all free, i entries need max(B, i div 2 + 1) blocks.
TEST(Stack, PoolGrowsOnlyWhenTheLastBlockFills)
{
    const int start = getStackBlockCount();
    ASSERT_GE(start, 1);
    const int k = 2 * start + 9;
    for (int i = 1; i <= k; i++) {
        pushStack(makeRealNumber(i));
        ASSERT_EQ(getStackBlockCount(), std::max(start, i / 2 + 1)) << "after push " << i;
    }
    const int grown = getStackBlockCount();
    ASSERT_EQ(grown, k / 2 + 1);
    clearStack();
    for (int i = 1; i <= 2 * grown - 1; i++)
        pushStack(makeRealNumber(i));
    EXPECT_EQ(getStackBlockCount(), grown);
    pushStack(makeRealNumber(0));
    EXPECT_EQ(getStackBlockCount(), grown + 1);
}

// A fresh program: the child is started anew, so its pool is only what
// initStack made.
TEST(StackDeathTest, FreshPoolHasOneBlockAndTheSecondPushAddsOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int counts[3];
            counts[0] = getStackBlockCount();
            pushStack(makeRealNumber(1));
            counts[1] = getStackBlockCount();
            pushStack(makeRealNumber(2));
            counts[2] = getStackBlockCount();
            fprintf(stderr, "blocks %d %d %d\n", counts[0], counts[1], counts[2]);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "blocks 1 1 2\n");
}

// The pool as the rules describe it, walked the slow way: a node comes from
// the first block in chain order with a free slot, and a block is added when
// the last one fills. The real pool must grow at exactly the same moments.
namespace {
struct ModelBlock {
    int freeTop = 1;
    int freeSlots[2] = {0, 1};
};
struct ModelPool {
    std::vector<ModelBlock> blocks;
    std::vector<std::pair<int, int>> entries; // (block, slot) of each level, bottom first

    void push()
    {
        size_t b = 0;
        while (blocks[b].freeTop == -1)
            b++;
        int slot = blocks[b].freeSlots[blocks[b].freeTop--];
        if (blocks[b].freeTop == -1 && b + 1 == blocks.size())
            blocks.emplace_back();
        entries.emplace_back(static_cast<int>(b), slot);
    }
    void pop()
    {
        auto [b, slot] = entries.back();
        entries.pop_back();
        ModelBlock &block = blocks[static_cast<size_t>(b)];
        block.freeSlots[++block.freeTop] = slot;
    }
};
} // namespace

TEST(Stack, PoolMatchesTheFirstFreeBlockRule)
{
    // Start from a known pool: as many blocks as now, all free.
    ModelPool model;
    model.blocks.resize(static_cast<size_t>(getStackBlockCount()));
    std::mt19937 random(11);
    for (int step = 0; step < 50000; step++) {
        // Long runs of pushes and of pops leave holes in early blocks.
        bool popping = (step / 500) % 3 == 2;
        bool push = model.entries.empty() || (popping ? random() % 4 == 0 : random() % 4 != 0);
        if (push) {
            model.push();
            pushStack(makeRealNumber(step));
        } else {
            model.pop();
            freeNumber(popStack());
        }
        ASSERT_EQ(getStackBlockCount(), static_cast<int>(model.blocks.size())) << "at step " << step;
    }
}

#ifndef VEXA_ASAN
// Limits the address space to a little more than is in use and pushes until
// a pool block cannot be had. The Numbers are never looked at, so the Stack
// can hold nulls.
[[noreturn]] static void exhaustHeapWithPushes(void)
{
    long pages = 0;
    if (FILE *statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    for (;;)
        pushStack(nullptr);
}
#endif

// The turning functions move values, not nodes: the same records at the new
// levels, the pool untouched.
TEST(Stack, RollsTurnTheTopLevels)
{
    struct Row {
        int n;
        bool down;
        std::vector<int> top; // values from level 0 down, of 1 2 3 4 5 pushed in order
    };
    const Row rows[] = {
        {1, false, {5, 4, 3, 2, 1}}, {2, false, {4, 5, 3, 2, 1}}, {3, false, {3, 5, 4, 2, 1}},
        {5, false, {1, 5, 4, 3, 2}}, {1, true, {5, 4, 3, 2, 1}},  {2, true, {4, 5, 3, 2, 1}},
        {3, true, {4, 3, 5, 2, 1}},  {5, true, {4, 3, 2, 1, 5}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.n) + (row.down ? " down" : " up"));
        resetCalculator();
        std::vector<Number *> pushed;
        for (int v = 1; v <= 5; v++) {
            pushed.push_back(makeRealNumber(v));
            pushStack(pushed.back());
        }
        int blocks = getStackBlockCount();
        if (row.down)
            rollDownStack(row.n);
        else
            rollStack(row.n);
        for (int level = 0; level < 5; level++)
            EXPECT_EQ(peekStack(level), pushed[static_cast<size_t>(row.top[level] - 1)]) << level;
        EXPECT_EQ(getStackBlockCount(), blocks);
    }
    resetCalculator();
}

// A detached Stack leaves an empty one with a pool of its own, and comes back
// whole, the same records at the same levels.
TEST(Stack, DetachedListComesBackWhole)
{
    resetCalculator();
    std::vector<Number *> pushed;
    for (int v = 0; v < 1000; v++) {
        pushed.push_back(makeRealNumber(v));
        pushStack(pushed.back());
    }
    StackList *list = detachStack();
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_EQ(getStackListDepth(list), 1000);
    EXPECT_EQ(getStackBlockCount(), 1);
    pushStack(makeRealNumber(-1));
    freeNumber(popStack());
    attachStack(list);
    ASSERT_EQ(getStackDepth(), 1000);
    for (int level = 0; level < 1000; level++)
        ASSERT_EQ(peekStack(level), pushed[static_cast<size_t>(999 - level)]);
    // Its pool is the old one again: pushes and pops go on from the top.
    pushStack(makeRealNumber(1000));
    EXPECT_EQ(getStackDepth(), 1001);
    freeNumber(popStack());
    freeStackList(detachStack());
    EXPECT_EQ(getStackDepth(), 0);
    resetCalculator();
}

TEST(StackDeathTest, AttachingOverEntriesIsFatal)
{
    EXPECT_EXIT(
        {
            resetCalculator();
            pushStack(makeRealNumber(1));
            StackList *list = detachStack();
            pushStack(makeRealNumber(2));
            attachStack(list);
        },
        testing::ExitedWithCode(1), "attachStack: the Stack is not empty");
}

TEST(StackDeathTest, ExhaustedHeapEndsWithMalloc)
{
#ifdef VEXA_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(exhaustHeapWithPushes(), ::testing::ExitedWithCode(1), "Malloc: Cannot allocate memory\n");
#endif
}
