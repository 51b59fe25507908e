// The one Stack and its node pool: the slabs, the blocks of two nodes, the levels.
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
// The free slots are kept as indexes into nodes, and the chain of blocks is
// the order in which they were made (see StackSlab), so that a block costs
// 28 bytes per entry and a million entries stay small.
struct StackBlock {
    StackNode nodes[2];   // the node storage
    int8_t freeTop;       // index in freeSlots of the last free slot; -1 when full
    uint8_t freeSlots[2]; // the block's free node slots, as indexes into nodes
};
static_assert(sizeof(StackBlock) == 56, "a block is its two nodes and three bytes, padded");

// Blocks are made one at a time, but taken from slabs of many, so that a block
// carries no heap header. A slab is aligned to its size: masking a node's
// address gives its slab, and the offset within it gives its block, without
// walking the chain (that made n pushes cost n^2). The chain is the blocks of
// the first slab in the order they were made, then those of the next slab.
constexpr size_t SLAB_BYTES = 64 * 1024;
struct StackSlab {
    StackSlab *next;    // the following slab, or null
    int32_t firstIndex; // position in the chain of this slab's first block
    int32_t made;       // blocks made from this slab so far
};
constexpr int32_t BLOCKS_PER_SLAB =
    static_cast<int32_t>((SLAB_BYTES - sizeof(StackSlab)) / sizeof(StackBlock));
static_assert(sizeof(StackSlab) % alignof(StackBlock) == 0, "blocks follow the slab's header");

static StackNode *stackTop = nullptr;   // level 0, or null when empty
static int32_t stackDepth = 0;
// The entries that are words, so that the mode line can tell whether a word is
// on the Stack at every frame without walking it (words inside a matrix are
// not counted: finding them would walk the matrix at each push and pop).
static int32_t stackWords = 0;
static StackBlock *stackPool = nullptr; // the first block of the pool

static StackSlab *lastSlab = nullptr;   // the slab that new blocks come from
static int32_t blockCount = 0;

// A node is always taken from the first block in chain order that has a free
// slot; firstFree is that block, and every block before it is full. Nodes are
// given back in the reverse order of taking (pop and clear work from the top),
// so the blocks in use are always a full prefix of the chain and at most one
// partly used block: when firstFree fills, the very next block has free slots,
// and taking and giving back a node cost O(1) however deep the Stack is.
static StackBlock *firstFree = nullptr;

// The node of the last level peeked below the top, so that peeking near it (a
// display scrolled deep, the stack browser's highlight moving) walks from
// there and not from the top. Pushes and pops shift its level; anything that
// replaces the whole list forgets it. Rolls move values, never nodes.
static StackNode *markNode = nullptr;
static int32_t markLevel = 0;

static StackBlock *slabBlocks(StackSlab *slab)
{
    return reinterpret_cast<StackBlock *>(slab + 1);
}

static StackSlab *slabOf(const void *p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<StackSlab *>(address & ~static_cast<uintptr_t>(SLAB_BYTES - 1));
}

// Whether a comes before b in the chain.
static bool isEarlierBlock(StackBlock *a, StackBlock *b)
{
    StackSlab *slabA = slabOf(a), *slabB = slabOf(b);
    return slabA == slabB ? a < b : slabA->firstIndex < slabB->firstIndex;
}

// The following block of the chain, or null after the last one.
static StackBlock *nextBlock(StackBlock *b)
{
    StackSlab *slab = slabOf(b);
    if (b + 1 < slabBlocks(slab) + slab->made)
        return b + 1;
    return slab->next ? slabBlocks(slab->next) : nullptr;
}

static StackSlab *newStackSlab(void)
{
    auto *slab = static_cast<StackSlab *>(aligned_alloc(SLAB_BYTES, SLAB_BYTES));
    if (!slab)
        fatalPerror("Malloc");
    slab->next = nullptr;
    slab->firstIndex = blockCount;
    slab->made = 0;
    if (lastSlab)
        lastSlab->next = slab;
    lastSlab = slab;
    return slab;
}

// A fresh block at the end of the chain; its first handed-out node is its
// second node.
static StackBlock *newStackBlock(void)
{
    StackSlab *slab = lastSlab && lastSlab->made < BLOCKS_PER_SLAB ? lastSlab : newStackSlab();
    StackBlock *b = &slabBlocks(slab)[slab->made++];
    b->freeTop = 1;
    b->freeSlots[0] = 0;
    b->freeSlots[1] = 1;
    for (StackNode &node : b->nodes) {
        node.next = nullptr;
        node.prev = nullptr;
        node.number = nullptr;
    }
    blockCount++;
    return b;
}

static bool holdsNode(const StackBlock *b, const StackNode *p)
{
    return p == &b->nodes[0] || p == &b->nodes[1];
}

// Nodes come back in the reverse order of taking, so p lies in firstFree or
// in the block just before it; any other node is found through its slab.
static StackBlock *findStackBlock(StackNode *p)
{
    StackBlock *b = firstFree;
    if (holdsNode(b, p))
        return b;
    if (b != slabBlocks(slabOf(b)) && holdsNode(b - 1, p))
        return b - 1;
    StackSlab *slab = slabOf(p);
    size_t offset = static_cast<size_t>(reinterpret_cast<char *>(p) -
                                        reinterpret_cast<char *>(slabBlocks(slab)));
    return &slabBlocks(slab)[offset / sizeof(StackBlock)];
}

