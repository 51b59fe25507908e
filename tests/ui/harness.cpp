// The GUI test harness: a private Xvfb, the vexa process, XTest input and the
// LCD read back from the server's pixels. See harness.h.
#include "tests/ui/harness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <thread>

#include "engine/frontend.h"

#ifndef VEXA_PATH
// Used only when the build does not define the path. A bare name holds no slash, so the execvp in
// startProgram looks for it along PATH.
#define VEXA_PATH "vexa"
#endif

namespace {

// Set at each failing step of startServer and not cleared by a later success, so it has a meaning
// only just after startServer returned null.
std::string skipReason;

// Deadlines are formed as nowMs() plus a timeout. The steady clock does not jump when the system's
// time is set, so they hold, but its value says nothing about the time of day.
long long nowMs(void)
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Lets startServer tell a missing program from one that fails to start, before anything is forked.
// Empty PATH entries are passed over, and an unset PATH is taken as /usr/bin:/bin.
bool onPath(const char *program)
{
    const char *path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// A child that dies with the test, so no server or program is left behind.
void becomeChild(void)
{
    // Linux keeps this setting across the execvp of an ordinary program. The signal comes when the
    // thread that forked ends, so that thread has to outlive the children it started.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // In a process group of its own the child does not get the signals a terminal sends to the
    // test's group, such as that of Ctrl-C.
    setpgid(0, 0);
}

// A file that cannot be opened gives "", the same as an empty one.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Xlib's default handler ends the process on a protocol error. With this one the call that failed
// just reports it, and windowRect, for example, then gives an all-zero rectangle.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

// The harness draws glyphs through Xft in the test's own process: fontconfig's
// patterns hold their parts as offsets, which LeakSanitizer cannot follow (see
// tests/ui/lsan.supp). Read only by LeakSanitizer, when it is linked in.
extern "C" const char *__lsan_default_suppressions(void)
{
    return "leak:libfontconfig.so\n";
}

// ---- The X server -------------------------------------------------------

const char *serverSkipReason(void)
{
    // The pointer leads into skipReason itself, so the text is good only until the next
    // startServer that fails.
    return skipReason.c_str();
}

// A folder the harness made, with all in it.
static void removeFolder(const std::string &folder)
{
    // The name is empty when mkdtemp failed, and also when the caller named a state folder of its
    // own in env. That folder is therefore not removed here.
    if (folder.empty())
        return;
    std::string command = "rm -rf '" + folder + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "harness: cannot remove %s\n", folder.c_str());
}

// Forks Xvfb, learns its display number through a pipe, then opens the harness's own connection to
// it. The caller owns the result and ends it with stopServer. On null, nothing is left running and
// skipReason tells why.
UiServer *startServer(int width, int height, int dpi)
{
    if (!onPath("Xvfb")) {
        skipReason = "Xvfb is not installed (bash scripts/setup installs it): GUI test skipped";
        return nullptr;
    }
    // Xvfb gets the write end through -displayfd: it picks a free display number itself and writes
    // it there, followed by a newline. So test programs running side by side need not agree on
    // numbers.
    int fds[2];
    if (pipe(fds) != 0) {
        skipReason = "pipe failed";
        return nullptr;
    }
    // A width of 640 and a height of 480 give "640x480x24". The depth of 24 suits the pixel code
    // further down, which keeps the low 24 bits of each pixel.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid_t pid = fork();
    if (pid == 0) {
        becomeChild();
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // Declared outside the if below because args holds a pointer to its characters, which must
        // stay valid until execvp.
        std::string resolution = std::to_string(dpi);
        // By default an X server resets itself when its last client leaves. With -noreset it keeps
        // its state between one program and the next.
        std::vector<const char *> args = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                                          screen.c_str(), "-nolisten", "tcp", "-noreset"};
        if (dpi > 0)
            args.insert(args.end(), {"-dpi", resolution.c_str()});
        args.push_back(nullptr);
        execvp("Xvfb", const_cast<char *const *>(args.data()));
        // Reached only when execvp fails. Unlike exit, _exit runs no exit handlers and flushes no
        // stdio buffers copied from the test's process. The pipe's last write end closes with the
        // child, which ends the parent's wait.
        _exit(127);
    }
    // While the parent held a write end open, read could not report end of file, and an Xvfb that
    // died at once would cost the full 15 seconds.
    close(fds[1]);
    std::string number;
    long long deadline = nowMs() + 15000;
    while (nowMs() < deadline) {
        pollfd p = {fds[0], POLLIN, 0};
        // A timeout or an interrupted poll only leads back to the deadline check. Bytes are taken
        // one at a time up to the newline: '9', '9', '\n' makes the number "99" and the display
        // name ":99".
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // Empty after an end of file before any digit, or when the deadline passed in silence. The
    // child is killed and then waited for, so that it does not stay as a zombie.
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        skipReason = "Xvfb did not start";
        return nullptr;
    }
    // mkdtemp writes the final name over the X's, so this must be a writable array. The folder is
    // shared by the programs started on this server, unlike the state folder, which startProgram
    // makes anew for each.
    char cacheTemplate[] = "/tmp/vexa-ui-cache-XXXXXX";
    UiServer *server = new UiServer{pid, ":" + number, nullptr, mkdtemp(cacheTemplate) ? cacheTemplate : ""};
    server->display = XOpenDisplay(server->name.c_str());
    int event, error, major, minor;
    if (!server->display || !XTestQueryExtension(server->display, &event, &error, &major, &minor)) {
        skipReason = "cannot connect to Xvfb or it has no XTest";
        // stopServer accepts a null display, so this one call also ends the process and removes
        // the folder when the connection was never made.
        stopServer(server);
        return nullptr;
    }
    XSetErrorHandler(ignoreXErrors); // windows of an ended program vanish under us
    return server;
}

// Declared ahead because the glyph tables it clears are defined further down.
static void forgetGlyphs(Display *display);

