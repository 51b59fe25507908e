// The window beside xcalc -rpn, side by side on one private Xvfb: start-up
// (exec until the top level is mapped, and until the display's first full
// frame is on the screen), resident memory 1 s after the map, and a burst of
// "1", Return, then 1000 x "1+" sent through XTest as fast as it goes (keys
// lost, wall time per key). A warm-up round, then 7 rounds that alternate which
// program goes first; the figures are medians of the per-round ratios.
// Not a Google Benchmark: each trial is a whole program run.
//
// The first frame is timed from pictures of the whole top level read from the
// map on, before the harness looks for the display's window; the display's
// place is found afterwards and the first picture with its frame drawn gives
// the time. A second, start-up-only run of each program per round times it the
// older way, searching for the display first and then polling it, which
// counts the search and misses any frame drawn during it: both are printed.
// A third start-up-only run of vexa per round opens the input method, as vexa
// did before it named none, for the start-up with and without it.
//
//     build/bench_window [--rounds N]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/harness.h"

namespace {

constexpr int BURST_ADDS = 1000;
constexpr int BURST_KEYS = 2 + 2 * BURST_ADDS; // "1", Return, then "1+" each time
constexpr int QUIET_MS = 600;                  // no change this long: the burst is over

double nowMs(void)
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
}

struct Region {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The raw bytes of a region; empty when it cannot be read.
std::string grabRegion(UiServer *server, const Region &r)
{
    if (!r.window || r.width <= 0 || r.height <= 0)
        return "";
    XImage *image = XGetImage(server->display, r.window, r.x, r.y, unsigned(r.width),
                              unsigned(r.height), AllPlanes, ZPixmap);
    if (!image)
        return "";
    std::string bytes(image->data, size_t(image->bytes_per_line) * size_t(r.height));
    XDestroyImage(image);
    return bytes;
}

// True when the region holds more than one pixel value (something is drawn).
bool regionHasInk(UiServer *server, const Region &r)
{
    std::string bytes = grabRegion(server, r);
    if (bytes.size() < 4)
        return false;
    for (size_t i = 4; i + 4 <= bytes.size(); i += 4)
        if (memcmp(bytes.data(), bytes.data() + i, 3) != 0)
            return true;
    return false;
}

// Time the process has spent on a CPU so far, from the scheduler's own count.
double cpuMs(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e6;
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return atol(line.c_str() + 6);
    return -1;
}

// The first mapped top-level window of the program: waits for MapNotify on
// the root window.
Window waitForMap(UiServer *server, UiApp *app, double timeoutMs)
{
    Display *d = server->display;
    double deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline && isRunning(app)) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(d) &&
                !event.xmap.override_redirect)
                return event.xmap.window;
        }
        pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return 0;
}

void drainEvents(UiServer *server)
{
    XSync(server->display, False);
    while (XPending(server->display)) {
        XEvent event;
        XNextEvent(server->display, &event);
    }
}

// xcalc's display: the label of its own width in its window tree.
Window findXcalcLcd(UiServer *server, Window window)
{
    for (Window child : childWindows(server, window)) {
        UiRect r = windowRect(server, child);
        if (r.width == 186 && r.height < 30)
            return child;
        if (Window found = findXcalcLcd(server, child))
            return found;
    }
    return 0;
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
    long rssKiB = 0;
    std::string result; // what the display shows after the burst
};

struct Program {
    const char *name;
    bool isVexa;
    std::vector<std::string> args; // after the program's name
};

// How a trial times the first frame: from pictures of the whole top level
// read from the map on (then resident memory and the burst follow), or the
// older way, searching for the display first (start-up only).
enum FrameWatch { WATCH_TOP_LEVEL, SEARCH_FIRST };

