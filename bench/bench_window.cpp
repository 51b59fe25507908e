// The window beside xcalc -rpn, side by side on one private Xvfb: start-up
// (exec until the top level is mapped, and until the display's first full
// frame is on the screen), resident memory 1 s after the map, and a burst of
// "1", Return, then 1000 x "1+" sent through XTest as fast as it goes (keys
// lost, wall time per key, until the right end of the display's result stops
// changing). The window runs four ways: with its core fonts,
// with its display drawn through Xft (-fa, the same 12 x 24 cell), scaled at
// Xft.dpi 192 (every text through Xft, twice the size), and with the input
// method opened as it started before (a baseline of the start-up). With
// --baseline, another vexa executable (a build of main, say) runs the first
// three ways beside this one. A bare Xlib client that only counts the keys and
// shows the count, drawn as vexa draws (once the queue is empty), times the
// burst as the harness and the server alone allow: the floor of that figure.
// A warm-up round, then 7 rounds that rotate which program goes first; the
// figures are medians of the per-round ratios to xcalc. Not a Google
// Benchmark: each trial is a whole program run.
//
// The first frame is timed from pictures of the whole top level read from the
// map on, before the harness looks for the display's window; the display's
// place is found afterwards and the first picture with its frame drawn gives
// the time. A second, start-up-only run of each program per round times it the
// older way, searching for the display first and then polling it, which
// counts the search and misses any frame drawn during it. Both read the
// screen back, and a picture holds the one-threaded server while it is taken:
// a larger window is slowed more by its observer. A third start-up-only run
// watches through the Damage extension instead, from the top level's creation
// on (a Damage made at the map can miss a frame drawn at once), which costs
// the server nothing per look: the first drawing smaller than the display's window (not the
// background of its map or a clear of it) that touches the region of the
// first frame gives the time. A fourth start-up-only run polls, from the map
// on, only the part of the top level where the first frame shows, at the place
// the warm-up round found it: a look as small for every program (a cell of
// vexa's display, xcalc's display), so the observer costs each about the same,
// counts no search and misses no frame. Here a picture of vexa's whole top level
// at Xft.dpi 192 (796 x 768) costs about 5 ms against xcalc's 0.5 ms, and the
// frame is seen only in the picture completed after it; the patch's figure
// is the one of these that does not grow with the window; its time from that
// run's own map is printed too, without the start's own noise. All four are
// printed.
//
//     build/bench_window [--rounds N] [--baseline OTHER_VEXA]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/processclock.h"
#include "bench/windowwatch.h"
#include "tests/ui/harness.h"

