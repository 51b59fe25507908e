// The words reader. A plain word goes through the entry line's own reading
// (enterText: a number, a number and a command name, or a name), so that a
// form the entry line learns is a word at once. Complex values and matrices
// are read here, because the display writes them across blanks and lines.
// Matrices nest by a stack of frames of their own, never by recursion.
#include "engine/words.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/commands.h"
#include "engine/dispatch.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/interrupt.h"
#include "engine/lcdgrid.h"
#include "engine/stack.h"
#include "engine/tape.h"
#include "engine/varcmds.h"
#include "numbers/cmplx.h"
#include "numbers/number.h"
#include "numbers/stopcheck.h"

namespace {

long wordsRead = 0; // words of a text, counted for a paste's line of the tape

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isSeparator(char c)
{
    return isBlank(c) || isLineEnd(c);
}

// Brackets and parentheses end a word and are words of their own.
bool isDelimiter(char c)
{
    return isSeparator(c) || c == '[' || c == ']' || c == '(' || c == ')';
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(const char *text, size_t length)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + length;
    while (p < end) {
        unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int more;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        for (int k = 0; k < more; k++, low = 0x80, high = 0xBF) {
            if (p >= end || *p < low || *p > high)
                return false;
            p++;
        }
    }
    return true;
}

// The reader's place in the text; lines and columns count from 1, a CR LF
// pair or a lone CR is one line end.
struct Cursor {
    const char *p;
    const char *end;
    long line;
    long column;
};

void advance(Cursor *c)
{
    char ch = *c->p++;
    if (ch == '\n' || (ch == '\r' && !(c->p < c->end && *c->p == '\n'))) {
        c->line++;
        c->column = 1;
    } else {
        c->column++;
    }
}

// A word and where it begins.
struct Word {
    const char *start;
    size_t length;
    long line;
    long column;
};

// A matrix being read: its elements so far, row by row, and where it began.
struct MatrixFrame {
    std::vector<Number *> elements;
    int rows;        // rows closed
    int cols;        // the first row's length; every row must have it
    int rowCount;    // elements in the row being read
    Word open;       // the "[" itself
    Word rowStart;   // the row's first element
};

struct Reader {
    Cursor at;
    const WordsOptions *options;
    std::vector<MatrixFrame> frames;
    WordsFailure *failure;
    bool failed;
};

// The word as a message shows it: cut, and with its unprintable bytes (and
// all bytes of a text that is not UTF-8) written as \xNN.
void showWord(const Word &w, char *out, size_t size)
{
    bool utf8 = isUtf8(w.start, w.length);
    size_t n = 0;
    for (size_t i = 0; i < w.length && n + 8 < size; i++) {
        unsigned char c = static_cast<unsigned char>(w.start[i]);
        if (n >= WORDS_SHOWN_MAX) {
            memcpy(out + n, "...", 3);
            n += 3;
            break;
        }
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || (c >= 0x80 && !utf8))
            n += static_cast<size_t>(snprintf(out + n, size - n, "\\x%02x", c));
        else
            out[n++] = static_cast<char>(c);
    }
    out[n] = '\0';
}

void fail(Reader *r, const Word &w, const char *message)
{
    r->failed = true;
    WordsFailure *f = r->failure;
    f->line = w.line;
    f->column = w.column;
    showWord(w, f->word, sizeof f->word);
    snprintf(f->message, sizeof f->message, "%s", message);
}

// A command's own message after a failed word, without the word in front
// ("foo: Unrecognized command." of the word foo).
void failWithErrorLine(Reader *r, const Word &w)
{
    const char *message = getErrorText();
    if (strncmp(message, w.start, w.length) == 0 && message[w.length] == ':' &&
        message[w.length + 1] == ' ')
        message += w.length + 2;
    fail(r, w, message);
}

// The stop a long paste or script is told, between its words.
bool checkStop(Reader *r, const Word &w)
{
    // A request (SIGINT) is seen at once; the frame then gives its reason.
    if (!(isStopRequested() ? isCommandStopped() : mustStop()))
        return false;
    fail(r, w, getStopReason() == STOP_MEMORY ? "Error: Not enough memory."
                                              : "Error: Interrupted.");
    return true;
}

