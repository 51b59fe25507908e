// Number and Matrix records: making, copying and freeing them, and their text forms.
#include "numbers/number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers/cmplx.h"
#include "numbers/fatal.h"
#include "numbers/real.h"
#include "numbers/realformat.h"
#include "numbers/recordcache.h"
#include "numbers/stopcheck.h"
#include "numbers/wordformat.h"

static RecordCache numberRecords;

Number *newNumber(void)
{
    Number *n = static_cast<Number *>(newCachedRecord(&numberRecords, sizeof(Number)));
    n->kind = 0;
    n->value = nullptr;
    return n;
}

void freeNumber(Number *n)
{
    if (!n)
        return;
    switch (n->kind) {
    case REAL:
        freeReal(getNumberReal(n));
        break;
    case COMPLEX:
        freeCmplx(getNumberCmplx(n));
        break;
    case MATRIX:
        freeMatrix(getNumberMatrix(n));
        break;
    case WORD:
        freeWord(getNumberWord(n));
        break;
    default:
        fatalError(stderr, "Error: Unknown number type\n");
    }
    freeCachedRecord(&numberRecords, n);
}

Number *setNumberReal(Number *n, const Real *r)
{
    n->kind = REAL;
    n->value = setRealReal(newReal(), r);
    return n;
}

Number *setNumberDouble(Number *n, double d)
{
    n->kind = REAL;
    n->value = setRealDouble(newReal(), d);
    return n;
}

Number *setNumberCmplx(Number *n, const Cmplx *c)
{
    n->kind = COMPLEX;
    n->value = setCmplxCmplx(newCmplx(), c);
    return n;
}

Number *setNumberMatrix(Number *n, const Matrix *m)
{
    n->kind = MATRIX;
    n->value = setMatrixMatrix(newMatrix(), m);
    return n;
}

Number *setNumberWord(Number *n, const Word *w)
{
    n->kind = WORD;
    n->value = newWord(w->bits);
    return n;
}

Number *setNumberNumber(Number *n, const Number *src)
{
    switch (src->kind) {
    case REAL:
        return setNumberReal(n, getNumberReal(src));
    case COMPLEX:
        return setNumberCmplx(n, getNumberCmplx(src));
    case MATRIX:
        return setNumberMatrix(n, getNumberMatrix(src));
    case WORD:
        return setNumberWord(n, getNumberWord(src));
    default:
        fatalError(stderr, "Error: Unknown number type\n");
    }
}

void checkNumber(const Number *n, const char *message)
{
    if (!n)
        fatalError(stderr, message);
}

void checkMatrix(const Matrix *m, const char *message)
{
    if (!m)
        fatalError(stderr, message);
}

// The long and the short form differ for complex numbers and matrices only.
// Both share one message: they are one operation to the user.
static char *printNumberForm(const Number *n, bool shortForm)
{
    checkNumber(n, "printNumber(NULL)\n");
    switch (n->kind) {
    case REAL:
        return printReal(getNumberReal(n));
    case COMPLEX:
        return shortForm ? printShortCmplx(getNumberCmplx(n)) : printCmplx(getNumberCmplx(n));
    case MATRIX:
        return shortForm ? printShortMatrix(getNumberMatrix(n)) : printMatrix(getNumberMatrix(n));
    case WORD:
        return shortForm ? printShortWord(getNumberWord(n)) : printWord(getNumberWord(n));
    default:
        fatalError(stderr, "Error: printNumber(): Unknown number type\n");
    }
}

char *printNumber(const Number *n)
{
    return printNumberForm(n, false);
}

char *printShortNumber(const Number *n)
{
    return printNumberForm(n, true);
}

static char *printMatrixPart(const Matrix *m, int maxLines, size_t lineRoom, int *lineCount);