namespace {

// True when the region holds more than one pixel value (something is drawn).
bool regionHasInk(UiServer *server, const Area &r)
{
    std::string bytes = grabRegion(server, r);
    if (bytes.size() < 4)
        return false;
    for (size_t i = 4; i + 4 <= bytes.size(); i += 4)
        if (memcmp(bytes.data(), bytes.data() + i, 3) != 0)
            return true;
    return false;
}

// One picture of the top level and when it was read.
struct Picture {
    double atMs;
    XImage *image;
};

// Reads the whole top level from now on, keeping each picture that differs
// from the one before, until it has not changed for SETTLED_MS (or 5 s).
std::vector<Picture> watchTopLevel(UiServer *server, Window shell)
{
    constexpr double SETTLED_MS = 300;
    UiRect r = windowRect(server, shell);
    std::vector<Picture> pictures;
    std::string last;
    double start = nowMs(), lastChange = start;
    while (nowMs() - lastChange < SETTLED_MS && nowMs() - start < 5000) {
        XImage *image = XGetImage(server->display, shell, 0, 0, unsigned(r.width),
                                  unsigned(r.height), AllPlanes, ZPixmap);
        double at = nowMs();
        if (!image)
            break;
        std::string bytes(image->data, size_t(image->bytes_per_line) * size_t(r.height));
        if (bytes != last) {
            pictures.push_back({at, image});
            last.swap(bytes);
            lastChange = at;
        } else {
            XDestroyImage(image);
        }
        sleepMs(0.2);
    }
    return pictures;
}

// True when the part (x, y, width, height) of a picture holds more than one
// pixel value.
bool pictureHasInk(XImage *image, int x, int y, int width, int height)
{
    if (x < 0 || y < 0 || x + width > image->width || y + height > image->height)
        return false;
    unsigned long first = XGetPixel(image, x, y);
    for (int j = y; j < y + height; j++)
        for (int i = x; i < x + width; i++)
            if (XGetPixel(image, i, j) != first)
                return true;
    return false;
}

struct Trial {
    bool ok = false;
    double mapMs = 0, cpuAtMapMs = 0, frameMs = 0, burstMsPerKey = 0;
    double searchFirstFrameMs = 0; // the start-up-only run: the display found, then polled
    double damageFrameMs = 0;      // the start-up-only run watched through Damage
    double patchFrameMs = 0;       // the start-up-only run polling the frame's patch
    double patchAfterMapMs = 0;    // in that run, from its own map to the frame
    long rssKiB = 0;
    std::string result; // what the display shows after the burst
};

enum Kind { VEXA, XCALC, KEY_COUNTER };

struct Program {
    std::string name;
    std::vector<std::string> args; // after the program's name
    Kind kind;
    int lineHeight;     // of the display's rows
    const char *face;   // the display's scalable face, or null for the core fonts
    double points, dpi; // its size
    std::string path;   // the executable; empty: the build's own vexa
};

// The key counter's window, its font and where its text stands.
constexpr int COUNTER_WIDTH = 200, COUNTER_HEIGHT = 40, COUNTER_X = 10, COUNTER_Y = 25;
const char *const COUNTER_FONT = "8x13";

// The floor of the burst's figure: a bare Xlib client that counts the key
// presses with text and draws the count whenever its queue is empty, as
// vexa's display skips frames while input is queued. Runs until killed.
int countKeys(void)
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, COUNTER_WIDTH, COUNTER_HEIGHT,
                                   0, BlackPixel(d, screen), WhitePixel(d, screen));
    XSelectInput(d, w, KeyPressMask | ExposureMask);
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSetForeground(d, gc, BlackPixel(d, screen));
    XSetBackground(d, gc, WhitePixel(d, screen));
    XFontStruct *font = XLoadQueryFont(d, COUNTER_FONT);
    if (font)
        XSetFont(d, gc, font->fid);
    long keys = 0;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        char text[8];
        KeySym keysym;
        if (event.type == KeyPress && XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr) > 0)
            keys++;
        if (XPending(d) == 0) {
            std::string shown = std::to_string(keys);
            int width = font ? XTextWidth(font, shown.c_str(), int(shown.size())) : 0;
            XDrawImageString(d, w, gc, COUNTER_WIDTH - COUNTER_X - width, COUNTER_Y, shown.c_str(),
                             int(shown.size()));
            XFlush(d);
        }
    }
}

// This program's own executable, which runs the key counter.
std::string ownPath(void)
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = '\0';
    return path;
}

// How a trial times the first frame: from pictures of the whole top level
// read from the map on (then resident memory and the burst follow), or the
// older way, searching for the display first, or through Damage events (both
// start-up only).
enum FrameWatch { WATCH_TOP_LEVEL, SEARCH_FIRST, WATCH_DAMAGE, WATCH_PATCH };

// Where a program's first frame shows, in its top level's coordinates: found
// by every trial, polled by a WATCH_PATCH trial from the map on.
struct Patch {
    bool known = false;
    int x = 0, y = 0, width = 0, height = 0;
};