// A word that reads whole as a number (a real where only a real can stand),
// or null.
Number *readWholeNumber(const std::string &text, bool realOnly = false)
{
    int used = 0;
    Number *n = realOnly ? readTypedReal(text.c_str(), &used) : readTypedNumber(text.c_str(), &used);
    if (n && static_cast<size_t>(used) != text.size()) {
        freeNumber(n);
        n = nullptr;
    }
    return n;
}

// A value a word made: pushed at the top, or an element of the open matrix.
void placeValue(Reader *r, Number *n)
{
    if (r->frames.empty()) {
        pushStack(n);
        recordStep(nullptr, 0, 1);
        if (isTapeRecording()) {
            char *text = printShortNumber(n);
            noteTapeEntry(text, strlen(text));
            free(text);
        }
        return;
    }
    MatrixFrame &m = r->frames.back();
    m.elements.push_back(n);
    m.rowCount++;
}

// "(a, b)" with blanks and line ends anywhere between, the form the display
// writes in the coordinates of the current mode.
void readComplex(Reader *r, const Word &open)
{
    const char *start = r->at.p;
    const char *close = static_cast<const char *>(memchr(start, ')', r->at.end - start));
    Word whole = {open.start, static_cast<size_t>((close ? close + 1 : r->at.end) - open.start),
                  open.line, open.column};
    if (!close) {
        fail(r, whole, "Unclosed (.");
        return;
    }
    const char *comma = static_cast<const char *>(memchr(start, ',', close - start));
    Number *parts[2] = {nullptr, nullptr};
    if (comma && !memchr(comma + 1, ',', close - comma - 1)) {
        const char *from[2] = {start, comma + 1};
        const char *to[2] = {comma, close};
        for (int k = 0; k < 2; k++) {
            const char *a = from[k];
            const char *b = to[k];
            while (a < b && isSeparator(*a))
                a++;
            while (b > a && isSeparator(b[-1]))
                b--;
            std::string text(a, b);
            if (!text.empty() && text.find('\0') == std::string::npos)
                parts[k] = readWholeNumber(text, true);
        }
    }
    while (r->at.p <= close)
        advance(&r->at);
    if (!parts[0] || !parts[1]) {
        freeNumber(parts[0]);
        freeNumber(parts[1]);
        fail(r, whole, "Not a complex number.");
        return;
    }
    Cmplx *z = setCmplxModeReal(newCmplx(), getNumberReal(parts[0]), getNumberReal(parts[1]));
    freeNumber(parts[0]);
    freeNumber(parts[1]);
    placeValue(r, wrapNumberCmplx(z));
}

void freeFrames(Reader *r)
{
    for (MatrixFrame &m : r->frames)
        for (Number *n : m.elements)
            freeNumber(n);
    r->frames.clear();
}

// A line end or "]" ends the row being read; an empty row is no row.
void closeRow(Reader *r)
{
    MatrixFrame &m = r->frames.back();
    if (m.rowCount == 0)
        return;
    if (m.rows == 0) {
        m.cols = m.rowCount;
    } else if (m.rowCount != m.cols) {
        Word row = m.rowStart;
        fail(r, row, "Rows of different lengths.");
        return;
    }
    m.rows++;
    m.rowCount = 0;
}

void closeMatrix(Reader *r, const Word &close)
{
    closeRow(r);
    if (r->failed)
        return;
    MatrixFrame &m = r->frames.back();
    if (m.rows == 0) {
        fail(r, close, "An empty matrix.");
        return;
    }
    Matrix *matrix = newShapedMatrix(m.rows, m.cols);
    for (size_t k = 0; k < m.elements.size(); k++)
        matrix->elements[k] = m.elements[k];
    r->frames.pop_back();
    placeValue(r, wrapNumberMatrix(matrix));
}

void openMatrix(Reader *r, const Word &open)
{
    MatrixFrame m;
    m.rows = m.cols = m.rowCount = 0;
    m.open = open;
    m.rowStart = open;
    r->frames.push_back(std::move(m));
}

