// vexa-cli beside the calculators a user would pick instead, bc and dc, on the
// same jobs in the same run: the per-add cost of a long "1+" chain (also beside
// the same vexa-cli keeping no history of steps, --no-undo), the memory
// per stack entry of a million entries, the start-up on empty input, and a
// 10 MB script of words (vexa-cli -w) beside dc on the same script. The
// peers run in interleaved rounds and every figure is the median of the
// per-round ratios, so that a slow moment of the machine hits both sides.
//
// usage: bench_peers [path/to/vexa-cli] [rounds]
// (default: the vexa-cli beside this program, 7 rounds). A peer that is not
// installed is reported as missing and its rows are left out.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

typedef std::chrono::steady_clock Clock;

struct RunResult {
    double seconds;
    long maxRssKiB;
};

std::string tempDir;

// Writes prefix, then times x piece, then suffix into a new file of the
// temporary directory; the text goes straight to the file, so the parent
// never holds a big input (a child's peak resident size counts the parent's
// at the moment it was started).
std::string writeInput(const char *name, const char *prefix, const char *piece, int times,
                       const char *suffix)
{
    std::string path = tempDir + "/" + name;
    FILE *f = fopen(path.c_str(), "w");
    if (!f) {
        perror(path.c_str());
        exit(1);
    }
    fputs(prefix, f);
    for (int i = 0; i < times; i++)
        fputs(piece, f);
    fputs(suffix, f);
    if (fclose(f) != 0) {
        perror(path.c_str());
        exit(1);
    }
    return path;
}

// n numbers pushed (100001, 100002 ...), then n - 1 additions.
std::string writePushThenAdd(const char *name, int n, const char *suffix)
{
    std::string path = tempDir + "/" + name;
    FILE *f = fopen(path.c_str(), "w");
    if (!f) {
        perror(path.c_str());
        exit(1);
    }
    for (int k = 1; k <= n; k++)
        fprintf(f, "%d ", 100000 + k);
    for (int k = 1; k < n; k++)
        fputc('+', f);
    fputs(suffix, f);
    if (fclose(f) != 0) {
        perror(path.c_str());
        exit(1);
    }
    return path;
}

// Runs program with input on standard input and standard output thrown away;
// the wall time from spawn to reaping, and the child's peak resident size.
RunResult runOnce(const std::string &program, const std::vector<std::string> &args,
                  const std::string &input)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    Clock::time_point start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        perror(program.c_str());
        exit(1);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("wait4");
        exit(1);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    // vexa-cli ends with 1 while the error line holds a message; the jobs
    // below leave none, so any other ending means the job went wrong.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "bench_peers: %s failed on %s\n", program.c_str(), input.c_str());
        exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// The mean time of reps runs.
double meanSeconds(const std::string &program, const std::vector<std::string> &args,
                   const std::string &input, int reps)
{
    double total = 0;
    for (int r = 0; r < reps; r++)
        total += runOnce(program, args, input).seconds;
    return total / reps;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool isExecutable(const std::string &path)
{
    return access(path.c_str(), X_OK) == 0;
}

std::string besideThisProgram(const char *name)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return name;
    self[n] = '\0';
    std::string dir(self);
    return dir.substr(0, dir.rfind('/') + 1) + name;
}

// "1 " then n times "1+": the same keys for vexa-cli and dc (dc prints at the
// end with "p"); bc gets the one expression 1+1+...+1.
const int CHAIN = 1000000;
// The bytes per entry are those that the entries beyond SHALLOW add to the
// peak of DEPTH entries, so that neither the start-up nor the parent counts.
const int DEPTH = 1000000;
const int SHALLOW = 100000;
// 12 bytes a piece: a script of 10 MB.
const int SCRIPT_PIECES = 10 * 1000 * 1000 / 12;

void printRow(const char *workload, const char *unit, double vexa, const char *peer,
              double peerValue, double ratio, const char *aim)
{
    printf("%-34s %10.3f %-3s  %-4s %10.3f %-3s  ratio %.2f%s%s\n", workload, vexa, unit, peer,
           peerValue, unit, ratio, *aim ? "  " : "", aim);
}

} // namespace