// Cuts text in place to its first maxLines lines, each at most lineRoom bytes.
static char *cutLines(char *text, int maxLines, size_t lineRoom, int *lineCount)
{
    char *out = text;
    int lines = 0;
    for (const char *line = text;; lines++) {
        const char *end = strchr(line, '\n');
        size_t length = end ? static_cast<size_t>(end - line) : strlen(line);
        if (lines < maxLines) {
            if (lines > 0)
                *out++ = '\n';
            size_t kept = length < lineRoom ? length : lineRoom;
            memmove(out, line, kept);
            out += kept;
        }
        if (!end)
            break;
        line = end + 1;
    }
    *out = '\0';
    *lineCount = lines + 1;
    return text;
}

char *printNumberPart(const Number *n, bool shortForm, int maxLines, size_t width, int *lineCount)
{
    checkNumber(n, "printNumber(NULL)\n");
    // A line cut to width + 1 shows the caller that it was longer.
    size_t lineRoom = width < SIZE_MAX ? width + 1 : width;
    // Only a matrix's long form grows with the value; the other texts are
    // small enough to make whole and cut.
    if (n->kind == MATRIX && !shortForm)
        return printMatrixPart(getNumberMatrix(n), maxLines, lineRoom, lineCount);
    return cutLines(printNumberForm(n, shortForm), maxLines, lineRoom, lineCount);
}

Matrix *newMatrix(void)
{
    Matrix *m = static_cast<Matrix *>(checkedMalloc(sizeof(Matrix), "Malloc"));
    m->rows = 0;
    m->cols = 0;
    m->elements = nullptr;
    return m;
}

// An element array of rows x cols empty slots.
static Number **newEmptySlots(int rows, int cols)
{
    size_t count = countSlots(rows, cols);
    Number **slots = static_cast<Number **>(checkedMalloc(count * sizeof(Number *), "Malloc"));
    for (size_t i = 0; i < count; i++)
        slots[i] = nullptr;
    return slots;
}

Matrix *newShapedMatrix(int rows, int cols)
{
    Matrix *m = newMatrix();
    m->elements = newEmptySlots(rows, cols);
    m->rows = rows;
    m->cols = cols;
    return m;
}

// Nested matrices are walked with a list of the matrices still to visit instead
// of the call stack, so that a nest of any depth (a 1 x 1 matrix of a 1 x 1
// matrix of ...) needs no more stack than one level. The list starts in the
// caller's frame and moves to the heap only when a walk needs more.
constexpr size_t LOCAL_WALK = 16;

struct WalkItem {
    Matrix *dst;       // the matrix to free, or the fresh copy to fill
    const Matrix *src; // the matrix to copy from; null when freeing
};

struct WalkList {
    WalkItem *items;
    size_t count;
    size_t size;
    WalkItem local[LOCAL_WALK];
};

static void startWalk(WalkList *list)
{
    list->items = list->local;
    list->count = 0;
    list->size = LOCAL_WALK;
}

static void pushWalk(WalkList *list, Matrix *dst, const Matrix *src)
{
    if (list->count == list->size) {
        size_t size = list->size * 2;
        WalkItem *items;
        if (list->items == list->local) {
            items = static_cast<WalkItem *>(checkedMalloc(size * sizeof(WalkItem), "Malloc"));
            memcpy(items, list->local, sizeof list->local);
        } else {
            items = static_cast<WalkItem *>(checkedRealloc(list->items, size * sizeof(WalkItem), "Malloc"));
        }
        list->items = items;
        list->size = size;
    }
    list->items[list->count++] = {dst, src};
}

static void endWalk(WalkList *list)
{
    if (list->items != list->local)
        free(list->items);
}

void freeMatrix(Matrix *m)
{
    if (!m)
        return;
    WalkList pending;
    startWalk(&pending);
    pushWalk(&pending, m, nullptr);
    while (pending.count > 0) {
        Matrix *next = pending.items[--pending.count].dst;
        if (next->elements) {
            size_t count = static_cast<size_t>(next->rows) * static_cast<size_t>(next->cols);
            for (size_t i = 0; i < count; i++) {
                Number *element = next->elements[i];
                if (element && element->kind == MATRIX) {
                    // Its matrix waits in the list; only the Number goes now.
                    pushWalk(&pending, getNumberMatrix(element), nullptr);
                    free(element);
                } else {
                    freeNumber(element); // a scalar, or null
                }
            }
            free(next->elements);
        }
        free(next);
    }
    endWalk(&pending);
}