Trial runTrial(UiServer *server, const Program &program, FrameWatch watch = WATCH_TOP_LEVEL)
{
    Trial trial;
    drainEvents(server);
    std::vector<std::string> argv;
    if (program.isVexa)
        argv = {vexaPath()};
    else
        argv = {"xcalc", "-rpn"};
    argv.insert(argv.end(), program.args.begin(), program.args.end());
    double start = nowMs();
    UiApp *app = startProgram(server, argv, {});
    Window shell = waitForMap(server, app, 10000);
    double mapped = nowMs();
    trial.cpuAtMapMs = cpuMs(app->pid);
    if (!shell) {
        fprintf(stderr, "%s: no window: %s\n", program.name, appStderr(app).c_str());
        closeVexa(app);
        return trial;
    }
    trial.mapMs = mapped - start;
    std::vector<Picture> pictures;
    if (watch == WATCH_TOP_LEVEL)
        pictures = watchTopLevel(server, shell);

    // The region whose drawing completes the first frame, and the one the
    // burst's result shows in.
    Region firstFrame, result;
    if (program.isVexa) {
        app->shell = shell;
        Window lcd = findWidgetWindow(server, app, "lcdDA");
        UiRect r = windowRect(server, lcd);
        int rows = (r.height - 4) / 24;
        // The bottom row is painted last; its label ends the frame.
        firstFrame = {lcd, 2, (rows - 1) * 24 + 2, 24, 24};
        result = {lcd, 0, (rows - 1) * 24 + 2, r.width, 24};
    } else {
        Window lcd = findXcalcLcd(server, shell);
        UiRect r = windowRect(server, lcd);
        firstFrame = result = {lcd, 0, 0, r.width, r.height};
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
    trial.frameMs = -1;
    for (const Picture &picture : pictures) {
        if (trial.frameMs < 0 &&
            pictureHasInk(picture.image, frameX, frameY, firstFrame.width, firstFrame.height))
            trial.frameMs = picture.atMs - start;
        XDestroyImage(picture.image);
    }
    if (trial.frameMs < 0) {
        fprintf(stderr, "%s: no first frame within the top level's pictures\n", program.name);
        closeVexa(app);
        return trial;
    }

    sleepMs(1000 - (nowMs() - mapped));
    trial.rssKiB = residentKiB(app->pid);

    // Keys go to the window under the pointer.
    movePointer(server, result.window, result.width / 2, result.height / 2);
    settle(server, 100);
    std::string burst = "1\n";
    for (int i = 0; i < BURST_ADDS; i++)
        burst += "1+";
    std::string before = grabRegion(server, result);
    double sent = nowMs();
    typeText(server, burst.c_str());
    double lastChange = sent;
    std::string last = before;
    while (nowMs() - lastChange < QUIET_MS && nowMs() - sent < 60000) {
        std::string now = grabRegion(server, result);
        if (now != last) {
            lastChange = nowMs();
            last = now;
        }
        sleepMs(0.5);
    }
    trial.burstMsPerKey = (lastChange - sent) / BURST_KEYS;
    if (program.isVexa) {
        LcdScreen screen = readLCD(server, app);
        trial.result = screen.ok && !screen.text.empty() ? trimRight(screen.text.back()) : "?";
    } else {
        trial.result = readTextLine(server, result.window, "8x13");
    }
    closeVexa(app);
    trial.ok = true;
    return trial;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// The value at the right of a display row: "1:        1001" gives "1001".
std::string lastWord(const std::string &row)
{
    size_t space = row.find_last_of(' ');
    return space == std::string::npos ? row : row.substr(space + 1);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 7;
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], "--rounds") == 0)
            rounds = atoi(argv[i + 1]);
    if (system("command -v xcalc >/dev/null 2>&1") != 0) {
        fprintf(stderr, "bench_window: xcalc is not installed (bash scripts/setup installs x11-apps)\n");
        return 1;
    }
    UiServer *server = startServer(1280, 1024);
    if (!server) {
        fprintf(stderr, "bench_window: %s\n", serverSkipReason());
        return 1;
    }
    XSelectInput(server->display, DefaultRootWindow(server->display), SubstructureNotifyMask);
    const Program vexa = {"vexa", true, {}}, xcalc = {"xcalc -rpn", false, {}};
    // The baseline of the start-up without an input method: vexa told to open
    // the default one, as it did before, which parses the locale's Compose file.
    const Program vexaWithIM = {"vexa, input method opened", true, {"-xrm", "*inputMethod:"}};

    runTrial(server, vexa); // warm-up: page cache, font cache, the server's first clients
    runTrial(server, xcalc);

    std::vector<double> mapRatio, frameRatio, searchFrameRatio, rssRatio, keyRatio;
    std::vector<double> vexaSearchFrame, xcalcSearchFrame;
    std::vector<double> imMap, imCpu, imMapRatio, plainMap, plainCpu;
    std::vector<double> vexaCpu, xcalcCpu;
    std::vector<double> vexaMap, xcalcMap, vexaFrame, xcalcFrame, vexaKey, xcalcKey, vexaRss, xcalcRss;
    int vexaWrong = 0, xcalcWrong = 0;
    printf("%-5s %-10s %9s %9s %9s %9s %9s %10s  %s\n", "round", "program", "map ms", "CPU ms",
           "frame ms", "found ms", "RSS KiB", "us/key", "display after the burst");
    for (int round = 0; round < rounds; round++) {
        Trial v, x;
        if (round % 2 == 0) {
            v = runTrial(server, vexa);
            x = runTrial(server, xcalc);
        } else {
            x = runTrial(server, xcalc);
            v = runTrial(server, vexa);
        }
        // The older timing, display found first: a start-up-only run each.
        Trial vs, xs, vi;
        if (round % 2 == 0) {
            vs = runTrial(server, vexa, SEARCH_FIRST);
            vi = runTrial(server, vexaWithIM, SEARCH_FIRST);
            xs = runTrial(server, xcalc, SEARCH_FIRST);
        } else {
            xs = runTrial(server, xcalc, SEARCH_FIRST);
            vi = runTrial(server, vexaWithIM, SEARCH_FIRST);
            vs = runTrial(server, vexa, SEARCH_FIRST);
        }
        v.searchFirstFrameMs = vs.searchFirstFrameMs;
        x.searchFirstFrameMs = xs.searchFirstFrameMs;
        if (!v.ok || !x.ok || !vs.ok || !xs.ok || !vi.ok) {
            fprintf(stderr, "bench_window: round %d failed\n", round + 1);
            stopServer(server);
            return 1;
        }
        for (const auto &[name, t] : {std::pair<const char *, Trial &>{"vexa", v}, {"xcalc", x}})
            printf("%-5d %-10s %9.2f %9.2f %9.2f %9.2f %9ld %10.2f  %s\n", round + 1, name,
                   t.mapMs, t.cpuAtMapMs, t.frameMs, t.searchFirstFrameMs, t.rssKiB,
                   t.burstMsPerKey * 1000, t.result.c_str());
        printf("%-5d %-10s %9.2f %9.2f  (start-up only, with the input method opened)\n",
               round + 1, "vexa+im", vi.mapMs, vi.cpuAtMapMs);
        imMap.push_back(vi.mapMs);
        imCpu.push_back(vi.cpuAtMapMs);
        imMapRatio.push_back(vi.mapMs / vs.mapMs);
        plainMap.push_back(vs.mapMs);
        plainCpu.push_back(vs.cpuAtMapMs);
        vexaWrong += lastWord(v.result) != std::to_string(BURST_ADDS + 1);
        xcalcWrong += lastWord(x.result) != std::to_string(BURST_ADDS + 1);
        mapRatio.push_back(v.mapMs / x.mapMs);
        frameRatio.push_back(v.frameMs / x.frameMs);
        searchFrameRatio.push_back(v.searchFirstFrameMs / x.searchFirstFrameMs);
        vexaSearchFrame.push_back(v.searchFirstFrameMs);
        xcalcSearchFrame.push_back(x.searchFirstFrameMs);
        rssRatio.push_back(double(v.rssKiB) / double(x.rssKiB));
        keyRatio.push_back(v.burstMsPerKey / x.burstMsPerKey);
        vexaCpu.push_back(v.cpuAtMapMs);
        xcalcCpu.push_back(x.cpuAtMapMs);
        vexaMap.push_back(v.mapMs);
        xcalcMap.push_back(x.mapMs);
        vexaFrame.push_back(v.frameMs);
        xcalcFrame.push_back(x.frameMs);
        vexaKey.push_back(v.burstMsPerKey * 1000);
        xcalcKey.push_back(x.burstMsPerKey * 1000);
        vexaRss.push_back(double(v.rssKiB));
        xcalcRss.push_back(double(x.rssKiB));
    }
    stopServer(server);

    printf("\nmedians over %d rounds          vexa      xcalc   ratio (median of per-round ratios)\n", rounds);
    printf("exec to map (ms)            %8.2f   %8.2f   %.2f x   goal <= 0.30\n", median(vexaMap),
           median(xcalcMap), median(mapRatio));
    printf("  of it on a CPU (ms)       %8.2f   %8.2f\n", median(vexaCpu), median(xcalcCpu));
    printf("exec to first frame (ms)    %8.2f   %8.2f   %.2f x   goal <= 0.30\n", median(vexaFrame),
           median(xcalcFrame), median(frameRatio));
    printf("  display found first (ms)  %8.2f   %8.2f   %.2f x   (the older timing)\n",
           median(vexaSearchFrame), median(xcalcSearchFrame), median(searchFrameRatio));
    printf("RSS 1 s after map (KiB)     %8.0f   %8.0f   %.2f x   goal <= 1.40\n", median(vexaRss),
           median(xcalcRss), median(rssRatio));
    printf("burst, wall time per key (us) %6.2f   %8.2f   %.2f x   goal <= 1.50\n", median(vexaKey),
           median(xcalcKey), median(keyRatio));
    printf("rounds whose display did not end at %d: vexa %d of %d, xcalc %d of %d\n", BURST_ADDS + 1,
           vexaWrong, rounds, xcalcWrong, rounds);
    printf("\nthe input method, start-up-only runs of vexa  without      with   ratio (with as before)\n");
    printf("exec to map (ms)                            %8.2f  %8.2f   %.2f x\n", median(plainMap),
           median(imMap), median(imMapRatio));
    printf("  of it on a CPU (ms)                       %8.2f  %8.2f\n", median(plainCpu),
           median(imCpu));
    return vexaWrong == 0 ? 0 : 1;
}