// The operators, which have keys and buttons but no names: as words of a
// text ("2 3 +") they run as their keys do.
struct OperatorWord {
    const char *word;
    void (*action)(void);
};
const OperatorWord operatorWords[] = {{"+", addCmd}, {"-", subCmd}, {"*", mulCmd}, {"/", divCmd}};

bool runOperatorWord(const char *text)
{
    for (const OperatorWord &op : operatorWords)
        if (strcmp(text, op.word) == 0) {
            Command entry = {op.word, nullptr, nullptr, commandCB, op.action};
            commandCB(nullptr, &entry, nullptr);
            return true;
        }
    return false;
}

// "purge name" (or a prefix of purge): the next word of the line is the
// name, as the blank after purge is part of a typed line.
void readPurgeWords(Reader *r, const Word &command)
{
    Cursor &at = r->at;
    while (at.p < at.end && isBlank(*at.p))
        advance(&at);
    const char *name = at.p;
    while (at.p < at.end && !isDelimiter(*at.p))
        advance(&at);
    Word whole = {command.start, static_cast<size_t>(at.p - command.start), command.line,
                  command.column};
    if (memchr(name, '\0', static_cast<size_t>(at.p - name))) {
        fail(r, whole, "Text with a NUL byte.");
        return;
    }
    std::string text = std::string(command.start, command.length) + " " + std::string(name, at.p);
    clearError();
    if (name == at.p)
        purgeCmd(); // no name: what a bare purge does
    else
        runVariableForm(text.c_str());
    if (hasError())
        failWithErrorLine(r, whole);
}

// The length of a number at the start of text that an operator follows
// ("2+", "3+4*" as keys type them), or 0.
size_t numberBeforeOperator(const char *text)
{
    int used = 0;
    Number *n = readTypedNumber(text, &used);
    freeNumber(n);
    if (!n || text[used] == '\0')
        return 0;
    char next = text[used];
    bool isOperator = next == '+' || next == '-' || next == '*' || next == '/';
    return isOperator ? static_cast<size_t>(used) : 0;
}

// A word as the entry line enters it, but an operator after a number runs
// as its key would, and the rest goes on: "3+4*" is 3, +, 4, *. The rest is
// walked in place, so a long chain costs its length once.
void enterPlainWord(const std::string &word)
{
    const char *text = word.c_str();
    for (;;) {
        if (runOperatorWord(text))
            return;
        size_t number = numberBeforeOperator(text);
        if (number == 0) {
            enterText(text);
            return;
        }
        enterText(std::string(text, number).c_str());
        if (hasError())
            return;
        char op[2] = {text[number], '\0'};
        runOperatorWord(op);
        text += number + 1;
        if (hasError() || *text == '\0')
            return;
        // A chain as long as a paste is told to stop, as between words.
        if (isStopRequested() ? isCommandStopped() : mustStop()) {
            setError(getStopReason() == STOP_MEMORY ? "Error: Not enough memory."
                                                     : "Error: Interrupted.");
            return;
        }
    }
}

// A word with no bracket: inside a matrix it must be a number; outside it is
// entered as the entry line would enter it.
void readPlainWord(Reader *r, const Word &w)
{
    if (memchr(w.start, '\0', w.length)) {
        fail(r, w, "Text with a NUL byte.");
        return;
    }
    if (!isUtf8(w.start, w.length)) {
        fail(r, w, "Text that is not UTF-8.");
        return;
    }
    std::string text(w.start, w.length);
    if (!r->frames.empty()) {
        Number *n = readWholeNumber(text);
        if (!n) {
            fail(r, w, "Not a number, in a matrix.");
            return;
        }
        MatrixFrame &m = r->frames.back();
        if (m.rowCount == 0)
            m.rowStart = w;
        placeValue(r, n);
        return;
    }
    bool last = w.start + w.length == r->at.end;
    if (last && r->options->keepLastNumber && w.length <= static_cast<size_t>(ENTRY_MAX)) {
        Number *n = readWholeNumber(text);
        if (n) {
            freeNumber(n);
            for (char c : text)
                insertEntryChar(c);
            return;
        }
    }
    if (isPurgeWord(text.c_str())) {
        readPurgeWords(r, w);
        return;
    }
    clearError();
    enterPlainWord(text);
    if (hasError())
        failWithErrorLine(r, w);
}

