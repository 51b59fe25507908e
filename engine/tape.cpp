// The tape. A step's notes are gathered in one buffer while it runs and made
// a line at its outermost end; the lines live in a ring of the bound's size.
// A real result is kept with the modes its text depends on (base, display
// format and digits) and written into its line when the line is first read:
// the display prints level 1 after every step already, and printing it a
// second time was most of what the tape cost a chain of steps. In Fix the
// text depends on the display's width too, so it is written at once.
// The file is appended to, and written anew through replaceFile
// (engine/savedfiles) only when appending would take it past twice the bound,
// after a clear, or when what stands at its name is no longer the file this
// program wrote.
#include "engine/tape.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/errorline.h"
#include "engine/modes.h"
#include "engine/savedfiles.h"
#include "engine/stack.h"
#include "engine/statefile.h"
#include "numbers/fatal.h"
#include "numbers/number.h"
#include "numbers/realformat.h"

namespace {

const char TAPE_HEADER[] = "vexa-tape 1\n";

bool recording = true;
int bound = TAPE_DEFAULT_LINES;
// A line, or the start of one whose real result is still to be written.
struct Slot {
    std::string text;
    Real result;
    bool pending = false; // text lacks "  = " and result's text in these modes
    int base = 0;
    int format = 0;
    int digits = 0;
};

std::vector<Slot> ring; // bound slots; the oldest line at head
int head = 0;
int count = 0;
long serial = 0; // lines made since the start
int unsaved = 0;            // the newest lines not yet in the file
bool rewriteNeeded = false; // a clear: the file must lose its old lines
void (*changeHandler)(void) = nullptr;

int depth = 0;       // the steps open
std::string entered; // what the outermost step noted
std::string commands;
std::string summary;
bool enterKey = false;

std::string tapeFile;
bool fileKnown = false; // what follows describes the file this program read or wrote
dev_t fileDevice = 0;
ino_t fileInode = 0;
long fileLines = 0;
bool failedBefore = false;

// Control bytes become '?', so that every line is one line of plain text.
void appendPlain(std::string *to, const char *text, size_t length)
{
    for (size_t k = 0; k < length; k++) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        to->push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
}

// The slot of the next line: the oldest line's when the ring is full, whose
// buffer the new line reuses.
Slot *takeSlot(void)
{
    if (ring.size() != static_cast<size_t>(bound))
        ring.resize(static_cast<size_t>(bound));
    Slot *slot;
    if (count < bound) {
        slot = &ring[static_cast<size_t>((head + count) % bound)];
        count++;
    } else {
        slot = &ring[static_cast<size_t>(head)];
        head = (head + 1) % bound;
    }
    if (unsaved < count)
        unsaved++;
    serial++;
    slot->text.clear();
    slot->pending = false;
    return slot;
}

// A line never passes TAPE_LINE_MAX, and is cut where a UTF-8 character begins.
void limitLine(std::string *line)
{
    if (line->size() <= TAPE_LINE_MAX)
        return;
    size_t cut = TAPE_LINE_MAX - 3;
    while (cut > 0 && (static_cast<unsigned char>((*line)[cut]) & 0xC0) == 0x80)
        cut--;
    line->resize(cut);
    *line += "...";
}

void addLine(const char *text, size_t length)
{
    std::string *line = &takeSlot()->text;
    line->assign(text, length);
    limitLine(line);
}

// Level 1 as the display writes it on one line; a matrix by its size. A real
// outside Fix is only noted, with its modes (finishLine writes it).
void appendResult(Slot *slot)
{
    const Number *top = peekStack(0);
    if (!top)
        return;
    std::string *line = &slot->text;
    if (top->kind == REAL && getFormatMode() != FIXED) {
        slot->pending = true;
        slot->result = *getNumberReal(top);
        slot->base = getBaseMode();
        slot->format = getFormatMode();
        slot->digits = getFormatDigits();
        return;
    }
    char *text = nullptr;
    if (top->kind == MATRIX) {
        text = printShortNumber(top);
    } else {
        int lines = 0;
        text = printNumberPart(top, false, 1, TAPE_LINE_MAX, &lines);
    }
    *line += "  = ";
    if (text)
        *line += text; // one line, and the display's text has no control byte
    free(text);
}

// A noted real result written into its line, as appendResult would have.
void finishLine(Slot *slot)
{
    if (!slot->pending)
        return;
    slot->pending = false;
    char *text = printRealInModes(&slot->result, slot->base, slot->format, slot->digits);
    slot->text += "  = ";
    slot->text += text;
    free(text);
    limitLine(&slot->text);
}

void makeStepLine(void)
{
    Slot *slot = takeSlot();
    std::string *line = &slot->text;
    if (!summary.empty()) {
        *line = summary;
    } else {
        *line = entered;
        if (!commands.empty()) {
            if (!line->empty())
                *line += ' ';
            *line += commands;
        }
    }
    if (hasError()) {
        *line += "  ";
        const char *message = getErrorText();
        appendPlain(line, message, strlen(message));
    } else if (!commands.empty() || !summary.empty()) {
        appendResult(slot);
    }
    if (!slot->pending) // a noted result is limited with its line in finishLine
        limitLine(line);
    if (changeHandler)
        changeHandler();
}

} // namespace

