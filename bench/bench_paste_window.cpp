// Pasting n numbers and the operators that add them into the real vexa on a
// private X server: the benchmark owns PRIMARY, clicks the middle button over
// the LCD through XTest, answers vexa's request with the whole text, and
// waits for the LCD's last drawing (seen through the Damage extension) that
// shows the sum. The middle button reads the text as words; beside it, in
// the same run, Edit -> Paste Keys types the same text from CLIPBOARD key by
// key, the way every paste went before. Figures: from the click and from the
// request to the final frame, and that time per byte. 10 times the numbers is
// exactly 10 times the bytes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "tests/ui/harness.h"
#include "tests/ui/menudriver.h"
#include "tests/sumtext.h"

namespace {

double nowSeconds(void)
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// One server and one vexa for the whole run, with the benchmark's own
// connection owning PRIMARY and watching the LCD's drawing.
struct PasteWindow {
    UiServer *server = nullptr;
    UiApp *app = nullptr;
    Window lcd = 0;
    Display *owner = nullptr;
    Window ownerWindow = 0;
    int damageEvent = 0;
    const char *failure = nullptr;
};

PasteWindow *theWindow(void)
{
    static PasteWindow *w = nullptr;
    if (w)
        return w;
    w = new PasteWindow;
    w->server = startServer();
    if (!w->server) {
        w->failure = serverSkipReason();
        return w;
    }
    w->app = startVexa(w->server, {});
    if (!w->app->mapped || !(w->lcd = findWidgetWindow(w->server, w->app, "lcdDA"))) {
        w->failure = "vexa did not start";
        return w;
    }
    w->owner = XOpenDisplay(w->server->name.c_str());
    int damageError = 0;
    if (!XDamageQueryExtension(w->owner, &w->damageEvent, &damageError)) {
        w->failure = "the server has no Damage extension";
        return w;
    }
    XDamageCreate(w->owner, w->lcd, XDamageReportRawRectangles);
    w->ownerWindow = XCreateSimpleWindow(w->owner, DefaultRootWindow(w->owner), 0, 0, 1, 1, 0, 0, 0);
    XSync(w->owner, False);
    return w;
}

// Answers the next request for PRIMARY with the whole text; the time it came.
double answerRequest(Display *d, const std::string &text, double deadline)
{
    while (nowSeconds() < deadline) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != SelectionRequest)
                continue;
            double asked = nowSeconds();
            XSelectionRequestEvent request = event.xselectionrequest;
            XChangeProperty(d, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(text.data()),
                            static_cast<int>(text.size()));
            sendSelectionNotify(d, request);
            return asked;
        }
    }
    return 0;
}

// The time of the last drawing on the LCD before it has been quiet for 200 ms.
double lastDrawing(Display *d, int damageEvent, double deadline)
{
    double last = 0, quietSince = nowSeconds();
    while (nowSeconds() < deadline) {
        bool any = false;
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == damageEvent + XDamageNotify) {
                last = nowSeconds();
                any = true;
            }
        }
        if (any)
            quietSince = nowSeconds();
        else if (last > 0 && nowSeconds() - quietSince > 0.2)
            return last;
    }
    return 0;
}

// One paste of the sum of n numbers, by the middle button (as words) or by
// Edit -> Paste Keys (as keys); the iteration's time runs from the request to
// the final frame, so that the menu's clicks do not count.
void pasteIntoWindow(benchmark::State &state, bool asKeys)
{
    PasteWindow *w = theWindow();
    if (w->failure) {
        state.SkipWithError(w->failure);
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const std::string text = sumText(n);
    Atom selection = asKeys ? XInternAtom(w->owner, "CLIPBOARD", False) : XA_PRIMARY;
    double sinceClick = 0;
    for (auto _ : state) {
        // An empty Stack first, then the selection owned by the benchmark.
        typeText(w->server, "\x1b\b\b");
        settle(w->server, 100);
        XSetSelectionOwner(w->owner, selection, w->ownerWindow, CurrentTime);
        XSync(w->owner, False);
        settle(w->server, 100);
        while (XPending(w->owner)) {
            XEvent event;
            XNextEvent(w->owner, &event);
        }
        double clicked = nowSeconds();
        if (asKeys) {
            std::string failure = pickItem(w->server, w->app, PASTE_KEYS_ITEM, Pick::Clicks);
            if (!failure.empty()) {
                state.SkipWithError(failure.c_str());
                return;
            }
        } else {
            clickAt(w->server, w->lcd, 100, 50, 2);
        }
        double asked = answerRequest(w->owner, text, clicked + 10);
        double drawn = asked ? lastDrawing(w->owner, w->damageEvent, clicked + 20) : 0;
        if (!drawn) {
            state.SkipWithError("no request or no frame");
            return;
        }
        state.SetIterationTime(drawn - asked);
        sinceClick += drawn - clicked;
        if (!waitForLCDRow(w->server, w->app, -1, "1:", sumOfText(n), 2000)) {
            state.SkipWithError(("wrong sum on the LCD:\n" + lcdDump(w->server, w->app)).c_str());
            return;
        }
    }
    double iterations = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["click_to_frame_ms"] = sinceClick / iterations * 1e3;
}

void BM_PasteIntoWindow(benchmark::State &state)
{
    pasteIntoWindow(state, false);
}
BENCHMARK(BM_PasteIntoWindow)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_PasteKeysIntoWindow(benchmark::State &state)
{
    pasteIntoWindow(state, true);
}
BENCHMARK(BM_PasteKeysIntoWindow)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PasteWindow *w = theWindow();
    if (w->owner)
        XCloseDisplay(w->owner);
    closeVexa(w->app);
    stopServer(w->server);
    benchmark::Shutdown();
    return 0;
}