// The matrices waiting for freeLaterMatrices; few, since only a failed
// command leaves any.
static Matrix **laterMatrices = nullptr;
static size_t laterCount = 0;
static size_t laterSize = 0;

void freeMatrixLater(Matrix *m)
{
    if (!m)
        return;
    if (laterCount == laterSize) {
        laterSize = laterSize ? laterSize * 2 : 4;
        laterMatrices = static_cast<Matrix **>(
            checkedRealloc(laterMatrices, laterSize * sizeof(Matrix *), "Malloc"));
    }
    laterMatrices[laterCount++] = m;
}

void freeLaterMatrices(void)
{
    while (laterCount > 0)
        freeMatrix(laterMatrices[--laterCount]);
}

Number *wrapNumberReal(Real *r)
{
    Number *n = newNumber();
    n->kind = REAL;
    n->value = r;
    return n;
}

Number *wrapNumberCmplx(Cmplx *c)
{
    Number *n = newNumber();
    n->kind = COMPLEX;
    n->value = c;
    return n;
}

Number *wrapNumberWord(Word *w)
{
    Number *n = newNumber();
    n->kind = WORD;
    n->value = w;
    return n;
}

Number *newWordNumber(uint64_t bits)
{
    return wrapNumberWord(newWord(bits));
}

Number *wrapNumberMatrix(Matrix *m)
{
    Number *n = newNumber();
    n->kind = MATRIX;
    n->value = m;
    return n;
}

void setMatrixElement(Matrix *m, const Number *n, int row, int col)
{
    wrapMatrixElement(m, setNumberNumber(newNumber(), n), row, col);
}

void wrapMatrixElement(Matrix *m, Number *n, int row, int col)
{
    int rows = m->rows > row + 1 ? m->rows : row + 1;
    int cols = m->cols > col + 1 ? m->cols : col + 1;

    if (!m->elements) {
        m->elements = newEmptySlots(rows, cols);
        m->rows = rows;
        m->cols = cols;
    } else if (rows > m->rows || cols > m->cols) {
        // The array grows at its end and the old slots keep their linear
        // indexes, so an element keeps its row and column only while the
        // column count stays. That suffices: the "matrix" command stores the
        // last position first, so its array is made at full size at once.
        size_t oldCount = countSlots(m->rows, m->cols);
        size_t count = countSlots(rows, cols);
        m->elements = static_cast<Number **>(
            checkedRealloc(m->elements, count * sizeof(Number *), "realloc"));
        for (size_t i = oldCount; i < count; i++)
            m->elements[i] = nullptr;
        m->rows = rows;
        m->cols = cols;
    }

    Number **slot = &m->elements[static_cast<size_t>(row) * static_cast<size_t>(m->cols) +
                                 static_cast<size_t>(col)];
    freeNumber(*slot);
    *slot = n;
}

// A matrix element is copied at once as an empty matrix in its Number, and
// filled when the walk comes to it. A stoppable walk asks mustStop for every
// element and, told to stop, leaves the slots not yet copied null and the
// matrices not yet reached empty (so that freeMatrix frees the part made)
// and returns 0.
static int copyMatrixWalk(Matrix *dst, const Matrix *src, bool stoppable)
{
    WalkList pending;
    startWalk(&pending);
    pushWalk(&pending, dst, src);
    int complete = 1;
    while (pending.count > 0 && complete) {
        WalkItem item = pending.items[--pending.count];
        size_t count = countSlots(item.src->rows, item.src->cols);
        Number **elements = static_cast<Number **>(checkedMalloc(count * sizeof(Number *), "Malloc"));
        item.dst->elements = elements;
        item.dst->rows = item.src->rows;
        item.dst->cols = item.src->cols;
        for (size_t i = 0; i < count; i++) {
            const Number *element = item.src->elements ? item.src->elements[i] : nullptr;
            if (stoppable && complete && mustStop())
                complete = 0;
            if (!element || !complete) {
                elements[i] = nullptr;
            } else if (element->kind == MATRIX) {
                elements[i] = wrapNumberMatrix(newMatrix());
                pushWalk(&pending, getNumberMatrix(elements[i]), getNumberMatrix(element));
            } else {
                elements[i] = setNumberNumber(newNumber(), element);
            }
        }
    }
    endWalk(&pending);
    return complete;
}