void setTapeRecording(bool on) { recording = on; }

bool isTapeRecording(void) { return recording; }

void setTapeBound(int lines)
{
    if (lines < 1)
        lines = 1;
    if (lines > TAPE_MAX_LINES)
        lines = TAPE_MAX_LINES;
    if (count == 0) {
        // Nothing to move: the ring is made at the first line.
        ring = std::vector<Slot>();
        bound = lines;
        head = 0;
        return;
    }
    std::vector<Slot> kept;
    int keep = count < lines ? count : lines;
    kept.reserve(static_cast<size_t>(lines));
    for (int i = count - keep; i < count; i++)
        kept.push_back(std::move(ring[static_cast<size_t>((head + i) % bound)]));
    kept.resize(static_cast<size_t>(lines));
    ring = std::move(kept);
    bound = lines;
    head = 0;
    count = keep;
    if (unsaved > count)
        unsaved = count;
}

int getTapeBound(void) { return bound; }

void beginTapeStep(void)
{
    if (depth++ == 0) {
        entered.clear();
        commands.clear();
        summary.clear();
        enterKey = false;
    }
}

void endTapeStep(void)
{
    if (depth == 0 || --depth > 0)
        return;
    if (!recording)
        return;
    if (enterKey && commands.empty()) {
        if (entered.empty())
            commands = "Enter"; // a duplicate
        else
            entered += " Enter";
    }
    if (!entered.empty() || !commands.empty() || !summary.empty())
        makeStepLine();
}

void noteTapeEntry(const char *text, size_t length)
{
    if (!recording || depth == 0)
        return;
    if (!entered.empty())
        entered += ' ';
    appendPlain(&entered, text, length);
}

void noteTapeCommand(const char *name)
{
    if (!recording || depth == 0)
        return;
    if (!commands.empty())
        commands += ' ';
    commands += name;
}

void noteTapeEnter(void)
{
    if (recording && depth > 0)
        enterKey = true;
}

void summarizeTapeStep(const char *text)
{
    if (!recording || depth != 1)
        return;
    summary.clear();
    appendPlain(&summary, text, strlen(text));
}

int getTapeLineCount(void) { return count; }

const char *getTapeLine(int i)
{
    if (i < 0 || i >= count)
        return nullptr;
    Slot *slot = &ring[static_cast<size_t>((head + i) % bound)];
    finishLine(slot);
    return slot->text.c_str();
}

void clearTape(void)
{
    ring.clear();
    head = 0;
    count = 0;
    unsaved = 0;
    rewriteNeeded = true;
    if (changeHandler)
        changeHandler();
}

void setTapeChangeHandler(void (*handler)(void)) { changeHandler = handler; }

