// What the window benchmarks watch on their private Xvfb: a program's top
// level mapped (with a Damage object on every top level from its creation
// on, so that a frame drawn at once is not missed), the drawings the server
// reports into it, regions of windows read back, and xcalc's display.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/processclock.h"
#include "tests/ui/harness.h"

inline void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
}

// A rectangle of a window, in the window's coordinates.
struct Area {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The raw bytes of a region; empty when it cannot be read.
inline std::string grabRegion(UiServer *server, const Area &r)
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

// The value at the right of a row of text: "1:        1001" gives "1001".
inline std::string lastWord(const std::string &row)
{
    size_t space = row.find_last_of(' ');
    return space == std::string::npos ? row : row.substr(space + 1);
}

// The key burst: "1", Return, then 1000 x "1+", typed as fast as XTest goes.
constexpr int BURST_ADDS = 1000;
constexpr int BURST_KEYS = 2 + 2 * BURST_ADDS;
constexpr int QUIET_MS = 600; // no change this long: the burst is over
// The burst is watched in this many pixel columns at the right end of the
// result, where every program here ends its number: reading a picture costs
// the server time in proportion to its size, so a wider display would
// otherwise slow its own burst.
constexpr int WATCHED_WIDTH = 64;

// Types the burst with the pointer in result's window (keys go to the window
// under it) and returns the milliseconds until the right end of result last
// changed.
inline double typeKeyBurst(UiServer *server, const Area &result)
{
    movePointer(server, result.window, result.width / 2, result.height / 2);
    settle(server, 100);
    std::string burst = "1\n";
    for (int i = 0; i < BURST_ADDS; i++)
        burst += "1+";
    int watchedWidth = std::min(result.width, WATCHED_WIDTH);
    Area watched = {result.window, result.x + result.width - watchedWidth, result.y, watchedWidth,
                    result.height};
    std::string last = grabRegion(server, watched);
    double sent = nowMs(), lastChange = sent;
    typeText(server, burst.c_str());
    while (nowMs() - lastChange < QUIET_MS && nowMs() - sent < 60000) {
        std::string now = grabRegion(server, watched);
        if (now != last) {
            lastChange = nowMs();
            last = now;
        }
        sleepMs(0.5);
    }
    return lastChange - sent;
}

// The server's first Damage event, once the benchmark has asked for the extension.
inline int damageEventBase = 0;

// A Damage object on a top-level window a program makes, from its creation on.
struct Watched {
    Window window;
    Damage damage;
};

// The first mapped top-level window of the program: waits for MapNotify on
// the root window (the benchmark selects SubstructureNotify on it). With
// watched, every top-level window made meanwhile gets its Damage object.
inline Window waitForMap(UiServer *server, UiApp *app, double timeoutMs,
                         std::vector<Watched> *watched = nullptr)
{
    Display *d = server->display;
    double deadline = nowMs() + timeoutMs;
    while (nowMs() < deadline && isRunning(app)) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (watched && event.type == CreateNotify &&
                event.xcreatewindow.parent == DefaultRootWindow(d) &&
                !event.xcreatewindow.override_redirect) {
                watched->push_back({event.xcreatewindow.window,
                                    XDamageCreate(d, event.xcreatewindow.window,
                                                  XDamageReportRawRectangles)});
                XFlush(d); // before the program can map and draw
            }
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(d) &&
                !event.xmap.override_redirect)
                return event.xmap.window;
        }
        pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return 0;
}

// The private Xvfb the benchmark watches: root's substructure selected, the
// Damage extension asked for. Null, with the reason on standard error, when
// xcalc (every window benchmark's peer) or the server is missing.
inline UiServer *startWatchedServer(const char *bench)
{
    if (system("command -v xcalc >/dev/null 2>&1") != 0) {
        fprintf(stderr, "%s: xcalc is not installed (bash scripts/setup installs x11-apps)\n", bench);
        return nullptr;
    }
    UiServer *server = startServer(1280, 1024);
    if (!server) {
        fprintf(stderr, "%s: %s\n", bench, serverSkipReason());
        return nullptr;
    }
    XSelectInput(server->display, DefaultRootWindow(server->display), SubstructureNotifyMask);
    int damageError = 0;
    if (!XDamageQueryExtension(server->display, &damageEventBase, &damageError)) {
        fprintf(stderr, "%s: the server has no Damage extension\n", bench);
        stopServer(server);
        return nullptr;
    }
    return server;
}

inline void drainEvents(UiServer *server)
{
    XSync(server->display, False);
    while (XPending(server->display)) {
        XEvent event;
        XNextEvent(server->display, &event);
    }
}

// One drawing the server reported, in the top level's coordinates.
struct Drawing {
    double atMs;
    XRectangle area;
};

// The drawings into the top level and its windows from now on, until none
// has come for settledMs (or timeoutMs), or until done says a drawing is the
// last one needed.
inline std::vector<Drawing> watchDamage(UiServer *server, Window shell,
                                        const std::vector<Watched> &watched,
                                        double settledMs = 300, double timeoutMs = 5000,
                                        const std::function<bool(const Drawing &)> &done = nullptr)
{
    Display *d = server->display;
    Damage damage = 0;
    for (const Watched &w : watched)
        if (w.window == shell)
            damage = w.damage;
    if (!damage)
        damage = XDamageCreate(d, shell, XDamageReportRawRectangles);
    XFlush(d);
    std::vector<Drawing> drawings;
    double start = nowMs(), lastChange = start;
    while (nowMs() - lastChange < settledMs && nowMs() - start < timeoutMs) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != damageEventBase + XDamageNotify ||
                reinterpret_cast<XDamageNotifyEvent *>(&event)->damage != damage)
                continue;
            lastChange = nowMs();
            drawings.push_back({lastChange, reinterpret_cast<XDamageNotifyEvent *>(&event)->area});
            if (done && done(drawings.back()))
                timeoutMs = 0;
        }
        pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 1);
    }
    XDamageDestroy(d, damage);
    XSync(d, False);
    return drawings;
}

inline bool overlaps(const XRectangle &a, int x, int y, int width, int height)
{
    return a.x < x + width && x < a.x + a.width && a.y < y + height && y < a.y + a.height;
}

// xcalc's display: the label of its own width in its window tree.
inline Window findXcalcLcd(UiServer *server, Window window)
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

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}
