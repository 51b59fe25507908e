// What the face cache saves at start-up: the window with its display drawn
// through Xft (-fa) and scaled at Xft.dpi 192 (every text through Xft), each
// started with an empty cache (fontconfig reads its whole configuration, as
// every start did before the cache) and with the cache a first start left,
// beside xcalc -rpn, on one private Xvfb. For each start: the time until the
// window is up (vexa: mapped with the display's first frame drawn; xcalc:
// mapped), the CPU time the process has used by then (the scheduler's count),
// and its resident memory 1 s later. A warm-up round, then rounds that rotate
// which program goes first; medians, and ratios to xcalc's medians. Not a
// Google Benchmark: each trial is a whole program run.
//
//     build/bench_facecache [--rounds N]
#include <X11/Xlib.h>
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
#include "tests/ui/harness.h"

namespace {

struct Program {
    const char *name;
    std::vector<std::string> args; // vexa's, or null for xcalc
    bool isVexa;
    bool warm; // started with the cache a first start left
};

struct Trial {
    bool ok = false;
    double upMs = 0, cpuMs = 0;
    long rssKiB = 0;
};

std::string makeFolder(void)
{
    char name[] = "/tmp/vexa-bench-faces-XXXXXX";
    return mkdtemp(name) ? name : "";
}

void removeFolder(const std::string &folder)
{
    std::string command = "rm -rf '" + folder + "'";
    if (!folder.empty() && system(command.c_str()) != 0)
        fprintf(stderr, "cannot remove %s\n", folder.c_str());
}

bool xcalcIsUp(UiServer *server)
{
    for (Window w : findTopLevels(server, "XCalc"))
        if (windowRect(server, w).viewable)
            return true;
    return false;
}

Trial runTrial(UiServer *server, const Program &program, const std::string &warmCache)
{
    Trial trial;
    std::string cold = program.warm ? "" : makeFolder();
    std::vector<std::string> env = {"XDG_CACHE_HOME=" + (program.warm ? warmCache : cold)};
    double start = nowMs();
    UiApp *app = nullptr;
    if (program.isVexa) {
        app = startVexa(server, program.args, env);
        trial.ok = app->mapped;
    } else {
        app = startProgram(server, {"xcalc", "-rpn"}, env);
        while (!(trial.ok = xcalcIsUp(server)) && nowMs() - start < 10000)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    trial.upMs = nowMs() - start;
    trial.cpuMs = cpuMs(app->pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    trial.rssKiB = residentKiB(app->pid);
    if (!trial.ok)
        fprintf(stderr, "%s: no window: %s\n", program.name, appStderr(app).c_str());
    closeVexa(app);
    removeFolder(cold);
    return trial;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 7;
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
    UiServer *server = startServer();
    if (!server) {
        fprintf(stderr, "bench_facecache: %s\n", serverSkipReason());
        return 1;
    }
    const std::vector<std::string> fa = {"-xrm", "Xft.dpi: 96", "-fa", "DejaVu Sans Mono"};
    const std::vector<std::string> scaled = {"-xrm", "Xft.dpi: 192"};
    const std::vector<Program> programs = {
        {"vexa -fa, cache empty", fa, true, false},   {"vexa -fa, cache kept", fa, true, true},
        {"vexa 192, cache empty", scaled, true, false}, {"vexa 192, cache kept", scaled, true, true},
        {"xcalc -rpn", {}, false, false},
    };
    std::string warmCache = makeFolder();
    std::vector<std::vector<Trial>> trials(programs.size());
    for (int round = 0; round <= rounds; round++) { // round 0 warms up, and fills the kept cache
        for (size_t k = 0; k < programs.size(); k++) {
            size_t p = (k + size_t(round)) % programs.size();
            Trial trial = runTrial(server, programs[p], warmCache);
            if (round > 0 && trial.ok)
                trials[p].push_back(trial);
        }
    }
    removeFolder(warmCache);
    stopServer(server);

    std::vector<double> up(programs.size()), cpu(programs.size()), rss(programs.size());
    for (size_t p = 0; p < programs.size(); p++) {
        std::vector<double> u, c, r;
        for (const Trial &t : trials[p]) {
            u.push_back(t.upMs);
            c.push_back(t.cpuMs);
            r.push_back(double(t.rssKiB));
        }
        up[p] = median(u);
        cpu[p] = median(c);
        rss[p] = median(r);
    }
    size_t peer = programs.size() - 1;
    printf("medians over %d rounds; \"x\" columns: ratios to xcalc's medians\n", rounds);
    printf("%-24s %8s %8s %9s %7s %7s %7s %7s\n", "program", "up ms", "CPU ms", "RSS KiB", "up x", "CPU x",
           "RSS x", "trials");
    for (size_t p = 0; p < programs.size(); p++)
        printf("%-24s %8.2f %8.2f %9.0f %7.2f %7.2f %7.2f %4zu/%d\n", programs[p].name, up[p], cpu[p], rss[p],
               up[p] / up[peer], cpu[p] / cpu[peer], rss[p] / rss[peer], trials[p].size(), rounds);
    printf("kept / empty cache: -fa CPU %.2f, RSS %.2f; 192 CPU %.2f, RSS %.2f\n", cpu[1] / cpu[0],
           rss[1] / rss[0], cpu[3] / cpu[2], rss[3] / rss[2]);
    return 0;
}