int readTapeText(const char *text, size_t length, char *problem, size_t problemSize)
{
    size_t headerLength = sizeof TAPE_HEADER - 1;
    if (length < headerLength || memcmp(text, TAPE_HEADER, headerLength) != 0) {
        snprintf(problem, problemSize, "it does not begin with \"vexa-tape 1\"");
        return 0;
    }
    // Checked whole first, so that a bad file leaves the tape as it was.
    std::vector<size_t> starts;
    size_t start = headerLength;
    long lineNumber = 2;
    for (size_t k = start; k < length; k++) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (c == '\n') {
            if (k - start > TAPE_LINE_MAX) {
                snprintf(problem, problemSize, "line %ld is longer than %zu bytes", lineNumber,
                         TAPE_LINE_MAX);
                return 0;
            }
            starts.push_back(start);
            start = k + 1;
            lineNumber++;
        } else if (c < 0x20 || c == 0x7F) {
            snprintf(problem, problemSize, "line %ld holds the control byte 0x%02X", lineNumber, c);
            return 0;
        }
    }
    if (start != length) {
        snprintf(problem, problemSize, "its last line has no line end");
        return 0;
    }
    size_t first = starts.size() > static_cast<size_t>(bound) ? starts.size() - bound : 0;
    for (size_t i = first; i < starts.size(); i++) {
        size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : length - 1;
        addLine(text + starts[i], end - starts[i]);
    }
    unsaved = 0;
    fileLines = static_cast<long>(starts.size());
    return 1;
}

long getTapeSerial(void)
{
    return serial;
}

char *copyTapeResult(int i)
{
    const char *line = getTapeLine(i);
    const char *result = line ? strstr(line, "  = ") : nullptr;
    if (!result)
        return nullptr;
    result += 4;
    size_t length = strlen(result);
    char *copy = static_cast<char *>(checkedMalloc(length + 1, "Malloc"));
    memcpy(copy, result, length + 1);
    return copy;
}

char *writeTapeLines(size_t *length)
{
    std::string text;
    for (int i = 0; i < count; i++) {
        text += getTapeLine(i);
        text += '\n';
    }
    char *out = static_cast<char *>(checkedMalloc(text.size() + 1, "Malloc"));
    memcpy(out, text.c_str(), text.size() + 1);
    *length = text.size();
    return out;
}

int saveTapeLinesAs(const char *path, char *message, size_t size)
{
    size_t length = 0;
    char *lines = writeTapeLines(&length);
    bool ok = replaceFile(path, lines, length);
    if (!ok)
        snprintf(message, size, "cannot save the tape as %s: %s", path, strerror(errno));
    free(lines);
    return ok ? 1 : 0;
}

char *writeTapeText(size_t *length)
{
    size_t linesLength = 0;
    char *lines = writeTapeLines(&linesLength);
    size_t headerLength = sizeof TAPE_HEADER - 1;
    char *out = static_cast<char *>(checkedMalloc(headerLength + linesLength + 1, "Malloc"));
    memcpy(out, TAPE_HEADER, headerLength);
    memcpy(out + headerLength, lines, linesLength + 1);
    free(lines);
    *length = headerLength + linesLength;
    return out;
}