// "#" and the rest of its line, unless the whole word is a word in the word
// notation with its base's letter ("#ffh", "#-1d"), as the display and Copy
// write it: "#5" stays a comment.
bool isComment(const Word &w)
{
    if (w.start[0] != '#')
        return false;
    char last = static_cast<char>(w.start[w.length - 1] | 0x20);
    if (last != 'h' && last != 'd' && last != 'o' && last != 'b')
        return true;
    std::string text(w.start, w.length);
    int used = 0;
    Number *n = readTypedNumber(text.c_str(), &used);
    bool word = n && n->kind == WORD && static_cast<size_t>(used) == w.length;
    freeNumber(n);
    return !word;
}

void skipLine(Cursor *c)
{
    while (c->p < c->end && !isLineEnd(*c->p))
        advance(c);
}

void readAll(Reader *r)
{
    Cursor &at = r->at;
    while (!r->failed && at.p < at.end) {
        char c = *at.p;
        if (isSeparator(c)) {
            bool lineEnd = isLineEnd(c);
            advance(&at);
            if (lineEnd && !r->frames.empty())
                closeRow(r);
            continue;
        }
        Word w = {at.p, 1, at.line, at.column};
        if (r->options->keepGoing && !r->options->keepGoing())
            return;
        if (checkStop(r, w))
            return;
        if (c == '[' || c == ']' || c == '(' || c == ')') {
            advance(&at);
            wordsRead++;
            beginTapeStep();
            if (c == '[')
                openMatrix(r, w);
            else if (c == '(')
                readComplex(r, w);
            else if (c == ']' && !r->frames.empty())
                closeMatrix(r, w);
            else
                fail(r, w, c == ']' ? "Unmatched ]." : "Unmatched ).");
            endTapeStep();
            continue;
        }
        const char *start = at.p;
        while (at.p < at.end && !isDelimiter(*at.p))
            advance(&at);
        w.length = static_cast<size_t>(at.p - start);
        if (isComment(w)) {
            skipLine(&at);
            continue;
        }
        // A script's word is a step of the tape; a paste's are one step.
        beginTapeStep();
        readPlainWord(r, w);
        endTapeStep();
        wordsRead++;
    }
    if (!r->failed && !r->frames.empty())
        fail(r, r->frames.back().open, "Unclosed [.");
}

} // namespace

int readWords(const char *text, size_t length, const WordsOptions *options,
              WordsFailure *failure)
{
    static const WordsOptions plain = {false, nullptr};
    WordsFailure own;
    Reader r = {{text, text + length, 1, 1}, options ? options : &plain, {},
                failure ? failure : &own, false};
    beginStepGroup();
    beginCommandFrame();
    enterEntry();
    readAll(&r);
    freeFrames(&r);
    endCommandFrame();
    endStepGroup();
    if (!r.failed)
        return 1;
    formatError("%ld:%ld: word \"%s\": %s", r.failure->line, r.failure->column, r.failure->word,
                r.failure->message);
    return 0;
}

// The line being typed takes the paste at its cursor, as typing would, and
// the whole is read: "2" typed, then "0 +" pasted, adds 20.
void feedWords(const char *text, size_t length)
{
    static const WordsOptions paste = {true, nullptr};
    clearError();
    holdLCDRedraw();
    beginTapeStep();
    wordsRead = 0;
    if (!hasEntry()) {
        readWords(text, length, &paste, nullptr);
    } else {
        std::string line(getEntryText());
        size_t cursor = static_cast<size_t>(getEntryCursor());
        std::string whole = line.substr(0, cursor);
        whole.append(text, length);
        whole += line.substr(cursor);
        clearEntry();
        readWords(whole.data(), whole.size(), &paste, nullptr);
    }
    char summary[48];
    snprintf(summary, sizeof summary, "paste (%ld word%s)", wordsRead, wordsRead == 1 ? "" : "s");
    summarizeTapeStep(summary);
    endTapeStep();
    redrawLCD(); // held: drawn once, now
    releaseLCDRedraw();
}
