// The session's file: saved through a flushed temporary file, bad files put
// aside and never overwritten, failed saves that leave the old file whole,
// and the lock that keeps a second program from writing. Each test works in
// its own temporary folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/errorline.h"
#include "engine/interrupt.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "engine/statefile.h"
#include "engine/statetext.h"
#include "tests/support.h"

namespace {

std::vector<std::string> folderEntries(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::vector<std::string> badNames(const std::string &folder)
{
    std::vector<std::string> bad;
    for (const std::string &name : folderEntries(folder))
        if (name.rfind("stack.bad-", 0) == 0)
            bad.push_back(name);
    return bad;
}

class StateFileTest : public ::testing::Test {
protected:
    std::string root;   // the test's own folder
    std::string folder; // root/vexa, where the file lives
    std::string file;

    void SetUp() override
    {
        char name[] = "/tmp/vexa-statefile-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        folder = root + "/vexa";
        file = folder + "/stack";
        resetCalculator();
        setStateFile(file.c_str());
    }
    void TearDown() override
    {
        setStateFile(nullptr); // lets go of the lock
        resetCalculator();
        std::string command = "chmod -R u+rwx '" + root + "' && rm -rf '" + root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    void pushReals(std::initializer_list<double> values)
    {
        for (double d : values)
            pushStack(makeRealNumber(d));
    }
};

TEST_F(StateFileTest, SavesTheFirstChangeIntoANewFolder)
{
    char message[512];
    ASSERT_EQ(loadStateFile(message, sizeof message), 1) << message;
    // Nothing to keep yet: no folder is made.
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_UNCHANGED);
    struct stat st;
    EXPECT_NE(stat(folder.c_str(), &st), 0);

    pushReals({1.5, -2});
    setBaseMode(HEXADECIMAL);
    ASSERT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    size_t length = 0;
    char *text = writeStateText(&length);
    EXPECT_EQ(readFileText(file), std::string(text, length));
    free(text);
    // No temporary file is left beside it.
    for (const std::string &name : folderEntries(folder))
        EXPECT_TRUE(name == "stack" || name == "stack.lock") << name;
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_UNCHANGED);

    // The next program reads it.
    resetCalculator();
    setStateFile(file.c_str());
    ASSERT_EQ(loadStateFile(message, sizeof message), 1) << message;
    EXPECT_EQ(getBaseMode(), HEXADECIMAL);
    setBaseMode(DECIMAL);
    EXPECT_EQ(stackTexts(), (std::vector<std::string>{"1.5", "-2"}));
}

TEST_F(StateFileTest, TheDefaultFileFollowsXdgStateHome)
{
    const struct {
        const char *xdg; // null: unset
        const char *home;
        std::string want;
    } rows[] = {
        {"/x/state", "/h", "/x/state/vexa/stack"},
        {"relative/state", "/h", "/h/.local/state/vexa/stack"},
        {"", "/h", "/h/.local/state/vexa/stack"},
        {nullptr, "/home/a", "/home/a/.local/state/vexa/stack"},
    };
    std::string savedXdg = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.want);
        if (row.xdg)
            setenv("XDG_STATE_HOME", row.xdg, 1);
        else
            unsetenv("XDG_STATE_HOME");
        setenv("HOME", row.home, 1);
        setStateFile(nullptr);
        EXPECT_EQ(getStateFile(), row.want);
    }
    setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

struct BadFile {
    const char *name;
    const char *problem;                        // a part of the message
    void (*make)(const std::string &file);      // puts the bad file in place
};

