// vexa-cli run as a process: standard input from a file, standard output and
// standard error captured, exit status checked.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support.h"
#include "version.h"

namespace {

// An unlinked temporary file: gone as soon as the descriptor is closed.
struct TempFile {
    int fd;
    TempFile()
    {
        const char *dir = getenv("TMPDIR");
        std::string path = std::string(dir && *dir ? dir : "/tmp") + "/vexa-cli-test-XXXXXX";
        fd = mkstemp(&path[0]);
        if (fd >= 0)
            unlink(path.c_str());
    }
    ~TempFile()
    {
        if (fd >= 0)
            close(fd);
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool write(const std::string &text)
    {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return lseek(fd, 0, SEEK_SET) == 0;
    }

    std::string read()
    {
        std::string text;
        char chunk[4096];
        lseek(fd, 0, SEEK_SET);
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<size_t>(n));
        return text;
    }
};

// The test program's own XDG_STATE_HOME for every vexa-cli it runs: an empty
// folder, made once and removed at the end.
const std::string &stateHome(void)
{
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/vexa-cli-state-XXXXXX";
        folder = mkdtemp(name) ? name : "/nonexistent/vexa-cli-state";
        atexit([] { (void)!system(("rm -rf '" + folder + "'").c_str()); });
    }
    return folder;
}

struct CliRun {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
    long cpuMs = 0; // the processor time it took, user and system
};

// Limits for the child: its stack and its address space in bytes, its time in
// seconds (0: none), and the processor time after which it is sent SIGINT. A
// busy machine stretches a program's wall time but hardly its processor time,
// so the signal comes at the same point of its work on any load.
struct ChildLimits {
    rlim_t stackBytes = 0;
    rlim_t addressSpaceBytes = 0;
    unsigned seconds = 0;
    long interruptAfterCpuMs = 0;
};

// The processor time a running child has taken so far; -1 once it has ended.
long childCpuMs(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(paren + 2));
    std::string state, skip;
    fields >> state;
    for (int field = 4; field <= 13; field++)
        fields >> skip;
    long user = 0, system = 0;
    if (state == "Z" || !(fields >> user >> system))
        return -1;
    return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

