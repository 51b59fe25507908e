// The window of each linking beside the bare Motif program of the same
// linking, on one private Xvfb: start-up (exec until the top level is mapped,
// and until the display's first frame, seen through the Damage extension),
// resident memory 1 s after the map, and a burst of "1", Return, then
// 1000 x "1+" through XTest (keys lost, microseconds per key until the right
// end of the result stops changing). The floors are tests/ui/clients/baremotif.cpp
// linked as this build links vexa and linked shared; they count the keys and
// show the count, drawn whenever the queue is empty. Then every program
// starts again through a small forwarding proxy on a loopback TCP link that
// holds each piece of data 20 ms each way, as a remote display would: the
// start-up there, and the replies the server sent until the first frame (the
// requests that waited for an answer), beside xcalc's. Other vexa builds run
// beside this one: --shared (a build linked as the Debian package links it),
// --before and --before-shared (builds of an older tree), and --also NAME=PATH
// (any other build of this build's linking, shown as NAME). A warm-up round,
// then rounds that rotate which program goes first; figures are medians.
// Not a Google Benchmark: each trial is a whole program run.
//
//     build/bench_linking [--rounds N] [--remote-rounds N] [--shared VEXA]
//                         [--before VEXA] [--before-shared VEXA] [--also NAME=VEXA ...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/processclock.h"
#include "bench/windowwatch.h"
#include "tests/ui/harness.h"

