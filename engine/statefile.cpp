// The session's file: its path, the lock beside it, the load once and every save.
#include "engine/statefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/errorline.h"
#include "engine/interrupt.h"
#include "engine/savedfiles.h"
#include "engine/statetext.h"
#include "numbers/fatal.h"

namespace {

std::string stateFile;    // the file's path
int lockFd = -1;          // the open lock file while this program holds the lock
int lockState = STATE_LATER;
long lockHolder = 0;      // the other program's process id when the lock was found taken
bool neverWrite = false;  // a bad file could not be put aside: it must stay
bool lastFailed = false;
char *lastText = nullptr; // what the file holds as far as this program knows
size_t lastLength = 0;
std::string asideName;    // where the last load put the file aside

std::string defaultStateFile(void)
{
    const char *state = getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/vexa/stack";
    const char *home = getenv("HOME");
    if (!home || home[0] != '/')
        return std::string(); // nowhere to keep it
    return std::string(home) + "/.local/state/vexa/stack";
}

void rememberText(char *text, size_t length)
{
    free(lastText);
    lastText = text;
    lastLength = length;
}

// What the file holds once it has been read (or found missing or put aside).
void rememberLoaded(void)
{
    size_t length = 0;
    char *text = writeStateText(&length);
    rememberText(text, length);
}

// what: the message's beginning, which says why the file cannot be used.
void reportPutAside(const char *what, char *message, size_t size)
{
    if (putFileAside(stateFile, &asideName)) {
        snprintf(message, size, "%s; it was put aside as %s", what, asideName.c_str());
    } else {
        snprintf(message, size, "%s and %s could not be put aside (%s): this vexa will not save",
                 what, stateFile.c_str(), strerror(errno));
        neverWrite = true;
    }
}

void reportBadFile(const char *problem, char *message, size_t size)
{
    std::string what = std::string("the saved stack is unusable (") + problem + ")";
    reportPutAside(what.c_str(), message, size);
}

// The values onto the Stack, inside a command frame so that the memory budget
// bounds them as it bounds a command: a nest of ten million levels in a 60 MB
// file would otherwise take a gigabyte and end the program at every start.
int readStateWithinBudget(const char *text, size_t length, char *problem, size_t problemSize)
{
    beginCommandFrame();
    int ok = readStateText(text, length, problem, problemSize);
    int stop = getStopReason();
    endCommandFrame();
    if (stop == STOP_NONE)
        return ok ? STATE_LOADED : STATE_PUT_ASIDE;
    clearError(); // the frame's own message; the caller words its own
    return stop == STOP_MEMORY ? STATE_TOO_LARGE : STATE_NOT_READ;
}

// The holder's process id in its lock file, one decimal line, so that a
// refused program can say who keeps the file.
void writeLockHolder(int fd)
{
    char text[24];
    int n = snprintf(text, sizeof text, "%ld\n", static_cast<long>(getpid()));
    if (ftruncate(fd, 0) == 0 && pwrite(fd, text, static_cast<size_t>(n), 0) == n)
        return;
    (void)ftruncate(fd, 0); // better no id than a wrong one
}

long readLockHolder(int fd)
{
    char text[24];
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n < 2 || text[n - 1] != '\n')
        return 0;
    long pid = 0;
    for (ssize_t k = 0; k < n - 1; k++) {
        if (text[k] < '0' || text[k] > '9' || pid > 99999999)
            return 0;
        pid = pid * 10 + (text[k] - '0');
    }
    return pid;
}

// The text through a temporary file renamed over the file (engine/savedfiles).
bool writeStateFile(const char *text, size_t length)
{
    if (!makeFolder(folderOf(stateFile)))
        return false;
    return replaceFile(stateFile, text, length);
}

} // namespace

void setStateFile(const char *path)
{
    stateFile = path ? path : defaultStateFile();
    if (lockFd >= 0)
        close(lockFd);
    lockFd = -1;
    lockState = STATE_LATER;
    lockHolder = 0;
    neverWrite = false;
    lastFailed = false;
    asideName.clear();
    rememberText(nullptr, 0);
}

const char *getStateFile(void)
{
    if (stateFile.empty())
        setStateFile(nullptr);
    return stateFile.c_str();
}

