// Keys and Escape in the real vexa on a private X server with a 1200 x 1200
// matrix on the Stack, beside the same keys in a vexa with an empty Stack (the
// floor), both windows on one server in one run. A key is sent through XTest
// with the pointer in that window's display, and its figure is the time until
// the server reports the display's first drawing after it (Damage): "5",
// Return, and Backspace (a drop, which brings the matrix back to level 1).
// Escape is pressed once the inverse of the matrix has computed for a second
// (its first element is complex, so the general path computes for minutes),
// and its figure runs to the first drawing after it; the display must then
// read "Error: Interrupted.". The aims: a key within 5 ms of the floor's,
// Escape's message within 50 ms.
//
// The matrix comes from a saved session (-state) whose lock the benchmark
// holds, so that the window reads it and never saves: the save after each
// quiet moment, which writes the whole matrix out, is not what is measured.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "tests/ui/harness.h"

namespace {

constexpr int SIZE = 1200;

double nowSeconds(void)
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// A window and its display, watched through the benchmark's own connection.
struct Watched {
    UiApp *app = nullptr;
    Window lcd = 0;
};

struct Windows {
    UiServer *server = nullptr;
    std::string folder;
    int lockFd = -1;
    Watched empty, big;
    Display *watcher = nullptr;
    int damageEvent = 0;
    const char *failure = nullptr;
};

// The saved session: a 1200 x 1200 matrix, strongly diagonal, its first
// element complex.
bool writeBigState(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    fprintf(f, "vexa-stack 1\nmodes base=dec angle=rad coords=rect lcd=long format=std\n");
    fprintf(f, "m %d %d\n", SIZE, SIZE);
    for (int i = 0; i < SIZE; i++)
        for (int j = 0; j < SIZE; j++) {
            if (i == 0 && j == 0)
                fprintf(f, "c %d 1\n", 4 * SIZE + 1000);
            else
                fprintf(f, "%g\n", i == j ? 4.0 * SIZE + 1000.25 : 1000.25 + (i + 3 * j) % 97);
        }
    fprintf(f, "end\n");
    return fclose(f) == 0;
}

bool watch(Windows *w, Watched *watched, const std::vector<std::string> &args)
{
    watched->app = startVexa(w->server, args, {}, 60000);
    if (!watched->app->mapped ||
        !(watched->lcd = findWidgetWindow(w->server, watched->app, "lcdDA")))
        return false;
    XDamageCreate(w->watcher, watched->lcd, XDamageReportRawRectangles);
    XSync(w->watcher, False);
    return true;
}

Windows *theWindows(void)
{
    static Windows *w = nullptr;
    if (w)
        return w;
    w = new Windows;
    char folder[] = "/tmp/vexa-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        w->failure = "no temporary folder";
        return w;
    }
    w->folder = folder;
    std::string state = w->folder + "/stack";
    w->lockFd = open((state + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (!writeBigState(state) || w->lockFd < 0 || flock(w->lockFd, LOCK_EX | LOCK_NB) != 0) {
        w->failure = "the saved session could not be made";
        return w;
    }
    w->server = startServer();
    if (!w->server) {
        w->failure = serverSkipReason();
        return w;
    }
    w->watcher = XOpenDisplay(w->server->name.c_str());
    int damageError = 0;
    if (!w->watcher || !XDamageQueryExtension(w->watcher, &w->damageEvent, &damageError)) {
        w->failure = "the server has no Damage extension";
        return w;
    }
    if (!watch(w, &w->empty, {"-nostate", "-geometry", "+0+0"}) ||
        !watch(w, &w->big, {"-state", state, "-geometry", "+640+0"})) {
        w->failure = "vexa did not start";
        return w;
    }
    bool shown = false;
    for (const std::string &row : readLCD(w->server, w->big.app).text)
        shown = shown || row.rfind("1: [", 0) == 0;
    if (!shown)
        w->failure = "the matrix is not on the Stack";
    return w;
}

// Drops the drawings reported so far.
void drainDamage(Windows *w)
{
    XSync(w->watcher, False);
    while (XPending(w->watcher)) {
        XEvent event;
        XNextEvent(w->watcher, &event);
    }
}

// The time of the first drawing reported in lcd from now on; 0 at the deadline.
double firstDrawing(Windows *w, Window lcd, double deadline)
{
    while (nowSeconds() < deadline) {
        while (XPending(w->watcher)) {
            XEvent event;
            XNextEvent(w->watcher, &event);
            if (event.type == w->damageEvent + XDamageNotify &&
                reinterpret_cast<XDamageNotifyEvent *>(&event)->drawable == lcd)
                return nowSeconds();
        }
        usleep(100);
    }
    return 0;
}

// Sends a key to the window and returns the seconds until its first drawing.
double timeKey(Windows *w, Watched *watched, const char *key)
{
    settle(w->server, 30);
    drainDamage(w);
    double sent = nowSeconds();
    pressKey(w->server, key);
    double drawn = firstDrawing(w, watched->lcd, sent + 10);
    return drawn ? drawn - sent : -1;
}

void BM_KeyInWindow(benchmark::State &state)
{
    Windows *w = theWindows();
    if (w->failure) {
        state.SkipWithError(w->failure);
        return;
    }
    Watched *watched = state.range(0) ? &w->big : &w->empty;
    movePointer(w->server, watched->lcd, 20, 20);
    double spent = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (const char *key : {"5", "Return", "BackSpace"}) {
            double t = timeKey(w, watched, key);
            if (t < 0) {
                state.SkipWithError("no drawing after a key");
                return;
            }
            iteration += t;
        }
        state.SetIterationTime(iteration);
        spent += iteration;
    }
    state.counters["ms_per_key"] = spent / static_cast<double>(state.iterations() * 3) * 1e3;
}
BENCHMARK(BM_KeyInWindow)
    ->ArgName("matrix")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_EscapeInWindow(benchmark::State &state)
{
    Windows *w = theWindows();
    if (w->failure) {
        state.SkipWithError(w->failure);
        return;
    }
    movePointer(w->server, w->big.lcd, 20, 20);
    double spent = 0;
    for (auto _ : state) {
        typeText(w->server, "inv\n");
        // A second of computing: the "Computing..." word is up by then.
        settle(w->server, 1000);
        drainDamage(w);
        double sent = nowSeconds();
        pressKey(w->server, "Escape");
        double drawn = firstDrawing(w, w->big.lcd, sent + 60);
        if (!drawn || !waitForLCDRow(w->server, w->big.app, 0, "Error: Interrupted.", "", 5000)) {
            state.SkipWithError(
                ("no message after Escape:\n" + lcdDump(w->server, w->big.app)).c_str());
            return;
        }
        state.SetIterationTime(drawn - sent);
        spent += drawn - sent;
        // The stopped command's way back, before the next.
        settle(w->server, 500);
    }
    state.counters["ms_to_message"] = spent / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_EscapeInWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Windows *w = theWindows();
    if (w->watcher)
        XCloseDisplay(w->watcher);
    closeVexa(w->empty.app);
    closeVexa(w->big.app);
    stopServer(w->server);
    if (w->lockFd >= 0)
        close(w->lockFd);
    std::string state = w->folder + "/stack";
    unlink(state.c_str());
    unlink((state + ".lock").c_str());
    rmdir(w->folder.c_str());
    benchmark::Shutdown();
    return 0;
}
