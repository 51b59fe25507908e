// VEXA's entry point: the toolkit's start-up with the class "vexa" and the
// fallback resources, the warnings for left-over arguments, the engine's
// start-up, the main window, the icon, and the event loop (ui/eventloop).
#include "ui/main.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <X11/Xproto.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "engine/frontend.h"
#include "ui/computing.h"
#include "ui/eventloop.h"
#include "ui/fonts.h"
#include "ui/icon.xbm"
#include "ui/mainwindow.h"
#include "ui/menucursor.h"
#include "ui/session.h"
#include "ui/startanswers.h"
#include "ui/startoptions.h"

Widget topLevel;

// fallbackResources, generated from the app-defaults file data/vexa.ad.
#include "fallback_resources.h"

static const char *const iconBits = reinterpret_cast<const char *>(icon_bits);
static_assert(icon_width == 60 && icon_height == 60, "the icon is 60 x 60");
static_assert(sizeof icon_bits == 60 * 8, "60 rows of 8 bytes");

// The toolkit's own message for a display it cannot open does not say which
// display was meant when DISPLAY is unset; say it, and end with status 1.
_X_NORETURN static void toolkitErrorHandler(String name, String type, String className, String defaultText,
                                String *params, Cardinal *paramCount)
{
    if (strcmp(name, "invalidDisplay") == 0) {
        const char *display = (paramCount && *paramCount > 0 && params[0][0]) ? params[0] : nullptr;
        if (display)
            fprintf(stderr, "vexa: cannot open display \"%s\"\n", display);
        else
            fputs("vexa: cannot open display: no -display option and DISPLAY is not set\n", stderr);
        exit(1);
    }
    // Every other toolkit error is fatal as well: its usual text, then status 1.
    char format[1024];
    XtGetErrorDatabaseText(name, type, className, defaultText, format, sizeof format);
    const char *args[10] = {"", "", "", "", "", "", "", "", "", ""};
    for (Cardinal i = 0; paramCount && i < *paramCount && i < 10; i++)
        args[i] = params[i];
    fputs("Error: ", stderr);
    fprintf(stderr, format, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7],
            args[8], args[9]);
    fputc('\n', stderr);
    exit(1);
}

// Closing the window from the window manager ends the program, as File -> Quit does.
static void deleteWindowCB(Widget, XtPointer, XtPointer)
{
    endSession(0);
}

static void setIcon(Widget shell)
{
    Display *display = XtDisplay(shell);
    Pixmap icon = XCreateBitmapFromData(display, RootWindowOfScreen(XtScreen(shell)), iconBits,
                                        icon_width, icon_height);
    if (icon == None)
        fatalPerror("XCreateBitmapFromData");
    XtVaSetValues(shell, XtNiconName, "vexa", XtNiconPixmap, icon, nullptr);
}

// Motif makes its pointer shapes from the server's "cursor" font without
// asking whether the server has it; without it the X error that follows says
// nothing of the cause. The handler asks on a connection of its own (it may
// send no request on the failing one) and names the font and the path.
static XErrorHandler defaultXErrorHandler;

// The message when the server has no cursor font; empty when it has one.
static std::string missingCursorFont(Display *display)
{
    int found = 0;
    char **names = XListFonts(display, "cursor", 1, &found);
    if (names)
        XFreeFontNames(names);
    if (found > 0)
        return "";
    std::string message = "Error: the X server has no \"cursor\" font; its font path is:";
    int count = 0;
    char **paths = XGetFontPath(display, &count);
    for (int i = 0; i < count; i++)
        message += std::string(" ") + paths[i];
    if (paths)
        XFreeFontPath(paths);
    return message + "\n";
}

static int xErrorHandler(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadName && error->request_code == X_OpenFont) {
        if (Display *own = XOpenDisplay(DisplayString(display))) {
            std::string message = missingCursorFont(own);
            XCloseDisplay(own);
            if (!message.empty())
                fatalError(stderr, message.c_str());
        }
    }
    return defaultXErrorHandler(display, error);
}

// A size beyond the 16 bits of X's window sizes would wrap (99999 becomes
// 34463): such a width or height is cut to the screen's.
static void clampGeometry(Widget shell)
{
    String geometry = nullptr;
    XtVaGetValues(shell, XtNgeometry, &geometry, nullptr);
    if (!geometry)
        return;
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    int mask = XParseGeometry(geometry, &x, &y, &width, &height);
    constexpr unsigned LARGEST_SIZE = 32767;
    bool wide = (mask & WidthValue) && width > LARGEST_SIZE;
    bool tall = (mask & HeightValue) && height > LARGEST_SIZE;
    if (!wide && !tall)
        return;
    if (wide)
        width = static_cast<unsigned>(WidthOfScreen(XtScreen(shell)));
    if (tall)
        height = static_cast<unsigned>(HeightOfScreen(XtScreen(shell)));
    // The shell keeps the pointer: the text must outlive this call.
    static char clamped[96];
    int n = snprintf(clamped, sizeof clamped, "%ux%u", width, height);
    if (mask & XValue)
        n += snprintf(clamped + n, sizeof clamped - static_cast<size_t>(n), "%c%d",
                      (mask & XNegative) ? '-' : '+', (mask & XNegative) ? -x : x);
    if (mask & YValue)
        snprintf(clamped + n, sizeof clamped - static_cast<size_t>(n), "%c%d",
                 (mask & YNegative) ? '-' : '+', (mask & YNegative) ? -y : y);
    XtVaSetValues(shell, XtNgeometry, clamped, nullptr);
}

int main(int argc, char **argv)
{
    answerStartOptions(argc, argv);
    // A write past a file size limit (the state file, the face cache) fails
    // with EFBIG, which the saves report, instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    XtSetErrorMsgHandler(toolkitErrorHandler);
    defaultXErrorHandler = XSetErrorHandler(xErrorHandler);
    XtAppContext app;
    putOffCursors();
    topLevel = XtVaAppInitialize(&app, "vexa", windowOptions, windowOptionCount, &argc, argv,
                                 fallbackResources, XtNinput, True, nullptr);
    convertCursors(app);
    for (int i = 1; i < argc; i++)
        fprintf(stderr, "Unknown Argument '%s' Ignoring.\n", argv[i]);
    clampGeometry(topLevel);

    initConstants();
    if (!initStack()) {
        fputs("Error: Could not initalize data structures.\n", stderr);
        exit(1);
    }
    // The saved session is read before the window is built, so that the first
    // frame shows it, and within the memory budget.
    readMemoryBudget(topLevel);
    startSession(app, topLevel);

    chooseWindowFonts(topLevel);
    Widget mainWindow = createMainWindow(topLevel);
    setIcon(topLevel);
    XtManageChild(mainWindow);

    XtVaSetValues(topLevel, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom deleteWindow = XmInternAtom(XtDisplay(topLevel), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(topLevel, deleteWindow, deleteWindowCB, nullptr);
    setShellSizeHints(topLevel);
    watchComputing(topLevel);

    XtRealizeWidget(topLevel);
    endStartAnswers();
    makeMenuCursorSoon(app, topLevel);
    runEventLoop(app);
}