namespace {

void rememberFile(int fd)
{
    struct stat st;
    fileKnown = fstat(fd, &st) == 0;
    fileDevice = st.st_dev;
    fileInode = st.st_ino;
}

bool isOurFile(int fd)
{
    struct stat st;
    return fileKnown && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
           st.st_dev == fileDevice && st.st_ino == fileInode;
}

enum AppendResult { APPENDED, NOT_OURS, WRITE_FAILED };

// The newest unsaved lines at the end of the file this program knows. A write
// that fails half way is cut off again, so the file never ends in half a line.
AppendResult appendLines(void)
{
    int fd = open(tapeFile.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return NOT_OURS;
    struct stat st;
    if (!isOurFile(fd) || fstat(fd, &st) != 0) {
        close(fd);
        return NOT_OURS;
    }
    std::string text;
    for (int i = count - unsaved; i < count; i++) {
        text += getTapeLine(i);
        text += '\n';
    }
    bool ok = writeAll(fd, text.data(), text.size()) && fsync(fd) == 0;
    int saved = errno;
    if (!ok && ftruncate(fd, st.st_size) != 0)
        saved = errno;
    close(fd);
    errno = saved;
    return ok ? APPENDED : WRITE_FAILED;
}

// The whole tape through a temporary file renamed over the file. Whatever
// stands at the name and is not a plain file of its own (a link, a FIFO, a
// file with another name) is put aside first, never replaced.
bool rewriteFile(void)
{
    struct stat st;
    if (lstat(tapeFile.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink != 1)) {
        std::string aside;
        if (!putFileAside(tapeFile, &aside))
            return false;
    }
    size_t length = 0;
    char *text = writeTapeText(&length);
    bool ok = replaceFile(tapeFile, text, length);
    free(text);
    if (!ok)
        return false;
    int fd = open(tapeFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        rememberFile(fd);
        close(fd);
    }
    fileLines = count;
    return true;
}

} // namespace

void setTapeFile(const char *path)
{
    if (path) {
        tapeFile = path;
    } else {
        const char *state = getStateFile();
        tapeFile = state[0] ? folderOf(state) + "/tape" : std::string();
    }
    fileKnown = false;
    fileLines = 0;
    failedBefore = false;
    rewriteNeeded = false;
}

const char *getTapeFile(void) { return tapeFile.c_str(); }

int loadTapeFile(char *message, size_t size)
{
    if (size > 0)
        message[0] = '\0';
    if (tapeFile.empty())
        return TAPE_LOADED;
    char problem[256];
    // No link is followed, and a FIFO is opened without waiting for a writer.
    int fd = open(tapeFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return TAPE_LOADED;
    bool ok = false;
    if (fd < 0) {
        snprintf(problem, sizeof problem, "%s",
                 errno == ELOOP ? "it is a symbolic link" : strerror(errno));
    } else {
        struct stat st;
        char *text = nullptr;
        size_t length = 0;
        size_t limit = 2 * static_cast<size_t>(bound) * (TAPE_LINE_MAX + 1) + sizeof TAPE_HEADER;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink != 1)
            snprintf(problem, sizeof problem, "it has another name too");
        else if (readWholeFile(fd, limit, &text, &length, problem, sizeof problem))
            ok = readTapeText(text, length, problem, sizeof problem) == 1;
        if (ok)
            rememberFile(fd);
        free(text);
        close(fd);
    }
    if (ok)
        return TAPE_LOADED;
    std::string aside;
    if (putFileAside(tapeFile, &aside))
        snprintf(message, size, "the tape is unusable (%s); it was put aside as %s", problem,
                 aside.c_str());
    else
        snprintf(message, size, "the tape is unusable (%s) and could not be put aside (%s)",
                 problem, strerror(errno));
    return TAPE_PUT_ASIDE;
}

namespace {

bool storeLines(void)
{
    if (!makeFolder(folderOf(tapeFile)))
        return false;
    if (!rewriteNeeded && fileLines + unsaved <= 2L * bound) {
        AppendResult appended = appendLines();
        if (appended == APPENDED) {
            fileLines += unsaved;
            return true;
        }
        if (appended == WRITE_FAILED)
            return false;
    }
    return rewriteFile();
}

} // namespace

int saveTapeFile(char *message, size_t size)
{
    if (size > 0)
        message[0] = '\0';
    if (tapeFile.empty() || (unsaved == 0 && !rewriteNeeded))
        return TAPE_UNCHANGED;
    if (!storeLines()) {
        if (!failedBefore)
            snprintf(message, size, "cannot save the tape: %s", strerror(errno));
        failedBefore = true;
        return TAPE_FAILED;
    }
    unsaved = 0;
    rewriteNeeded = false;
    failedBefore = false;
    return TAPE_SAVED;
}
