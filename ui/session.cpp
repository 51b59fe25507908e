// The window's saved session: its resources, the load, the idle and exit saves, the signals.
#include "ui/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <X11/StringDefs.h>

#include "engine/frontend.h"
#include "ui/notices.h"

namespace {

// How long input must rest before a change is saved.
constexpr unsigned long IDLE_MS = 500;

struct SessionResources {
    Boolean saveState; // False: neither read nor write the file (-nostate)
    String stateFile;  // another file (-state FILE), or null for the usual one
    int tapeLines;     // the tape's bound
};

XtResource sessionResources[] = {
    {const_cast<char *>("saveState"), const_cast<char *>("SaveState"), XtRBoolean, sizeof(Boolean),
     XtOffsetOf(SessionResources, saveState), XtRImmediate, reinterpret_cast<XtPointer>(True)},
    {const_cast<char *>("stateFile"), const_cast<char *>("StateFile"), XtRString, sizeof(String),
     XtOffsetOf(SessionResources, stateFile), XtRImmediate, nullptr},
    {const_cast<char *>("tapeLines"), const_cast<char *>("TapeLines"), XtRInt, sizeof(int),
     XtOffsetOf(SessionResources, tapeLines), XtRImmediate,
     reinterpret_cast<XtPointer>(TAPE_DEFAULT_LINES)},
};

XtAppContext sessionApp = nullptr;
Widget sessionShell = nullptr; // the window the notices stand over
bool keeping = false;         // the session is read and saved at all
XtIntervalId idleTimer = 0;
bool failureShown = false;    // a failed save has been reported; the next one is quiet
int signalPipe[2] = {-1, -1}; // SIGTERM and SIGHUP write a byte; the loop reads it

// A message about the saved session, once on standard error and in a notice
// that stays until it is dismissed.
void reportSession(const char *message)
{
    if (!message[0])
        return;
    fprintf(stderr, "vexa: %s\n", message);
    showNotice(sessionShell, message);
}

void saveNow(void)
{
    char message[1024];
    int result = saveStateFile(message, sizeof message);
    if (result == STATE_FAILED) {
        if (!failureShown)
            reportSession(message);
        failureShown = true;
    } else if (result == STATE_SAVED) {
        failureShown = false;
    } else if (result == STATE_REFUSED) {
        reportSession(message);
    }
    // The tape after the stack, and only by the program that keeps the stack.
    if (result != STATE_REFUSED && saveTapeFile(message, sizeof message) == TAPE_FAILED)
        reportSession(message); // the tape words its failure only once in a row
}

// A save waits while input is queued: it runs at the first quiet moment.
void idleCB(XtPointer, XtIntervalId *)
{
    idleTimer = 0;
    if (XtAppPending(sessionApp) & XtIMXEvent) {
        idleTimer = XtAppAddTimeOut(sessionApp, IDLE_MS, idleCB, nullptr);
        return;
    }
    saveNow();
}

// Only a byte is written here: the loop does the rest.
void noteSignal(int)
{
    int saved = errno;
    char byte = 1;
    ssize_t ignored = write(signalPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void signalInputCB(XtPointer, int *, XtInputId *)
{
    endSession(0);
}

void catchEndingSignals(XtAppContext app)
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        perror("vexa: pipe");
        return;
    }
    XtAppAddInput(app, signalPipe[0], reinterpret_cast<XtPointer>(XtInputReadMask), signalInputCB,
                  nullptr);
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void quitFromKeys(void)
{
    endSession(0);
}

// A server that goes away (shut down, or the connection broken) ends the
// program as Xlib's own handler would, but with the session saved first; the
// save needs nothing of the connection.
int connectionLostHandler(Display *)
{
    fputs("vexa: the connection to the X server is lost\n", stderr);
    endSession(1);
}

} // namespace

void startSession(XtAppContext app, Widget shell)
{
    sessionApp = app;
    sessionShell = shell;
    setQuitHandler(quitFromKeys);
    catchEndingSignals(app);
    XSetIOErrorHandler(connectionLostHandler);
    SessionResources resources;
    XtGetApplicationResources(shell, &resources, sessionResources, XtNumber(sessionResources),
                              nullptr, 0);
    keeping = resources.saveState;
    setTapeBound(resources.tapeLines);
    if (!keeping)
        return;
    setStateFile(resources.stateFile);
    setTapeFile(nullptr);
    char message[1024];
    // Taken now, the folder made on a first run, so that a vexa-cli or a
    // second window started beside this one is told at once.
    lockStateFile(1, message, sizeof message);
    reportSession(message);
    if (loadStateFile(message, sizeof message) == STATE_TOO_LARGE && getAsideStateFile()[0]) {
        char budget[32];
        formatMemorySize(getMemoryBudget(), budget, sizeof budget);
        size_t used = strlen(message);
        snprintf(message + used, sizeof message - used,
                 "; to load it: vexa -state %s -xrm 'vexa.memoryBudget: SIZE', with SIZE above %s",
                 getAsideStateFile(), budget);
    }
    reportSession(message);
    loadTapeFile(message, sizeof message);
    reportSession(message);
}

void noteInput(void)
{
    if (!keeping)
        return;
    if (idleTimer)
        XtRemoveTimeOut(idleTimer);
    idleTimer = XtAppAddTimeOut(sessionApp, IDLE_MS, idleCB, nullptr);
}

void endSession(int status)
{
    if (keeping) {
        char message[1024];
        int saved = saveStateFile(message, sizeof message);
        if (saved == STATE_FAILED) {
            fprintf(stderr, "vexa: %s\n", message);
            status = 1;
        }
        if (saved != STATE_REFUSED && saveTapeFile(message, sizeof message) == TAPE_FAILED) {
            if (message[0])
                fprintf(stderr, "vexa: %s\n", message);
            status = 1;
        }
    }
    exit(status);
}
