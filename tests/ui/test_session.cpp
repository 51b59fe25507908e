// The saved session as a person meets it: values typed, the window ended each
// way a person or the system ends it, and the same values on the screen at the
// next start; a kill after an idle moment; a disk that fills; a bad file; two
// windows at once; the options that turn it off or move it. Each test has its
// own XDG_STATE_HOME.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support.h"
#include "tests/ui/menudriver.h"
#include "tests/ui/uitest.h"

namespace {

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

size_t countOf(const std::string &text, const std::string &piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        n++;
    return n;
}

// Waits until the saved file holds piece: the save after an idle moment comes
// whenever the machine's load lets it.
bool waitForSaved(const std::string &file, const std::string &piece, int timeoutMs = 15000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (readFileText(file).find(piece) != std::string::npos)
            return true;
        usleep(20 * 1000);
    }
    return false;
}

const std::string sevenSaved = "vexa-stack 1\nmodes\n7\nend\n";

class SessionTest : public VexaWindowTest {
protected:
    std::string stateHome; // this test's XDG_STATE_HOME
    std::string file;      // the saved stack in it

    void SetUp() override
    {
        VexaWindowTest::SetUp();
        char name[] = "/tmp/vexa-session-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        stateHome = name;
        file = stateHome + "/vexa/stack";
    }
    void TearDown() override
    {
        VexaWindowTest::TearDown();
        if (!stateHome.empty()) {
            EXPECT_EQ(system(("rm -rf '" + stateHome + "'").c_str()), 0);
        }
    }
    std::vector<std::string> env() const { return {"XDG_STATE_HOME=" + stateHome}; }
    void startHere(const std::vector<std::string> &args = {}) { start(args, env()); }
    // Ends the test's vexa, which must already be on its way out.
    void expectExit(int status = 0)
    {
        ASSERT_TRUE(waitForExit(app, 30000));
        EXPECT_EQ(app->status, status) << appStderr(app);
        closeVexa(app);
        app = nullptr;
    }
    // Moves the notice off the main window, as a person drags it, and puts
    // the pointer back into the display.
    void moveNoticeAside(Window notice)
    {
        moveWindow(server, notice, 600, 0);
        Window lcd = findWidgetWindow(server, app, "lcdDA");
        movePointer(server, lcd, 50, 50);
        settle(server, 20);
    }
    void writeSaved(const std::string &text)
    {
        ASSERT_EQ(system(("mkdir -p '" + stateHome + "/vexa'").c_str()), 0);
        writeFileText(file, text);
    }
};

struct QuitWay {
    const char *name;
    std::function<void(UiServer *, UiApp *)> quit;
};

const QuitWay quitWays[] = {
    {"File -> Quit", [](UiServer *s, UiApp *a) { pickItem(s, a, {0, -1, -1}, Pick::Clicks); }},
    {"Ctrl+c", [](UiServer *s, UiApp *) { pressKey(s, "ctrl+c"); }},
    {"a typed quit", [](UiServer *s, UiApp *) { typeText(s, "quit\n"); }},
    {"closing the window", [](UiServer *s, UiApp *a) { sendDeleteWindow(s, a); }},
    {"SIGTERM", [](UiServer *, UiApp *a) { kill(a->pid, SIGTERM); }},
    {"SIGHUP", [](UiServer *, UiApp *a) { kill(a->pid, SIGHUP); }},
};

// Quitting at once after the keys, before any idle moment: the exit saves.
TEST_F(SessionTest, EveryWayOutKeepsTheStackForTheNextStart)
{
    for (const QuitWay &way : quitWays) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(system(("rm -rf '" + stateHome + "/vexa'").c_str()), 0);
        startHere();
        typeText(server, "1.5 2 3+");
        ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
        way.quit(server, app);
        expectExit();
        // The tape beside it, a line a step.
        EXPECT_EQ(readFileText(stateHome + "/vexa/tape"),
                  "vexa-tape 1\n1.5 Enter\n2 Enter\n3 +  = 5\n");
        startHere();
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
        EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "1.5")) << lcdDump(server, app);
        closeVexa(app);
        app = nullptr;
    }
}

// The X server going away ends vexa with status 1, its stack saved.
TEST_F(SessionTest, ALostServerStillSavesTheStack)
{
    startHere();
    typeText(server, "4 5\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    stopServer(server);
    server = nullptr;
    ASSERT_TRUE(waitForExit(app, 30000));
    EXPECT_NE(appStderr(app).find("vexa: the connection to the X server is lost"),
              std::string::npos) << appStderr(app);
    closeVexa(app);
    app = nullptr;
    server = startServer();
    ASSERT_NE(server, nullptr) << serverSkipReason();
    startHere();
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "4")) << lcdDump(server, app);
}