static StackNode *allocStackNode(void)
{
    StackBlock *b = firstFree;
    StackNode *node = &b->nodes[b->freeSlots[b->freeTop--]];
    if (b->freeTop == -1) {
        StackBlock *later = nextBlock(b);
        // Keeps the last block of the chain with a free slot.
        if (!later)
            later = newStackBlock();
        // The first block with a free slot is now a later one; the last
        // block always has one, so the walk ends (after one step, see above).
        while (later->freeTop == -1)
            later = nextBlock(later);
        firstFree = later;
    }
    return node;
}

// The node's fields are left as they are.
static void freeStackNode(StackNode *p)
{
    StackBlock *b = findStackBlock(p);
    b->freeSlots[++b->freeTop] = static_cast<uint8_t>(p - b->nodes);
    if (isEarlierBlock(b, firstFree))
        firstFree = b;
}

static int isWordEntry(const Number *n)
{
    return n && n->kind == WORD;
}

int initStack(void)
{
    if (stackPool)
        return 1;
    stackTop = nullptr;
    stackPool = newStackBlock();
    firstFree = stackPool;
    return 1;
}

int getStackDepth(void)
{
    return stackDepth;
}

int getStackWordCount(void)
{
    return stackWords;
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
    markLevel += markNode != nullptr;
    stackWords += isWordEntry(n);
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
    if (markNode == t)
        markNode = nullptr;
    else if (markNode)
        markLevel--;
    Number *n = t->number;
    freeStackNode(t);
    stackDepth--;
    stackWords -= isWordEntry(n);
    return n;
}

Number *peekStack(int level)
{
    if (level < 0 || level >= stackDepth)
        return nullptr;
    StackNode *node = stackTop;
    int32_t at = 0;
    if (markNode && std::abs(level - markLevel) < level) {
        node = markNode;
        at = markLevel;
    }
    for (; at < level; at++)
        node = node->next;
    for (; at > level; at--)
        node = node->prev;
    if (level > 0) {
        markNode = node;
        markLevel = level;
    }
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
    stackWords = 0;
    markNode = nullptr;
}

void rollStack(int n)
{
    if (n < 1 || n > stackDepth)
        fatalError(stderr, "rollStack: no such level\n");
    StackNode *node = stackTop;
    Number *carried = node->number;
    for (int i = 1; i < n; i++) {
        node = node->next;
        Number *held = node->number;
        node->number = carried;
        carried = held;
    }
    stackTop->number = carried;
}

void rollDownStack(int n)
{
    if (n < 1 || n > stackDepth)
        fatalError(stderr, "rollDownStack: no such level\n");
    StackNode *node = stackTop;
    Number *top = node->number;
    for (int i = 1; i < n; i++) {
        node->number = node->next->number;
        node = node->next;
    }
    node->number = top;
}

// The first element stored is the last position, which sizes the array at
// once; the matrix itself goes into the Number, so that wrapping a value costs
// the same however deeply it is nested.
Number *wrapStackMatrix(int rows, int cols)
{
    if (rows < 1 || cols < 1 || static_cast<int64_t>(rows) * cols > stackDepth)
        fatalError(stderr, "wrapStackMatrix: too few entries\n");
    Matrix *m = newMatrix();
    for (int row = rows - 1; row >= 0; row--)
        for (int col = cols - 1; col >= 0; col--)
            wrapMatrixElement(m, popStack(), row, col);
    return wrapNumberMatrix(m);
}

void unwrapStackMatrix(Number *n)
{
    Matrix *m = getNumberMatrix(n);
    int64_t size = static_cast<int64_t>(m->rows) * m->cols;
    for (int64_t i = 0; i < size; i++) {
        if (!m->elements[i])
            fatalError(stderr, "matrixCmd(NULL)\n");
        pushStack(m->elements[i]);
        m->elements[i] = nullptr; // now the Stack's; freeing the matrix passes over it
    }
    freeNumber(n);
}

// Everything the Stack's functions keep, as one record: a detached Stack is
// this record on the heap.
struct StackList {
    StackNode *top;
    int32_t depth;
    int32_t words;
    StackBlock *pool;
    StackSlab *lastSlab;
    int32_t blockCount;
    StackBlock *firstFree;
};

static StackList saveStackState(void)
{
    return {stackTop, stackDepth, stackWords, stackPool, lastSlab, blockCount, firstFree};
}

static void restoreStackState(const StackList &state)
{
    stackTop = state.top;
    stackDepth = state.depth;
    markNode = nullptr;
    stackWords = state.words;
    stackPool = state.pool;
    lastSlab = state.lastSlab;
    blockCount = state.blockCount;
    firstFree = state.firstFree;
}

// The slabs of a pool are chained from the first block's slab.
static void freeStackPool(StackBlock *pool)
{
    StackSlab *slab = pool ? slabOf(pool) : nullptr;
    while (slab) {
        StackSlab *next = slab->next;
        free(slab);
        slab = next;
    }
}

StackList *detachStack(void)
{
    if (!stackPool)
        initStack();
    auto *list = static_cast<StackList *>(checkedMalloc(sizeof(StackList), "Malloc"));
    *list = saveStackState();
    restoreStackState({nullptr, 0, 0, nullptr, nullptr, 0, nullptr});
    initStack();
    return list;
}

void attachStack(StackList *list)
{
    if (stackDepth != 0)
        fatalError(stderr, "attachStack: the Stack is not empty\n");
    freeStackPool(stackPool);
    restoreStackState(*list);
    free(list);
}

int getStackListDepth(const StackList *list)
{
    return list->depth;
}

void freeStackList(StackList *list)
{
    for (StackNode *node = list->top; node; node = node->next)
        freeNumber(node->number);
    freeStackPool(list->pool);
    free(list);
}

int getStackBlockCount(void)
{
    return blockCount;
}