const BadFile badFiles[] = {
    {"truncated", "the file ends in the middle of a line",
     [](const std::string &f) { writeFileText(f, "vexa-stack 1\nmodes\n1\n2\n0x1.8"); }},
    {"wrong version", "version 7 is newer than this vexa",
     [](const std::string &f) { writeFileText(f, "vexa-stack 7\nmodes\nend\n"); }},
    {"garbage", "not a vexa stack file",
     [](const std::string &f) { writeFileText(f, "#!/bin/sh\nrm -rf /\n"); }},
    {"a value that does not parse", "line 4: \"1,5\" is not a number",
     [](const std::string &f) { writeFileText(f, "vexa-stack 1\nmodes\n1\n1,5\nend\n"); }},
    {"a nesting deeper than the file can hold", "the file is too short",
     [](const std::string &f) {
         std::string text = "vexa-stack 1\nmodes\n";
         for (int i = 0; i < 1000; i++)
             text += "m 1 1\n";
         writeFileText(f, text + "m 100000000 2\n");
     }},
    {"binary", "binary data",
     [](const std::string &f) {
         std::string bytes;
         for (int i = 0; i < 4096; i++)
             bytes += static_cast<char>((i * 7919) & 0xff);
         writeFileText(f, "vexa-stack 1\n" + bytes);
     }},
    {"1 GB", "larger than 64 MiB",
     [](const std::string &f) {
         int fd = open(f.c_str(), O_WRONLY | O_CREAT, 0600);
         ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0); // sparse: no disk is used
         close(fd);
     }},
    {"a folder in place of the file", "it is a folder",
     [](const std::string &f) { ASSERT_EQ(mkdir(f.c_str(), 0700), 0); }},
    {"a pipe in place of the file", "not a regular file",
     [](const std::string &f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
};

TEST_F(StateFileTest, BadFilesArePutAsideAndTheStackStartsEmpty)
{
    for (const BadFile &row : badFiles) {
        SCOPED_TRACE(row.name);
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        row.make(file);
        struct stat before;
        ASSERT_EQ(lstat(file.c_str(), &before), 0);
        resetCalculator();
        setRadixMode(DEGREES); // what was there before the load stays
        setStateFile(file.c_str());
        char message[1024];
        EXPECT_EQ(loadStateFile(message, sizeof message), 0);
        EXPECT_NE(strstr(message, row.problem), nullptr) << message;
        EXPECT_EQ(getStackDepth(), 0);
        EXPECT_EQ(getRadixMode(), DEGREES);

        // Put aside whole, under the name the message gives.
        std::vector<std::string> bad = badNames(folder);
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_NE(strstr(message, (folder + "/" + bad[0]).c_str()), nullptr) << message;
        struct stat after;
        ASSERT_EQ(lstat((folder + "/" + bad[0]).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_NE(lstat(file.c_str(), &after), 0);

        // The next save makes a new file and leaves the bad one alone.
        pushReals({3});
        ASSERT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;
        EXPECT_EQ(badNames(folder), bad);
    }
}

// A file its reader may not open: put aside like any bad file. Root reads every
// file, so as root the load runs in a child that has become nobody, in a
// folder that nobody may change.
TEST_F(StateFileTest, AFileThatMayNotBeReadIsPutAside)
{
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    writeFileText(file, "vexa-stack 1\nmodes\n1\nend\n");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        setStateFile(file.c_str());
        char message[1024];
        int loaded = loadStateFile(message, sizeof message);
        ssize_t ignored = write(pipeFds[1], message, strlen(message));
        (void)ignored;
        _exit(loaded == 0 && getStackDepth() == 0 ? 0 : 1);
    }
    close(pipeFds[1]);
    char message[1024] = {0};
    ssize_t got = read(pipeFds[0], message, sizeof message - 1);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GT(got, 0);
    EXPECT_NE(strstr(message, "(Permission denied); it was put aside as"), nullptr) << message;
    EXPECT_EQ(badNames(folder).size(), 1u);
}

// A matrix nested levels deep: a short text whose values take about a hundred
// bytes a level.
std::string nestedState(int levels)
{
    std::string text = "vexa-stack 1\nmodes\n";
    for (int i = 0; i < levels; i++)
        text += "m 1 1\n";
    return text + "0\nend\n";
}

// A file whose values need more than the memory budget is put aside like a
// bad one, with its size and the budget; the budget it was refused under
// loads it once larger. An interrupted load puts nothing aside and never saves.
TEST_F(StateFileTest, AFileBeyondTheMemoryBudgetIsPutAside)
{
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string nest = nestedState(600000); // 3.4 MiB of text, 60 MB of values
    writeFileText(file, nest);
    setMemoryBudget(size_t(16) << 20);
    char message[1024];
    EXPECT_EQ(loadStateFile(message, sizeof message), STATE_TOO_LARGE);
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_FALSE(hasError());
    std::vector<std::string> bad = badNames(folder);
    ASSERT_EQ(bad.size(), 1u);
    const std::string aside = folder + "/" + bad[0];
    EXPECT_EQ(getAsideStateFile(), aside);
    EXPECT_EQ(std::string(message), "the saved stack (3.4 MiB) needs more memory than the budget "
                                    "of 16M; it was put aside as " + aside);
    EXPECT_EQ(readFileText(aside), nest);
    pushReals({3});
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;

    setMemoryBudget(size_t(512) << 20);
    resetCalculator();
    setStateFile(aside.c_str());
    EXPECT_EQ(loadStateFile(message, sizeof message), STATE_LOADED) << message;
    EXPECT_EQ(getStackDepth(), 1);
    EXPECT_STREQ(getAsideStateFile(), "");

    resetCalculator();
    setStateFile(aside.c_str());
    requestStop();
    EXPECT_EQ(loadStateFile(message, sizeof message), STATE_NOT_READ);
    clearStopRequest();
    EXPECT_NE(strstr(message, "reading the saved stack was interrupted"), nullptr) << message;
    EXPECT_EQ(getStackDepth(), 0);
    pushReals({4});
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_REFUSED);
    EXPECT_EQ(readFileText(aside), nest);
    setMemoryBudget(defaultMemoryBudget());
}

TEST_F(StateFileTest, APutAsideFileIsNeverOverwritten)
{
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::vector<std::string> texts = {"first bad\n", "second bad\n", "third bad\n"};
    for (const std::string &text : texts) {
        writeFileText(file, text);
        setStateFile(file.c_str());
        char message[1024];
        EXPECT_EQ(loadStateFile(message, sizeof message), 0);
    }
    // Within one second the three get one time and distinct names.
    std::vector<std::string> kept;
    for (const std::string &name : badNames(folder))
        kept.push_back(readFileText(folder + "/" + name));
    std::sort(kept.begin(), kept.end());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(kept, texts);
}

// A save that cannot finish (the file may grow no larger than 100 bytes) is
// reported and leaves the old file whole and no temporary file; it runs in a
// child, which shares this program's lock, so that the limit stays there.
TEST_F(StateFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    char message[512];
    pushReals({1, 2});
    ASSERT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;
    std::string old = readFileText(file);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
        // As every front end does from its start, so that the write fails.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < 50; i++)
            pushStack(makeRealNumber(i + 0.1));
        int saved = saveStateFile(message, sizeof message);
        ssize_t ignored = write(pipeFds[1], message, strlen(message));
        (void)ignored;
        _exit(saved == STATE_FAILED ? 0 : 1);
    }
    close(pipeFds[1]);
    char reported[512] = {0};
    ssize_t got = read(pipeFds[0], reported, sizeof reported - 1);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_GT(got, 0);
    EXPECT_STREQ(reported, "cannot save the stack: File too large");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFileText(file), old);
    for (const std::string &name : folderEntries(folder))
        EXPECT_TRUE(name == "stack" || name == "stack.lock") << name;
}