// A kill that no program can answer loses only what came after the last
// idle moment; the modes come back too.
TEST_F(SessionTest, AKillAfterAnIdleMomentLosesNothing)
{
    startHere();
    pickItem(server, app, {3, 0, 3}, Pick::Clicks); // Options -> Base -> Hexadecimal
    ASSERT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Hexidecimal   64 bits signed"))
        << modeLineText(server, app);
    clickWidget(server, app, "lcdDA");
    typeText(server, "ff 1+");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "#100h")) << lcdDump(server, app);
    ASSERT_TRUE(waitForSaved(file, "\nw 0x100\n")) << readFileText(file);
    kill(app->pid, SIGKILL);
    expectExit(128 + SIGKILL);
    startHere();
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "#100h")) << lcdDump(server, app);
    EXPECT_TRUE(waitForModeLine(server, app, " Radians   Rectangular   Hexidecimal   64 bits signed"))
        << modeLineText(server, app);
}

// A file that may not grow (as on a full disk): one notice, the old file
// whole, the calculator working, and the next idle moment saves once it can.
// The notice stays until it is dismissed.
TEST_F(SessionTest, ADiskThatFillsIsReportedOnceAndRetried)
{
    startHere();
    typeText(server, "1 2\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "2")) << lcdDump(server, app);
    ASSERT_TRUE(waitForSaved(file, "0x1p+1")) << readFileText(file);
    std::string saved = readFileText(file);

    rlimit small = {100, RLIM_INFINITY};
    ASSERT_EQ(prlimit(app->pid, RLIMIT_FSIZE, &small, nullptr), 0);
    typeText(server, "3 4 5 6 7 8 9 10 11 12 13 14 15\n");
    Window notice = waitForNotice(server, "cannot save the stack: File too large");
    ASSERT_TRUE(notice) << appStderr(app);
    EXPECT_EQ(readFileText(file), saved);
    moveNoticeAside(notice);
    typeText(server, "+");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "29")) << lcdDump(server, app);
    usleep(1200 * 1000);
    EXPECT_EQ(countOf(appStderr(app), "cannot save the stack: File too large"), 1u)
        << appStderr(app);
    EXPECT_EQ(countOf(noticeText(server, notice), "cannot save the stack"), 1u)
        << noticeText(server, notice);

    rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(prlimit(app->pid, RLIMIT_FSIZE, &none, nullptr), 0);
    typeText(server, "2*");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "58")) << lcdDump(server, app);
    EXPECT_TRUE(waitForSaved(file, "0x1.dp+5")) << readFileText(file);
    EXPECT_TRUE(windowRect(server, notice).viewable);
}

TEST_F(SessionTest, ABadFileIsPutAsideAndTheWindowStartsEmpty)
{
    writeSaved("vexa-stack 1\nmodes\n1\nnot a number\nend\n");
    startHere();
    // The notice shows the whole message, the file's new name at its end.
    Window notice = waitForNotice(server, "put aside as " + file + ".bad-");
    ASSERT_TRUE(notice) << appStderr(app);
    EXPECT_EQ(noticeText(server, notice).rfind("the saved stack is unusable (line 4: \"not\" is", 0),
              0u)
        << noticeText(server, notice);
    moveNoticeAside(notice);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
    std::string err = appStderr(app);
    EXPECT_EQ(countOf(err, "line 4: \"not\" is not a value"), 1u) << err;
    EXPECT_EQ(countOf(err, "put aside as " + file + ".bad-"), 1u) << err;
    EXPECT_FALSE(exists(file));
    // It goes on beside the notice, which stays until OK.
    typeText(server, "4\n");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "4")) << lcdDump(server, app);
    EXPECT_TRUE(windowRect(server, notice).viewable);
    UiRect r = windowRect(server, notice);
    movePointer(server, notice, r.width / 2, r.height / 2);
    pressKey(server, "Return");
    EXPECT_TRUE(waitForViewable(server, notice, false));
}

// A saved stack whose values need more memory than the budget is put aside
// like a bad file: the window comes up empty, and the message says how large
// the file was and how to load it.
TEST_F(SessionTest, AFileBeyondTheMemoryBudgetIsPutAside)
{
    std::string nest = "vexa-stack 1\nmodes\n";
    for (int i = 0; i < 600000; i++)
        nest += "m 1 1\n"; // 3.4 MiB of text, 60 MB of values
    writeSaved(nest + "0\nend\n");
    startHere({"-xrm", "vexa.memoryBudget: 32M"});
    Window notice = waitForNotice(server, "the saved stack (3.4 MiB) needs");
    ASSERT_TRUE(notice) << appStderr(app);
    EXPECT_NE(noticeText(server, notice).find("with SIZE above 32M"), std::string::npos)
        << noticeText(server, notice);
    moveNoticeAside(notice);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
    std::string err = appStderr(app);
    EXPECT_EQ(countOf(err, "needs more memory than the budget of 32M; it was put aside as " + file +
                               ".bad-"),
              1u)
        << err;
    EXPECT_EQ(countOf(err, "; to load it: vexa -state " + file + ".bad-"), 1u) << err;
    EXPECT_EQ(countOf(err, " -xrm 'vexa.memoryBudget: SIZE', with SIZE above 32M\n"), 1u) << err;
    EXPECT_FALSE(exists(file));
    typeText(server, "4\n");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "4")) << lcdDump(server, app);
}