Matrix *setMatrixMatrix(Matrix *dst, const Matrix *src)
{
    checkMatrix(dst, "setMatrixMatrix(NULL)\n");
    checkMatrix(src, "setMatrixMatrix(NULL)\n");
    copyMatrixWalk(dst, src, false);
    return dst;
}

Number *copyNumberUnlessStopped(const Number *src)
{
    checkNumber(src, "copyNumberUnlessStopped(NULL)\n");
    if (src->kind != MATRIX)
        return setNumberNumber(newNumber(), src);
    Matrix *copy = copyMatrixUnlessStopped(getNumberMatrix(src));
    return copy ? wrapNumberMatrix(copy) : nullptr;
}

Matrix *copyMatrixUnlessStopped(const Matrix *src)
{
    checkMatrix(src, "copyMatrixUnlessStopped(NULL)\n");
    Matrix *copy = newMatrix();
    if (!copyMatrixWalk(copy, src, true)) {
        freeMatrixLater(copy);
        return nullptr;
    }
    return copy;
}

// A growing text buffer: element texts have no fixed bound.
struct TextBuffer {
    char *text;
    size_t length;
    size_t size;
};

static void appendText(TextBuffer *b, const char *s, size_t n)
{
    if (b->length + n + 1 > b->size) {
        size_t size = b->size ? b->size : 64;
        while (b->length + n + 1 > size)
            size *= 2;
        b->text = static_cast<char *>(checkedRealloc(b->text, size, "Malloc"));
        b->size = size;
    }
    memcpy(b->text + b->length, s, n);
    b->length += n;
    b->text[b->length] = '\0';
}

// Appends s (n bytes) to the line that began at lineStart, keeping at most
// lineRoom bytes of the line.
static void appendLineText(TextBuffer *b, size_t lineStart, size_t lineRoom, const char *s,
                           size_t n)
{
    size_t used = b->length - lineStart;
    if (used < lineRoom)
        appendText(b, s, n < lineRoom - used ? n : lineRoom - used);
}

// The long form "[ a b  \nc d ]" (elements in their short form), of its
// first maxLines lines only, each of at most lineRoom bytes: an element is
// printed only while its line has room.
static char *printMatrixPart(const Matrix *m, int maxLines, size_t lineRoom, int *lineCount)
{
    TextBuffer b = {nullptr, 0, 0};
    appendText(&b, "", 0);
    *lineCount = 1;
    if (!m->elements)
        return b.text;
    if (m->rows > 1)
        *lineCount = m->rows;
    int shown = *lineCount < maxLines ? *lineCount : maxLines;
    for (int i = 0; i < shown; i++) {
        if (i > 0)
            appendText(&b, "\n", 1);
        size_t lineStart = b.length;
        if (i == 0)
            appendLineText(&b, lineStart, lineRoom, "[ ", 2);
        for (int j = 0; j < m->cols && i < m->rows && b.length - lineStart < lineRoom; j++) {
            char *element = printShortNumber(m->elements[countSlots(i, m->cols) + static_cast<size_t>(j)]);
            appendLineText(&b, lineStart, lineRoom, element, strlen(element));
            appendLineText(&b, lineStart, lineRoom, " ", 1);
            free(element);
        }
        appendLineText(&b, lineStart, lineRoom, i < m->rows - 1 ? " " : "]", 1);
    }
    return b.text;
}

char *printMatrix(const Matrix *m)
{
    int lineCount;
    return printMatrixPart(m, INT32_MAX, SIZE_MAX, &lineCount);
}

char *printShortMatrix(const Matrix *m)
{
    // Two 32-bit numbers and the frame fit well within 64 characters.
    char *text = static_cast<char *>(checkedMalloc(64, "Malloc"));
    snprintf(text, 64, "[%d x %d Matrix]", m->rows, m->cols);
    return text;
}
