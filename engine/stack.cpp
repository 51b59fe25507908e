#include "engine/stack.h"

#include <cstdint>
#include <cstdlib>

#include "numbers/fatal.h"

// One entry of the Stack.
struct StackNode {
    StackNode *next;  // one level deeper (older); null at the bottom
    StackNode *prev;  // one level higher (newer); null for the top entry
    Number *number;   // the entry's value, owned by the Stack
};

// The unit of the node pool: two nodes and a small stack of their free slots.
struct StackBlock {
    int32_t freeTop;           // index in freeSlots of the last free slot; -1 when full
    StackNode *freeSlots[2];   // the block's free node slots
    StackBlock *next;          // the following block of the pool, or null
    StackNode nodes[2];        // the node storage
};

// A node's block must be found without walking the chain (that made n pushes
// cost n^2), so every block sits at the start of a 128-byte aligned record:
// masking a node's address gives its block, and the record carries the block's
// place in the chain.
struct alignas(128) StackPoolEntry {
    StackBlock block;
    int32_t index;   // position of the block in the chain, from 0
};
static_assert(sizeof(StackPoolEntry) == 128, "a pool record must fill its alignment exactly");

static StackNode *stackTop = nullptr;   // level 0, or null when empty
static int32_t stackDepth = 0;
static StackBlock *stackPool = nullptr; // the first block of the pool

// Every block by its chain index (the last one is the chain's tail), and a
// min-heap of the chain indexes of the blocks that have a free slot. A node is
// always taken from the first block in chain order that has one, so the heap's
// root is that block: taking and giving back a node cost O(log blocks).
static StackPoolEntry **poolEntries = nullptr;
static int32_t *freeHeap = nullptr;
static int32_t blockCount = 0;
static int32_t freeHeapSize = 0;
static int32_t poolCapacity = 0;

static void pushFreeHeap(int32_t index)
{
    int32_t i = freeHeapSize++;
    while (i > 0) {
        int32_t parent = (i - 1) / 2;
        if (freeHeap[parent] <= index)
            break;
        freeHeap[i] = freeHeap[parent];
        i = parent;
    }
    freeHeap[i] = index;
}

static void popFreeHeap(void)
{
    int32_t last = freeHeap[--freeHeapSize];
    int32_t i = 0;
    for (;;) {
        int32_t child = 2 * i + 1;
        if (child >= freeHeapSize)
            break;
        if (child + 1 < freeHeapSize && freeHeap[child + 1] < freeHeap[child])
            child++;
        if (last <= freeHeap[child])
            break;
        freeHeap[i] = freeHeap[child];
        i = child;
    }
    if (freeHeapSize > 0)
        freeHeap[i] = last;
}

// A fresh block, appended to the chain; its first handed-out node is its
// second node.
static StackBlock *newStackBlock(void)
{
    if (blockCount == poolCapacity) {
        int32_t capacity = poolCapacity ? 2 * poolCapacity : 64;
        poolEntries = static_cast<StackPoolEntry **>(
            checkedRealloc(poolEntries, sizeof *poolEntries * static_cast<size_t>(capacity), "Malloc"));
        freeHeap = static_cast<int32_t *>(
            checkedRealloc(freeHeap, sizeof *freeHeap * static_cast<size_t>(capacity), "Malloc"));
        poolCapacity = capacity;
    }
    auto *entry = static_cast<StackPoolEntry *>(aligned_alloc(alignof(StackPoolEntry), sizeof(StackPoolEntry)));
    if (!entry)
        fatalPerror("Malloc");
    StackBlock *b = &entry->block;
    b->freeTop = 1;
    b->freeSlots[0] = &b->nodes[0];
    b->freeSlots[1] = &b->nodes[1];
    b->next = nullptr;
    for (StackNode &node : b->nodes) {
        node.next = nullptr;
        node.prev = nullptr;
        node.number = nullptr;
    }
    entry->index = blockCount;
    if (blockCount > 0)
        poolEntries[blockCount - 1]->block.next = b;
    poolEntries[blockCount++] = entry;
    pushFreeHeap(entry->index);
    return b;
}

static StackPoolEntry *findStackPoolEntry(StackNode *p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<StackPoolEntry *>(address & ~static_cast<uintptr_t>(alignof(StackPoolEntry) - 1));
}

static StackNode *allocStackNode(void)
{
    // The last block always has a free slot, so the heap is never empty here.
    StackPoolEntry *entry = poolEntries[freeHeap[0]];
    StackBlock *b = &entry->block;
    StackNode *node = b->freeSlots[b->freeTop--];
    if (b->freeTop == -1) {
        popFreeHeap();
        if (!b->next)
            newStackBlock();
    }
    return node;
}

// The node's fields are left as they are.
static void freeStackNode(StackNode *p)
{
    StackPoolEntry *entry = findStackPoolEntry(p);
    StackBlock *b = &entry->block;
    if (b->freeTop == -1)
        pushFreeHeap(entry->index);
    b->freeSlots[++b->freeTop] = p;
}

int initStack(void)
{
    if (stackPool)
        return 1;
    stackTop = nullptr;
    stackPool = newStackBlock();
    return 1;
}

int getStackDepth(void)
{
    return stackDepth;
}

int pushStack(Number *n)
{
    if (!stackPool) // a push before start-up would find no pool
        initStack();
    StackNode *node = allocStackNode();
    node->number = n;
    node->next = stackTop;
    node->prev = nullptr;
    if (node->next)
        node->next->prev = node;
    stackTop = node;
    stackDepth++;
    return 1;
}

Number *popStack(void)
{
    StackNode *t = stackTop;
    if (!t)
        return nullptr;
    if (t->next) {
        t->next->prev = nullptr;
        stackTop = t->next;
    } else {
        stackTop = nullptr;
    }
    Number *n = t->number;
    freeStackNode(t);
    stackDepth--;
    return n;
}

Number *peekStack(int level)
{
    if (level < 0 || level >= stackDepth)
        return nullptr;
    StackNode *node = stackTop;
    while (level-- > 0)
        node = node->next;
    return node->number;
}

void clearStack(void)
{
    StackNode *node = stackTop;
    while (node) {
        StackNode *next = node->next;
        freeNumber(node->number);
        freeStackNode(node);
        node = next;
    }
    stackTop = nullptr;
    stackDepth = 0;
}

int getStackBlockCount(void)
{
    return blockCount;
}
