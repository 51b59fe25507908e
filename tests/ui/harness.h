// A harness for testing the real vexa program on a real X server, as a person
// uses it. It starts a private Xvfb (never the session's display), runs vexa as
// a separate process on it, types and clicks through the XTest extension and
// reads back what the server shows: the LCD's pixels turned into text by
// matching every cell with the glyphs of the LCD's font, window geometry and
// window properties. Nothing here looks inside the vexa process.
//
// The harness itself needs no GoogleTest (the window benchmark uses it too);
// tests/ui/uitest.h adds what the GUI tests share. Typical use in a test:
//
//     UiServer *server = startServer();
//     if (!server) GTEST_SKIP() << serverSkipReason();
//     UiApp *app = startVexa(server, {"-geometry", "500x400"});
//     ASSERT_TRUE(app->mapped) << appStderr(app);
//     typeText(server, "2 3+");
//     EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
//     clickWidget(server, app, "Sqrt");
//     closeVexa(app); stopServer(server);
//
// All records are plain structs owned by the caller; the stop/close functions
// free them. Times are in milliseconds; every wait has a timeout and returns
// false (never hangs) when the condition is not met in time.
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

// ---- The X server -------------------------------------------------------
struct UiServer {
    pid_t pid;          // the Xvfb process
    std::string name;   // ":N", chosen by Xvfb itself (-displayfd)
    Display *display;   // the harness's own connection, with XTest
    std::string cacheHome; // the XDG_CACHE_HOME of every program started on it
                           // (the face cache), made and removed by the harness
};

// Starts Xvfb with one 1280 x 1024 x 24 screen and connects to it. Null when
// Xvfb is not installed or does not start; serverSkipReason() then says why.
// With dpi, the screen's size in millimetres makes that resolution (Xvfb -dpi).
UiServer *startServer(int width = 1280, int height = 1024, int dpi = 0);
const char *serverSkipReason(void);
void stopServer(UiServer *server);

// ---- The vexa process ---------------------------------------------------
struct UiApp {
    UiServer *server;       // the server it runs on
    pid_t pid;
    bool mapped;            // the shell appeared on the screen in time
    Window shell;           // the top-level window (WM_CLASS "vexa"), 0 if not mapped
    bool exited;            // the process has ended (after waitForExit / closeVexa)
    int status;             // its exit status, or 128 + signal
    std::string outPath;    // files that collect its standard output and error
    std::string errPath;
    std::string stateHome;  // its own XDG_STATE_HOME, made and removed by the harness;
                            // empty when the test gave XDG_STATE_HOME itself
    // The scalable face its LCD draws with (see setLCDFace); empty: the core fonts.
    std::string lcdFace;
    double lcdPoints = 0, lcdDpi = 0;
};

// The vexa executable under test (the build's own, ASan or not).
const char *vexaPath(void);

// Starts vexa with the given arguments (after the program name) on the server,
// with extra environment entries "NAME=value" (an empty value unsets NAME).
// Unless the entries name XDG_STATE_HOME, the program gets an empty folder of
// its own for it, so that no test reads or writes a person's saved stack; and
// unless they name XDG_CACHE_HOME, the server's cacheHome, so that the
// programs on one server share a face cache that is nobody's.
// Waits until the shell is mapped and the LCD's first frame is drawn, or the
// process ends, or timeoutMs passes (generous: a busy machine may take
// seconds). The pointer is then moved into the LCD so that typed keys reach
// it, as they would for a person without a window manager.
UiApp *startVexa(UiServer *server, const std::vector<std::string> &args,
                 const std::vector<std::string> &env = {}, int timeoutMs = 30000);
// Starts any program the same way but does not wait for a window.
UiApp *startProgram(UiServer *server, const std::vector<std::string> &argv,
                    const std::vector<std::string> &env = {});

bool waitForExit(UiApp *app, int timeoutMs);     // fills exited and status
std::string appStdout(UiApp *app);               // what it wrote so far
std::string appStderr(UiApp *app);
// Asks the app to close as a window manager's close button does
// (WM_PROTOCOLS / WM_DELETE_WINDOW on its shell).
void sendDeleteWindow(UiServer *server, UiApp *app);
// Ends the process if it still runs and frees the record: a mapped vexa is
// closed as a window manager would (so LeakSanitizer checks it in the ASan
// build), anything else gets SIGTERM; SIGKILL after 30 s. Returns the exit
// status (as in UiApp::status); a clean close is 0. With stderrText, what the
// program wrote on standard error is kept there.
int closeVexa(UiApp *app, std::string *stderrText = nullptr);
// True while the process runs (it fills exited and status once it has ended).
bool isRunning(UiApp *app);

// ---- Windows ------------------------------------------------------------
struct UiRect {
    int x, y;           // relative to the parent window
    int rootX, rootY;   // on the screen
    int width, height;
    bool viewable;
};
UiRect windowRect(UiServer *server, Window window);
std::vector<Window> childWindows(UiServer *server, Window window); // bottom to top
// The top-level windows (children of the root) whose WM_CLASS class is cls.
std::vector<Window> findTopLevels(UiServer *server, const char *cls);
std::string windowStringProperty(UiServer *server, Window window, const char *atomName);

