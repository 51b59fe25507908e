// The saved session's text: written from the Stack, the modes and the variables, and read back.
#include "engine/statetext.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/entry.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/catalogue.h"
#include "engine/stack.h"
#include "engine/variables.h"
#include "numbers/fatal.h"
#include "numbers/stopcheck.h"
#include "numbers/wordnumber.h"

namespace {

const char HEADER_WORD[] = "vexa-stack";

// The modes line's keys and the words of each value.
// ORDER MODE: the values of numbers/calcstate.h and engine/lcdgrid.h.
struct ModeWord {
    const char *word;
    int mode;
};
struct ModeKey {
    const char *key;
    const ModeWord *words; // ends with a null word
    int (*get)(void);
    void (*set)(int);      // null for the format, set with its digits
};

const ModeWord baseWords[] = {
    {"bin", BINARY}, {"oct", OCTAL}, {"dec", DECIMAL}, {"hex", HEXADECIMAL}, {nullptr, 0}};
const ModeWord angleWords[] = {{"deg", DEGREES}, {"rad", RADIANS}, {nullptr, 0}};
const ModeWord coordsWords[] = {{"rect", RECTANGULAR}, {"polar", POLAR}, {nullptr, 0}};
const ModeWord lcdWords[] = {{"long", LONG_LCD}, {"short", SHORT_LCD}, {nullptr, 0}};
// Every format but std carries its digit count after a colon: "fix:2".
const ModeWord formatWords[] = {{"std", STANDARD}, {"fix", FIXED}, {"sci", SCIENTIFIC},
                                {"eng", ENGINEERING}, {nullptr, 0}};

const ModeKey modeKeys[] = {
    {"base", baseWords, getBaseMode, setBaseMode},
    {"angle", angleWords, getRadixMode, setRadixMode},
    {"coords", coordsWords, getPolarMode, setPolarMode},
    {"lcd", lcdWords, getDisplayMode, setShortLCD},
    {"format", formatWords, getFormatMode, nullptr},
};
constexpr size_t MODE_KEY_COUNT = sizeof modeKeys / sizeof modeKeys[0];

// The modes as read: one value a key, and the format's digit count.
struct SavedModes {
    int mode[MODE_KEY_COUNT];
    int formatDigits;
    int wordSize;
    int wordUnsigned;
};

// The word mode's key and its two words, each with the size after a colon:
// "word=twos:64", "word=unsigned:16". Files before version 3 have none.
const char WORD_KEY[] = "word";
const char *const wordSignWords[] = {"twos", "unsigned"};

// ---- Writing ----------------------------------------------------------------

struct TextBuffer {
    char *data;
    size_t length;
    size_t capacity;
};

void reserveText(TextBuffer *b, size_t more)
{
    if (b->length + more + 1 <= b->capacity)
        return;
    size_t capacity = b->capacity ? b->capacity : 4096;
    while (capacity < b->length + more + 1)
        capacity *= 2;
    b->data = static_cast<char *>(checkedRealloc(b->data, capacity, "Malloc"));
    b->capacity = capacity;
}

void appendText(TextBuffer *b, const char *text)
{
    size_t n = strlen(text);
    reserveText(b, n);
    memcpy(b->data + b->length, text, n + 1);
    b->length += n;
}

// "%a" gives every bit of a double, the sign of zero included; the two other
// kinds carry no value.
void appendReal(TextBuffer *b, const Real *r)
{
    if (r->type == REAL_NAN) {
        appendText(b, "nan");
        return;
    }
    if (r->type == REAL_INFINITY) {
        appendText(b, "inf");
        return;
    }
    reserveText(b, 32);
    int n = snprintf(b->data + b->length, 32, "%a", r->value);
    b->length += static_cast<size_t>(n);
}

void appendModes(TextBuffer *b)
{
    appendText(b, "modes");
    for (const ModeKey &key : modeKeys) {
        int mode = key.get();
        for (const ModeWord *w = key.words; w->word; w++) {
            if (w->mode != mode)
                continue;
            appendText(b, " ");
            appendText(b, key.key);
            appendText(b, "=");
            appendText(b, w->word);
            if (!key.set && mode != STANDARD) {
                char digits[16];
                snprintf(digits, sizeof digits, ":%d", getFormatDigits());
                appendText(b, digits);
            }
        }
    }
    char word[48];
    snprintf(word, sizeof word, " %s=%s:%d", WORD_KEY, wordSignWords[isWordUnsigned()], getWordSize());
    appendText(b, word);
    appendText(b, "\n");
}

// A matrix being written: the next element to write.
struct WriteFrame {
    const Matrix *m;
    size_t next;
};

// One value and, for a matrix, every element after it, walked with a stack
// of frames of its own so that no nesting exhausts the call stack.
void appendNumber(TextBuffer *b, const Number *n, WriteFrame **frames, size_t *capacity)
{
    size_t depth = 0;
    while (n) {
        switch (n->kind) {
        case REAL:
            appendReal(b, getNumberReal(n));
            break;
        case WORD: {
            char line[32];
            snprintf(line, sizeof line, "w 0x%" PRIx64, wordBitsOf(n));
            appendText(b, line);
            break;
        }
        case COMPLEX:
            appendText(b, "c ");
            appendReal(b, getNumberCmplx(n)->re);
            appendText(b, " ");
            appendReal(b, getNumberCmplx(n)->im);
            break;
        case MATRIX: {
            const Matrix *m = getNumberMatrix(n);
            char line[48];
            snprintf(line, sizeof line, "m %" PRId32 " %" PRId32, m->rows, m->cols);
            appendText(b, line);
            if (depth == *capacity) {
                *capacity = *capacity ? *capacity * 2 : 16;
                *frames = static_cast<WriteFrame *>(
                    checkedRealloc(*frames, *capacity * sizeof(WriteFrame), "Malloc"));
            }
            (*frames)[depth++] = WriteFrame{m, 0};
            break;
        }
        default:
            fatalError(stderr, "Error: Unknown number type\n");
        }
        appendText(b, "\n");
        n = nullptr;
        while (depth > 0 && !n) {
            WriteFrame *top = &(*frames)[depth - 1];
            if (top->next < countSlots(top->m->rows, top->m->cols)) {
                n = top->m->elements[top->next++];
                if (!n)
                    fatalError(stderr, "writeStateText(NULL)\n");
            } else {
                depth--;
            }
        }
    }
}

// ---- Reading ----------------------------------------------------------------

struct Reader {
    const char *next; // the start of the next line
    const char *end;
    int line;         // the number of the line last taken
    int version;      // the file's, once its header is read
    char *problem;
    size_t problemSize;
};

void reportProblem(Reader *r, const char *format, ...) __attribute__((format(printf, 2, 3)));
void reportProblem(Reader *r, const char *format, ...)
{
    int n = snprintf(r->problem, r->problemSize, "line %d: ", r->line);
    if (n < 0 || static_cast<size_t>(n) >= r->problemSize)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(r->problem + n, r->problemSize - static_cast<size_t>(n), format, args);
    va_end(args);
}

constexpr int MAX_WORDS = 16;
struct Line {
    int count; // words found, at most MAX_WORDS + 1 (more are not told apart)
    const char *words[MAX_WORDS];
    size_t lengths[MAX_WORDS];
};

// Takes the next line and splits it at blanks; 0 (reported) when the text
// ends without a newline, as a cut file does.
int takeLine(Reader *r, Line *line)
{
    r->line++;
    const char *start = r->next;
    const char *newline =
        static_cast<const char *>(memchr(start, '\n', static_cast<size_t>(r->end - start)));
    if (!newline) {
        if (start == r->end)
            reportProblem(r, "the file ends early (no \"end\" line)");
        else
            reportProblem(r, "the file ends in the middle of a line");
        return 0;
    }
    r->next = newline + 1;
    line->count = 0;
    const char *p = start;
    while (p < newline) {
        while (p < newline && (*p == ' ' || *p == '\t' || *p == '\r'))
            p++;
        if (p == newline)
            break;
        const char *word = p;
        while (p < newline && *p != ' ' && *p != '\t' && *p != '\r')
            p++;
        if (line->count < MAX_WORDS) {
            line->words[line->count] = word;
            line->lengths[line->count] = static_cast<size_t>(p - word);
        }
        if (line->count <= MAX_WORDS)
            line->count++;
    }
    return 1;
}

bool isWord(const Line &line, int i, const char *word)
{
    return i < line.count && line.lengths[i] == strlen(word) &&
           memcmp(line.words[i], word, line.lengths[i]) == 0;
}

// A word as a short text for a message.
const char *quoteWord(const Line &line, int i, char *buffer, size_t size)
{
    size_t n = line.lengths[i] < size - 1 ? line.lengths[i] : size - 1;
    memcpy(buffer, line.words[i], n);
    buffer[n] = '\0';
    for (char *c = buffer; *c; c++)
        if (static_cast<unsigned char>(*c) < ' ' || static_cast<unsigned char>(*c) > '~')
            *c = '?';
    return buffer;
}

// A matrix's row or column count: decimal digits only, at least 1.
int32_t readCount(const Line &line, int i)
{
    int64_t value = 0;
    for (size_t k = 0; k < line.lengths[i]; k++) {
        char c = line.words[i][k];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(value);
}

int readHeader(Reader *r)
{
    Line line;
    if (!takeLine(r, &line))
        return 0;
    if (line.count != 2 || !isWord(line, 0, HEADER_WORD)) {
        reportProblem(r, "not a vexa stack file (it must begin \"%s %d\")", HEADER_WORD,
                      STATE_VERSION);
        return 0;
    }
    // Every older version reads: each only adds to the one before.
    for (int version = STATE_VERSION; version >= 1; version--) {
        char word[16];
        snprintf(word, sizeof word, "%d", version);
        if (isWord(line, 1, word)) {
            r->version = version;
            return 1;
        }
    }
    char word[24];
    quoteWord(line, 1, word, sizeof word);
    if (readCount(line, 1) > STATE_VERSION)
        reportProblem(r, "version %s is newer than this vexa reads (1 to %d)", word,
                      STATE_VERSION);
    else
        reportProblem(r, "version %s is not one this vexa reads (1 to %d)", word,
                      STATE_VERSION);
    return 0;
}

// The digit count after a format's colon: 0 ... FORMAT_DIGITS_MAX, or -1.
int readFormatDigits(const char *text, size_t length)
{
    if (length == 0 || length > 2)
        return -1;
    int n = 0;
    for (size_t k = 0; k < length; k++) {
        if (text[k] < '0' || text[k] > '9')
            return -1;
        n = n * 10 + (text[k] - '0');
    }
    return n <= FORMAT_DIGITS_MAX ? n : -1;
}

// "twos:N" or "unsigned:N" with N of 1 ... 64.
int readWordMode(const char *value, size_t length, SavedModes *modes)
{
    const char *colon = static_cast<const char *>(memchr(value, ':', length));
    if (!colon)
        return 0;
    size_t signLength = static_cast<size_t>(colon - value);
    int sign = -1;
    for (int k = 0; k < 2; k++)
        if (strlen(wordSignWords[k]) == signLength && memcmp(wordSignWords[k], value, signLength) == 0)
            sign = k;
    const char *digits = colon + 1;
    size_t digitCount = length - signLength - 1;
    int size = 0;
    for (size_t k = 0; k < digitCount; k++) {
        if (digits[k] < '0' || digits[k] > '9' || digitCount > 2)
            return 0;
        size = size * 10 + (digits[k] - '0');
    }
    if (sign < 0 || size < 1 || size > WORD_SIZE_MAX)
        return 0;
    modes->wordSize = size;
    modes->wordUnsigned = sign;
    return 1;
}

// Fills modes (in modeKeys' order) from the modes line; a mode it leaves out
// keeps what modes held.
int readModes(Reader *r, SavedModes *modes)
{
    Line line;
    if (!takeLine(r, &line))
        return 0;
    if (!isWord(line, 0, "modes") || line.count > MAX_WORDS) {
        reportProblem(r, "the second line must be the modes line");
        return 0;
    }
    for (int i = 1; i < line.count; i++) {
        char word[40];
        const char *eq = static_cast<const char *>(memchr(line.words[i], '=', line.lengths[i]));
        if (!eq) {
            reportProblem(r, "\"%s\" is no mode (name=value)", quoteWord(line, i, word, sizeof word));
            return 0;
        }
        size_t keyLength = static_cast<size_t>(eq - line.words[i]);
        const char *value = eq + 1;
        size_t valueLength = line.lengths[i] - keyLength - 1;
        if (keyLength == strlen(WORD_KEY) && memcmp(line.words[i], WORD_KEY, keyLength) == 0) {
            if (!readWordMode(value, valueLength, modes)) {
                reportProblem(r, "\"%s\" is no mode", quoteWord(line, i, word, sizeof word));
                return 0;
            }
            continue;
        }
        for (size_t k = 0; k < MODE_KEY_COUNT; k++) {
            if (strlen(modeKeys[k].key) != keyLength ||
                memcmp(modeKeys[k].key, line.words[i], keyLength) != 0)
                continue;
            const char *colon = static_cast<const char *>(memchr(value, ':', valueLength));
            size_t wordLength = colon ? static_cast<size_t>(colon - value) : valueLength;
            const ModeWord *w = modeKeys[k].words;
            while (w->word && (strlen(w->word) != wordLength ||
                               memcmp(w->word, value, wordLength) != 0))
                w++;
            int digits = 0;
            if (w->word && !modeKeys[k].set && w->mode != STANDARD)
                digits = colon ? readFormatDigits(colon + 1, valueLength - wordLength - 1) : -1;
            else if (colon)
                digits = -1; // only a format other than std takes digits
            if (!w->word || digits < 0) {
                reportProblem(r, "\"%s\" is no mode", quoteWord(line, i, word, sizeof word));
                return 0;
            }
            modes->mode[k] = w->mode;
            if (!modeKeys[k].set)
                modes->formatDigits = digits;
        }
    }
    return 1;
}

// A real as the calculator reads a typed decimal number; the whole word must be
// the number, and no longer than the entry line holds. The word is read from
// a copy of its own: the library's reading measures the whole text after it,
// which would make a long file cost the square of its length.
Number *readRealWord(const Line &line, int i)
{
    char word[ENTRY_BUFFER_SIZE];
    if (line.lengths[i] > ENTRY_MAX)
        return nullptr;
    memcpy(word, line.words[i], line.lengths[i]);
    word[line.lengths[i]] = '\0';
    int used = 0;
    Number *n = readNumber(word, &used);
    // A word's notation ("#4h") reads as a word, which is no part of a real.
    if (n && (n->kind != REAL || static_cast<size_t>(used) != line.lengths[i])) {
        freeNumber(n);
        n = nullptr;
    }
    return n;
}

// A matrix being read: the elements still to come go into its slots in order.
struct ReadFrame {
    Matrix *m;
    size_t next;
    int line; // where it began, for a message
};

struct ReadState {
    ReadFrame *frames;
    size_t depth;
    size_t capacity;
    int pushed; // values pushed onto the Stack so far
    // The variables read so far, put in place only once the whole text is
    // read; the last one's value is still to come while naming.
    Variable *variables;
    int *variableLines; // where each was named
    int variableCount;
    int variableCapacity;
    bool naming;
    int wordSize; // of the file's words, from its modes line
};

// A finished value goes into the open matrix, or into the variable just
// named, or onto the Stack; a matrix it completes is itself finished in turn.
void placeNumber(ReadState *s, Number *n)
{
    while (s->depth > 0) {
        ReadFrame *top = &s->frames[s->depth - 1];
        top->m->elements[top->next++] = n;
        if (top->next < countSlots(top->m->rows, top->m->cols))
            return;
        n = wrapNumberMatrix(top->m);
        s->depth--;
    }
    if (s->naming) {
        s->variables[s->variableCount - 1].value = n;
        s->naming = false;
        return;
    }
    pushStack(n);
    s->pushed++;
}

// "var NAME": the next value is the variable's.
int nameVariable(Reader *r, ReadState *s, const Line &line)
{
    char word[VARIABLE_NAME_MAX + 8];
    quoteWord(line, 1, word, sizeof word);
    if (s->depth > 0 || s->naming) {
        reportProblem(r, "a variable cannot begin inside a value");
        return 0;
    }
    if (checkVariableName(line.words[1], line.lengths[1]) != NAME_OK || findConstant(word)) {
        reportProblem(r, "\"%s\" is not a variable's name", word);
        return 0;
    }
    if (s->variableCount == s->variableCapacity) {
        s->variableCapacity = s->variableCapacity ? s->variableCapacity * 2 : 16;
        s->variables = static_cast<Variable *>(checkedRealloc(
            s->variables, sizeof(Variable) * static_cast<size_t>(s->variableCapacity), "Malloc"));
        s->variableLines = static_cast<int *>(checkedRealloc(
            s->variableLines, sizeof(int) * static_cast<size_t>(s->variableCapacity), "Malloc"));
    }
    Variable *v = &s->variables[s->variableCount];
    memcpy(v->name, word, strlen(word) + 1);
    v->value = nullptr;
    s->variableLines[s->variableCount++] = r->line;
    s->naming = true;
    return 1;
}

// A word's bits as "0x" and 1 to 16 hexadecimal digits, within size.
Number *readWordLine(const Line &line, int size)
{
    const char *text = line.words[1];
    size_t length = line.lengths[1];
    if (length < 3 || length > 18 || text[0] != '0' || text[1] != 'x')
        return nullptr;
    uint64_t bits = 0;
    for (size_t k = 2; k < length; k++) {
        char c = text[k];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return nullptr;
        bits = bits << 4 | static_cast<uint64_t>(digit);
    }
    if (bits != reduceWord(bits, size))
        return nullptr;
    Word *w = newWord(0);
    w->bits = bits;
    return wrapNumberWord(w);
}

Number *readComplexLine(Reader *r, const Line &line)
{
    Number *re = readRealWord(line, 1);
    Number *im = re ? readRealWord(line, 2) : nullptr;
    if (!re || !im) {
        char word[40];
        reportProblem(r, "\"%s\" is not a number", quoteWord(line, re ? 2 : 1, word, sizeof word));
        freeNumber(re);
        return nullptr;
    }
    Real *rePart = setRealReal(newReal(), getNumberReal(re));
    Real *imPart = setRealReal(newReal(), getNumberReal(im));
    freeNumber(re);
    freeNumber(im);
    return wrapNumberCmplx(wrapCmplx(rePart, imPart));
}

// Opens a matrix; its slots are made at once, so the counts are first held
// against what the rest of the text can hold (two bytes at least an element).
int openMatrix(Reader *r, ReadState *s, const Line &line)
{
    int32_t rows = readCount(line, 1);
    int32_t cols = readCount(line, 2);
    int64_t slots = static_cast<int64_t>(rows) * cols;
    if (rows == 0 || cols == 0 || slots > INT32_MAX) {
        reportProblem(r, "a matrix needs a row and a column count from 1 up");
        return 0;
    }
    if (slots > (r->end - r->next) / 2) {
        reportProblem(r, "the file is too short for a %" PRId32 " x %" PRId32 " matrix", rows,
                      cols);
        return 0;
    }
    if (s->depth == s->capacity) {
        s->capacity = s->capacity ? s->capacity * 2 : 16;
        s->frames = static_cast<ReadFrame *>(
            checkedRealloc(s->frames, s->capacity * sizeof(ReadFrame), "Malloc"));
    }
    s->frames[s->depth++] = ReadFrame{newShapedMatrix(rows, cols), 0, r->line};
    return 1;
}

// The values up to the "end" line, pushed onto the Stack as they are finished.
// Read inside a command frame, it stops as a command does (the memory budget).
int readValues(Reader *r, ReadState *s)
{
    for (;;) {
        Line line;
        if (mustStop()) {
            reportProblem(r, "reading was stopped");
            return 0;
        }
        if (!takeLine(r, &line))
            return 0;
        char word[40];
        if (line.count == 0) {
            reportProblem(r, "an empty line");
            return 0;
        }
        if (isWord(line, 0, "end") && line.count == 1) {
            if (s->depth > 0) {
                reportProblem(r, "the matrix begun on line %d is missing elements",
                              s->frames[s->depth - 1].line);
                return 0;
            }
            if (s->naming) {
                reportProblem(r, "the variable named on line %d has no value",
                              s->variableLines[s->variableCount - 1]);
                return 0;
            }
            if (r->next != r->end) {
                r->line++;
                reportProblem(r, "text after the \"end\" line");
                return 0;
            }
            return 1;
        }
        if (isWord(line, 0, "c") && line.count == 3) {
            Number *n = readComplexLine(r, line);
            if (!n)
                return 0;
            placeNumber(s, n);
        } else if (isWord(line, 0, "w") && line.count == 2 && r->version >= 3) {
            Number *n = readWordLine(line, s->wordSize);
            if (!n) {
                reportProblem(r, "\"%s\" is not a word", quoteWord(line, 1, word, sizeof word));
                return 0;
            }
            placeNumber(s, n);
        } else if (isWord(line, 0, "m") && line.count == 3) {
            if (!openMatrix(r, s, line))
                return 0;
        } else if (isWord(line, 0, "var") && line.count == 2 && r->version >= 2) {
            if (!nameVariable(r, s, line))
                return 0;
        } else if (line.count == 1) {
            Number *n = readRealWord(line, 0);
            if (!n) {
                reportProblem(r, "\"%s\" is not a number", quoteWord(line, 0, word, sizeof word));
                return 0;
            }
            placeNumber(s, n);
        } else {
            reportProblem(r, "\"%s\" is not a value (a number, c, m, var or end)",
                          quoteWord(line, 0, word, sizeof word));
            return 0;
        }
    }
}

} // namespace

char *writeStateText(size_t *length)
{
    TextBuffer b = {nullptr, 0, 0};
    reserveText(&b, 0);
    char header[32];
    snprintf(header, sizeof header, "%s %d\n", HEADER_WORD, STATE_VERSION);
    appendText(&b, header);
    appendModes(&b);

    // Deepest first: the levels are taken off and put back, since peeking each
    // level from the bottom would cost the square of the depth.
    int depth = getStackDepth();
    Number **levels = static_cast<Number **>(
        checkedMalloc(static_cast<size_t>(depth) * sizeof(Number *), "Malloc"));
    for (int level = 0; level < depth; level++)
        levels[level] = popStack();
    for (int level = depth - 1; level >= 0; level--)
        pushStack(levels[level]);
    WriteFrame *frames = nullptr;
    size_t capacity = 0;
    for (int level = depth - 1; level >= 0; level--)
        appendNumber(&b, levels[level], &frames, &capacity);
    for (int i = 0; i < getVariableCount(); i++) {
        const Variable *v = getVariable(i);
        appendText(&b, "var ");
        appendText(&b, v->name);
        appendText(&b, "\n");
        appendNumber(&b, v->value, &frames, &capacity);
    }
    free(frames);
    free(levels);
    appendText(&b, "end\n");
    *length = b.length;
    return b.data;
}

int readStateText(const char *text, size_t length, char *problem, size_t problemSize)
{
    Reader r = {text, text + length, 0, 0, problem, problemSize};
    if (problemSize > 0)
        problem[0] = '\0';
    if (memchr(text, '\0', length)) {
        snprintf(problem, problemSize, "it holds binary data, not text");
        return 0;
    }
    SavedModes modes;
    for (size_t k = 0; k < MODE_KEY_COUNT; k++)
        modes.mode[k] = modeKeys[k].get();
    modes.formatDigits = getFormatDigits();
    modes.wordSize = getWordSize();
    modes.wordUnsigned = isWordUnsigned();
    if (!readHeader(&r) || !readModes(&r, &modes))
        return 0;

    // The values are written in decimal whatever the base they are shown in.
    int shownBase = getBaseMode();
    setBaseMode(DECIMAL);
    ReadState s = {nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, false, modes.wordSize};
    int ok = readValues(&r, &s);
    setBaseMode(shownBase);
    int twice = ok ? findDuplicateVariable(s.variables, s.variableCount) : -1;
    if (twice >= 0) {
        r.line = s.variableLines[twice];
        reportProblem(&r, "the variable \"%s\" is named twice", s.variables[twice].name);
        ok = 0;
    }
    free(s.variableLines);
    if (ok) {
        replaceVariables(s.variables, s.variableCount);
        for (size_t k = 0; k < MODE_KEY_COUNT; k++) {
            if (modeKeys[k].set)
                modeKeys[k].set(modes.mode[k]);
            else
                setFormatMode(modes.mode[k], modes.formatDigits);
        }
        setWordSize(modes.wordSize);
        setWordUnsigned(modes.wordUnsigned);
    } else {
        for (size_t k = 0; k < s.depth; k++)
            freeMatrix(s.frames[k].m);
        for (; s.pushed > 0; s.pushed--)
            freeNumber(popStack());
        for (int k = 0; k < s.variableCount; k++)
            freeNumber(s.variables[k].value);
        free(s.variables);
    }
    free(s.frames);
    return ok;
}