// What a crash or another person may leave at stack.tmp.
enum Stale { HARD_LINK, SYMLINK, DANGLING_SYMLINK, STALE_FILE };

int makeStale(Stale kind, const std::string &notes, const std::string &at)
{
    switch (kind) {
    case HARD_LINK:
        return link(notes.c_str(), at.c_str());
    case SYMLINK:
        return symlink(notes.c_str(), at.c_str());
    case DANGLING_SYMLINK:
        return symlink("/nowhere/at/all", at.c_str());
    case STALE_FILE:
        writeFileText(at, "half a save");
        return chmod(at.c_str(), 0644);
    }
    return -1;
}

// The thing at stack.tmp is taken away, never written through: a hard link
// would carry the save into another file, and a symlink once made every later
// save fail.
TEST_F(StateFileTest, AStaleTemporaryFileIsNeverWrittenThrough)
{
    const std::string notes = root + "/notes";
    const std::string temporary = file + ".tmp";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    double value = 1;
    for (Stale kind : {HARD_LINK, SYMLINK, DANGLING_SYMLINK, STALE_FILE}) {
        SCOPED_TRACE(kind);
        writeFileText(notes, "my notes\n");
        ASSERT_EQ(makeStale(kind, notes, temporary), 0);
        pushReals({value++});
        char message[512];
        ASSERT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;
        EXPECT_EQ(readFileText(notes), "my notes\n");
        struct stat st;
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        size_t length = 0;
        char *text = writeStateText(&length);
        EXPECT_EQ(readFileText(file), std::string(text, length));
        free(text);
        EXPECT_NE(lstat(temporary.c_str(), &st), 0);
    }
}

