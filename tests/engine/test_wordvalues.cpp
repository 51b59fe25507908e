// Words through the commands, as typed: a whole number typed in binary,
// octal or hexadecimal is a word, the word notation is one in every base,
// the arithmetic wraps, a word beside a real gives a real, every command
// takes a word or refuses it with the Stack unchanged; Copy reads back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "engine/copytext.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "tests/support.h"

namespace {

void typeText(const std::string &text)
{
    for (char c : text)
        feedKeys(&c, 1);
}

struct Session {
    const char *name;
    int base;
    const char *input;
    std::vector<std::string> stack; // deepest first
    const char *error = "";
};

TEST(Words, TypedSessions)
{
    const Session rows[] = {
        {"hex digits are a word", HEXADECIMAL, "ffffffffffffffff ", {"#ffffffffffffffffh"}},
        {"all ones and one wrap to 0", HEXADECIMAL, "ffffffffffffffff 1+", {"#0h"}},
        {"the top bit from below", HEXADECIMAL, "7fffffffffffffff 1+", {"#8000000000000000h"}},
        {"a difference below 0 in two's complement", HEXADECIMAL, "3 5-", {"#fffffffffffffffeh"}},
        {"signed division truncates toward zero", HEXADECIMAL, "fffffffffffffff9 2/",
         {"#fffffffffffffffdh"}},
        {"product", OCTAL, "17 3*", {"#55o"}},
        {"neg", BINARY, "101 neg ", {"#1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_"
                                     "1111_1111_1111_1111_1011b"}},
        {"abs of a negative word", HEXADECIMAL, "5 neg abs ", {"#5h"}},
        {"mod of words", HEXADECIMAL, "ff 10mod ", {"#fh"}},
        {"the notation in decimal", DECIMAL, "#ffh #-1d #1010b ", {"#255d", "#-1d", "#10d"}},
        {"a word with a real is a real", DECIMAL, "#5d 2.5+", {"7.5"}},
        {"a real with a word is a real", DECIMAL, "2.5 #5d*", {"12.5"}},
        {"a word's value in a function", DECIMAL, "#-4d sqrt ", {"(0, 2)"}},
        {"a word's value in sin", DECIMAL, "#0d sin ", {"0"}},
        {"a complex number of words", DECIMAL, "#3d #4d cplx ", {"(3, 4)"}},
        {"words in a matrix, element by element", HEXADECIMAL, "1 2 1 2matrix 3+",
         {"[ #4h  \n#5h ]"}},
        {"a matrix of words times a word", HEXADECIMAL, "1 2 2 1matrix ffffffffffffffff*",
         {"[ #ffffffffffffffffh #fffffffffffffffeh ]"}},
        {"counts typed in hex", HEXADECIMAL, "a b c 2pick ", {"#ah", "#bh", "#ch", "#bh"}},
        {"a format's digits typed in hex", HEXADECIMAL, "2 fix ", {}},
        {"the word notation then a name", HEXADECIMAL, "#12dneg ", {"#fffffffffffffff4h"}},
        {"a sign after the mark", HEXADECIMAL, "#-1d ", {"#ffffffffffffffffh"}},
    };
    for (const Session &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        setBaseMode(row.base);
        typeText(row.input);
        EXPECT_EQ(stackTexts(), row.stack);
        EXPECT_STREQ(getErrorText(), row.error);
    }
}

struct Refusal {
    const char *name;
    int base;
    const char *setup;
    const char *input;
    const char *message;
};

TEST(Words, RefusalsLeaveTheStackAsItWas)
{
    const Refusal rows[] = {
        {"division by zero", HEXADECIMAL, "5 0 ", "/", "/ Error: Division by zero."},
        {"a word less a matrix", HEXADECIMAL, "3 1 2 2 1matrix ", "-", "- Error: Invalid Type."},
        {"a word over a matrix", HEXADECIMAL, "3 1 2 2 1matrix ", "/", "/ Error: Invalid Type."},
        {"the determinant of a word", HEXADECIMAL, "5 ", "det ", "det Error: Invalid Type."},
        {"the transpose of a word", HEXADECIMAL, "5 ", "trn ", "trn Error: Invalid Type."},
        {"a matrix of words has no determinant", HEXADECIMAL, "1 2 3 4 2 2matrix ", "det ",
         "det Error: Invalid Type."},
        {"a matrix of words has no norm", HEXADECIMAL, "1 2 1 2matrix ", "abs ",
         "abs Error: Invalid Type."},
        {"a complex number and a word have no remainder", DECIMAL, "1 2cplx #3d ", "mod ",
         "mod Error: Invalid Type."},
        {"a word count beyond the stack", HEXADECIMAL, "1 5 ", "pick ", "pick Error: Too few Arguments."},
    };
    for (const Refusal &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        setBaseMode(row.base);
        typeText(row.setup);
        ASSERT_STREQ(getErrorText(), "") << "set-up failed";
        std::vector<std::string> before = stackTexts();
        typeText(row.input);
        EXPECT_STREQ(getErrorText(), row.message);
        EXPECT_EQ(stackTexts(), before);
    }
}

// What Copy gives of level 1 is one line that, typed, gives the same word:
// in every base, in the other bases too, and in the other sign mode.
TEST(Words, CopyReadsBackInEveryBase)
{
    const uint64_t values[] = {0, 1, 0x80, ~uint64_t(0), uint64_t(1) << 63, 0x0123456789abcdef};
    for (int size : {8, 64})
        for (int shown : {BINARY, OCTAL, DECIMAL, HEXADECIMAL})
            for (uint64_t v : values) {
                resetCalculator();
                resizeLCDGrid(4, 40); // too narrow for 64 bits in binary on one row
                setWordSize(size);
                setBaseMode(shown);
                pushStack(newWordNumber(v));
                std::string copied = takeText(copyText(nullptr));
                SCOPED_TRACE(copied);
                ASSERT_EQ(copied.find('\n'), std::string::npos);
                for (int typed : {BINARY, OCTAL, DECIMAL, HEXADECIMAL})
                    for (int isUnsigned : {0, 1}) {
                        setBaseMode(typed);
                        setWordUnsigned(isUnsigned);
                        int used = 0;
                        Number *n = readNumber(copied.c_str(), &used);
                        ASSERT_NE(n, nullptr);
                        EXPECT_EQ(used, static_cast<int>(copied.size()));
                        ASSERT_EQ(n->kind, WORD);
                        EXPECT_EQ(getNumberWord(n)->bits, v & wordMask(size));
                        freeNumber(n);
                    }
            }
}

TEST(Words, UndoGivesTheWordsBack)
{
    setBaseMode(HEXADECIMAL);
    typeText("ff 1+");
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#100h"}));
    undoCmd();
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#ffh", "#1h"}));
    redoCmd();
    lastargCmd();
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#100h", "#ffh", "#1h"}));
}

} // namespace