// The window of a widget of vexa's main window by its widget name: "main_w",
// "menu", "form", "modeDisplay", "lcdDA", "Buttons", or a pad button by its
// label as the command table gives it ("Enter", "7", "  2\nx  "). Found from
// the window tree and where each window lies, not from inside the program.
// 0 when there is no such window.
Window findWidgetWindow(UiServer *server, UiApp *app, const char *name);

// ---- Input --------------------------------------------------------------
// Types each byte as the key that makes it (Shift where needed). '\n' is
// Return, '\t' Tab, '\b' BackSpace, 0x1b Escape. Returns false for a byte no
// key of the keyboard map makes.
bool typeText(UiServer *server, const char *text);
// Presses and releases the key of a keysym name ("Return", "Left", "F10"),
// with the modifiers named before it: "shift+Tab", "ctrl+c", "alt+o".
bool pressKey(UiServer *server, const char *chord);
void keyDown(UiServer *server, const char *keysymName);
void keyUp(UiServer *server, const char *keysymName);
// Moves the pointer to (x, y) inside the window, and clicks or drags there.
void movePointer(UiServer *server, Window window, int x, int y);
void clickAt(UiServer *server, Window window, int x, int y, int button = 1);
void dragFromTo(UiServer *server, Window window, int x0, int y0, int x1, int y1, int button = 1);
// Clicks the middle of a widget found by findWidgetWindow; false if not found.
bool clickWidget(UiServer *server, UiApp *app, const char *name, int button = 1);
// Waits until the server has handled every request sent so far and the app
// has had a moment to react (a short quiet period).
void settle(UiServer *server, int quietMs = 50);
// Resizes the top-level window as a window manager would, and waits until vexa
// has laid its main window out at the new size: up to timeoutMs, generous, as
// a busy machine may take a while to answer.
bool resizeTopLevel(UiServer *server, UiApp *app, int width, int height, int timeoutMs = 15000);
// For a test's own selection owner: tells the requestor that its request is
// answered in the request's property (already written).
void sendSelectionNotify(Display *display, const XSelectionRequestEvent &request);

// ---- What the LCD shows -------------------------------------------------
struct LcdScreen {
    bool ok;                          // false if the LCD window was not found
    int charWidth, lineHeight;        // the cell size of the font the LCD uses
    int rows, cols;                   // as many as fit the window's size
    std::vector<std::string> text;    // one string per row; '?' for a cell no glyph matches
    std::vector<std::string> inverse; // per row: '#' for an inverse cell, '.' else
    int cursorColumn;                 // the entry line's cursor column, or -1 when none
};
// Reads the LCD's window with XGetImage and matches each cell against the
// glyphs of the first font of the LCD's list that the server has, drawn by
// the harness itself; or, after setLCDFace, against the glyphs of that face,
// drawn by the harness through Xft in the LCD's two colours.
LcdScreen readLCD(UiServer *server, UiApp *app);
// Tells readLCD that the app's LCD draws with a scalable face: a fontconfig
// name ("DejaVu Sans Mono", "Noto Sans Mono:bold") at points measured at dpi.
void setLCDFace(UiApp *app, const std::string &face, double points, double dpi);
// The cell (width, height) of that face as Xft opens it on the server.
bool faceCell(UiServer *server, const std::string &face, double points, double dpi, int *width,
              int *height);
std::string lcdDump(UiServer *server, UiApp *app);   // the rows, for failure messages

// Row r of the LCD (negative counts from the bottom: -1 is the last row) reads
// as label at its left and value at its right, with only blanks between (an
// empty value means the row holds just the label). Waits up to timeoutMs,
// which by default is generous: a busy machine may take seconds to get there.
bool waitForLCDRow(UiServer *server, UiApp *app, int row, const std::string &label,
                   const std::string &value, int timeoutMs = 15000);
// Waits until all rows, with trailing blanks removed, equal the expected ones.
bool waitForLCDText(UiServer *server, UiApp *app, const std::vector<std::string> &rows,
                    int timeoutMs = 15000);
std::string trimRight(const std::string &s);

// Reads one line of text drawn in the core font fontName anywhere in the
// window (a label, a menu item, a button): the cells are tried at every offset
// and the reading with the most matching glyphs wins. Leading and trailing
// blanks cannot be told from margins and are left out.
std::string readTextLine(UiServer *server, Window window, const char *fontName = "fixed");
// Every line of text drawn in that font in the window, top to bottom (a
// label of several lines, a message).
std::vector<std::string> readTextLines(UiServer *server, Window window,
                                       const char *fontName = "fixed");

// ---- Pixels -------------------------------------------------------------
// The pixel values of a window's rectangle (ZPixmap, 0xRRGGBB on a 24-bit screen).
struct UiImage {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;  // row-major
    unsigned long at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
UiImage grabWindow(UiServer *server, Window window);
// Writes the whole screen as a PNG (through xwd and ImageMagick's convert).
bool saveScreenshot(UiServer *server, const std::string &pngPath);
// The RGB of a named colour on the server ("LightGrey" -> 0xd3d3d3).
unsigned long namedColor(UiServer *server, const char *name);