TEST_F(StateFileTest, AFolderThatCannotBeMadeIsReportedAndRetried)
{
    writeFileText(folder, "a file where the folder should be");
    setStateFile(file.c_str());
    char message[512];
    pushReals({1});
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_FAILED);
    EXPECT_STREQ(message, "cannot save the stack: Not a directory");
    EXPECT_EQ(lastStateSaveFailed(), 1);
    ASSERT_EQ(unlink(folder.c_str()), 0);
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;
    EXPECT_EQ(lastStateSaveFailed(), 0);
}

// Another program's lock, taken the way every vexa takes it.
int holdLock(const std::string &file)
{
    int fd = open((file + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(StateFileTest, ASecondProgramReadsButNeverWrites)
{
    char message[512];
    pushReals({5, 6});
    ASSERT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;
    setStateFile(file.c_str()); // this program lets go: "the first one" is the test now
    int other = holdLock(file);
    ASSERT_GE(other, 0);
    std::string saved = readFileText(file);

    resetCalculator();
    EXPECT_EQ(lockStateFile(0, message, sizeof message), STATE_BUSY);
    EXPECT_NE(strstr(message, "another vexa keeps the stack"), nullptr) << message;
    ASSERT_EQ(loadStateFile(message, sizeof message), 1) << message;
    EXPECT_EQ(stackTexts(), (std::vector<std::string>{"5", "6"}));
    pushReals({7});
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_REFUSED);
    EXPECT_STREQ(message, ""); // said once, at the lock
    EXPECT_EQ(readFileText(file), saved);
    close(other);
}

// The holder writes its process id into the lock file, and a program refused
// the lock names it; a lock file without one (an older vexa) names nobody.
TEST_F(StateFileTest, ARefusedProgramIsToldWhichProcessHoldsTheLock)
{
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t holder = fork();
    if (holder == 0) {
        close(done[1]);
        setStateFile(file.c_str());
        char message[512];
        char byte = lockStateFile(1, message, sizeof message) == STATE_OURS ? 'y' : 'n';
        ssize_t ignored = write(ready[1], &byte, 1);
        ignored = read(done[0], &byte, 1); // until the test is done
        (void)ignored;
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    EXPECT_EQ(readFileText(file + ".lock"), std::to_string(holder) + "\n");
    char message[512];
    EXPECT_EQ(lockStateFile(0, message, sizeof message), STATE_BUSY);
    EXPECT_EQ(getStateLockHolder(), holder);
    std::string want = "another vexa keeps the stack (process " + std::to_string(holder) + ")";
    EXPECT_NE(strstr(message, want.c_str()), nullptr) << message;
    close(done[1]);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    close(ready[0]);
    close(ready[1]);
    close(done[0]);

    for (const char *text : {"", "12x\n", "99999999999999\n", "77"}) {
        SCOPED_TRACE(text);
        setStateFile(file.c_str());
        int other = holdLock(file);
        ASSERT_GE(other, 0);
        ASSERT_EQ(ftruncate(other, 0), 0);
        ASSERT_EQ(write(other, text, strlen(text)), static_cast<ssize_t>(strlen(text)));
        EXPECT_EQ(lockStateFile(0, message, sizeof message), STATE_BUSY);
        EXPECT_EQ(getStateLockHolder(), 0);
        EXPECT_EQ(strstr(message, "(process"), nullptr) << message;
        close(other);
    }
}

TEST_F(StateFileTest, TheLockIsTakenAtTheFirstSaveWhenNoFolderWasThere)
{
    char message[512];
    EXPECT_EQ(lockStateFile(0, message, sizeof message), STATE_LATER);
    EXPECT_EQ(holdLock(file), -1); // no folder: nobody can hold it yet
    pushReals({1});
    ASSERT_EQ(saveStateFile(message, sizeof message), STATE_SAVED) << message;
    EXPECT_EQ(holdLock(file), -1); // now this program holds it
    setStateFile(file.c_str());
    int fd = holdLock(file);
    EXPECT_GE(fd, 0);
    close(fd);
}

TEST_F(StateFileTest, ALockTakenFirstByAnotherAtTheFirstSaveRefuses)
{
    char message[512];
    EXPECT_EQ(lockStateFile(0, message, sizeof message), STATE_LATER);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    int other = holdLock(file);
    ASSERT_GE(other, 0);
    pushReals({1});
    EXPECT_EQ(saveStateFile(message, sizeof message), STATE_REFUSED);
    EXPECT_NE(strstr(message, "another vexa keeps the stack"), nullptr) << message;
    struct stat st;
    EXPECT_NE(stat(file.c_str(), &st), 0);
    close(other);
}

} // namespace