int main(int argc, char **argv)
{
    std::string vexa = argc > 1 ? argv[1] : besideThisProgram("vexa-cli");
    int rounds = argc > 2 ? atoi(argv[2]) : 7;
    if (rounds < 1)
        rounds = 1;
    if (!isExecutable(vexa)) {
        fprintf(stderr, "bench_peers: no vexa-cli at %s\n", vexa.c_str());
        return 1;
    }
    const std::string bc = "/usr/bin/bc", dc = "/usr/bin/dc";
    bool haveBc = isExecutable(bc), haveDc = isExecutable(dc);
    if (!haveBc)
        printf("bc is not installed: its rows are left out\n");
    if (!haveDc)
        printf("dc is not installed: its rows are left out\n");

    char dirTemplate[] = "/tmp/vexa-bench-peers-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        perror("mkdtemp");
        return 1;
    }
    tempDir = dirTemplate;

    const std::string empty = writeInput("empty", "", "", 0, "");
    const std::string chainShort = writeInput("chain0", "1 ", "", 0, "");
    const std::string chainLong = writeInput("chain", "1 ", "1+", CHAIN, "");
    const std::string dcChainShort = writeInput("dcchain0", "1 ", "", 0, "p\n");
    const std::string dcChainLong = writeInput("dcchain", "1 ", "1+", CHAIN, "p\n");
    const std::string bcChainShort = writeInput("bcchain0", "1", "", 0, "\n");
    const std::string bcChainLong = writeInput("bcchain", "1", "+1", CHAIN, "\n");
    const std::string deep = writePushThenAdd("deep", DEPTH, "");
    const std::string dcDeep = writePushThenAdd("dcdeep", DEPTH, "p\n");
    const std::string shallow = writePushThenAdd("shallow", SHALLOW, "");
    const std::string dcShallow = writePushThenAdd("dcshallow", SHALLOW, "p\n");
    // dc's script "0 2 3 * 4 - + 2 3 * 4 - + ... p": numbers and operators as
    // words, the sum kept on one level; vexa-cli -w reads the same words
    // (without dc's "p", which would name no one command).
    const std::string script = writeInput("script", "0 ", "2 3 * 4 - + ", SCRIPT_PIECES, "\n");
    const std::string dcScript = writeInput("dcscript", "0 ", "2 3 * 4 - + ", SCRIPT_PIECES, "p\n");
    const std::vector<std::string> words = {"-w", "--no-undo"};
    const std::vector<std::string> none;
    const std::vector<std::string> bcArgs = {"-q"};

    std::vector<double> addVexa, addBc, addRatio;
    std::vector<double> addPlain, addPlainRatio;
    const std::vector<std::string> noUndo = {"--no-undo"};
    std::vector<double> memVexa, memDc, memRatio;
    std::vector<double> deepVexa, deepDc, deepRatio;
    std::vector<double> startVexa, startDc, startRatio;
    std::vector<double> scriptVexa, scriptDc, scriptRatio;
    const int startReps = 50;
    for (int round = 0; round < rounds; round++) {
        // Per add, with the start-up and the first number taken off.
        double v = (runOnce(vexa, none, chainLong).seconds - runOnce(vexa, none, chainShort).seconds) /
                   CHAIN;
        addVexa.push_back(v * 1e6);
        // The same build keeping no history of steps: what recording costs.
        double p = (runOnce(vexa, noUndo, chainLong).seconds -
                    runOnce(vexa, noUndo, chainShort).seconds) / CHAIN;
        addPlain.push_back(p * 1e6);
        addPlainRatio.push_back(v / p);
        if (haveBc) {
            double b = (runOnce(bc, bcArgs, bcChainLong).seconds -
                        runOnce(bc, bcArgs, bcChainShort).seconds) / CHAIN;
            addBc.push_back(b * 1e6);
            addRatio.push_back(v / b);
        }

        // Bytes per entry at a million entries, and the time of the whole job.
        RunResult vd = runOnce(vexa, none, deep);
        RunResult vs = runOnce(vexa, none, shallow);
        double vm = (vd.maxRssKiB - vs.maxRssKiB) * 1024.0 / (DEPTH - SHALLOW);
        memVexa.push_back(vm);
        deepVexa.push_back(vd.seconds * 1e3);
        if (haveDc) {
            RunResult dd = runOnce(dc, none, dcDeep);
            RunResult ds = runOnce(dc, none, dcShallow);
            double dm = (dd.maxRssKiB - ds.maxRssKiB) * 1024.0 / (DEPTH - SHALLOW);
            memDc.push_back(dm);
            memRatio.push_back(vm / dm);
            deepDc.push_back(dd.seconds * 1e3);
            deepRatio.push_back(vd.seconds / dd.seconds);
        }

        double wv = runOnce(vexa, words, script).seconds;
        scriptVexa.push_back(wv * 1e3);
        if (haveDc) {
            double wd = runOnce(dc, none, dcScript).seconds;
            scriptDc.push_back(wd * 1e3);
            scriptRatio.push_back(wv / wd);
        }

        double sv = meanSeconds(vexa, none, empty, startReps);
        startVexa.push_back(sv * 1e3);
        if (haveDc) {
            double sd = meanSeconds(dc, none, empty, startReps);
            startDc.push_back(sd * 1e3);
            startRatio.push_back(sv / sd);
        }
    }

    printf("%d interleaved rounds; each figure a median, each ratio the median of the "
           "per-round ratios (vexa-cli / peer)\n", rounds);
    if (haveBc)
        printRow("per add, \"1 \" then 10^6 x \"1+\"", "us", median(addVexa), "bc", median(addBc),
                 median(addRatio), "(aim: ratio at most 1)");
    else
        printf("per add, \"1 \" then 10^6 x \"1+\": %.3f us\n", median(addVexa));
    printRow("per add, beside --no-undo", "us", median(addVexa), "off", median(addPlain),
             median(addPlainRatio), "(aim: ratio at most 1.10)");
    if (haveDc) {
        printRow("bytes per entry, 10^6 entries", "B", median(memVexa), "dc", median(memDc),
                 median(memRatio), "(aim: at most 100 B)");
        printRow("10^6 pushes, then 10^6 - 1 adds", "ms", median(deepVexa), "dc", median(deepDc),
                 median(deepRatio), "");
        printRow("start-up on empty input", "ms", median(startVexa), "dc", median(startDc),
                 median(startRatio), "(aim: ratio at most 1)");
        printRow("a 10 MB script of words, -w", "ms", median(scriptVexa), "dc", median(scriptDc),
                 median(scriptRatio), "");
    } else {
        printf("a 10 MB script of words, -w: %.1f ms\n", median(scriptVexa));
        printf("bytes per entry, 10^6 entries: %.1f B\n", median(memVexa));
        printf("start-up on empty input: %.3f ms\n", median(startVexa));
    }

    for (const char *name : {"empty", "chain0", "chain", "dcchain0", "dcchain", "bcchain0",
                             "bcchain", "deep", "dcdeep", "shallow", "dcshallow", "script",
                             "dcscript"})
        unlink((tempDir + "/" + name).c_str());
    rmdir(tempDir.c_str());
    return 0;
}