// The second window starts from the saved Stack, says once that it will not
// save, and the file keeps the first window's Stack.
TEST_F(SessionTest, ASecondWindowReadsButTheFirstOneSaves)
{
    startHere();
    typeText(server, "7\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
    ASSERT_TRUE(waitForSaved(file, "0x1.cp+2")) << readFileText(file);
    UiApp *first = app;
    app = nullptr;

    startHere();
    UiApp *second = app;
    Window notice = waitForNotice(server, "this one will not save it (" + file + ")");
    ASSERT_TRUE(notice) << appStderr(second);
    moveNoticeAside(notice);
    EXPECT_TRUE(waitForLCDRow(server, second, -1, "1:", "7")) << lcdDump(server, second);
    typeText(server, "8\n");
    ASSERT_TRUE(waitForLCDRow(server, second, -1, "1:", "8")) << lcdDump(server, second);
    usleep(1200 * 1000);
    sendDeleteWindow(server, second);
    expectExit();
    EXPECT_EQ(countOf(readFileText(file), "\n"), 4u) << readFileText(file); // only the 7

    app = first;
    movePointer(server, findWidgetWindow(server, app, "lcdDA"), 50, 50);
    typeText(server, "9\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "9")) << lcdDump(server, app);
    sendDeleteWindow(server, app);
    expectExit();
    startHere();
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "9")) << lcdDump(server, app);
    EXPECT_TRUE(waitForLCDRow(server, app, -2, "2:", "7")) << lcdDump(server, app);
}

// A script shares the window's stack through vexa-cli --state, but not while
// the window holds it.
TEST_F(SessionTest, AScriptSquaresLevel1OnceTheWindowIsClosed)
{
    startHere();
    typeText(server, "3\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "3")) << lcdDump(server, app);
    std::string cli = "XDG_STATE_HOME='" + stateHome + "' " + VEXA_CLI_PATH + " --state '" + file +
                      "' -e 'dup *' --values";
    std::string quiet = " >/dev/null 2>&1";
    int status = system((cli + quiet).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    sendDeleteWindow(server, app);
    expectExit();
    status = system((cli + quiet).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    startHere();
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "9")) << lcdDump(server, app);
}

// On a first run (no folder yet) the window holds the file from its start: a
// script run beside it is refused and told which process keeps it, and
// nothing it did is lost behind the window's next save.
TEST_F(SessionTest, AFirstWindowHoldsTheFileFromItsStart)
{
    startHere();
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
    std::string cli = "XDG_STATE_HOME='" + stateHome + "' " + VEXA_CLI_PATH + " --state '" + file +
                      "' -e 42 2>&1";
    FILE *run = popen(cli.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string said;
    char chunk[256];
    while (size_t n = fread(chunk, 1, sizeof chunk, run))
        said.append(chunk, n);
    int status = pclose(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << said;
    EXPECT_EQ(said, "vexa-cli: " + file + " is in use by another vexa (process " +
                        std::to_string(app->pid) + "); nothing was run\n");

    typeText(server, "5\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    sendDeleteWindow(server, app);
    expectExit();
    std::string saved = readFileText(file);
    EXPECT_NE(saved.find("\nmodes base=dec angle=rad coords=rect lcd=long format=std word=twos:64\n0x1.4p+2\nend\n"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("0x1.5p+5"), std::string::npos) << saved; // no 42
}

// -nostate and its resource neither read nor write; -state uses another file.
TEST_F(SessionTest, TheOptionsTurnItOffOrMoveIt)
{
    struct Row {
        const char *name;
        std::vector<std::string> args;
    };
    const Row off[] = {
        {"-nostate", {"-nostate"}},
        {"vexa.saveState: False", {"-xrm", "vexa.saveState: False"}},
    };
    for (const Row &row : off) {
        SCOPED_TRACE(row.name);
        writeSaved(sevenSaved);
        startHere(row.args);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
        typeText(server, "8\n");
        ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "8")) << lcdDump(server, app);
        sendDeleteWindow(server, app);
        expectExit();
        EXPECT_EQ(readFileText(file), sevenSaved);
    }

    std::string other = stateHome + "/elsewhere";
    writeFileText(other, sevenSaved);
    EXPECT_EQ(system(("rm -rf '" + stateHome + "/vexa'").c_str()), 0);
    startHere({"-state", other});
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "7")) << lcdDump(server, app);
    typeText(server, "8\n");
    ASSERT_TRUE(waitForLCDRow(server, app, -1, "1:", "8")) << lcdDump(server, app);
    sendDeleteWindow(server, app);
    expectExit();
    EXPECT_NE(readFileText(other).find("0x1p+3\nend\n"), std::string::npos) << readFileText(other);
    EXPECT_FALSE(exists(stateHome + "/vexa"));
}

} // namespace
