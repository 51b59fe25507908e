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
    StackBlock block; // first, so that a block's address is its record's
    int32_t index;    // position of the block in the chain, from 0
};
static_assert(sizeof(StackPoolEntry) == 128, "a pool record must fill its alignment exactly");

static StackNode *stackTop = nullptr;   // level 0, or null when empty
static int32_t stackDepth = 0;
static StackBlock *stackPool = nullptr; // the first block of the pool

// A node is always taken from the first block in chain order that has a free
// slot; firstFree is that block, and every block before it is full. Nodes are
// given back in the reverse order of taking (pop and clear work from the top),
// so the blocks in use are always a full prefix of the chain and at most one
// partly used block: when firstFree fills, the very next block has free slots,
// and taking and giving back a node cost O(1) however deep the Stack is.
static StackPoolEntry *firstFree = nullptr;
static int32_t blockCount = 0;

static StackPoolEntry *entryOfBlock(StackBlock *b)
{
    return reinterpret_cast<StackPoolEntry *>(b);
}

// A fresh block, linked after tail (null for the first block of the pool);
// its first handed-out node is its second node.
static StackBlock *newStackBlock(StackBlock *tail)
{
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
    entry->index = blockCount++;
    if (tail)
        tail->next = b;
    return b;
}

static StackPoolEntry *findStackPoolEntry(StackNode *p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<StackPoolEntry *>(address & ~static_cast<uintptr_t>(alignof(StackPoolEntry) - 1));
}

static StackNode *allocStackNode(void)
{
    StackBlock *b = &firstFree->block;
    StackNode *node = b->freeSlots[b->freeTop--];
    if (b->freeTop == -1) {
        // Keeps the last block of the chain with a free slot.
        if (!b->next)
            newStackBlock(b);
        // The first block with a free slot is now a later one; the last
        // block always has one, so the walk ends (after one step, see above).
        StackBlock *later = b->next;
        while (later->freeTop == -1)
            later = later->next;
        firstFree = entryOfBlock(later);
    }
    return node;
}

// The node's fields are left as they are.
static void freeStackNode(StackNode *p)
{
    StackPoolEntry *entry = findStackPoolEntry(p);
    StackBlock *b = &entry->block;
    b->freeSlots[++b->freeTop] = p;
    if (entry->index < firstFree->index)
        firstFree = entry;
}

int initStack(void)
{
    if (stackPool)
        return 1;
    stackTop = nullptr;
    stackPool = newStackBlock(nullptr);
    firstFree = entryOfBlock(stackPool);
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
