// The tape: the line each step makes as typed keys, pastes and scripts make
// them, its bound, its text, and its file appended, capped, put aside when
// bad and reported once when it cannot be written. Each file test works in its
// own temporary folder.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/tape.h"
#include "engine/words.h"
#include "tests/support.h"

namespace {

// Copies the whole tape, oldest line first, so that a test can compare it in one go and a later
// change of the tape leaves the copy alone.
std::vector<std::string> tapeLines(void)
{
    std::vector<std::string> lines;
    for (int i = 0; i < getTapeLineCount(); i++)
        lines.push_back(getTapeLine(i));
    return lines;
}

void typeKeys(const std::string &keys)
{
    // Each byte goes in a call of its own, because feedKeys takes several bytes at once as a
    // paste, and a paste is one step.
    for (char c : keys)
        feedKeys(&c, 1);
}

struct StepCase {
    const char *name;
    const char *keys;
    // Compared whole with the tape, so an empty list means that the keys must leave no line at
    // all.
    std::vector<std::string> lines;
};

TEST(Tape, EachTypedStepMakesOneLine)
{
    // What follows the two blanks is the outcome: level 1 after an equals sign, or the message of
    // a failure. In "12 3+" the blank enters 12, then the plus key enters 3 and adds, so both
    // share a line that ends in 15. In "2 3+undo " the undo shows 3, since it takes back the
    // addition but not the entry of the 3. The fix step shows no result because it used up the
    // only number on the Stack.
    const StepCase cases[] = {
        {"a number entered, then an operator with its operand", "12 3+", {"12 Enter", "3 +  = 15"}},
        {"Enter on an empty line duplicates", "2  ", {"2 Enter", "Enter  = 2"}},
        {"a typed name and its result", "16 sqrt ", {"16 Enter", "sqrt  = 4"}},
        {"a number and a name on one line", "8 2/dup ", {"8 Enter", "2 /  = 4", "dup  = 4"}},
        {"the current display format", "2 fix 1 3/", {"2 Enter", "fix", "1 Enter", "3 /  = 0.33"}},
        {"undo is appended, never erases", "2 3+undo ", {"2 Enter", "3 +  = 5", "undo  = 3"}},
        {"a failed command with its message", "1+", {"1 +  + Error: Too few Arguments."}},
        {"an unknown name", "xyz ", {"xyz  xyz: Unrecognized command."}},
        {"editing the line makes no line", "12\b\b", {}},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a row would inherit the tape, Stack and modes of the row before: after the
        // fix row, the next sum would read 5.00 and not 5.
        resetCalculator();
        typeKeys(c.keys);
        EXPECT_EQ(tapeLines(), c.lines);
    }
}

// A line read after the modes changed shows its result as its step did.
TEST(Tape, ALineKeepsTheModesOfItsStep)
{
    resetCalculator();
    typeKeys("1 4/1 fix 3*");
    // The lines are read only after this change of base, yet must stay decimal. Their results also
    // follow the format of their own step: 0.25 in full at the division, 0.3 once fix has set one
    // decimal, and 0.75 as 0.8.
    setBaseMode(HEXADECIMAL);
    EXPECT_EQ(tapeLines(),
              (std::vector<std::string>{"1 Enter", "4 /  = 0.25", "1 Enter", "fix  = 0.3",
                                        "3 *  = 0.8"}));

    // In Fix the display's width decides when a long value turns scientific.
    resetCalculator();
    // The result 123456789013.00 has 15 characters: it fits the 33 columns in force at the step
    // but not the 12 set before the line is read. It must still come back in Fix form.
    resizeLCDGrid(8, 33);
    typeKeys("123456789012 2 fix 1+");
    resizeLCDGrid(8, 12);
    EXPECT_EQ(tapeLines().back(), "1 +  = 123456789013.00");
    resetCalculator();
}

TEST(Tape, DeleteOnAnEmptyLineIsDrop)
{
    resetCalculator();
    typeKeys("4 5 ");
    // The blank after 5 has already entered it, so there is nothing on the entry line to delete.
    // The key removes the 5 from the Stack instead, and the tape names the command, not the key.
    handleKeysym(XK_Delete, 0);
    EXPECT_EQ(tapeLines().back(), "drop  = 4");
}

TEST(Tape, APasteIsOneLineAndAScriptALineAWord)
{
    resetCalculator();
    // The five words are 1, 2, +, (3, 4) and 5, the complex number counting as one despite its
    // blank. The result is (3, 4) and not 5, so the last number, which has no blank after it, is
    // not yet on level 1.
    const char paste[] = "1 2 +\n(3, 4) 5";
    feedWords(paste, strlen(paste));
    EXPECT_EQ(tapeLines(), std::vector<std::string>{"paste (5 words)  = (3, 4)"});

    resetCalculator();
    const char bad[] = "1 foo 2";
    feedWords(bad, strlen(bad));
    EXPECT_EQ(tapeLines(), std::vector<std::string>{
                               "paste (2 words)  1:3: word \"foo\": Unrecognized command."});

    resetCalculator();
    // A script's numbers stand alone, without Enter or a result. The bracketed matrix is a single
    // line that gives its size, and the comment leaves none.
    const char script[] = "3 4 * [ 1 2 ] # a comment\n";
    readWords(script, strlen(script), nullptr, nullptr);
    EXPECT_EQ(tapeLines(), (std::vector<std::string>{"3", "4", "*  = 12", "[1 x 2 Matrix]"}));
}

TEST(Tape, KeepsTheNewestLinesOfItsBound)
{
    resetCalculator();
    setTapeBound(3);
    typeKeys("1 2 3 4 5 ");
    EXPECT_EQ(tapeLines(), (std::vector<std::string>{"3 Enter", "4 Enter", "5 Enter"}));
    // A smaller bound drops the oldest lines at once. A larger one, as set next, brings none of
    // them back, so 6 joins 4 and 5 only.
    setTapeBound(2);
    EXPECT_EQ(tapeLines(), (std::vector<std::string>{"4 Enter", "5 Enter"}));
    setTapeBound(5);
    typeKeys("6 ");
    EXPECT_EQ(tapeLines(), (std::vector<std::string>{"4 Enter", "5 Enter", "6 Enter"}));

    // A line never passes its limit, and is cut where a character begins.
    resetCalculator(); // also with a result
    // The second line would be 250 digits, the operator and a result. At the limit of 200 bytes it
    // keeps 197 digits and three dots, so the operator and the result are lost with the tail.
    typeKeys("1 " + std::string(250, '1') + "+");
    ASSERT_EQ(getTapeLineCount(), 2);
    EXPECT_EQ(getTapeLine(1), std::string(TAPE_LINE_MAX - 3, '1') + "...");
    resetCalculator();
    typeKeys(std::string(300, 'a') + " ");
    ASSERT_EQ(getTapeLineCount(), 1);
    std::string line = getTapeLine(0);
    EXPECT_EQ(line.size(), TAPE_LINE_MAX);
    EXPECT_EQ(line.substr(line.size() - 4), "a...");
    // Switching recording off stops new lines but keeps those already made, so the count stays at
    // 1.
    setTapeRecording(false);
    typeKeys("1 ");
    EXPECT_EQ(getTapeLineCount(), 1);
}

TEST(TapeText, ReadsWhatItWritesAndRefusesTheRest)
{
    resetCalculator();
    typeKeys("12 3+");
    size_t length = 0;
    std::string text = takeText(writeTapeText(&length));
    EXPECT_EQ(text, "vexa-tape 1\n12 Enter\n3 +  = 15\n");
    resetCalculator();
    char problem[256] = "";
    ASSERT_EQ(readTapeText(text.data(), text.size(), problem, sizeof problem), 1) << problem;
    EXPECT_EQ(tapeLines(), (std::vector<std::string>{"12 Enter", "3 +  = 15"}));

    const struct {
        std::string text;
        const char *problem;
    } bad[] = {
        {"", "it does not begin with \"vexa-tape 1\""},
        {"vexa-stack 1\n", "it does not begin with \"vexa-tape 1\""},
        {"vexa-tape 1\n12 Enter", "its last line has no line end"},
        {"vexa-tape 1\nok\nA\rB\n", "line 3 holds the control byte 0x0D"},
        {std::string("vexa-tape 1\n1\0002\n", 16), "line 2 holds the control byte 0x00"},
        {"vexa-tape 1\n" + std::string(TAPE_LINE_MAX + 1, 'x') + "\n",
         "line 2 is longer than 200 bytes"},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.problem);
        resetCalculator();
        // The tape holds a line before each read, so a refused text that had cleared or partly
        // filled it would show.
        typeKeys("7 ");
        EXPECT_EQ(readTapeText(b.text.data(), b.text.size(), problem, sizeof problem), 0);
        EXPECT_STREQ(problem, b.problem);
        EXPECT_EQ(tapeLines(), std::vector<std::string>{"7 Enter"}) << "left as it was";
    }
}