Trial runTrial(UiServer *server, const Program &program, Patch *patch, FrameWatch watch = WATCH_TOP_LEVEL)
{
    Trial trial;
    drainEvents(server);
    std::vector<std::string> argv = {program.kind == XCALC ? "xcalc" : program.path.empty() ? vexaPath() : program.path};
    argv.insert(argv.end(), program.args.begin(), program.args.end());
    double start = nowMs();
    UiApp *app = startProgram(server, argv, {});
    // The Damage objects of windows other than the top level go with their
    // windows.
    std::vector<Watched> tracked;
    Window shell = waitForMap(server, app, 10000, watch == WATCH_DAMAGE ? &tracked : nullptr);
    double mapped = nowMs();
    trial.cpuAtMapMs = cpuMs(app->pid);
    if (!shell) {
        fprintf(stderr, "%s: no window: %s\n", program.name.c_str(), appStderr(app).c_str());
        closeVexa(app);
        return trial;
    }
    trial.mapMs = mapped - start;
    std::vector<Picture> pictures;
    std::vector<Drawing> drawings;
    if (watch == WATCH_TOP_LEVEL) {
        pictures = watchTopLevel(server, shell);
    } else if (watch == WATCH_DAMAGE) {
        drawings = watchDamage(server, shell, tracked);
    } else if (watch == WATCH_PATCH) {
        if (!patch->known) {
            fprintf(stderr, "%s: the warm-up found no first frame to poll\n", program.name.c_str());
            closeVexa(app);
            return trial;
        }
        Area look = {shell, patch->x, patch->y, patch->width, patch->height};
        trial.patchFrameMs = -1;
        while (nowMs() - mapped < 5000) {
            bool ink = regionHasInk(server, look);
            double at = nowMs();
            if (ink) {
                trial.patchFrameMs = at - start;
                trial.patchAfterMapMs = at - mapped;
                break;
            }
            sleepMs(0.2);
        }
    }

    // The region whose drawing completes the first frame, and the one the
    // burst's result shows in.
    Area firstFrame, result;
    if (program.kind == VEXA) {
        app->shell = shell;
        if (program.face)
            setLCDFace(app, program.face, program.points, program.dpi);
        Window lcd = findWidgetWindow(server, app, "lcdDA");
        UiRect r = windowRect(server, lcd);
        int h = program.lineHeight;
        int rows = (r.height - 4) / h;
        // The bottom row is painted last; its label ends the frame.
        firstFrame = {lcd, 2, (rows - 1) * h + 2, h, h};
        result = {lcd, 0, (rows - 1) * h + 2, r.width, h};
    } else if (program.kind == XCALC) {
        Window lcd = findXcalcLcd(server, shell);
        UiRect r = windowRect(server, lcd);
        firstFrame = result = {lcd, 0, 0, r.width, r.height};
    } else {
        firstFrame = result = {shell, 0, 0, COUNTER_WIDTH, COUNTER_HEIGHT};
    }
    if (watch == SEARCH_FIRST) {
        while (!regionHasInk(server, firstFrame) && nowMs() - mapped < 5000)
            sleepMs(0.2);
        trial.searchFirstFrameMs = nowMs() - start;
        closeVexa(app);
        trial.ok = true;
        return trial;
    }
    // The region in the top level's pictures.
    UiRect shellRect = windowRect(server, shell);
    UiRect frameRect = windowRect(server, firstFrame.window);
    int frameX = frameRect.rootX - shellRect.rootX + firstFrame.x;
    int frameY = frameRect.rootY - shellRect.rootY + firstFrame.y;
    Patch found = {true, frameX, frameY, firstFrame.width, firstFrame.height};
    if (watch == WATCH_PATCH) {
        closeVexa(app);
        if (found.x != patch->x || found.y != patch->y || found.width != patch->width ||
            found.height != patch->height) {
            fprintf(stderr, "%s: the first frame showed elsewhere than in the warm-up\n", program.name.c_str());
            return trial;
        }
        if (trial.patchFrameMs < 0) {
            fprintf(stderr, "%s: no first frame in its patch\n", program.name.c_str());
            return trial;
        }
        trial.ok = true;
        return trial;
    }
    *patch = found;
    if (watch == WATCH_DAMAGE) {
        trial.damageFrameMs = -1;
        for (const Drawing &drawing : drawings) {
            if (long(drawing.area.width) * drawing.area.height < long(frameRect.width) * frameRect.height &&
                overlaps(drawing.area, frameX, frameY, firstFrame.width, firstFrame.height)) {
                trial.damageFrameMs = drawing.atMs - start;
                break;
            }
        }
        closeVexa(app);
        if (trial.damageFrameMs < 0) {
            fprintf(stderr, "%s: no drawing of the first frame reported\n", program.name.c_str());
            return trial;
        }
        trial.ok = true;
        return trial;
    }
    trial.frameMs = -1;
    for (const Picture &picture : pictures) {
        if (trial.frameMs < 0 &&
            pictureHasInk(picture.image, frameX, frameY, firstFrame.width, firstFrame.height))
            trial.frameMs = picture.atMs - start;
        XDestroyImage(picture.image);
    }
    if (trial.frameMs < 0) {
        fprintf(stderr, "%s: no first frame within the top level's pictures\n", program.name.c_str());
        closeVexa(app);
        return trial;
    }

    sleepMs(1000 - (nowMs() - mapped));
    trial.rssKiB = residentKiB(app->pid);

    trial.burstMsPerKey = typeKeyBurst(server, result) / BURST_KEYS;
    if (program.kind == VEXA) {
        LcdScreen screen = readLCD(server, app);
        trial.result = screen.ok && !screen.text.empty() ? trimRight(screen.text.back()) : "?";
    } else {
        trial.result = readTextLine(server, result.window, "8x13");
    }
    closeVexa(app);
    trial.ok = true;
    return trial;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 7;
    std::string baseline;
    if (argc == 2 && strcmp(argv[1], "--count-keys") == 0)
        return countKeys();
    for (int i = 1; i + 1 < argc; i++) {
        if (strcmp(argv[i], "--rounds") == 0)
            rounds = atoi(argv[i + 1]);
        if (strcmp(argv[i], "--baseline") == 0)
            baseline = argv[i + 1];
    }
    UiServer *server = startWatchedServer("bench_window");
    if (!server)
        return 1;
    const char *face = "DejaVu Sans Mono";
    std::vector<Program> programs = {
        {"vexa", {}, VEXA, 24, nullptr, 0, 0, ""},
        {"vexa -fa", {"-xrm", "Xft.dpi: 96", "-fa", face}, VEXA, 24, face, 15, 96, ""},
        {"vexa 192", {"-xrm", "Xft.dpi: 192"}, VEXA, 48, face, 15, 192, ""},
        // vexa as it started before it named no input method: the default one
        // opened, which parses the locale's Compose file.
        {"vexa +im", {"-xrm", "*inputMethod:"}, VEXA, 24, nullptr, 0, 0, ""},
    };
    if (!baseline.empty())
        for (size_t i = 0; i < 3; i++) {
            Program other = programs[i];
            other.name.replace(0, 4, "base");
            other.path = baseline;
            programs.push_back(other);
        }
    programs.push_back({"keys only", {"--count-keys"}, KEY_COUNTER, 0, nullptr, 0, 0, ownPath()});
    programs.push_back({"xcalc -rpn", {"-rpn"}, XCALC, 0, nullptr, 0, 0, ""});
    const size_t count = programs.size(), peer = count - 1;

    // Warm-up: page cache, font cache, the server's first clients, and where
    // each program's first frame shows.
    std::vector<Patch> patches(count);
    for (size_t i = 0; i < count; i++)
        runTrial(server, programs[i], &patches[i]);

    // Per program: its figures and their ratios to xcalc's of the same round.
    struct Figures {
        std::vector<double> map, cpu, frame, searchFrame, damageFrame, patchFrame, patchAfterMap, rss, key;
        std::vector<double> mapRatio, frameRatio, searchFrameRatio, damageFrameRatio, patchFrameRatio, rssRatio,
            keyRatio;
        int wrong = 0;
    };
    std::vector<Figures> figures(count);
    printf("%-5s %-10s %9s %9s %9s %9s %9s %9s %9s %10s  %s\n", "round", "program", "map ms", "CPU ms",
           "frame ms", "found ms", "damage ms", "patch ms", "RSS KiB", "us/key", "display after the burst");
    for (int round = 0; round < rounds; round++) {
        std::vector<Trial> trials(count);
        // Each program goes first in turn; then the older timing, display
        // found first, the timing through Damage and the patch polled, in a
        // start-up-only run each.
        for (FrameWatch watch : {WATCH_TOP_LEVEL, SEARCH_FIRST, WATCH_DAMAGE, WATCH_PATCH}) {
            for (size_t k = 0; k < count; k++) {
                size_t i = (k + size_t(round)) % count;
                Trial t = runTrial(server, programs[i], &patches[i], watch);
                if (!t.ok) {
                    fprintf(stderr, "bench_window: round %d failed\n", round + 1);
                    stopServer(server);
                    return 1;
                }
                if (watch == WATCH_TOP_LEVEL)
                    trials[i] = t;
                else if (watch == SEARCH_FIRST)
                    trials[i].searchFirstFrameMs = t.searchFirstFrameMs;
                else if (watch == WATCH_DAMAGE)
                    trials[i].damageFrameMs = t.damageFrameMs;
                else {
                    trials[i].patchFrameMs = t.patchFrameMs;
                    trials[i].patchAfterMapMs = t.patchAfterMapMs;
                }
            }
        }
        const Trial &x = trials[peer];
        for (size_t i = 0; i < count; i++) {
            const Trial &t = trials[i];
            Figures &f = figures[i];
            printf("%-5d %-10s %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9ld %10.2f  %s\n", round + 1,
                   programs[i].name.c_str(), t.mapMs, t.cpuAtMapMs, t.frameMs, t.searchFirstFrameMs,
                   t.damageFrameMs, t.patchFrameMs, t.rssKiB, t.burstMsPerKey * 1000, t.result.c_str());
            int expected = programs[i].kind == KEY_COUNTER ? BURST_KEYS : BURST_ADDS + 1;
            f.wrong += lastWord(t.result) != std::to_string(expected);
            f.map.push_back(t.mapMs);
            f.cpu.push_back(t.cpuAtMapMs);
            f.frame.push_back(t.frameMs);
            f.searchFrame.push_back(t.searchFirstFrameMs);
            f.damageFrame.push_back(t.damageFrameMs);
            f.patchFrame.push_back(t.patchFrameMs);
            f.patchAfterMap.push_back(t.patchAfterMapMs);
            f.rss.push_back(double(t.rssKiB));
            f.key.push_back(t.burstMsPerKey * 1000);
            f.mapRatio.push_back(t.mapMs / x.mapMs);
            f.frameRatio.push_back(t.frameMs / x.frameMs);
            f.searchFrameRatio.push_back(t.searchFirstFrameMs / x.searchFirstFrameMs);
            f.damageFrameRatio.push_back(t.damageFrameMs / x.damageFrameMs);
            f.patchFrameRatio.push_back(t.patchFrameMs / x.patchFrameMs);
            f.rssRatio.push_back(double(t.rssKiB) / double(x.rssKiB));
            f.keyRatio.push_back(t.burstMsPerKey / x.burstMsPerKey);
        }
    }
    stopServer(server);

    printf("\nmedians over %d rounds; \"x\" columns: medians of the per-round ratios to xcalc;\n"
           "\"found\": the first frame timed the older way, the display found first;\n"
           "\"damage\": timed through the Damage extension, no picture taken;\n"
           "\"patch\": only the first frame's place polled from the map on, as found in the warm-up;\n"
           "\"+map\": in that run, ms from its own map to the frame (the start's noise left out)\n",
           rounds);
    printf("%-11s %7s %7s %7s %7s %7s %7s %6s %8s %8s %7s %7s %7s %8s %7s %7s %7s  %s\n", "program",
           "map ms", "CPU ms", "frame", "found", "damage", "patch", "+map", "RSS KiB", "us/key", "map x",
           "frame x", "found x", "damage x", "patch x", "RSS x", "key x", "wrong");
    for (size_t i = 0; i < count; i++) {
        const Figures &f = figures[i];
        printf("%-11s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %6.2f %8.0f %8.2f %7.2f %7.2f %7.2f %8.2f %7.2f %7.2f "
               "%7.2f  %d of %d\n",
               programs[i].name.c_str(), median(f.map), median(f.cpu), median(f.frame),
               median(f.searchFrame), median(f.damageFrame), median(f.patchFrame),
               median(f.patchAfterMap), median(f.rss),
               median(f.key), median(f.mapRatio), median(f.frameRatio), median(f.searchFrameRatio),
               median(f.damageFrameRatio), median(f.patchFrameRatio), median(f.rssRatio),
               median(f.keyRatio), f.wrong, rounds);
    }
    printf("goals: map and first frame <= 0.30 x, RSS <= 1.40 x, burst <= 1.50 x per key, "
           "no round wrong (the display ends at %d; the key counter's at %d)\n", BURST_ADDS + 1,
           BURST_KEYS);
    int vexaWrong = 0;
    for (size_t i = 0; i < peer; i++)
        vexaWrong += programs[i].kind == VEXA ? figures[i].wrong : 0;
    return vexaWrong == 0 ? 0 : 1;
}