// Accepts null. The programs on this server should be closed first: each UiApp keeps the server
// pointer, and closeVexa may still send a message through it.
void stopServer(UiServer *server)
{
    if (!server)
        return;
    // The next server's connection may get the same address: drop its glyphs.
    forgetGlyphs(server->display);
    if (server->display)
        XCloseDisplay(server->display);
    // Xvfb can miss a TERM that comes just before it sleeps (seen under load:
    // one test waited three minutes for it); after two seconds it is killed.
    kill(server->pid, SIGTERM);
    long long deadline = nowMs() + 2000;
    // With WNOHANG, waitpid gives 0 while the child runs. Its pid, once the child is reaped, or -1
    // on an error ends the loop as well.
    while (waitpid(server->pid, nullptr, WNOHANG) == 0) {
        if (nowMs() > deadline) {
            kill(server->pid, SIGKILL);
            waitpid(server->pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    removeFolder(server->cacheHome);
    delete server;
}

// ---- The vexa process ---------------------------------------------------

const char *vexaPath(void)
{
    return VEXA_PATH;
}

// argv[0] is the program, so argv must not be empty. A UiApp comes back even when the program
// cannot be run: that shows later as exit status 127, with a message in the stderr file. The
// caller owns the UiApp and hands it to closeVexa.
UiApp *startProgram(UiServer *server, const std::vector<std::string> &argv,
                    const std::vector<std::string> &env)
{
    // Files rather than pipes: the program cannot block on a full pipe that nobody reads, and its
    // output can be read at any time, also after it has ended.
    char outTemplate[] = "/tmp/vexa-ui-out-XXXXXX";
    char errTemplate[] = "/tmp/vexa-ui-err-XXXXXX";
    int out = mkstemp(outTemplate);
    int err = mkstemp(errTemplate);
    // The values go by position and must follow the order of the struct's fields. The pid is
    // filled in after the fork, the shell window and the mapped flag by startVexa.
    UiApp *app = new UiApp{server, 0, false, 0, false, -1, outTemplate, errTemplate, "", "", 0, 0};
    bool ownState = true;
    // rfind with position 0 tests for a prefix. "XDG_STATE_HOME=" with nothing after it matches
    // too: no folder is made then, and the child runs with the variable unset.
    for (const std::string &entry : env)
        if (entry.rfind("XDG_STATE_HOME=", 0) == 0)
            ownState = false;
    bool ownCache = true;
    for (const std::string &entry : env)
        if (entry.rfind("XDG_CACHE_HOME=", 0) == 0)
            ownCache = false;
    char stateTemplate[] = "/tmp/vexa-ui-state-XXXXXX";
    if (ownState && mkdtemp(stateTemplate))
        app->stateHome = stateTemplate;
    pid_t pid = fork();
    if (pid == 0) {
        becomeChild();
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        // These settings come before the loop over env, so the caller's entries override them.
        setenv("DISPLAY", server->name.c_str(), 1);
        if (!app->stateHome.empty())
            setenv("XDG_STATE_HOME", app->stateHome.c_str(), 1);
        if (ownCache && !server->cacheHome.empty())
            setenv("XDG_CACHE_HOME", server->cacheHome.c_str(), 1);
#ifdef VEXA_LSAN_SUPPRESSIONS
        // The toolkit's one-time allocations, listed in tests/ui/lsan.supp.
        std::string lsan = getenv("LSAN_OPTIONS") ? getenv("LSAN_OPTIONS") : "";
        // Options already present are kept, as in "detect_leaks=1:suppressions=...". A
        // suppressions file already named there is left in place, and none is added.
        if (lsan.find("suppressions=") == std::string::npos)
            setenv("LSAN_OPTIONS", (lsan + (lsan.empty() ? "" : ":") +
                                    "suppressions=" VEXA_LSAN_SUPPRESSIONS).c_str(), 1);
#endif
        // "LANG=C" sets the variable, while "LANG=" and plain "LANG" both unset it. A variable
        // with an empty value therefore cannot be passed this way.
        for (const std::string &entry : env) {
            size_t eq = entry.find('=');
            std::string name = entry.substr(0, eq);
            if (eq == std::string::npos || eq + 1 == entry.size())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), entry.c_str() + eq + 1, 1);
        }
        // execvp wants an array of char pointers ended by a null. They point into argv's own
        // strings, which live until the new program replaces this process.
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Descriptor 2 already leads to the stderr file, so a test finds this text with appStderr.
        fprintf(stderr, "cannot run %s: %s\n", args[0], strerror(errno));
        _exit(127);
    }
    // Only the child writes to these files. The parent reads them later by path, so it gives up
    // its own descriptors.
    close(out);
    close(err);
    app->pid = pid;
    return app;
}

// The one place that reaps the program. The kernel hands out an exit status once, so it is kept in
// app->status, and later calls answer from the exited flag. Another waitpid on this pid would lose
// the status.
static bool pollExit(UiApp *app)
{
    if (app->exited)
        return true;
    int status;
    if (waitpid(app->pid, &status, WNOHANG) != app->pid)
        return false;
    app->exited = true;
    // An exit code stays as it is, and a signal becomes 128 plus its number, as in a shell:
    // SIGKILL, 9, gives 137.
    app->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

// Tells a drawn LCD from a blank one. A cell that matches no glyph reads as '?', so it counts as
// text here too.
static bool lcdHasText(UiServer *server, UiApp *app)
{
    LcdScreen screen = readLCD(server, app);
    if (!screen.ok)
        return false;
    for (const std::string &row : screen.text)
        if (row.find_first_not_of(' ') != std::string::npos)
            return true;
    return false;
}

// Starts vexa and waits for its main window, then for a first frame. If the program ends or the
// time runs out before the window is up, the app is still returned, with no shell and mapped
// false. The caller must check that, and call closeVexa in either case.
UiApp *startVexa(UiServer *server, const std::vector<std::string> &args,
                 const std::vector<std::string> &env, int timeoutMs)
{
    // Another vexa may already run on this server. The list is taken before the fork, so the new
    // program's window cannot be in it.
    std::vector<Window> before = findTopLevels(server, "vexa");
    std::vector<std::string> argv = {vexaPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    UiApp *app = startProgram(server, argv, env);
    long long deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline && !pollExit(app)) {
        for (Window w : findTopLevels(server, "vexa")) {
            if (std::find(before.begin(), before.end(), w) != before.end())
                continue;
            // A dialog (a notice shown at start) is transient for the main window.
            Window owner = 0;
            if (XGetTransientForHint(server->display, w, &owner))
                continue;
            // The widget lookups start from the shell's first child, so a shell that is viewable
            // but still has no child is not yet accepted.
            if (windowRect(server, w).viewable && !childWindows(server, w).empty())
                app->shell = w;
        }
        if (app->shell)
            break;
        sleepMs(5);
    }
    if (!app->shell)
        return app;
    app->mapped = true;
    // The first frame: some text on the LCD (a window too small for one cell never gets it).
    long long frameDeadline = std::min(deadline, nowMs() + 3000);
    while (nowMs() < frameDeadline && !lcdHasText(server, app) && !pollExit(app))
        sleepMs(5);
    Window lcd = findWidgetWindow(server, app, "lcdDA");
    // While the focus follows the pointer, as on a server with no window manager, typed keys go to
    // the window under the pointer. It is therefore left resting in the middle of the LCD.
    if (lcd) {
        UiRect r = windowRect(server, lcd);
        movePointer(server, lcd, r.width / 2, r.height / 2);
        settle(server, 20);
    }
    return app;
}

bool isRunning(UiApp *app)
{
    return !pollExit(app);
}

// The state is polled before the clock is looked at, so a timeout of 0 still notices a program
// that has already ended.
bool waitForExit(UiApp *app, int timeoutMs)
{
    long long deadline = nowMs() + timeoutMs;
    while (!pollExit(app)) {
        if (nowMs() >= deadline)
            return false;
        sleepMs(5);
    }
    return true;
}

std::string appStdout(UiApp *app)
{
    return readFile(app->outPath);
}

std::string appStderr(UiApp *app)
{
    return readFile(app->errPath);
}

// Sends what a window manager sends when the user closes a window, so the program can end by its
// own shutdown code. It needs a shell window, hence the test of mapped in closeVexa.
void sendDeleteWindow(UiServer *server, UiApp *app)
{
    Display *d = server->display;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = app->shell;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib take the data from the array of longs, even where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it has selected.
    XSendEvent(d, app->shell, False, NoEventMask, &event);
    XFlush(d);
}

// Ends the program if it still runs, returns its status and frees the app, which must not be used
// afterwards. A null app gives -1.
int closeVexa(UiApp *app, std::string *stderrText)
{
    if (!app)
        return -1;
    if (!pollExit(app)) {
        if (app->mapped)
            sendDeleteWindow(app->server, app);
        else
            kill(app->pid, SIGTERM);
        // A program that does not end within 30 seconds is killed, and its status then reads 137.
        // The second wait is needed as well, since it reaps the child and records that status.
        if (!waitForExit(app, 30000)) {
            kill(app->pid, SIGKILL);
            waitForExit(app, 3000);
        }
    }
    int status = app->status;
    // The text has to be fetched before the file is unlinked and the app deleted.
    if (stderrText)
        *stderrText = appStderr(app);
    unlink(app->outPath.c_str());
    unlink(app->errPath.c_str());
    removeFolder(app->stateHome);
    delete app;
    return status;
}

// ---- Windows ------------------------------------------------------------

UiRect windowRect(UiServer *server, Window window)
{
    // Stays all zero, and so not viewable, for window 0 and for a window that is gone. Callers
    // take a width of 0 as "nothing there".
    UiRect r = {};
    XWindowAttributes a;
    if (!window || !XGetWindowAttributes(server->display, window, &a))
        return r;
    Window child;
    XTranslateCoordinates(server->display, window, DefaultRootWindow(server->display), 0, 0,
                          &r.rootX, &r.rootY, &child);
    // x and y are relative to the parent window, whereas rootX and rootY are the window's origin
    // on the screen.
    r.x = a.x;
    r.y = a.y;
    r.width = a.width;
    r.height = a.height;
    // IsViewable also requires every ancestor to be mapped, not just the window itself.
    r.viewable = a.map_state == IsViewable;
    return r;
}

std::vector<Window> childWindows(UiServer *server, Window window)
{
    std::vector<Window> result;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // The server lists children in stacking order, lowest first, which says nothing about where
    // they lie: childrenByPlace sorts them for that. The array belongs to the caller and is freed
    // here.
    if (XQueryTree(server->display, window, &root, &parent, &children, &count)) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

// Looks only at direct children of the root, where programs' windows stay as long as no window
// manager puts them into frames. Dialogs of the class are found too, so startVexa has to sort
// those out.
std::vector<Window> findTopLevels(UiServer *server, const char *cls)
{
    std::vector<Window> result;
    for (Window w : childWindows(server, DefaultRootWindow(server->display))) {
        XClassHint hint = {};
        if (!XGetClassHint(server->display, w, &hint))
            continue;
        if (hint.res_class && strcmp(hint.res_class, cls) == 0)
            result.push_back(w);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return result;
}

std::string windowStringProperty(UiServer *server, Window window, const char *atomName)
{
    Atom atom = XInternAtom(server->display, atomName, False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string result;
    // The length is counted in 32-bit units, so up to 4 MiB are read. A missing property gives "",
    // as does one whose items are not bytes.
    if (XGetWindowProperty(server->display, window, atom, 0, 1 << 20, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success && data) {
        if (format == 8)
            result.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return result;
}

// Children sorted top to bottom, then left to right, as the widgets lie.
static std::vector<Window> childrenByPlace(UiServer *server, Window window)
{
    std::vector<Window> children = childWindows(server, window);
    std::vector<std::pair<std::pair<int, int>, Window>> placed;
    for (Window w : children) {
        UiRect r = windowRect(server, w);
        placed.push_back({{r.y, r.x}, w});
    }
    // Pairs compare y first, then x. Windows at (x, y) of (0, 30), (50, 0) and (0, 0) come out as
    // (0, 0), (50, 0), (0, 30).
    std::sort(placed.begin(), placed.end());
    std::vector<Window> result;
    for (auto &p : placed)
        result.push_back(p.second);
    return result;
}

// X windows do not carry their widgets' names, so a widget is found by its place in the window
// tree: shell, main_w, form, the form's three parts, then the pad's buttons. A change of that
// layout in vexa needs the same change here. An unknown name, or a tree of another shape, gives 0.
Window findWidgetWindow(UiServer *server, UiApp *app, const char *name)
{
    if (!app || !app->shell)
        return 0;
    std::string n = name;
    if (n == "vexa" || n == "topLevel")
        return app->shell;
    std::vector<Window> shellChildren = childWindows(server, app->shell);
    if (shellChildren.empty())
        return 0;
    Window mainWindow = shellChildren[0];
    if (n == "main_w")
        return mainWindow;
    // The menu bar lies above the form: the form is main_w's lowest child.
    std::vector<Window> mainChildren = childrenByPlace(server, mainWindow);
    if (mainChildren.empty())
        return 0;
    // A single child is the form alone, with no menu bar above it.
    if (n == "menu")
        return mainChildren.size() > 1 ? mainChildren.front() : 0;
    Window form = mainChildren.back();
    if (n == "form")
        return form;
    std::vector<Window> formChildren = childrenByPlace(server, form);
    // With any other count the positions below would name the wrong windows, so nothing inside the
    // form is found at all.
    if (formChildren.size() != 3)
        return 0;
    if (n == "modeDisplay")
        return formChildren[0];
    if (n == "lcdDA")
        return formChildren[1];
    if (n == "Buttons")
        return formChildren[2];
    // The pad's buttons lie in the command table's order of labelled entries.
    std::vector<Window> buttons = childrenByPlace(server, formChildren[2]);
    // Counts labelled entries only, since an entry without a label has no button. In a row of "A",
    // no label, "B", the button of "B" has index 1. If two entries share a label, the first one is
    // found.
    size_t index = 0;
    for (int r = 0; r < commandTable.padRowCount; r++) {
        const CommandRow &row = commandTable.tableRows[r];
        for (int c = 0; c < row.count; c++) {
            const char *label = row.entries[c].label;
            if (!label)
                continue;
            if (n == label)
                return index < buttons.size() ? buttons[index] : 0;
            index++;
        }
    }
    return 0;
}

// ---- Input --------------------------------------------------------------

static KeySym keysymForByte(char c)
{
    switch (c) {
    case '\n':
    case '\r':
        return XK_Return;
    case '\t':
        return XK_Tab;
    case '\b':
        return XK_BackSpace;
    case 0x1b:
        return XK_Escape;
    default:
        // For printable ASCII the keysym has the same number as the character. Control bytes not
        // listed above, and 0x7f, give NoSymbol, which typeText reports as a failure.
        return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f ? static_cast<KeySym>(c) : NoSymbol;
    }
}

static void fakeKey(Display *d, KeyCode code, bool down)
{
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

// Presses (or releases) the key of keysym; with Shift when the keysym is on
// the key's second level.
static bool fakeKeysym(Display *d, KeySym sym, bool down, bool withShift = true)
{
    // Code 0 means that no key of the server's keyboard carries the keysym. Nothing is sent then.
    KeyCode code = XKeysymToKeycode(d, sym);
    if (!code)
        return false;
    // Shift is added only when the symbol is missing from the plain level and present on the
    // second. For 'A' the plain level holds 'a', so Shift goes with it, while 'a' itself goes
    // without.
    bool shift = withShift && XkbKeycodeToKeysym(d, code, 0, 0) != sym &&
                 XkbKeycodeToKeysym(d, code, 0, 1) == sym;
    KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    // The server gives each key event the modifier state of that moment, so Shift must go down
    // before the key and come up after it.
    if (down) {
        if (shift)
            fakeKey(d, shiftCode, true);
        fakeKey(d, code, true);
    } else {
        fakeKey(d, code, false);
        if (shift)
            fakeKey(d, shiftCode, false);
    }
    return true;
}

// A character that cannot be typed is skipped and makes the result false, but the rest is still
// typed. On return the events are sent, not yet handled by the program, so a test then waits with
// one of the waitForLCD functions.
bool typeText(UiServer *server, const char *text)
{
    bool ok = true;
    for (const char *p = text; *p; p++) {
        KeySym sym = keysymForByte(*p);
        if (sym == NoSymbol || !fakeKeysym(server->display, sym, true)) {
            ok = false;
            continue;
        }
        fakeKeysym(server->display, sym, false);
    }
    XFlush(server->display);
    return ok;
}

// Only the modifiers have short names, in lower case. Anything else must be spelled as X spells
// the keysym, such as "Return" or "F1".
static KeySym chordKeysym(const std::string &part)
{
    if (part == "shift")
        return XK_Shift_L;
    if (part == "ctrl" || part == "control")
        return XK_Control_L;
    if (part == "alt")
        return XK_Alt_L;
    return XStringToKeysym(part.c_str());
}

// "ctrl+c" holds Control_L down while c is pressed. A key given alone gets the Shift it needs, so
// "A" types a capital, but in a chord Shift must be named. As '+' separates the parts, the plus
// key is written "plus".
bool pressKey(UiServer *server, const char *chord)
{
    std::vector<KeySym> keys;
    std::stringstream parts(chord);
    std::string part;
    while (std::getline(parts, part, '+')) {
        // The whole chord is resolved before the first key goes down, so an unknown name leaves no
        // key held.
        KeySym sym = chordKeysym(part);
        if (sym == NoSymbol)
            return false;
        keys.push_back(sym);
    }
    // Modifiers first, the key last; released in the opposite order, as a person does.
    for (KeySym sym : keys)
        if (!fakeKeysym(server->display, sym, true, keys.size() == 1))
            return false;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        fakeKeysym(server->display, *it, false, keys.size() == 1);
    XFlush(server->display);
    return true;
}

// The key stays down until keyUp is called with the same name. Shift is not added here: a test
// that wants it holds it down with a call of its own.
void keyDown(UiServer *server, const char *keysymName)
{
    fakeKeysym(server->display, chordKeysym(keysymName), true, false);
    XFlush(server->display);
}

void keyUp(UiServer *server, const char *keysymName)
{
    fakeKeysym(server->display, chordKeysym(keysymName), false, false);
    XFlush(server->display);
}

// x and y are counted from the window's corner, while XTest wants them on the screen, so the
// window's place is asked for on each call. That keeps it right after a move or resize.
void movePointer(UiServer *server, Window window, int x, int y)
{
    UiRect r = windowRect(server, window);
    XTestFakeMotionEvent(server->display, DefaultScreen(server->display), r.rootX + x, r.rootY + y,
                         CurrentTime);
    XFlush(server->display);
}

void clickAt(UiServer *server, Window window, int x, int y, int button)
{
    movePointer(server, window, x, y);
    XTestFakeButtonEvent(server->display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(server->display, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(server->display);
}

void dragFromTo(UiServer *server, Window window, int x0, int y0, int x1, int y1, int button)
{
    movePointer(server, window, x0, y0);
    XTestFakeButtonEvent(server->display, static_cast<unsigned>(button), True, CurrentTime);
    // The pointer moves in small steps, so that the program sees motion events on the way and not
    // one jump. From 0 to 100 the integer steps give 12, 25, 37 and so on, and the eighth lands
    // exactly on 100.
    constexpr int steps = 8;
    for (int i = 1; i <= steps; i++) {
        movePointer(server, window, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        XSync(server->display, False);
        sleepMs(5);
    }
    XTestFakeButtonEvent(server->display, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(server->display);
}

bool clickWidget(UiServer *server, UiApp *app, const char *name, int button)
{
    Window w = findWidgetWindow(server, app, name);
    if (!w)
        return false;
    UiRect r = windowRect(server, w);
    clickAt(server, w, r.width / 2, r.height / 2, button);
    return true;
}

// XSync returns once the server has carried out the harness's requests, which does not mean that
// vexa has reacted. The pause gives it time but no certainty, so a test that expects a given text
// should wait for that text.
void settle(UiServer *server, int quietMs)
{
    XSync(server->display, False);
    sleepMs(quietMs);
}

bool resizeTopLevel(UiServer *server, UiApp *app, int width, int height, int timeoutMs)
{
    XResizeWindow(server->display, app->shell, unsigned(width), unsigned(height));
    // The server resizes the shell on its own, but main_w follows only when the program has laid
    // itself out again. Both sizes must therefore match before the resize counts as handled. Only
    // the pauses count toward the timeout.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        XSync(server->display, False);
        UiRect shell = windowRect(server, app->shell);
        UiRect main = windowRect(server, findWidgetWindow(server, app, "main_w"));
        if (shell.width == width && shell.height == height && main.width == width &&
            main.height == height)
            return true;
        sleepMs(10);
    }
    return false;
}

// ---- What the LCD shows -------------------------------------------------

namespace {

// The same list, in the same order, as the LCD loads from.
const char *const lcdFontNames[] = {
    "12x24", "-*-courier-medium-r-*-*-24-*", "-misc-fixed-medium-r-normal-*-20-*",
    "10x20", "-*-courier-medium-r-*-*-12-*", "fixed",
};

// Each printable character's cell as a key, drawn by the harness with the
// font. A core font's key is a string of '0' and '1' (ink or not), and an
// inverse cell is its key with the bits flipped. A scalable face's glyphs are
// shaded, so its key is the exact pixel values, drawn in the LCD's two colours
// once as they are and once exchanged. The cell's last pixel column is left
// out: the entry line's cursor may stand there; so is a scalable face's first
// column, which the shading of the glyph to its left may reach.
struct GlyphTable {
    // Part of what identifies a cached table, together with the font name and, for a scalable
    // face, the two colours.
    Display *display = nullptr;
    std::string fontName;                 // or the face's name, points and dpi
    bool scalable = false;
    unsigned long foreground = 0, background = 0; // a scalable face's colours
    // The baseline lies at lineHeight - descent from the top of the cell. measureFace widens
    // charWidth from the value it finds here, so a new table must start at 0.
    int charWidth = 0, lineHeight = 0, descent = 0;
    std::map<std::string, char> glyphs;
    std::map<std::string, char> inverseGlyphs; // a scalable face's exchanged colours
};

int firstKeyColumn(const GlyphTable &table)
{
    return table.scalable ? 1 : 0;
}

// A key has (width - 1) * height characters: a 12 by 24 cell gives 11 * 24 = 264. readCells must
// visit the same pixels in the same order, or no glyph would match.
GlyphTable makeGlyphTable(Display *d, XFontStruct *font, const std::string &fontName)
{
    GlyphTable table;
    table.display = d;
    table.fontName = fontName;
    table.charWidth = font->max_bounds.width;
    table.lineHeight = font->ascent + font->descent;
    table.descent = font->descent;
    int w = table.charWidth, h = table.lineHeight;
    // The pixmap is one bit deep, so each pixel read back is simply ink or no ink.
    Pixmap cell = XCreatePixmap(d, DefaultRootWindow(d), static_cast<unsigned>(w),
                                static_cast<unsigned>(h), 1);
    XGCValues values;
    values.foreground = 1;
    values.background = 0;
    values.font = font->fid;
    GC gc = XCreateGC(d, cell, GCForeground | GCBackground | GCFont, &values);
    for (int c = 0x20; c < 0x7f; c++) {
        char ch = static_cast<char>(c);
        // XDrawImageString also fills the character's background, which clears the glyph before it
        // from the cell.
        XDrawImageString(d, cell, gc, 0, h - table.descent, &ch, 1);
        XImage *image = XGetImage(d, cell, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                  1, XYPixmap);
        std::string key;
        for (int y = 0; y < h; y++)
            for (int x = 0; x + 1 < w; x++)
                key += XGetPixel(image, x, y) ? '1' : '0';
        XDestroyImage(image);
        // emplace keeps the first entry, so if two characters look alike in this font, the one
        // with the lower code is read.
        table.glyphs.emplace(key, ch);
    }
    XFreeGC(d, gc);
    XFreePixmap(d, cell);
    return table;
}

// The face as vexa opens it: the name parsed, its size replaced by points at dpi.
XftFont *openFace(Display *d, const std::string &face, double points, double dpi)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(face.c_str()));
    if (!pattern)
        return nullptr;
    // Any size already in the name must go, or it would compete with the one added below. A pixel
    // size in particular would leave the points and dpi without effect.
    FcPatternDel(pattern, FC_SIZE);
    FcPatternDel(pattern, FC_PIXEL_SIZE);
    FcPatternDel(pattern, FC_DPI);
    FcPatternAddDouble(pattern, FC_SIZE, points);
    FcPatternAddDouble(pattern, FC_DPI, dpi);
    FcResult result;
    FcPattern *match = XftFontMatch(d, DefaultScreen(d), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    // On success the font takes over the matched pattern and frees it when it is closed. Only
    // after a failure is it still ours to destroy.
    XftFont *font = XftFontOpenPattern(d, match);
    if (!font)
        FcPatternDestroy(match);
    return font;
}

// Three bytes, red first: 0x102030 adds 0x10, 0x20, 0x30. Zero bytes are ordinary here, since the
// key is a std::string compared by length and content.
void appendPixel(std::string *key, unsigned long pixel)
{
    key->push_back(static_cast<char>(pixel >> 16));
    key->push_back(static_cast<char>(pixel >> 8));
    key->push_back(static_cast<char>(pixel));
}

XftColor allocColor(Display *d, unsigned long rgb)
{
    XRenderColor value;
    // Xrender's channels have 16 bits, and multiplying by 257 repeats the byte: 0x80 becomes
    // 0x8080 and 0xff becomes 0xffff, full strength.
    value.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
    value.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
    value.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
    value.alpha = 0xffff;
    XftColor color = {};
    int screen = DefaultScreen(d);
    XftColorAllocValue(d, DefaultVisual(d, screen), DefaultColormap(d, screen), &value, &color);
    return color;
}

// Every printable character in ink on paper, drawn as the LCD draws a run: the
// cell filled with the paper colour, then the glyph at the baseline.
void drawFaceGlyphs(Display *d, XftFont *font, const GlyphTable &table, unsigned long ink,
                    unsigned long paper, std::map<std::string, char> *glyphs)
{
    // table must already have its cell measured and its scalable flag set, as both decide which
    // pixels go into the keys.
    int screen = DefaultScreen(d);
    int w = table.charWidth, h = table.lineHeight;
    Pixmap cell = XCreatePixmap(d, DefaultRootWindow(d), static_cast<unsigned>(w),
                                static_cast<unsigned>(h),
                                static_cast<unsigned>(DefaultDepth(d, screen)));
    XftDraw *draw = XftDrawCreate(d, cell, DefaultVisual(d, screen), DefaultColormap(d, screen));
    XftColor inkColor = allocColor(d, ink), paperColor = allocColor(d, paper);
    for (int c = 0x20; c < 0x7f; c++) {
        FcChar8 ch = static_cast<FcChar8>(c);
        // Xft draws only the glyph, not its background, so without this fill the characters would
        // pile up in the cell. The paper also enters the blended pixels at the glyph's edges.
        XftDrawRect(draw, &paperColor, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XftDrawString8(draw, &inkColor, font, 0, h - table.descent, &ch, 1);
        XImage *image = XGetImage(d, cell, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                  AllPlanes, ZPixmap);
        std::string key;
        for (int y = 0; y < h; y++)
            for (int x = firstKeyColumn(table); x + 1 < w; x++)
                appendPixel(&key, XGetPixel(image, x, y) & 0xffffff);
        XDestroyImage(image);
        glyphs->emplace(key, static_cast<char>(c));
    }
    XftColorFree(d, DefaultVisual(d, screen), DefaultColormap(d, screen), &inkColor);
    XftColorFree(d, DefaultVisual(d, screen), DefaultColormap(d, screen), &paperColor);
    XftDrawDestroy(draw);
    XFreePixmap(d, cell);
}

// The cell of a face: the widest printable character across, the font's
// ascent and descent down, as the LCD measures it.
void measureFace(Display *d, XftFont *font, GlyphTable *table)
{
    for (int c = 0x20; c < 0x7f; c++) {
        FcChar8 ch = static_cast<FcChar8>(c);
        XGlyphInfo extents;
        XftTextExtents8(d, font, &ch, 1, &extents);
        // xOff is how far the pen advances, not the width of the ink, so the widest advance sets
        // the distance between columns.
        table->charWidth = std::max(table->charWidth, int(extents.xOff));
    }
    table->lineHeight = font->ascent + font->descent;
    table->descent = font->descent;
}

std::list<GlyphTable> glyphTables; // a list: pointers into it stay valid

} // namespace

static void forgetGlyphs(Display *display)
{
    // The tables otherwise stay until the test ends, so that the many readings in the polling
    // loops draw each font's glyphs only once.
    glyphTables.remove_if([display](const GlyphTable &t) { return t.display == display; });
}

namespace {

// The table of the first of the names that the server has; null if none.
const GlyphTable *glyphsFor(UiServer *server, const std::vector<std::string> &names)
{
    // The cache goes by the first name of the list even when the font came from a later one. Two
    // lists that begin with the same name therefore share one table.
    for (const GlyphTable &t : glyphTables)
        if (t.display == server->display && !t.scalable && t.fontName == names.front())
            return &t;
    for (const std::string &name : names) {
        XFontStruct *font = XLoadQueryFont(server->display, name.c_str());
        if (!font)
            continue;
        // The keys hold everything needed from the font, so it is freed right after they are made.
        glyphTables.push_back(makeGlyphTable(server->display, font, names.front()));
        XFreeFont(server->display, font);
        return &glyphTables.back();
    }
    return nullptr;
}

// The numbers have six decimals, as in "Mono 12.000000 pt at 96.000000", and are part of the name
// because another size or resolution gives other glyphs.
std::string faceKey(const std::string &face, double points, double dpi)
{
    return face + " " + std::to_string(points) + " pt at " + std::to_string(dpi);
}

// The table of a scalable face in the LCD's colours; null if it cannot be opened.
const GlyphTable *faceGlyphsFor(UiServer *server, const UiApp *app, unsigned long foreground,
                                unsigned long background)
{
    std::string name = faceKey(app->lcdFace, app->lcdPoints, app->lcdDpi);
    // Edge pixels are mixtures of ink and paper, so a table fits only the two colours it was drawn
    // in, and a change of colours needs a new one.
    for (const GlyphTable &t : glyphTables)
        if (t.display == server->display && t.scalable && t.fontName == name &&
            t.foreground == foreground && t.background == background)
            return &t;
    Display *d = server->display;
    XftFont *font = openFace(d, app->lcdFace, app->lcdPoints, app->lcdDpi);
    if (!font)
        return nullptr;
    GlyphTable table;
    table.display = d;
    table.fontName = name;
    table.scalable = true;
    table.foreground = foreground;
    table.background = background;
    // Must come before the drawing, which takes the cell's size and baseline from the table.
    measureFace(d, font, &table);
    drawFaceGlyphs(d, font, table, foreground, background, &table.glyphs);
    drawFaceGlyphs(d, font, table, background, foreground, &table.inverseGlyphs);
    XftFontClose(d, font);
    glyphTables.push_back(table);
    return &glyphTables.back();
}

// The text of the cells of one row at (x0, y0); inverse cells are read too.
std::string readCells(const GlyphTable &table, const UiImage &image, unsigned long background,
                      int x0, int y0, int cols, std::string *inverse)
{
    // Builds a key from each cell's pixels just as the table's keys were built, then looks it up.
    // text gets one character per cell. inverse, when not null, gets '#' for an inverse cell and
    // '.' for any other.
    int cw = table.charWidth, lh = table.lineHeight;
    std::string text;
    std::string key;
    for (int c = 0; c < cols; c++) {
        key.clear();
        for (int y = 0; y < lh; y++) {
            for (int x = firstKeyColumn(table); x + 1 < cw; x++) {
                unsigned long pixel = image.at(x0 + c * cw + x, y0 + y);
                if (table.scalable)
                    appendPixel(&key, pixel);
                else
                    key += pixel != background ? '1' : '0';
            }
        }
        // The normal glyphs are tried first, so a cell of pure background reads as a plain space,
        // and one filled with ink as an inverse space.
        auto found = table.glyphs.find(key);
        if (found != table.glyphs.end()) {
            text += found->second;
            if (inverse)
                *inverse += '.';
            continue;
        }
        const std::map<std::string, char> *inverseGlyphs = &table.inverseGlyphs;
        // A core font's key holds only ink or no ink, so the inverse glyph is found by flipping
        // the bits. The key may be changed in place because the next cell starts with an empty
        // one.
        if (!table.scalable) {
            for (char &bit : key)
                bit = bit == '1' ? '0' : '1';
            inverseGlyphs = &table.glyphs;
        }
        found = inverseGlyphs->find(key);
        // A cell found in neither map reads as '?' and is not marked inverse, so it cannot be told
        // from a real question mark.
        text += found != inverseGlyphs->end() ? found->second : '?';
        if (inverse)
            *inverse += found != inverseGlyphs->end() ? '#' : '.';
    }
    return text;
}

// The LCD's ink: of the colours in its picture, the one farthest from its paper.
unsigned long inkOf(const UiImage &image, unsigned long background)
{
    // Adds up the differences of the three channels. On white paper black scores 3 * 255 = 765 and
    // the grey 0x808080 only 3 * 127 = 381, so the shades at a glyph's edges lose to the full ink.
    // A blank picture gives the paper itself.
    auto distance = [background](unsigned long pixel) {
        int d = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            d += std::abs(int((pixel >> shift) & 0xff) - int((background >> shift) & 0xff));
        return d;
    };
    unsigned long ink = background;
    for (unsigned long pixel : image.pixels)
        if (distance(pixel) > distance(ink))
            ink = pixel;
    return ink;
}

} // namespace

// readLCD then matches against this face instead of the core fonts. An empty face goes back to
// those.
void setLCDFace(UiApp *app, const std::string &face, double points, double dpi)
{
    app->lcdFace = face;
    app->lcdPoints = points;
    app->lcdDpi = dpi;
}

// Measures as the glyph tables do, without drawing any. width and height are written only on
// success.
bool faceCell(UiServer *server, const std::string &face, double points, double dpi, int *width,
              int *height)
{
    XftFont *font = openFace(server->display, face, points, dpi);
    if (!font)
        return false;
    GlyphTable table;
    measureFace(server->display, font, &table);
    XftFontClose(server->display, font);
    *width = table.charWidth;
    *height = table.lineHeight;
    return true;
}

// Works on one picture of the LCD, so the rows, the inverse marks and the cursor all belong to the
// same moment. ok stays false when there is no viewable LCD or no font to read it with, and
// cursorColumn stays -1 when no cursor is seen.
LcdScreen readLCD(UiServer *server, UiApp *app)
{
    LcdScreen screen = {};
    screen.cursorColumn = -1;
    Window lcd = findWidgetWindow(server, app, "lcdDA");
    if (!lcd)
        return screen;
    UiImage image = grabWindow(server, lcd);
    if (image.width == 0)
        return screen;
    // The pixel column x = 0 is never drawn: it keeps the window's background.
    unsigned long background = image.at(0, 0);
    static const std::vector<std::string> lcdFonts(std::begin(lcdFontNames), std::end(lcdFontNames));
    const GlyphTable *table = app->lcdFace.empty()
                                  ? glyphsFor(server, lcdFonts)
                                  : faceGlyphsFor(server, app, inkOf(image, background), background);
    if (!table)
        return screen;
    int cw = table->charWidth, lh = table->lineHeight;
    screen.ok = true;
    screen.charWidth = cw;
    screen.lineHeight = lh;
    // The text has a margin of two pixels on each side: a width of 244 with 12-pixel cells gives
    // (244 - 4) / 12 = 20 columns. A cell that fits only in part is not counted.
    screen.cols = std::max(0, (image.width - 4) / cw);
    screen.rows = std::max(0, (image.height - 4) / lh);
    for (int r = 0; r < screen.rows; r++) {
        std::string inverse;
        screen.text.push_back(readCells(*table, image, background, 2, r * lh + 2, screen.cols, &inverse));
        screen.inverse.push_back(inverse);
    }
    if (screen.rows > 0) {
        int top = (screen.rows - 1) * lh + 2, bottom = screen.rows * lh + 1;
        // Only the bottom row is searched. Column c stands for the place before cell c, and c
        // equal to cols for the place after the last one.
        for (int c = 0; c <= screen.cols && screen.cursorColumn < 0; c++) {
            // Cells start at c * cw + 2, so this is the last pixel column of the cell before, the
            // one the glyph keys leave out. For c = 0 it lies in the margin.
            int x = c * cw + 1;
            // In an inverse cell this column is inked anyway, so there the cursor shows in the
            // background's colour, and the test below is turned round. The line must run the full
            // height of the row.
            bool onInverse = c > 0 && screen.inverse.back()[size_t(c - 1)] == '#';
            bool line = true;
            for (int y = top; y <= bottom && line; y++)
                line = (image.at(x, y) != background) != onInverse;
            if (line)
                screen.cursorColumn = c;
        }
    }
    return screen;
}

std::string lcdDump(UiServer *server, UiApp *app)
{
    LcdScreen screen = readLCD(server, app);
    if (!screen.ok)
        return "(no LCD window)";
    std::string out = "LCD " + std::to_string(screen.rows) + " x " + std::to_string(screen.cols) +
                      ", cursor " + std::to_string(screen.cursorColumn) + ":\n";
    for (int r = 0; r < screen.rows; r++)
        out += "|" + screen.text[size_t(r)] + "|  " + screen.inverse[size_t(r)] + "\n";
    return out;
}

// Strips only spaces, the character that a blank cell reads as. A text of nothing but spaces gives
// "".
std::string trimRight(const std::string &s)
{
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

static bool rowReads(const std::string &text, const std::string &label, const std::string &value)
{
    // The label must start the row, the value must end in its last column, and only spaces may lie
    // between. With "1:" and "42", a ten-column row of "1:", six spaces and "42" matches, but one
    // with a 7 in between does not. An empty value asks for the label alone.
    std::string t = trimRight(text);
    if (value.empty())
        return t == label;
    if (text.size() < label.size() + value.size())
        return false;
    if (text.compare(0, label.size(), label) != 0 || t.size() != text.size())
        return false;
    if (text.compare(text.size() - value.size(), value.size(), value) != 0)
        return false;
    std::string middle = text.substr(label.size(), text.size() - label.size() - value.size());
    return middle.find_first_not_of(' ') == std::string::npos;
}

bool waitForLCDRow(UiServer *server, UiApp *app, int row, const std::string &label,
                   const std::string &value, int timeoutMs)
{
    long long deadline = nowMs() + timeoutMs;
    do {
        LcdScreen screen = readLCD(server, app);
        // A negative row counts from the bottom: with 7 rows, -1 means row 6. It is worked out on
        // each reading, as the number of rows can change while waiting.
        int r = row < 0 ? screen.rows + row : row;
        if (screen.ok && r >= 0 && r < screen.rows && rowReads(screen.text[size_t(r)], label, value))
            return true;
        sleepMs(10);
    } while (nowMs() < deadline);
    return false;
}

bool waitForLCDText(UiServer *server, UiApp *app, const std::vector<std::string> &rows,
                    int timeoutMs)
{
    long long deadline = nowMs() + timeoutMs;
    do {
        LcdScreen screen = readLCD(server, app);
        // The whole screen must match, including the number of rows. Trailing spaces are cut only
        // from the LCD's side, so the expected rows must be given without them.
        if (screen.ok && screen.text.size() == rows.size()) {
            bool same = true;
            for (size_t r = 0; r < rows.size() && same; r++)
                same = trimRight(screen.text[r]) == rows[r];
            if (same)
                return true;
        }
        sleepMs(10);
    } while (nowMs() < deadline);
    return false;
}

// The best reading of a line of text at each height of the window: the cells
// tried at every offset across, the most matching glyphs winning.
struct LineReading {
    int y;
    // Counts the cells read as something other than a space or '?'. Blank and unreadable readings
    // stay at 0 and are dropped by the callers.
    size_t score;
    std::string text;
};

static std::vector<LineReading> readAtEveryHeight(UiServer *server, Window window,
                                                  const char *fontName, int *lineHeight)
{
    // Reads a window whose text position is not known beforehand. The list is empty, and
    // *lineHeight is left as it was, when the font is missing or the window cannot be grabbed.
    std::vector<LineReading> readings;
    const GlyphTable *table = glyphsFor(server, {fontName});
    UiImage image = grabWindow(server, window);
    if (!table || image.width == 0)
        return readings;
    std::map<unsigned long, size_t> counts;
    for (unsigned long p : image.pixels)
        counts[p]++;
    // No pixel is known to be background here, unlike in the LCD, so the commonest colour is taken
    // for it.
    unsigned long background = std::max_element(counts.begin(), counts.end(),
        [](const auto &a, const auto &b) { return a.second < b.second; })->first;
    int cw = table->charWidth, lh = table->lineHeight;
    *lineHeight = lh;
    for (int y0 = 0; y0 + lh <= image.height; y0++) {
        LineReading best = {y0, 0, ""};
        // Offsets from 0 to cw - 1 are enough, since a shift by a full cell meets the same grid
        // again: an 8-pixel font needs 0 to 7.
        for (int x0 = 0; x0 < cw && x0 + cw <= image.width; x0++) {
            std::string text = readCells(*table, image, background, x0, y0, (image.width - x0) / cw, nullptr);
            size_t score = 0;
            for (char c : text)
                score += c != ' ' && c != '?';
            // Only a higher score replaces the best, so among equal readings the leftmost offset
            // stays.
            if (score > best.score)
                best = {y0, score, text};
        }
        readings.push_back(best);
    }
    return readings;
}

static std::string withoutMargins(const std::string &text)
{
    size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : trimRight(text.substr(start));
}

std::string readTextLine(UiServer *server, Window window, const char *fontName)
{
    int lineHeight = 0;
    std::vector<LineReading> readings = readAtEveryHeight(server, window, fontName, &lineHeight);
    // Points into readings, which must stay unchanged until the text is copied. On equal scores
    // the higher line in the window wins.
    const LineReading *best = nullptr;
    for (const LineReading &r : readings)
        if (r.score > 0 && (!best || r.score > best->score))
            best = &r;
    return best ? withoutMargins(best->text) : "";
}

std::vector<std::string> readTextLines(UiServer *server, Window window, const char *fontName)
{
    int lineHeight = 0;
    std::vector<LineReading> readings = readAtEveryHeight(server, window, fontName, &lineHeight);
    std::vector<const LineReading *> byScore;
    for (const LineReading &r : readings)
        if (r.score > 0)
            byScore.push_back(&r);
    // The stable sort leaves equal scores in their order from top to bottom, so the result does
    // not vary from run to run.
    std::stable_sort(byScore.begin(), byScore.end(),
        [](const LineReading *a, const LineReading *b) { return a->score > b->score; });
    // The best readings first; each keeps the others a line's height away.
    std::vector<const LineReading *> lines;
    // One line of text also gives weaker readings a few pixels above and below. With a line height
    // of 13 and the best reading at y = 20, one at 21 is dropped as an echo and one at 33 is kept
    // as the next line.
    for (const LineReading *r : byScore) {
        bool apart = true;
        for (const LineReading *line : lines)
            apart = apart && std::abs(line->y - r->y) >= lineHeight;
        if (apart)
            lines.push_back(r);
    }
    // Back from the order of scores to the order on the screen.
    std::sort(lines.begin(), lines.end(),
        [](const LineReading *a, const LineReading *b) { return a->y < b->y; });
    std::vector<std::string> texts;
    for (const LineReading *line : lines)
        texts.push_back(withoutMargins(line->text));
    return texts;
}

// ---- Pixels -------------------------------------------------------------

UiImage grabWindow(UiServer *server, Window window)
{
    UiImage result;
    UiRect r = windowRect(server, window);
    // The server refuses to read a window that is not viewable. The result then stays empty with a
    // width of 0, which the callers test for.
    if (r.width <= 0 || r.height <= 0 || !r.viewable)
        return result;
    XImage *image = XGetImage(server->display, window, 0, 0, static_cast<unsigned>(r.width),
                              static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!image)
        return result;
    result.width = r.width;
    result.height = r.height;
    // Row by row, so pixel (x, y) stands at y * width + x. For a width of 200, (5, 2) is number
    // 405.
    result.pixels.resize(size_t(r.width) * size_t(r.height));
    for (int y = 0; y < r.height; y++)
        for (int x = 0; x < r.width; x++)
            result.pixels[size_t(y) * size_t(r.width) + size_t(x)] = XGetPixel(image, x, y) & 0xffffff;
    XDestroyImage(image);
    return result;
}

// Needs xwd and convert on PATH. The shell gives the status of the pipe's last command, so the
// result tells how convert ended.
bool saveScreenshot(UiServer *server, const std::string &pngPath)
{
    std::string command = "xwd -root -silent -display " + server->name + " | convert xwd:- 'png:" +
                          pngPath + "' 2>/dev/null";
    XSync(server->display, False);
    return system(command.c_str()) == 0;
}

unsigned long namedColor(UiServer *server, const char *name)
{
    XColor color;
    Display *d = server->display;
    if (!XParseColor(d, DefaultColormap(d, DefaultScreen(d)), name, &color))
        return ~0UL;
    // Keeps the high byte of each 16-bit channel, so pure red, 0xffff, 0, 0, becomes 0xff0000, the
    // form that grabWindow's pixels have.
    return ((color.red >> 8) << 16) | ((color.green >> 8) << 8) | (color.blue >> 8);
}

// The last step in answering a request for a selection. The data must already be stored in
// request.property on the requestor's window, because the requestor reads it once this event
// arrives. The other fields are copied from the request so that it can match the answer to its
// question.
void sendSelectionNotify(Display *display, const XSelectionRequestEvent &request)
{
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = request.property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}