namespace {

constexpr double REMOTE_DELAY_MS = 20;         // added each way on the proxy's link
// The floor's window and where its count stands (tests/ui/clients/baremotif.cpp).
constexpr int FLOOR_WIDTH = 200, FLOOR_HEIGHT = 40, FLOOR_RIGHT = 10, FLOOR_BASELINE = 25;

// ---- The proxy: a loopback TCP display in front of the Xvfb's socket ----

// Data read on one side, to be written on the other once due.
struct Chunk {
    double dueMs;
    std::string bytes;
};

struct Link {
    int client = -1, server = -1;
    std::deque<Chunk> toServer, toClient;
    bool bigEndian = false;   // the client's byte order, from its first byte
    bool orderKnown = false;
    bool setupDone = false;   // the server's answer to the connection setup has passed
    std::string fromServer;   // the server's bytes not yet parsed
    size_t parsed = 0;        // how many of them are
    bool closed = false;
};

struct Proxy {
    int listenFd = -1;
    std::string display;      // the DISPLAY a program connects to it with
    std::string serverSocket; // the Xvfb's own socket
    double delayMs = 0;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<double> replyTimes; // when each reply came from the server
};

unsigned readCard(const std::string &bytes, size_t at, int size, bool bigEndian)
{
    unsigned value = 0;
    for (int i = 0; i < size; i++) {
        unsigned byte = static_cast<unsigned char>(bytes[at + size_t(bigEndian ? i : size - 1 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

// Counts the replies in what the server sent: after the setup's answer, 32-byte
// events and errors, and replies (and generic events) that carry their length.
void parseServerBytes(Proxy *proxy, Link &link, double now)
{
    std::string &b = link.fromServer;
    for (;;) {
        size_t left = b.size() - link.parsed;
        size_t length;
        if (!link.setupDone) {
            if (left < 8)
                break;
            length = 8 + 4 * size_t(readCard(b, link.parsed + 6, 2, link.bigEndian));
        } else {
            if (left < 32)
                break;
            int type = static_cast<unsigned char>(b[link.parsed]) & 0x7f;
            length = 32;
            if (type == 1 || type == 35)
                length += 4 * size_t(readCard(b, link.parsed + 4, 4, link.bigEndian));
            if (type == 1 && left >= length) {
                std::lock_guard<std::mutex> guard(proxy->lock);
                proxy->replyTimes.push_back(now);
            }
        }
        if (left < length)
            break;
        link.parsed += length;
        link.setupDone = true;
    }
    if (link.parsed > 65536) {
        b.erase(0, link.parsed);
        link.parsed = 0;
    }
}

int connectToServer(const std::string &path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

bool writeAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void runProxy(Proxy *proxy)
{
    std::vector<Link> links;
    char buffer[65536];
    while (!proxy->stop) {
        std::vector<pollfd> fds = {{proxy->listenFd, POLLIN, 0}};
        double now = nowMs(), wait = 5;
        for (const Link &link : links) {
            fds.push_back({link.client, POLLIN, 0});
            fds.push_back({link.server, POLLIN, 0});
            for (const std::deque<Chunk> *queue : {&link.toServer, &link.toClient})
                if (!queue->empty())
                    wait = std::min(wait, queue->front().dueMs - now);
        }
        poll(fds.data(), fds.size(), std::max(0, int(std::ceil(wait))));
        now = nowMs();
        if (fds[0].revents & POLLIN) {
            int client = accept(proxy->listenFd, nullptr, nullptr);
            int server = client >= 0 ? connectToServer(proxy->serverSocket) : -1;
            if (server >= 0) {
                int one = 1;
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                Link link;
                link.client = client;
                link.server = server;
                links.push_back(link);
            } else if (client >= 0) {
                close(client);
            }
        }
        for (size_t i = 0; i + 1 < fds.size(); i += 2) {
            Link &link = links[i / 2];
            if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t n = read(link.client, buffer, sizeof buffer);
                if (n <= 0) {
                    link.closed = true;
                } else {
                    if (!link.orderKnown)
                        link.bigEndian = buffer[0] == 'B';
                    link.orderKnown = true;
                    link.toServer.push_back({now + proxy->delayMs, std::string(buffer, size_t(n))});
                }
            }
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t n = read(link.server, buffer, sizeof buffer);
                if (n <= 0) {
                    link.closed = true;
                } else {
                    link.fromServer.append(buffer, size_t(n));
                    parseServerBytes(proxy, link, now);
                    link.toClient.push_back({now + proxy->delayMs, std::string(buffer, size_t(n))});
                }
            }
        }
        for (Link &link : links) {
            while (!link.closed && !link.toServer.empty() && link.toServer.front().dueMs <= now) {
                link.closed = !writeAll(link.server, link.toServer.front().bytes);
                link.toServer.pop_front();
            }
            while (!link.closed && !link.toClient.empty() && link.toClient.front().dueMs <= now) {
                link.closed = !writeAll(link.client, link.toClient.front().bytes);
                link.toClient.pop_front();
            }
        }
        for (size_t i = links.size(); i-- > 0;)
            if (links[i].closed) {
                close(links[i].client);
                close(links[i].server);
                links.erase(links.begin() + long(i));
            }
    }
    for (Link &link : links) {
        close(link.client);
        close(link.server);
    }
}

// A proxy on the first free display number from 64 on; null when none binds.
Proxy *startProxy(UiServer *server, double delayMs)
{
    Proxy *proxy = new Proxy;
    proxy->delayMs = delayMs;
    proxy->serverSocket = "/tmp/.X11-unix/X" + server->name.substr(1);
    proxy->listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(proxy->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    for (int number = 64; number < 128; number++) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(proxy->listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            listen(proxy->listenFd, 4) == 0) {
            proxy->display = "127.0.0.1:" + std::to_string(number);
            proxy->thread = std::thread(runProxy, proxy);
            return proxy;
        }
    }
    close(proxy->listenFd);
    delete proxy;
    return nullptr;
}

void stopProxy(Proxy *proxy)
{
    proxy->stop = true;
    proxy->thread.join();
    close(proxy->listenFd);
    delete proxy;
}

int repliesBefore(Proxy *proxy, double atMs)
{
    std::lock_guard<std::mutex> guard(proxy->lock);
    int count = 0;
    for (double t : proxy->replyTimes)
        count += t < atMs;
    proxy->replyTimes.clear();
    return count;
}

// ---- The programs ----

enum Kind { VEXA, FLOOR, XCALC };

struct Program {
    std::string name;
    std::string path;
    std::vector<std::string> args; // after the program's name
    Kind kind;
    int floor; // the program of the same linking that is this one's floor, or -1
};

struct Trial {
    bool ok = false;
    double mapMs = 0, cpuAtMapMs = 0, frameMs = 0, usPerKey = 0;
    long rssKiB = 0;
    bool lost = false; // the burst's result is not what every key makes
    int replies = 0;
};

// The window whose first drawing ends the first frame, and the region of the
// burst's result.
void findRegions(UiServer *server, UiApp *app, const Program &program, Window shell, Area *frame,
                 Area *result)
{
    if (program.kind == VEXA) {
        app->shell = shell;
        Window lcd = findWidgetWindow(server, app, "lcdDA");
        UiRect r = windowRect(server, lcd);
        constexpr int h = 24; // the core font's rows
        int rows = (r.height - 4) / h;
        // The bottom row is painted last; its label ends the frame.
        *frame = {lcd, 2, (rows - 1) * h + 2, h, h};
        *result = {lcd, 0, (rows - 1) * h + 2, r.width, h};
    } else if (program.kind == FLOOR) {
        std::vector<Window> children = childWindows(server, shell);
        Window area = children.empty() ? 0 : children.front();
        *frame = {area, FLOOR_WIDTH - FLOOR_RIGHT - 12, FLOOR_BASELINE - 14, 12, 18};
        *result = {area, 0, 0, FLOOR_WIDTH, FLOOR_HEIGHT};
    } else {
        Window lcd = findXcalcLcd(server, shell);
        UiRect r = windowRect(server, lcd);
        *frame = *result = {lcd, 0, 0, r.width, r.height};
    }
}

// The frame's region in the top level's coordinates, and the size of its window.
struct FramePlace {
    int x, y, width, height;
    long windowPixels;
};

FramePlace placeFrame(UiServer *server, Window shell, const Area &frame)
{
    UiRect shellRect = windowRect(server, shell);
    UiRect frameRect = windowRect(server, frame.window);
    return {frameRect.rootX - shellRect.rootX + frame.x, frameRect.rootY - shellRect.rootY + frame.y,
            frame.width, frame.height, long(frameRect.width) * frameRect.height};
}

// A drawing smaller than the frame's window (not the background of its map or
// a clear of it) that touches the frame's region.
bool drawsFrame(const FramePlace &place, const Drawing &drawing)
{
    return long(drawing.area.width) * drawing.area.height < place.windowPixels &&
           overlaps(drawing.area, place.x, place.y, place.width, place.height);
}

// When the first drawing of the frame came; -1 if none did.
double firstFrameAt(const FramePlace &place, const std::vector<Drawing> &drawings)
{
    for (const Drawing &drawing : drawings)
        if (drawsFrame(place, drawing))
            return drawing.atMs;
    return -1;
}

void typeBurst(UiServer *server, UiApp *app, const Program &program, const Area &result, Trial *trial)
{
    trial->usPerKey = typeKeyBurst(server, result) * 1000 / BURST_KEYS;
    std::string shown;
    if (program.kind == VEXA) {
        LcdScreen screen = readLCD(server, app);
        shown = screen.ok && !screen.text.empty() ? lastWord(trimRight(screen.text.back())) : "?";
        trial->lost = shown != std::to_string(BURST_ADDS + 1);
    } else {
        shown = readTextLine(server, result.window, "8x13");
        trial->lost = shown != std::to_string(BURST_KEYS);
    }
}

// One start of the program, on the server itself or through the proxy.
Trial runTrial(UiServer *server, const Program &program, Proxy *proxy)
{
    Trial trial;
    drainEvents(server);
    std::vector<std::string> argv = {program.path};
    argv.insert(argv.end(), program.args.begin(), program.args.end());
    std::vector<std::string> env;
    if (proxy) {
        env.push_back("DISPLAY=" + proxy->display);
        repliesBefore(proxy, 0); // forget the last trial's
    }
    double start = nowMs();
    UiApp *app = startProgram(server, argv, env);
    std::vector<Watched> tracked;
    Window shell = waitForMap(server, app, proxy ? 30000 : 10000, &tracked);
    double mapped = nowMs();
    trial.cpuAtMapMs = cpuMs(app->pid);
    if (!shell) {
        fprintf(stderr, "%s: no window: %s\n", program.name.c_str(), appStderr(app).c_str());
        closeVexa(app);
        return trial;
    }
    trial.mapMs = mapped - start;
    // On the server itself the windows are looked for once the drawings have
    // settled, so that the looks do not slow the start; through the proxy the
    // looks cost little beside its delays, and a start may pause for longer
    // than any quiet time between two drawings: the frame's place is found at
    // the map and watched until drawn.
    Area frame, result;
    FramePlace place = {};
    std::vector<Drawing> drawings;
    if (proxy) {
        findRegions(server, app, program, shell, &frame, &result);
        place = placeFrame(server, shell, frame);
        drawings = watchDamage(server, shell, tracked, 30000, 30000,
                               [&](const Drawing &drawing) { return drawsFrame(place, drawing); });
    } else {
        drawings = watchDamage(server, shell, tracked);
        findRegions(server, app, program, shell, &frame, &result);
        place = placeFrame(server, shell, frame);
    }
    double frameAt = firstFrameAt(place, drawings);
    if (frameAt < 0) {
        fprintf(stderr, "%s: no drawing of the first frame reported (%zu drawings)\n",
                program.name.c_str(), drawings.size());
        closeVexa(app);
        return trial;
    }
    trial.frameMs = frameAt - start;
    if (proxy) {
        trial.replies = repliesBefore(proxy, frameAt);
    } else {
        sleepMs(1000 - (nowMs() - mapped));
        trial.rssKiB = residentKiB(app->pid);
        if (program.kind != XCALC)
            typeBurst(server, app, program, result, &trial);
    }
    closeVexa(app);
    trial.ok = true;
    return trial;
}

// The machine's load average as /proc/loadavg gives it (other builds beside
// the benchmark slow every start that waits for the server).
std::string loadAverage(void)
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line + "\n";
}

struct Figures {
    std::vector<double> map, cpu, frame, rss, key, remoteMap, remoteFrame, replies;
    int lost = 0;
};

// A trial whose first frame the server did not report (Xvfb's Damage now and
// then reports a new top level's first exposure and none of the drawings
// into its windows after it) is run again, four times at most; the retries
// are counted and printed.
int retries = 0;

Trial runTrialAgain(UiServer *server, const Program &program, Proxy *proxy)
{
    Trial trial = runTrial(server, program, proxy);
    for (int again = 0; !trial.ok && again < 4; again++) {
        retries++;
        trial = runTrial(server, program, proxy);
    }
    return trial;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 5, remoteRounds = 3;
    std::string shared, before, beforeShared;
    std::vector<std::string> also;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--rounds")
            rounds = atoi(argv[i + 1]);
        else if (option == "--remote-rounds")
            remoteRounds = atoi(argv[i + 1]);
        else if (option == "--shared")
            shared = argv[i + 1];
        else if (option == "--before")
            before = argv[i + 1];
        else if (option == "--before-shared")
            beforeShared = argv[i + 1];
        else if (option == "--also" && strchr(argv[i + 1], '='))
            also.push_back(argv[i + 1]);
        else {
            fprintf(stderr, "bench_linking: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    UiServer *server = startWatchedServer("bench_linking");
    if (!server)
        return 1;
    Proxy *proxy = startProxy(server, REMOTE_DELAY_MS);
    if (!proxy) {
        fprintf(stderr, "bench_linking: no loopback port for the proxy\n");
        stopServer(server);
        return 1;
    }

    // The floors first: every vexa names the one of its linking.
    const std::string own = VEXA_LINKING;
    std::vector<Program> programs = {
        {"motif " + own, BARE_MOTIF_PATH, {}, FLOOR, -1},
        {"motif shared", BARE_MOTIF_SHARED_PATH, {}, FLOOR, -1},
    };
    const int ownFloor = 0, sharedFloor = own == "shared" ? 0 : 1;
    programs.push_back({"vexa " + own, vexaPath(), {"-nostate"}, VEXA, ownFloor});
    if (!shared.empty())
        programs.push_back({"vexa shared", shared, {"-nostate"}, VEXA, sharedFloor});
    if (!before.empty())
        programs.push_back({"before " + own, before, {"-nostate"}, VEXA, ownFloor});
    if (!beforeShared.empty())
        programs.push_back({"before shared", beforeShared, {"-nostate"}, VEXA, sharedFloor});
    for (const std::string &other : also) {
        size_t eq = other.find('=');
        programs.push_back({other.substr(0, eq), other.substr(eq + 1), {"-nostate"}, VEXA, ownFloor});
    }
    programs.push_back({"xcalc -rpn", "xcalc", {"-rpn"}, XCALC, -1});
    const size_t count = programs.size(), peer = count - 1;

    for (const Program &program : programs) // warm-up: page cache, font cache, the server
        runTrial(server, program, nullptr);

    std::vector<Figures> figures(count);
    // Rounds on the server itself, then through the proxy; false when a
    // trial fails every time.
    auto runRounds = [&](int n, Proxy *through) {
        for (int round = 0; round < n; round++) {
            for (size_t k = 0; k < count; k++) {
                size_t i = (k + size_t(round)) % count;
                Trial t = runTrialAgain(server, programs[i], through);
                if (!t.ok) {
                    fprintf(stderr, "bench_linking: round %d failed\n", round + 1);
                    return false;
                }
                Figures &f = figures[i];
                if (through) {
                    f.remoteMap.push_back(t.mapMs);
                    f.remoteFrame.push_back(t.frameMs);
                    f.replies.push_back(t.replies);
                    printf("%-5d %-14s %8.1f %8.1f %8d\n", round + 1, programs[i].name.c_str(),
                           t.mapMs, t.frameMs, t.replies);
                    continue;
                }
                f.map.push_back(t.mapMs);
                f.cpu.push_back(t.cpuAtMapMs);
                f.frame.push_back(t.frameMs);
                f.rss.push_back(double(t.rssKiB));
                f.key.push_back(t.usPerKey);
                f.lost += t.lost;
                printf("%-5d %-14s %8.2f %8.2f %8.2f %8ld %8.2f  %s\n", round + 1,
                       programs[i].name.c_str(), t.mapMs, t.cpuAtMapMs, t.frameMs, t.rssKiB, t.usPerKey,
                       programs[i].kind == XCALC ? "-" : t.lost ? "yes" : "no");
            }
        }
        return true;
    };
    printf("load average at the start: %s", loadAverage().c_str());
    printf("%-5s %-14s %8s %8s %8s %8s %8s  %s\n", "round", "program", "map ms", "CPU ms", "frame ms",
           "RSS KiB", "us/key", "lost");
    bool ran = runRounds(rounds, nullptr);
    if (ran) {
        printf("\nthrough the proxy, %g ms added each way:\n%-5s %-14s %8s %8s %8s\n",
               REMOTE_DELAY_MS, "round", "program", "map ms", "frame ms", "replies");
        ran = runRounds(remoteRounds, proxy);
    }
    stopProxy(proxy);
    stopServer(server);
    if (!ran)
        return 1;

    printf("\nmedians over %d rounds (%d through the proxy, %d trials run again); \"floor x\": beside "
           "the bare Motif program of the same linking; \"xc x\": beside xcalc through the proxy; "
           "\"CPU\": the program's CPU time at the map; load average at the end: %s",
           rounds, remoteRounds, retries, loadAverage().c_str());
    printf("%-14s %7s %6s %7s %8s %7s %6s %7s %6s %7s %7s %7s %8s %8s %7s %8s %8s\n", "program",
           "map ms", "CPU", "frame", "RSS KiB", "us/key", "lost", "map x", "CPU x", "frame x",
           "RSS x", "key x", "far map", "far frm", "replies", "map xc x", "frm xc x");
    bool met = true;
    for (size_t i = 0; i < count; i++) {
        const Figures &f = figures[i];
        const Program &p = programs[i];
        const Figures *floor = p.floor >= 0 ? &figures[size_t(p.floor)] : nullptr;
        auto ratio = [&](const std::vector<double> &mine, const std::vector<double> &theirs) {
            return median(mine) / median(theirs);
        };
        double mapX = floor ? ratio(f.map, floor->map) : 0;
        double keyX = floor ? ratio(f.key, floor->key) : 0;
        printf("%-14s %7.2f %6.2f %7.2f %8.0f %7.2f %6d %7.2f %6.2f %7.2f %7.2f %7.2f %8.1f %8.1f %7.0f "
               "%8.2f %8.2f\n",
               p.name.c_str(), median(f.map), median(f.cpu), median(f.frame), median(f.rss),
               median(f.key), f.lost, mapX, floor ? ratio(f.cpu, floor->cpu) : 0,
               floor ? ratio(f.frame, floor->frame) : 0, floor ? ratio(f.rss, floor->rss) : 0,
               keyX, median(f.remoteMap), median(f.remoteFrame), median(f.replies),
               ratio(f.remoteMap, figures[peer].remoteMap),
               ratio(f.remoteFrame, figures[peer].remoteFrame));
        if (p.kind == VEXA && p.name.rfind("vexa", 0) == 0)
            met = met && f.lost == 0;
    }
    printf("goals: map <= 1.00 x the floor of the same linking, burst <= 1.50 x the floor per "
           "key, no key lost (vexa shows %d, a floor %d)\n",
           BURST_ADDS + 1, BURST_KEYS);
    return met ? 0 : 1;
}