int lockStateFile(int makeFolderNow, char *message, size_t size)
{
    getStateFile();
    if (size > 0)
        message[0] = '\0';
    if (lockState != STATE_LATER)
        return lockState;
    if (stateFile.empty()) {
        snprintf(message, size, "neither XDG_STATE_HOME nor HOME is set: the stack is not saved");
        lockState = STATE_BUSY;
        return lockState;
    }
    std::string folder = folderOf(stateFile);
    if (makeFolderNow && !makeFolder(folder))
        return STATE_LATER;
    std::string lockName = stateFile + ".lock";
    int fd = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return STATE_LATER;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int saved = errno;
        lockHolder = saved == EWOULDBLOCK ? readLockHolder(fd) : 0;
        close(fd);
        if (saved != EWOULDBLOCK) {
            errno = saved;
            return STATE_LATER;
        }
        char holder[40] = "";
        if (lockHolder > 0)
            snprintf(holder, sizeof holder, " (process %ld)", lockHolder);
        snprintf(message, size, "another vexa keeps the stack%s: this one will not save it (%s)",
                 holder, stateFile.c_str());
        lockState = STATE_BUSY;
        return lockState;
    }
    writeLockHolder(fd);
    lockFd = fd;
    lockState = STATE_OURS;
    return lockState;
}

long getStateLockHolder(void)
{
    return lockHolder;
}

int loadStateFile(char *message, size_t size)
{
    getStateFile();
    if (size > 0)
        message[0] = '\0';
    char problem[512];
    asideName.clear();
    if (stateFile.empty()) {
        rememberLoaded();
        return STATE_LOADED;
    }
    int fd = open(stateFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    char *text = nullptr;
    size_t length = 0;
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // Nothing kept yet: the file is made when there is something to keep.
            rememberLoaded();
            return STATE_LOADED;
        }
        snprintf(problem, sizeof problem, "%s", strerror(errno));
        reportBadFile(problem, message, size);
        return STATE_PUT_ASIDE;
    }
    bool ok = readWholeFile(fd, STATE_TEXT_LIMIT, &text, &length, problem, sizeof problem);
    close(fd);
    int loaded = ok ? readStateWithinBudget(text, length, problem, sizeof problem) : STATE_PUT_ASIDE;
    if (loaded != STATE_LOADED) {
        free(text);
        if (loaded == STATE_TOO_LARGE) {
            char budget[32];
            formatMemorySize(getMemoryBudget(), budget, sizeof budget);
            char what[160];
            snprintf(what, sizeof what,
                     "the saved stack (%.1f MiB) needs more memory than the budget of %s",
                     static_cast<double>(length) / (1 << 20), budget);
            reportPutAside(what, message, size);
        } else if (loaded == STATE_NOT_READ) {
            snprintf(message, size,
                     "reading the saved stack was interrupted: this vexa will not save (%s)",
                     stateFile.c_str());
            neverWrite = true;
        } else {
            reportBadFile(problem, message, size);
        }
        rememberLoaded();
        return loaded;
    }
    // The file's own text: one written by hand differs from what a save
    // would write, and is then written anew at the first save.
    rememberText(text, length);
    return STATE_LOADED;
}

const char *getAsideStateFile(void)
{
    return asideName.c_str();
}

int saveStateFile(char *message, size_t size)
{
    getStateFile();
    if (size > 0)
        message[0] = '\0';
    if (neverWrite || lockState == STATE_BUSY)
        return STATE_REFUSED;
    size_t length = 0;
    char *text = writeStateText(&length);
    if (lastText && length == lastLength && memcmp(text, lastText, length) == 0) {
        free(text);
        return STATE_UNCHANGED;
    }
    if (lockState == STATE_LATER) {
        int got = lockStateFile(1, message, size);
        if (got == STATE_BUSY) {
            free(text);
            return STATE_REFUSED;
        }
        if (got != STATE_OURS) {
            snprintf(message, size, "cannot save the stack: %s", strerror(errno));
            free(text);
            lastFailed = true;
            return STATE_FAILED;
        }
    }
    if (length > STATE_TEXT_LIMIT) {
        snprintf(message, size, "cannot save the stack: it needs more than %zu MiB",
                 STATE_TEXT_LIMIT >> 20);
        free(text);
        lastFailed = true;
        return STATE_FAILED;
    }
    if (!writeStateFile(text, length)) {
        snprintf(message, size, "cannot save the stack: %s", strerror(errno));
        free(text);
        lastFailed = true;
        return STATE_FAILED;
    }
    rememberText(text, length);
    lastFailed = false;
    return STATE_SAVED;
}

int lastStateSaveFailed(void)
{
    return lastFailed ? 1 : 0;
}