// Gives each test a fresh folder and points the tape at a file in its subfolder "vexa", which is
// not made here: the first save has to make it.
class TapeFileTest : public ::testing::Test {
  protected:
    std::string folder;
    std::string file;

    void SetUp() override
    {
        // A writable array, since mkdtemp puts the real name in place of the six X characters.
        char name[] = "/tmp/vexa-tape-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        file = folder + "/vexa/tape";
        resetCalculator();
        setTapeFile(file.c_str());
    }
    void TearDown() override
    {
        setTapeFile("");
        resetCalculator();
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    // For saves that must stay silent: any message fails the test. A save that is meant to fail
    // calls saveTapeFile itself.
    int save(void)
    {
        char message[512];
        int saved = saveTapeFile(message, sizeof message);
        EXPECT_STREQ(message, "");
        return saved;
    }
    // A second program's start: the tape read back from the file.
    void restart(void)
    {
        resetCalculator();
        setTapeFile(file.c_str());
        char message[512];
        ASSERT_EQ(loadTapeFile(message, sizeof message), TAPE_LOADED) << message;
    }
    std::vector<std::string> asideNames(const std::string &at)
    {
        std::vector<std::string> names;
        // A folder that cannot be opened gives an empty list, which a caller sees as a wrong
        // count.
        if (DIR *d = opendir(at.c_str())) {
            while (dirent *e = readdir(d))
                if (strncmp(e->d_name, "tape.bad-", 9) == 0)
                    names.push_back(at + "/" + e->d_name);
            closedir(d);
        }
        return names;
    }
};

TEST_F(TapeFileTest, AppendedAndReadAgainAfterARestart)
{
    EXPECT_EQ(save(), TAPE_UNCHANGED);
    EXPECT_EQ(readFileText(file), "") << "nothing to keep, no file";
    typeKeys("12 3+");
    EXPECT_EQ(save(), TAPE_SAVED);
    EXPECT_EQ(readFileText(file), "vexa-tape 1\n12 Enter\n3 +  = 15\n");
    EXPECT_EQ(save(), TAPE_UNCHANGED);
    restart();
    EXPECT_EQ(tapeLines(), (std::vector<std::string>{"12 Enter", "3 +  = 15"}));
    typeKeys("5 ");
    // Only the new line is written, after the old ones: a line the file holds
    // and this program does not is kept.
    writeFileText(file, readFileText(file) + "by hand\n");
    EXPECT_EQ(save(), TAPE_SAVED);
    EXPECT_EQ(readFileText(file), "vexa-tape 1\n12 Enter\n3 +  = 15\nby hand\n5 Enter\n");

    // A clear empties the file too.
    clearTape();
    // A clear counts as a change although there is no line to append, so the file is cut back to
    // its header.
    EXPECT_EQ(save(), TAPE_SAVED);
    EXPECT_EQ(readFileText(file), "vexa-tape 1\n");
}

TEST_F(TapeFileTest, TheFileIsCappedAtTwiceTheBound)
{
    setTapeBound(4);
    size_t longest = 0;
    // Twenty steps, each saved, would leave twenty lines if the file were only appended to. With a
    // bound of 4 it may never hold more than 8, so it has to be shortened on the way, without
    // losing the line just made.
    for (int i = 1; i <= 20; i++) {
        typeKeys(std::to_string(i) + " ");
        ASSERT_EQ(save(), TAPE_SAVED);
        std::string text = readFileText(file);
        longest = std::max(longest, text.size());
        // The header's line end is not counted.
        size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
        ASSERT_LE(lines, 8u) << "after step " << i;
        ASSERT_NE(text.find(std::to_string(i) + " Enter\n"), std::string::npos);
    }
    restart();
    setTapeBound(4);
    EXPECT_EQ(tapeLines(),
              (std::vector<std::string>{"17 Enter", "18 Enter", "19 Enter", "20 Enter"}));
}

TEST_F(TapeFileTest, ABadFileIsPutAsideNeverFollowedOrDeleted)
{
    std::string vexa = folder + "/vexa";
    // No save has made the subfolder yet, and the rows put their bad files straight into it.
    ASSERT_EQ(mkdir(vexa.c_str(), 0700), 0);
    std::string notes = folder + "/notes";
    const struct {
        const char *name;
        void (*make)(const std::string &file, const std::string &notes);
        const char *problem;
    } cases[] = {
        {"damaged",
         [](const std::string &f, const std::string &) { writeFileText(f, "garbage\n"); },
         "it does not begin with"},
        {"beyond its cap",
         [](const std::string &f, const std::string &) {
             // Eight lines of at most 201 bytes, 1608 in all, are the most that a bound of 4
             // allows beside the header. These 4020 bytes are well past that, and nothing else is
             // wrong with them.
             writeFileText(f, "vexa-tape 1\n" + std::string(20 * (TAPE_LINE_MAX + 1), '\n'));
         },
         "it is larger than"},
        {"a FIFO", [](const std::string &f, const std::string &) { mkfifo(f.c_str(), 0600); },
         "it is not a regular file"},
        {"a symbolic link",
         [](const std::string &f, const std::string &n) {
             // The target is a well-formed tape, so only the link itself can be the reason to
             // refuse it.
             writeFileText(n, "vexa-tape 1\nmine\n");
             ASSERT_EQ(symlink(n.c_str(), f.c_str()), 0);
         },
         "it is a symbolic link"},
        {"a hard link",
         [](const std::string &f, const std::string &n) {
             // A hard link looks like any regular file, and its content is valid here too. Only
             // its count of names gives it away.
             writeFileText(n, "vexa-tape 1\nmine\n");
             ASSERT_EQ(link(n.c_str(), f.c_str()), 0);
         },
         "it has another name too"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetCalculator();
        setTapeBound(4);
        setTapeFile(file.c_str());
        // Leaves notes in place only for the rows that make it, which the check with access()
        // below relies on.
        unlink(notes.c_str());
        c.make(file, notes);
        char message[512];
        EXPECT_EQ(loadTapeFile(message, sizeof message), TAPE_PUT_ASIDE);
        EXPECT_NE(strstr(message, c.problem), nullptr) << message;
        std::vector<std::string> aside = asideNames(vexa);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(strstr(message, aside[0].c_str()), nullptr) << message;
        // Once the bad file has been moved, the next save must start a new one with its own header
        // and only the new line.
        typeKeys("1 ");
        EXPECT_EQ(save(), TAPE_SAVED);
        EXPECT_EQ(readFileText(file), "vexa-tape 1\n1 Enter\n");
        if (access(notes.c_str(), F_OK) == 0) {
            EXPECT_EQ(readFileText(notes), "vexa-tape 1\nmine\n") << "never written through";
        }
        // The next row expects exactly one file put aside, and a free name for its own bad file.
        unlink(aside[0].c_str());
        unlink(file.c_str());
    }
}

// A full disk (here a file size limit) fails the save, says so once, and
// leaves the file as it was; the lines are written at the next save that can.
TEST_F(TapeFileTest, AFullDiskIsReportedOnceAndTheFileLeftWhole)
{
    typeKeys("1 ");
    ASSERT_EQ(save(), TAPE_SAVED);
    std::string old = readFileText(file);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The limit is set in a child because it holds for a whole process and would otherwise hamper
    // the tests that follow.
    pid_t child = fork();
    if (child == 0) {
        // As every front end does from its start, so that the write fails.
        signal(SIGXFSZ, SIG_IGN);
        // The file has 20 bytes, so the limit is 60. The twenty new lines need 12 bytes each, 240
        // in all: three would fit and the fourth would be cut short, so a failed save has to take
        // back what it wrote.
        rlimit limit = {static_cast<rlim_t>(old.size() + 40), static_cast<rlim_t>(old.size() + 40)};
        setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < 20; i++)
            typeKeys("12345 ");
        char first[512], second[512];
        int a = saveTapeFile(first, sizeof first);
        int b = saveTapeFile(second, sizeof second);
        std::string report = std::string(first) + "|" + second;
        ssize_t ignored = write(pipeFds[1], report.data(), report.size());
        (void)ignored;
        // Ends the child at once. A plain return would carry it on into the parent's checks and
        // into TearDown, which deletes the folder.
        _exit(a == TAPE_FAILED && b == TAPE_FAILED ? 0 : 1);
    }
    // With its own copy of the write end open, the parent would wait in read() for ever if the
    // child died without a report.
    close(pipeFds[1]);
    char reported[1024] = {0};
    ssize_t got = read(pipeFds[0], reported, sizeof reported - 1);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_GT(got, 0);
    // Nothing follows the bar, so the second failure gave an empty message.
    EXPECT_STREQ(reported, "cannot save the tape: File too large|");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFileText(file), old);
}

} // namespace