CliRun runCli(const std::vector<std::string> &args, const std::string &input,
              ChildLimits limits = ChildLimits())
{
    CliRun run;
    TempFile in, out, err;
    if (in.fd < 0 || out.fd < 0 || err.fd < 0 || !in.write(input)) {
        ADD_FAILURE() << "cannot make temporary files";
        return run;
    }
    std::vector<char *> argv;
    std::string program = VEXA_CLI_PATH;
    argv.push_back(&program[0]);
    std::vector<std::string> copies = args;
    for (std::string &arg : copies)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    // Made here, not in the child: a child's folder would outlive its exec.
    const std::string &home = stateHome();
    pid_t pid = fork();
    if (pid == 0) {
        if (limits.stackBytes) {
            struct rlimit stack = {limits.stackBytes, limits.stackBytes};
            if (setrlimit(RLIMIT_STACK, &stack) != 0)
                _exit(126);
        }
        if (limits.addressSpaceBytes) {
            struct rlimit space = {limits.addressSpaceBytes, limits.addressSpaceBytes};
            if (setrlimit(RLIMIT_AS, &space) != 0)
                _exit(126);
        }
        if (limits.seconds)
            alarm(limits.seconds); // survives the exec; ends a run that hangs
        dup2(in.fd, 0);
        dup2(out.fd, 1);
        dup2(err.fd, 2);
        // Nowhere near a person's saved stack, should any option reach for it.
        setenv("XDG_STATE_HOME", home.c_str(), 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    if (limits.interruptAfterCpuMs) {
        long cpu = 0;
        while ((cpu = childCpuMs(pid)) >= 0 && cpu < limits.interruptAfterCpuMs)
            usleep(2000);
        kill(pid, SIGINT);
    }
    int wstatus = 0;
    struct rusage usage = {};
    while (wait4(pid, &wstatus, 0, &usage) < 0) {
    }
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = out.read();
    run.err = err.read();
    return run;
}

// One display row as the LCD lays it out: the label at the left, the text
// right-aligned in width columns, trailing blanks removed as vexa-cli prints it.
std::string row(const std::string &label, const std::string &text, int width = 33)
{
    std::string line = label;
    int gap = width - static_cast<int>(label.size()) - static_cast<int>(text.size());
    line += std::string(static_cast<size_t>(gap > 0 ? gap : 0), ' ') + text;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line + "\n";
}

// Rows labelled "from:" down to "to:" with nothing else in them.
std::string emptyLevels(int from, int to)
{
    std::string rows;
    for (int level = from; level >= to; level--)
        rows += std::to_string(level) + ":\n";
    return rows;
}

struct SessionCase {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
    int status;
};

template <size_t N>
void expectSessions(const SessionCase (&cases)[N])
{
    for (const SessionCase &c : cases) {
        SCOPED_TRACE(c.name);
        CliRun run = runCli(c.args, c.input);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
    }
}

TEST(CliSession, PrintsDisplayOrValues)
{
    const SessionCase cases[] = {
        {"power as values", {"--values"}, "2 10 pow\n", "1024\n", "", 0},
        {"empty input shows the labelled 8 x 33 screen", {}, "", emptyLevels(8, 1), "", 0},
        {"matrix on two rows",
         {},
         "1 2 3 4 5 6 3 2 matrix\n",
         emptyLevels(7, 2) + row("1: ", "[ 1 2 3  ") + row("", "4 5 6 ]"),
         "",
         0},
        {"matrix value keeps its lines", {"--values"}, "1 2 3 4 2 2 matrix 5\n",
         "[ 1 2  \n3 4 ]\n5\n", "", 0},
        {"unentered text stays in the entry row",
         {},
         "5\n12",
         emptyLevels(7, 2) + row("1: ", "5") + "12\n",
         "",
         0},
        {"values enter a line still typed", {"--values"}, "5\n12", "5\n12\n", "", 0},
        {"values run a command still typed", {"--values"}, "2 sqrt", "1.4142135623731\n", "",
         0},
        {"values report a bad word still typed", {"--values"}, "1 xyz", "1\n",
         "vexa-cli: end of input: xyz: Unrecognized command.\n", 1},
        {"values after an operator add nothing", {"--values"}, "2 3+", "5\n", "", 0},
        {"undo and redo", {"--values"}, "2 3+undo undo redo ", "2\n3\n", "", 0},
        {"--no-undo keeps no steps", {"--no-undo", "--values"}, "2 3+undo lastarg ", "5\n", "",
         0},
        {"-e is typed and entered", {"-e", "2 sqrt"}, "",
         emptyLevels(8, 2) + row("1: ", "1.4142135623731"), "", 0},
        {"-e texts stay apart, stdin unread",
         {"-e", "2", "-e", "3", "--values"},
         "99\n",
         "2\n3\n",
         "",
         0},
        {"-e after an operator adds no duplicate", {"-e", "2 3 +", "--values"}, "", "5\n", "",
         0},
        {"-e keeps its own newlines", {"-e", "4\n\n", "--values"}, "", "4\n4\n", "", 0},
        {"-e quit skips the later texts", {"-e", "1 quit", "-e", "2", "--values"}, "", "1\n", "",
         0},
        {"-e error at the end", {"-e", "1 +"}, "",
         "+ Error: Too few Arguments.\n" + emptyLevels(7, 2) + row("1: ", "1"),
         "vexa-cli: -e 1, column 3: + Error: Too few Arguments.\n", 1},
        {"rows and cols", {"--rows", "3", "--cols", "10"}, "42\n",
         emptyLevels(3, 2) + row("1: ", "42", 10), "", 0},
        {"no rows prints nothing", {"--rows", "0"}, "1\n", "", "", 0},
        {"no cols prints empty rows", {"--cols", "0"}, "1\n", std::string(8, '\n'), "", 0},
        {"hexadecimal base", {"--base", "hex", "--values"}, "ff 1 +", "#100h\n", "", 0},
        {"attached option value", {"--base=hex", "--values"}, "ff\n", "#ffh\n", "", 0},
        {"octal base", {"--base", "oct", "--values"}, "17 1 +", "#20o\n", "", 0},
        {"binary base", {"--base", "bin", "--values"}, "101 1 +", "#110b\n", "", 0},
        {"a word size", {"--base", "hex", "--word-size", "8", "--values"}, "ff 1+7f 1+",
         "#0h\n#80h\n", "", 0},
        {"unsigned words", {"--unsigned", "--values"}, "#-1d", "#18446744073709551615d\n", "", 0},

        {"decimal base", {"--base", "dec", "--values"}, "0.5 0.25 +", "0.75\n", "", 0},
        {"radians by default", {"--values"}, "90 sin\n", "0.893996663600558\n", "", 0},
        {"radians", {"--angle", "rad", "--values"}, "90 sin\n", "0.893996663600558\n", "", 0},
        {"degrees", {"--angle", "deg", "--values"}, "90 sin\n", "1\n", "", 0},
        {"rectangular by default", {"--values"}, "1 2 cplx\n", "(1, 2)\n", "", 0},
        {"rectangular", {"--coords", "rect", "--values"}, "1 2 cplx\n", "(1, 2)\n", "", 0},
        {"polar in degrees", {"--coords", "polar", "--angle", "deg", "--values"}, "2 90 cplx\n",
         "(2, 90)\n", "", 0},
        {"fixed format", {"--format", "fix:2", "--values"}, "1 3 /", "0.33\n", "", 0},
        {"fixed format on the screen", {"--format=fix:2", "--rows", "1"}, "1 3 /",
         row("1: ", "0.33"), "", 0},
        {"fixed text too wide for the row", {"--format", "fix:15", "--values"}, "1e14",
         "1.000000000000000e+14\n", "", 0},
        {"scientific format", {"--format", "sci:15", "--values"}, "1 3 /",
         "3.333333333333333e-01\n", "", 0},
        {"engineering format", {"--format", "eng:0", "--values"}, "12345", "10e+03\n", "", 0},
        {"standard format", {"--format", "fix:2", "--format", "std", "--values"}, "1 3 /",
         "0.333333333333333\n", "", 0},
        {"long display writes deeper levels in full",
         {},
         "1 2 3 4 2 2 matrix 7\n",
         emptyLevels(7, 3) + row("2: ", "[ 1 2  ") + row("", "3 4 ]") + row("1: ", "7"),
         "",
         0},
        {"short display writes deeper levels short",
         {"--short"},
         "1 2 3 4 2 2 matrix 7\n",
         emptyLevels(8, 3) + row("2: ", "[2 x 2 Matrix]") + row("1: ", "7"),
         "",
         0},
        {"short display keeps level 1 long",
         {"--short"},
         "7 1 2 3 4 2 2 matrix\n",
         emptyLevels(7, 3) + row("2: ", "7") + row("1: ", "[ 1 2  ") + row("", "3 4 ]"),
         "",
         0},
        // A complex value breaks after its comma when it would not fit the width.
        {"values follow the width", {"--cols", "12", "--values"}, "1.5 2.5 cplx\n",
         "(1.5,\n2.5)\n", "", 0},
        {"values at the default width", {"--values"}, "1.5 2.5 cplx\n", "(1.5, 2.5)\n", "", 0},
        {"error at the end, values", {"--values"}, "1 +", "1\n",
         "vexa-cli: line 1, column 3: + Error: Too few Arguments.\n", 1},
        {"error at the end, screen",
         {},
         "1 +",
         "+ Error: Too few Arguments.\n" + emptyLevels(7, 2) + row("1: ", "1"),
         "vexa-cli: line 1, column 3: + Error: Too few Arguments.\n",
         1},
        {"unknown name at the end", {"--values"}, "xyz\n", "",
         "vexa-cli: line 1, column 4: xyz: Unrecognized command.\n", 1},
        // The newline after the failed "+" is a key: it clears the message, then
        // duplicates level 1. The message was shown all the same.
        {"a later key clears the error, not the status", {"--values"}, "1 +\n", "1\n1\n",
         "vexa-cli: line 1, column 3: + Error: Too few Arguments.\n", 1},
        {"quit stops the input", {"--values"}, "1 quit 2\n", "1\n", "", 0},
        {"quit by prefix after an error", {"--values"}, "3 xyz q\n5 +\n", "3\n",
         "vexa-cli: line 1, column 6: xyz: Unrecognized command.\n", 1},
        {"quit, then the screen", {}, "7 quit\nxyz\n", emptyLevels(8, 2) + row("1: ", "7"), "",
         0},
    };
    expectSessions(cases);
}

struct ErrorCase {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    std::string err; // every message, in order, with its place
};

// Every error that appears is printed as it happens, with where in the input
// the key that caused it was, and makes the status 1, even when a later key
// has cleared it from the display.
TEST(CliErrors, EveryErrorIsPrintedWithItsPlace)
{
    const ErrorCase cases[] = {
        {"an operator on an empty stack, then a number", {"-e", "+ 2"}, "",
         "vexa-cli: -e 1, column 1: + Error: Too few Arguments.\n"
         "vexa-cli: -e 1, column 2: Dup Error: Too few Arguments.\n"},
        {"errors on several lines of input", {"--values"}, "1 2\n+ +\nxyz 3\n4 0 /\n",
         "vexa-cli: line 3, column 4: xyz: Unrecognized command.\n"},
        {"a later -e text, on its second line", {"-e", "1", "-e", "2\n3 4 5 6 7 8 9\nqqq\n"}, "",
         "vexa-cli: -e 2, line 3, column 4: qqq: Unrecognized command.\n"},
        {"the word entered after a text", {"-e", "1", "-e", "1 zz"}, "",
         "vexa-cli: end of -e 2: zz: Unrecognized command.\n"},
        {"a bad count for a matrix, then fine keys", {}, "2 0 matrix\n5 6+\n",
         "vexa-cli: line 1, column 11: matrix Error: Bad Argument Type.\n"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        CliRun run = runCli(c.args, c.input);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 1);
    }
}

std::string readWhole(const std::string &path)
{
    std::string text;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            text.append(chunk, n);
        fclose(f);
    }
    return text;
}

void writeWhole(const std::string &path, const std::string &text)
{
    if (FILE *f = fopen(path.c_str(), "wb")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

// The names in a folder that begin with prefix.
std::vector<std::string> namesBeginning(const std::string &folder, const std::string &prefix)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name).rfind(prefix, 0) == 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

const std::string head = "vexa-stack 3\nmodes base=dec angle=rad coords=rect lcd=long format=std word=twos:64\n";

struct StateCase {
    const char *name;
    const char *before;            // the file before the run, or null for none
    std::vector<std::string> args; // "FILE" stands for the file's path
    std::string out;
    const char *err;               // a part of standard error, or "" for nothing
    int status;
    std::string after;             // the file after the run
};

// --state FILE: the run starts from FILE and saves back to it, in the window's
// format, with the window's safety.
TEST(CliState, ScriptsShareTheSavedStack)
{
    const StateCase cases[] = {
        {"a first run makes the file", nullptr, {"--values", "-e", "3 4"}, "3\n4\n", "", 0,
         head + "0x1.8p+1\n0x1p+2\nend\n"},
        {"a script squares the window's level 1", "vexa-stack 1\nmodes\n3\n4\nend\n",
         {"--values", "-e", "dup *"}, "3\n16\n", "", 0, head + "0x1.8p+1\n0x1p+4\nend\n"},
        {"the file's modes hold", "vexa-stack 1\nmodes base=hex format=fix:2\n255\nend\n",
         {"--values"}, "0xff\n", "", 0,
         "vexa-stack 3\nmodes base=hex angle=rad coords=rect lcd=long format=fix:2 word=twos:64\n0x1.fep+7\nend\n"},
        {"modes given on the command line win", "vexa-stack 1\nmodes base=hex angle=deg\n255\nend\n",
         {"--base", "dec", "--values"}, "255\n", "", 0,
         "vexa-stack 3\nmodes base=dec angle=deg coords=rect lcd=long format=std word=twos:64\n0x1.fep+7\nend\n"},
        {"a smaller word size cuts the file's words", "vexa-stack 3\nmodes base=hex\nw 0x1ff\nend\n",
         {"--word-size", "8", "--values"}, "#ffh\n", "", 0,
         "vexa-stack 3\nmodes base=hex angle=rad coords=rect lcd=long format=std word=twos:8\nw 0xff\nend\n"},
        {"a typed quit still saves", nullptr, {"--values", "-e", "7 quit 8"}, "7\n", "", 0,
         head + "0x1.cp+2\nend\n"},
        {"an error is reported and the stack saved", nullptr, {"--values", "-e", "1 +"}, "1\n",
         "vexa-cli: -e 1, column 3: + Error: Too few Arguments.\n", 1, head + "0x1p+0\nend\n"},
        {"a bad file is put aside and the run starts empty", "garbage\n", {"--values", "-e", "5"},
         "5\n", "; it was put aside as FILE.bad-", 1, head + "0x1.4p+2\nend\n"},
        {"variables are kept", "vexa-stack 2\nmodes\n1\nvar x\n2\nend\n",
         {"--values", "-e", "@x >>y"}, "1\n", "", 0,
         head + "0x1p+0\nvar x\n0x1p+1\nvar y\n0x1p+1\nend\n"},
        {"a newer file is put aside", "vexa-stack 9\nmodes\nvar x\n2\nend\n", {"--values", "-e", "5"},
         "5\n", "version 9 is newer than this vexa reads (1 to 3)); it was put aside", 1,
         head + "0x1.4p+2\nend\n"},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.name);
        char name[] = "/tmp/vexa-cli-statecase-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        std::string folder = name;
        std::string file = folder + "/stack";
        if (c.before)
            writeWhole(file, c.before);
        std::vector<std::string> args = {"--state", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun run = runCli(args, "");
        EXPECT_EQ(run.out, c.out);
        std::string err = c.err;
        if (err.find("FILE") != std::string::npos)
            err.replace(err.find("FILE"), 4, file);
        if (err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(readWhole(file), c.after);
        std::vector<std::string> bad = namesBeginning(folder, "stack.bad-");
        if (std::string(c.err).find("put aside") != std::string::npos) {
            ASSERT_EQ(bad.size(), 1u);
            EXPECT_EQ(readWhole(folder + "/" + bad[0]), c.before);
        } else {
            EXPECT_TRUE(bad.empty());
        }
        EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
    }
}

// While another program holds the file's lock, nothing runs and nothing is
// written; a file that cannot be saved is reported with status 1.
TEST(CliState, ALockedOrUnwritableFileIsRefused)
{
    char name[] = "/tmp/vexa-cli-statelock-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string folder = name;
    std::string file = folder + "/stack";
    const std::string saved = "vexa-stack 1\nmodes\n9\nend\n";
    writeWhole(file, saved);
    int lock = open((file + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    CliRun run = runCli({"--state", file, "--values", "-e", "1"}, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vexa-cli: " + file + " is in use by another vexa; nothing was run\n");
    EXPECT_EQ(readWhole(file), saved);
    // A vexa that holds the lock has written its process id into it.
    ASSERT_EQ(write(lock, "4242\n", 5), 5);
    run = runCli({"--state", file, "--values", "-e", "1"}, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "vexa-cli: " + file + " is in use by another vexa (process 4242); nothing was run\n");
    EXPECT_EQ(readWhole(file), saved);
    close(lock);

    writeWhole(folder + "/plain", "a file, not a folder");
    run = runCli({"--state", folder + "/plain/stack", "--values", "-e", "1"}, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(run.err, "vexa-cli: cannot save the stack: Not a directory\n");
    EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}

// vars lists every variable, name and value, in the order of the names, when
// it runs; the display follows at the end.
TEST(CliSession, VarsListsTheVariables)
{
    CliRun run = runCli({"--values", "-e", "1 2cplx >>z 5 >>b 1 2 1 2matrix >>M vars 1 >>a"}, "");
    EXPECT_EQ(run.out, "M [2 x 1 Matrix]\nb 5\nz (1, 2)\n");
    EXPECT_EQ(run.status, 0);
    run = runCli({"-e", "vars"}, "");
    EXPECT_EQ(run.out, "8:\n7:\n6:\n5:\n4:\n3:\n2:\n1:\n"); // nothing to list
}

// Without --state nothing is read or written, not even in XDG_STATE_HOME.
TEST(CliState, WithoutTheOptionNothingIsKept)
{
    CliRun run = runCli({"--values", "-e", "1 2"}, "");
    EXPECT_EQ(run.out, "1\n2\n");
    EXPECT_TRUE(namesBeginning(stateHome(), "vexa").empty());
}

// --tape appends a line a step, run after run: typed keys and scripts' words;
// a bad tape is put aside and the run goes on.
TEST(CliTape, EachRunAppendsItsSteps)
{
    char name[] = "/tmp/vexa-cli-tape-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string tape = std::string(name) + "/tape";
    CliRun run = runCli({"--tape", tape, "-e", "12 3+"}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readWhole(tape), "vexa-tape 1\n12 Enter\n3 +  = 15\n");
    run = runCli({"--tape=" + tape, "-w", "-e", "2 sqrt 1 swap swap"}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readWhole(tape), "vexa-tape 1\n12 Enter\n3 +  = 15\n2\nsqrt  = 1.4142135623731\n1\n"
                               "swap  = 1.4142135623731\nswap  = 1\n");
    writeWhole(tape, "not a tape\n");
    run = runCli({"--tape", tape, "-e", "7 "}, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the tape is unusable (it does not begin with \"vexa-tape 1\"); it was "
                           "put aside as " + tape + ".bad-"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readWhole(tape), "vexa-tape 1\n7 Enter\n");
    std::string command = std::string("rm -rf '") + name + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}

struct UsageCase {
    const char *name;
    std::vector<std::string> args;
    const char *named; // the part of the command line the message must quote
};

TEST(CliUsage, BadCommandLinesExitWithStatus2)
{
    const UsageCase cases[] = {
        {"unknown option", {"--bogus"}, "--bogus"},
        {"positional word", {"values"}, "values"},
        {"flag with a value", {"--short=yes"}, "--short=yes"},
        {"missing base", {"--base"}, "--base"},
        {"bad base", {"--base", "dez"}, "dez"},
        {"bad angle", {"--angle", "grad"}, "grad"},
        {"bad coords", {"--coords", "cylinder"}, "cylinder"},
        {"missing rows", {"--values", "--rows"}, "--rows"},
        {"negative cols", {"--cols", "-1"}, "-1"},
        {"word for cols", {"--cols", "abc"}, "abc"},
        {"empty cols", {"--cols="}, "--cols"},
        {"trailing junk in rows", {"--rows", "1x"}, "1x"},
        {"blank before rows", {"--rows", " 5"}, " 5"},
        {"huge rows", {"--rows", "99999999999999999999"}, "99999999999999999999"},
        {"format beyond 15 digits", {"--format", "fix:16"}, "fix:16"},
        {"format without digits", {"--format", "sci"}, "sci"},
        {"format with empty digits", {"--format", "fix:"}, "fix:"},
        {"format with a sign", {"--format", "fix:-1"}, "fix:-1"},
        {"std with digits", {"--format", "std:2"}, "std:2"},
        {"unknown format", {"--format", "gen:2"}, "gen:2"},
        {"-e without its text", {"--values", "-e"}, "-e"},
        {"-e glued to its text", {"-e2"}, "-e2"},
        {"-f without its file", {"-f"}, "-f"},
        {"-f before another option", {"-fw", "x"}, "-fw"},
        {"an unknown short option", {"-wx"}, "-x"},
        {"memory without a size", {"--memory"}, "--memory"},
        {"memory in a unit unknown", {"--memory", "5T"}, "5T"},
        {"memory negative", {"--memory=-1"}, "-1"},
        {"a word size beyond 64", {"--word-size", "65"}, "'65'"},
        {"a word size of 0", {"--word-size=0"}, "'0'"},
        {"a word size of no digits", {"--word-size", "x8"}, "'x8'"},
    };
    for (const UsageCase &c : cases) {
        SCOPED_TRACE(c.name);
        CliRun run = runCli(c.args, "1 2 +\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: vexa-cli"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

TEST(CliUsage, HelpAndVersionGoToStandardOutput)
{
    for (const char *option : {"--help", "-h", "-wh"}) {
        SCOPED_TRACE(option);
        CliRun run = runCli({option}, "1\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: vexa-cli", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    for (const char *option : {"--version", "-V"}) {
        SCOPED_TRACE(option);
        CliRun run = runCli({"--values", option}, "1\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "vexa-cli " VEXA_VERSION "\n");
        EXPECT_EQ(run.err, "");
    }
}

// ---------------------------------------------------------------- words

std::string writeScript(const std::string &name, const std::string &text)
{
    std::string path = stateHome() + "/" + name;
    writeFileText(path, text);
    return path;
}

TEST(CliWords, ScriptsReadAsWords)
{
    std::string script = writeScript("script.vx", "# a sum\n1 2 +\n3 *\n");
    std::string bad = writeScript("bad.vx", "1 2\n  4 frob 5\n");
    const SessionCase cases[] = {
        {"dc's line", {"-w", "--values", "-e", "1 2 + 3 *"}, "", "9\n", "", 0},
        {"standard input", {"--words", "--values"}, "2 3 +\n", "5\n", "", 0},
        {"a column", {"-w", "--values"}, "12.5\n3\n-4\n0.5", "12.5\n3\n-4\n0.5\n", "", 0},
        {"the key model keeps its Enter", {"--values", "-e", "1 2 + 3 *"}, "", "3\n9\n", "", 0},
        {"a file", {"--values", "-f", script}, "", "9\n", "", 0},
        {"a file and texts in order", {"-w", "--values", "-e", "10", "-f", script, "-e", "-"},
         "", "1\n", "", 0},
        {"standard input as a file", {"--values", "-f", "-"}, "4 sqrt", "2\n", "", 0},
        {"the first error stops", {"-w", "--values", "-e", "1 2", "-e", "3 foo 4", "-e", "5"}, "",
         "1\n2\n3\n", "vexa-cli: -e 2:1:3: word \"foo\": Unrecognized command.\n", 1},
        {"an error in a file", {"--values", "-f", bad}, "", "1\n2\n4\n",
         "vexa-cli: " + bad + ":2:5: word \"frob\": Unrecognized command.\n", 1},
        {"an error on standard input", {"-w", "--values"}, "1\n+ +", "1\n",
         "vexa-cli: -:2:1: word \"+\": + Error: Too few Arguments.\n", 1},
        {"a file that is not there", {"--values", "-f", stateHome() + "/none", "-e", "1"}, "", "",
         "vexa-cli: " + stateHome() + "/none: No such file or directory\n", 1},
    };
    expectSessions(cases);
}

// The kernel runs "#!/usr/bin/vexa-cli -wf" as vexa-cli -wf SCRIPT ARGS.
TEST(CliWords, ScriptStartsWithItsInterpreterLine)
{
    std::string script =
        writeScript("hypot", std::string("#!") + VEXA_CLI_PATH + " -wf\n3 sqr 4 sqr + sqrt\n");
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    std::string command = "XDG_STATE_HOME='" + stateHome() + "' '" + script + "' --values 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[256];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "5\n");
}

// A megabyte of noise pasted in must neither crash nor hang the calculator, and
// what is typed after it still works. 'q' is left out: it would end the input.
TEST(CliPaste, MegabyteOfGarbageEndsSane)
{
    const char *words[] = {"sin",  "mtrx", "matrix", "cplx", "dup", "drop", "swap",
                           "pow",  "inv",  "nroot",  "ln",   "exp", "tenx", "neg",
                           "sqrt", "atan", "clear",  "pi",   "1e",  "e-",   ".5"};
    const size_t wordCount = std::size(words);
    std::string garbage;
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    while (garbage.size() < 1000000) {
        uint32_t pick = next() % 10;
        if (pick < 3) {
            garbage += std::to_string(next() % 100);
        } else if (pick < 5) {
            garbage += words[next() % wordCount];
        } else if (pick < 7) {
            garbage += " \n\t+-*/"[next() % 7];
        } else {
            char c = static_cast<char>(next() & 0xff);
            // Names have no case: neither q nor Q may type quit.
            garbage += c == 'q' || c == 'Q' ? '?' : c;
        }
    }
    std::string screen = emptyLevels(8, 2) + row("1: ", "5");
    // The garbage may have typed a display format (fix, sci): std undoes it.
    CliRun run = runCli({}, garbage + "\nclear\nstd\n2 3+");
    // The garbage's errors were each reported; the status says there were some.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vexa-cli: line 1, column "), std::string::npos);
    ASSERT_GE(run.out.size(), screen.size());
    // Earlier lines may hold what the commands themselves print on standard output.
    EXPECT_EQ(run.out.substr(run.out.size() - screen.size()), screen);
}

} // namespace

namespace {

// A million levels of 1 x 1 matrices around a 5 with a 256 KiB stack: wrapping,
// copying (dup), freeing (drop), taking apart and printing must neither recurse
// once per level nor copy the nest at every wrap (a million levels would then
// take hours; the alarm ends such a run). Arithmetic, which does recurse, is
// refused with a message instead of running out of stack.
TEST(CliNesting, MillionLevelsUnderASmallStack)
{
    std::string nest = "5 ";
    for (int i = 0; i < 1000000; i++)
        nest += "1 1 matrix ";
    struct Case {
        const char *name;
        std::string tail;
        std::string out;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"copied, freed and taken apart", "dup drop 1 1 matrix matrix\n",
         // the top-most nest shows its first level; the 1 x 1 taken apart leaves its counts
         emptyLevels(8, 4) + row("3: ", "[ [1 x 1 Matrix] ]") + row("2: ", "1") + row("1: ", "1"), 0,
         ""},
        {"negated", "neg\n",
         "Error: Matrix nested too deeply.\n" + emptyLevels(7, 2) + row("1: ", "[ [1 x 1 Matrix] ]"), 1,
         // the newline after "neg" runs it
         "vexa-cli: line 1, column " + std::to_string(nest.size() + 4) +
             ": Error: Matrix nested too deeply.\n"},
    };
    ChildLimits limits;
    limits.stackBytes = 256 * 1024;
    limits.seconds = 120;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CliRun run = runCli({}, nest + c.tail, limits);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, c.out);
    }
}

} // namespace

namespace {

// The Address Sanitizer reserves terabytes of address space for itself, so
// it cannot run under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceLimitsWork = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSpaceLimitsWork = false;
#else
constexpr bool addressSpaceLimitsWork = true;
#endif
#else
constexpr bool addressSpaceLimitsWork = true;
#endif

// A 2 x 2 matrix of four copies of level 1, levels times over; its product
// with itself costs 8^levels products of 2 x 2 reals (nine levels: a minute).
std::string nestText(int levels)
{
    std::string text = "1 2 3 4 2 2 matrix";
    for (int i = 0; i < levels; i++)
        text += " dup dup dup 2 2 matrix";
    return text + " ";
}

// A command that computes too long or needs too much memory is stopped: the
// Stack as it was before it, the message, the status, and no fatal exit.
TEST(CliStop, StoppedCommandLeavesTheStackAsBefore)
{
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string done;    // typed first, and done
        std::string stopped; // then the command that is stopped
        ChildLimits limits;
        const char *message;
        int status;
        bool needsAddressSpaceLimit;
    };
    // The signal comes well after the processor time the keys before the
    // product take.
    ChildLimits interrupt;
    interrupt.interruptAfterCpuMs = 1;
    interrupt.seconds = 120;
    ChildLimits smallSpace;
    smallSpace.addressSpaceBytes = 64u << 20;
    smallSpace.seconds = 60;
    const Case cases[] = {
        {"SIGINT in a nested product", {"--values"}, nestText(9) + "dup ", "*", interrupt,
         "Error: Interrupted.", 130, false},
        {"a copy beyond a budget of a mebibyte", {"--values", "--memory", "1M"}, nestText(7),
         "dup ", ChildLimits(), "Error: Not enough memory.", 1, false},
        {"a copy beyond half of 64 MiB of address space", {"--values"}, nestText(8), "dup ",
         smallSpace, "Error: Not enough memory.", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsAddressSpaceLimit && !addressSpaceLimitsWork)
            continue;
        ChildLimits unstopped = c.limits;
        unstopped.interruptAfterCpuMs = 0;
        CliRun before = runCli(c.args, c.done, unstopped);
        ASSERT_EQ(before.status, 0) << before.err;
        ChildLimits limits = c.limits;
        if (limits.interruptAfterCpuMs)
            limits.interruptAfterCpuMs = 300 + 2 * before.cpuMs;
        CliRun run = runCli(c.args, c.done + c.stopped, limits);
        EXPECT_EQ(run.status, c.status);
        // One message, told where the stopped command's key was.
        std::string message = std::string(c.message) + "\n";
        EXPECT_EQ(run.err.rfind("vexa-cli: ", 0), 0u) << run.err;
        ASSERT_GE(run.err.size(), message.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - message.size()), message);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, before.out);
    }
}

// An interrupted run saves the --state file with the stack as it was before
// the stopped command: nothing of the session is lost.
TEST(CliStop, InterruptedRunSavesTheStackBeforeTheCommand)
{
    std::string file = stateHome() + "/interrupted.stack";
    unlink(file.c_str());
    CliRun before = runCli({"--values"}, nestText(9) + "dup ");
    ASSERT_EQ(before.status, 0) << before.err;
    ChildLimits limits;
    limits.seconds = 120;
    limits.interruptAfterCpuMs = 300 + 2 * before.cpuMs;
    CliRun run = runCli({"--values", "--state", file}, nestText(9) + "dup *", limits);
    EXPECT_EQ(run.status, 130) << run.err;
    CliRun saved = runCli({"--values", "--state", file}, "");
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, before.out);
}

// A background job (the shell starts it with SIGINT ignored) keeps ignoring the
// terminal's Ctrl+C. The interrupt is sent once the program has taken its
// first input, so it is past its start-up whatever the machine's load.
TEST(CliStop, AnInterruptIgnoredByItsParentStaysIgnored)
{
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    TempFile out, err;
    const std::string &home = stateHome();
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGINT, SIG_IGN);
        dup2(input[0], 0);
        close(input[0]);
        close(input[1]);
        dup2(out.fd, 1);
        dup2(err.fd, 2);
        setenv("XDG_STATE_HOME", home.c_str(), 1);
        alarm(60);
        execl(VEXA_CLI_PATH, VEXA_CLI_PATH, "--values", static_cast<char *>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    close(input[0]);
    ASSERT_EQ(write(input[1], "2 3 ", 4), 4);
    int waiting = 1;
    for (int ms = 0; ms < 60000 && waiting > 0; ms++) {
        usleep(1000);
        ASSERT_EQ(ioctl(input[1], FIONREAD, &waiting), 0);
    }
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(kill(pid, SIGINT), 0);
    ASSERT_EQ(write(input[1], "+4*", 3), 3);
    close(input[1]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus;
    EXPECT_EQ(out.read(), "20\n");
    EXPECT_EQ(err.read(), "");
}

// A saved stack whose values need more memory than the budget is put aside
// with its size and how to load it, and the run goes on with an empty stack;
// given the memory, the file put aside loads. The second row is the 60 MB
// file under 1 GiB of address space in small: half of 128 MiB.
TEST(CliState, AFileBeyondTheMemoryBudgetIsPutAside)
{
    std::string nest = "vexa-stack 1\nmodes\n";
    for (int i = 0; i < 1000000; i++)
        nest += "m 1 1\n"; // 5.7 MiB of text, a hundred MB of values
    nest += "0\nend\n";
    ChildLimits smallSpace;
    smallSpace.addressSpaceBytes = 128u << 20;
    smallSpace.seconds = 60;
    struct Case {
        const char *name;
        std::vector<std::string> args;
        ChildLimits limits;
        std::string budget;
        bool needsAddressSpaceLimit;
    };
    const Case cases[] = {
        {"--memory 32M", {"--memory", "32M"}, ChildLimits(), "32M", false},
        {"half of 128 MiB of address space", {}, smallSpace, "64M", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsAddressSpaceLimit && !addressSpaceLimitsWork)
            continue;
        char name[] = "/tmp/vexa-cli-large-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        std::string folder = name;
        std::string file = folder + "/stack";
        writeWhole(file, nest);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--state", file, "--values", "-e", "1"});
        CliRun run = runCli(args, "", c.limits);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "1\n");
        std::vector<std::string> aside = namesBeginning(folder, "stack.bad-");
        ASSERT_EQ(aside.size(), 1u) << run.err;
        std::string kept = folder + "/" + aside[0];
        EXPECT_EQ(run.err, "vexa-cli: the saved stack (5.7 MiB) needs more memory than the budget of " +
                               c.budget + "; it was put aside as " + kept +
                               "\nvexa-cli: to load it: vexa-cli --state " + kept +
                               " --memory SIZE, with SIZE above " + c.budget + "\n");
        EXPECT_EQ(readWhole(kept), nest);
        EXPECT_NE(readWhole(file).find("\n0x1p+0\nend\n"), std::string::npos);

        run = runCli({"--memory", "1G", "--state", kept, "-e", "drop"}, "");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
    }
}

} // namespace
