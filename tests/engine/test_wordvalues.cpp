// Words through the commands, as typed: a whole number typed in binary,
// octal or hexadecimal is a word, the word notation is one in every base,
// the arithmetic wraps, a word beside a real gives a real, every command
// takes a word or refuses it with the Stack unchanged; Copy reads back.
#include <iterator>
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
#include "engine/statetext.h"
#include "tests/support.h"

namespace {

// Sends the text one byte per call, as separate key presses, so a name or a number has to be put
// together across calls. An operator such as + runs at its own key, but a name needs something
// after it to end it, which is why many inputs close with a blank.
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
    // A row that gives no error text expects the error line to be empty, so a session that should
    // succeed also fails on a stray message.
    const char *error = "";
};

// Runs each row as a session of its own and compares the whole Stack, not just level 1, so a
// leftover operand fails the row as well.
void runSessions(const Session *rows, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Session &row = rows[i];
        SCOPED_TRACE(row.name);
        // Rows that set an 8-bit word size stand before rows that expect 64-bit results, so each
        // session relies on this reset to restore the size and the sign mode.
        resetCalculator();
        setBaseMode(row.base);
        typeText(row.input);
        EXPECT_EQ(stackTexts(), row.stack);
        EXPECT_STREQ(getErrorText(), row.error);
    }
}

TEST(Words, TypedSessions)
{
    // The matrix command takes the elements, then the columns, then the rows: 1 2 1 2matrix is one
    // column of two, and adding 3 gives 4 over 5. Words are signed here, so fffffffffffffff9 is -7
    // and half of it is -3, ending in fdh; a row of 1 and 2 times all ones (-1) gives -1 and -2.
    // In 2pick the count is itself a word and copies the second entry from the top, b.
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
    runSessions(rows, std::size(rows));
}

// A matrix of words is words element by element in every matrix operation:
// a product's sums wrap at the word size as two words' sum does, and a real
// among the terms makes that element a real.
TEST(Words, MatrixArithmeticOfWords)
{
    // The square of the matrix 1 2 3 4 is 7, 10, 15, 22, or 7h, ah, fh, 16h. At 8 bits ffh*1 + 1*1
    // is 100h and wraps to 0. The sum from 7fffffffffffffffh must end in exactly
    // 8000000000000000h, and a detour through doubles could not hold the odd term. With a real
    // among the terms, 5*5 + 2.5*3 gives the real 32.5.
    const Session rows[] = {
        {"a product of words", HEXADECIMAL, "1 2 3 4 2 2matrix dup*", {"[ #7h #ah  \n#fh #16h ]"}},
        {"a product's sum wraps at the word size", HEXADECIMAL,
         "8 wsize ff 1 2 1matrix 1 1 1 2matrix*", {"[ #0h ]"}},
        {"a product beyond 2^53 is exact", HEXADECIMAL,
         "7fffffffffffffff 1 2 1matrix 1 1 1 2matrix*", {"[ #8000000000000000h ]"}},
        {"a sum wraps", HEXADECIMAL, "8 wsize ff 1 2 1matrix 1 1 2 1matrix+", {"[ #0h #2h ]"}},
        {"a difference wraps", HEXADECIMAL, "8 wsize 0 1 2 1matrix 1 1 2 1matrix-",
         {"[ #ffh #0h ]"}},
        {"a real among a product's terms", DECIMAL, "#5d 2.5 2 1matrix #5d #3d 1 2matrix*",
         {"[ 32.5 ]"}},
        {"words times reals", DECIMAL, "#2d #3d 2 1matrix 2 1 1 2matrix*", {"[ 7 ]"}},
        {"a matrix of words times a real", DECIMAL, "#2d #3d 2 1matrix 2*", {"[ 4 6 ]"}},
    };
    runSessions(rows, std::size(rows));
}

// The desk calculator's commands take words: a percentage of words is a
// fraction of their values (no truncation), rnd keeps a word whole, sgn
// gives a word.
TEST(Words, DeskCommandsTakeWords)
{
    // 3 5 % is 3*5/100, 0.15, which a word result would cut to 0. The change from 3 to 4 is a
    // third of 3, and 1 is 12.5 percent of 8. The sign of a word follows the sign mode: the bits
    // of -5 are a large positive number when unsigned, so sgn gives 1. At a size of one bit the
    // single bit is the sign bit, so a signed 1b is -1.
    const Session rows[] = {
        {"a percentage of words is a real", DECIMAL, "#3d #5d % ", {"0.15"}},
        {"a percent change of words", DECIMAL, "#3d #4d%ch ", {"33.3333333333333"}},
        {"a share of words", DECIMAL, "#8d #1d%t ", {"12.5"}},
        {"a word beside a real", DECIMAL, "2.5 #4d % ", {"0.1"}},
        {"rnd keeps a word", DECIMAL, "2fix #5d rnd std ", {"#5d"}},
        {"rnd keeps all 64 bits", HEXADECIMAL, "ffffffffffffffff rnd ", {"#ffffffffffffffffh"}},
        {"sgn of signed words", DECIMAL, "#-5d sgn #0d sgn #7d sgn ", {"#-1d", "#0d", "#1d"}},
        {"sgn of an unsigned word with the top bit", DECIMAL, "unsigned #-5d sgn ", {"#1d"}},
        {"sgn at one bit", DECIMAL, "1 wsize #1b sgn ", {"#-1d"}},
    };
    runSessions(rows, std::size(rows));
}

// The setup and the refused input are kept apart so that the state can be recorded between them;
// the message is the whole error line, with the command's name in front.
struct Refusal {
    const char *name;
    int base;
    const char *setup;
    const char *input;
    const char *message;
};

// Each row must leave the Stack and the word mode as they were.
void runRefusals(const Refusal *rows, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const Refusal &row = rows[i];
        SCOPED_TRACE(row.name);
        resetCalculator();
        setBaseMode(row.base);
        typeText(row.setup);
        // A setup that failed would leave a wrong state to compare with, so the run stops here.
        // The assertion returns from this helper, and the rows after it are not run.
        ASSERT_STREQ(getErrorText(), "") << "set-up failed";
        // Taken after the setup, so the operands of the refused command are part of what must
        // survive, the count or size on top included.
        std::vector<std::string> before = stackTexts();
        int size = getWordSize();
        typeText(row.input);
        EXPECT_STREQ(getErrorText(), row.message);
        EXPECT_EQ(stackTexts(), before);
        // The wsize refusals depend on this check: the Stack alone would not show a size that had
        // changed while no word on it lost bits.
        EXPECT_EQ(getWordSize(), size);
    }
}

TEST(Words, RefusalsLeaveTheStackAsItWas)
{
    // Division by zero is refused for words, which have no Infinity to return; the refusals for
    // real operands below use 0 0/ and 1 0/ in their setups, where the same division succeeds. In
    // the pick row the count 5 exceeds what is left on the Stack, and it must still be there
    // afterwards.
    const Refusal rows[] = {
        {"division by zero", HEXADECIMAL, "5 0 ", "/", "/ Error: Division by zero."},
        {"a word less a matrix", HEXADECIMAL, "3 1 2 2 1matrix ", "-", "- Error: Invalid Type."},
        {"a word over a matrix", HEXADECIMAL, "3 1 2 2 1matrix ", "/", "/ Error: Invalid Type."},
        {"the determinant of a word", HEXADECIMAL, "5 ", "det ", "det Error: Invalid Type."},
        {"the transpose of a word", HEXADECIMAL, "5 ", "trn ", "trn Error: Invalid Type."},
        {"a matrix of words has no determinant", HEXADECIMAL, "1 2 3 4 2 2matrix ", "det ",
         "det Error: Invalid Type."},
        {"a matrix of words has no inverse", HEXADECIMAL, "1 2 3 4 2 2matrix ", "inv ",
         "Inv Error: Invalid Type."},
        {"a matrix of words has no norm", HEXADECIMAL, "1 2 1 2matrix ", "abs ",
         "abs Error: Invalid Type."},
        {"a complex number and a word have no remainder", DECIMAL, "1 2cplx #3d ", "mod ",
         "mod Error: Invalid Type."},
        {"a word count beyond the stack", HEXADECIMAL, "1 5 ", "pick ", "pick Error: Too few Arguments."},
    };
    runRefusals(rows, std::size(rows));
}

// What Copy gives of level 1 is one line that, typed, gives the same word:
// in every base, in the other bases too, and in the other sign mode.
TEST(Words, CopyReadsBackInEveryBase)
{
    // The edges for both sizes: 80h is the top bit alone at 8 bits, where it reads as -128 when
    // signed, 1<<63 is the same at 64 bits, and the last value has mixed digits, so lost or
    // swapped digits would show.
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
                // In binary a 64-bit word is longer than the 40 columns of the grid and has to be
                // broken over rows on the display; that break must not get into the copied text.
                ASSERT_EQ(copied.find('\n'), std::string::npos);
                for (int typed : {BINARY, OCTAL, DECIMAL, HEXADECIMAL})
                    for (int isUnsigned : {0, 1}) {
                        // The text was written in signed mode under one base and is read under
                        // others, so it has to carry its own base and sign and not lean on the
                        // current modes.
                        setBaseMode(typed);
                        setWordUnsigned(isUnsigned);
                        int used = 0;
                        Number *n = readNumber(copied.c_str(), &used);
                        ASSERT_NE(n, nullptr);
                        // The reader reports how many characters it took. Comparing that with the
                        // full length catches a number that stops early, for instance at a digit
                        // separator or before the base letter.
                        EXPECT_EQ(used, static_cast<int>(copied.size()));
                        ASSERT_EQ(n->kind, WORD);
                        // At 8 bits the value is expected cut to its low byte, so
                        // 0123456789abcdefh comes back as efh.
                        EXPECT_EQ(getNumberWord(n)->bits, v & wordMask(size));
                        freeNumber(n);
                    }
            }
}

// Every programmer's command as typed, at the edges of 8 and 64 bits, signed
// and unsigned; the bits themselves are checked against a reference in
// tests/numbers/test_word.cpp.
TEST(Words, LogicShiftAndModeCommands)
{
    // At 8 bits 81h is 1000 0001, which shows each shift apart: bsl gives 02h, bsr 40h, basr c0h,
    // brl 03h and brr c0h. Counts and sizes follow the base too, so 3f is 63, 40 is 64 and 10
    // wsize means 16 bits. Growing from 8 to 16 bits leaves ffh as ffh, with no sign extension.
    // 300 becomes 44 because 256 is taken off, and 20000000000001h is 2^53 + 1, which a double
    // rounds to 2^53.
    const Session rows[] = {
        {"and", HEXADECIMAL, "f0f 0ff band ", {"#fh"}},
        {"or", HEXADECIMAL, "f00 00f bor ", {"#f0fh"}},
        {"exclusive or", HEXADECIMAL, "ff 0f bxor ", {"#f0h"}},
        {"complement of 0", HEXADECIMAL, "0 bnot ", {"#ffffffffffffffffh"}},
        {"complement at 8 bits", HEXADECIMAL, "8 wsize 5a bnot ", {"#a5h"}},
        {"shift left loses the top bit", HEXADECIMAL, "8 wsize 81 bsl ", {"#2h"}},
        {"shift right", HEXADECIMAL, "8 wsize 81 bsr ", {"#40h"}},
        {"arithmetic shift right keeps the top bit", HEXADECIMAL, "8 wsize 81 basr ", {"#c0h"}},
        {"rotate left", HEXADECIMAL, "8 wsize 81 brl ", {"#3h"}},
        {"rotate right", HEXADECIMAL, "8 wsize 81 brr ", {"#c0h"}},
        {"shift by 0", HEXADECIMAL, "81 0 bsln ", {"#81h"}},
        {"shift by the size less 1", HEXADECIMAL, "1 3f bsln ", {"#8000000000000000h"}},
        {"shift by the size", HEXADECIMAL, "ffffffffffffffff 40 bsrn ", {"#0h"}},
        {"arithmetic shift by the size", HEXADECIMAL, "8000000000000000 40 basrn ",
         {"#ffffffffffffffffh"}},
        {"rotate by the size", HEXADECIMAL, "8 wsize 81 8 brln ", {"#81h"}},
        {"rotate right by 4", HEXADECIMAL, "8 wsize 12 4 brrn ", {"#21h"}},
        {"a real count", DECIMAL, "#1d 4 bsln ", {"#16d"}},
        {"one bit", BINARY, "1 wsize 1 1+", {"#0b"}},
        {"unsigned", HEXADECIMAL, "8 wsize ff unsigned b>r ", {"0xff"}},
        {"twos again", HEXADECIMAL, "8 wsize ff unsigned twos b>r ", {"-0x1"}},
        {"unsigned in decimal", DECIMAL, "#-1d unsigned ", {"#18446744073709551615d"}},
        {"unsigned division", HEXADECIMAL, "unsigned fffffffffffffff9 2/", {"#7ffffffffffffffch"}},
        {"a real to a word truncates", DECIMAL, "2.9neg r>b ", {"#-2d"}},
        {"a real to a word modulo the size", DECIMAL, "8 wsize 300 r>b ", {"#44d"}},
        {"a word to a real beyond 2^53 rounds", HEXADECIMAL, "20000000000001 b>r ",
         {"0x20000000000000"}},
        {"a real stays a real", DECIMAL, "2.5 b>r ", {"2.5"}},
        {"a smaller size cuts the words on the Stack", HEXADECIMAL, "1 2 2 1matrix 1ff 3 8 wsize ",
         {"[ #1h #2h ]", "#ffh", "#3h"}},
        {"a larger size keeps the bits", HEXADECIMAL, "8 wsize ff 10 wsize ", {"#ffh"}},
    };
    runSessions(rows, std::size(rows));
}

TEST(Words, LogicShiftAndModeRefusals)
{
    // In DECIMAL a plain 1 is a real and #1d is a word, so the first row mixes the two kinds. In
    // HEXADECIMAL the count 41 is 65, one past the limit. The row with 3.5 goes to the word 3 and
    // back to a real, so it is the value to be shifted that is refused, not the count 1.
    const Refusal rows[] = {
        {"and of a real", DECIMAL, "#1d 1 ", "band ", "band Error: Invalid Type."},
        {"or of a complex number", DECIMAL, "#1d 1 2cplx ", "bor ", "bor Error: Invalid Type."},
        {"complement of a matrix", HEXADECIMAL, "1 1 1matrix ", "bnot ", "bnot Error: Invalid Type."},
        {"shift of a real", DECIMAL, "1 ", "bsl ", "bsl Error: Invalid Type."},
        {"and with one word", HEXADECIMAL, "1 ", "band ", "band Error: Too few Arguments."},
        {"a count beyond the size", HEXADECIMAL, "1 41 ", "bsln ",
         "bsln Error: The count must be a whole number from 0 to 64."},
        {"a negative count", DECIMAL, "#1d 1neg ", "brln ",
         "brln Error: The count must be a whole number from 0 to 64."},
        {"a count not whole", DECIMAL, "#1d 1.5 ", "bsrn ",
         "bsrn Error: The count must be a whole number from 0 to 64."},
        {"a count of NaN", DECIMAL, "#1d 0 0/ ", "basrn ",
         "basrn Error: The count must be a whole number from 0 to 64."},
        {"a complex count", DECIMAL, "#1d 1 1cplx ", "brrn ", "brrn Error: Bad Argument Type."},
        {"a count with no word", HEXADECIMAL, "3.5 r>b b>r 1 ", "bsln ", "bsln Error: Invalid Type."},
        {"NaN has no word", DECIMAL, "0 0/ ", "r>b ", "r>b Error: NaN and Infinity have no word."},
        {"Infinity has no word", DECIMAL, "1 0/ ", "r>b ", "r>b Error: NaN and Infinity have no word."},
        {"a complex number has no word", DECIMAL, "1 2cplx ", "r>b ", "r>b Error: Invalid Type."},
        {"a matrix is no real", DECIMAL, "1 1 1matrix ", "b>r ", "b>r Error: Invalid Type."},
        {"a word size of 0", DECIMAL, "#5d 0 ", "wsize ",
         "wsize Error: The size must be a whole number from 1 to 64."},
        {"a word size of 65", DECIMAL, "#5d 65 ", "wsize ",
         "wsize Error: The size must be a whole number from 1 to 64."},
        {"a word size not whole", DECIMAL, "8.5 ", "wsize ",
         "wsize Error: The size must be a whole number from 1 to 64."},
        {"a word size of a matrix", DECIMAL, "1 1 1matrix ", "wsize ", "wsize Error: Bad Argument Type."},
    };
    runRefusals(rows, std::size(rows));
}

// A change of the word size is one step: undo gives back the size and the
// words as they were, redo cuts them again; the sign mode is a step too.
TEST(Words, WordSizeIsOneUndoableStep)
{
    setBaseMode(HEXADECIMAL);
    // The words lie at different depths and inside a matrix, so the cut has to reach the entire
    // Stack: 1ffh becomes ffh, while 2, 3 and 4 already fit in 8 bits.
    typeText("1ff 2 3 4 2 1matrix 8 wsize ");
    const std::vector<std::string> cut = {"#ffh", "#2h", "[ #3h #4h ]"};
    // Undo also returns the 8 that wsize had taken as its argument, so this state has one entry
    // more than the cut one.
    const std::vector<std::string> whole = {"#1ffh", "#2h", "[ #3h #4h ]", "#8h"};
    EXPECT_EQ(stackTexts(), cut);
    EXPECT_EQ(getWordSize(), 8);
    // No bits are left hidden above the size, also below level 1.
    EXPECT_EQ(getNumberWord(peekStack(2))->bits, 0xffu);
    undoCmd();
    EXPECT_EQ(stackTexts(), whole);
    EXPECT_EQ(getWordSize(), 64);
    redoCmd();
    EXPECT_EQ(stackTexts(), cut);
    EXPECT_EQ(getWordSize(), 8);
    // The argument of wsize is still known after the redo; the undo that follows takes it off
    // again, because the checks of the sign mode compare with the cut Stack.
    lastargCmd();
    EXPECT_EQ(stackTexts().back(), "#8h");
    undoCmd();

    typeText("unsigned ");
    EXPECT_EQ(isWordUnsigned(), 1);
    undoCmd();
    EXPECT_EQ(isWordUnsigned(), 0);
    // Going back over the sign mode must not also undo the size change before it, so the words are
    // still the cut ones.
    EXPECT_EQ(stackTexts(), cut);
    redoCmd();
    EXPECT_EQ(isWordUnsigned(), 1);
}

// A word kept apart from the Stack (a variable) reads as its value cut to a
// smaller size, in every use and in the saved file: no hidden bit shows.
TEST(Words, AKeptWordReadsCutToTheSize)
{
    setBaseMode(HEXADECIMAL);
    // The word is stored at 64 bits and leaves the Stack, so the later size change finds nothing
    // there to cut; the cut has to show when @x reads it.
    typeText("1ff >>x 8 wsize @x ");
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#ffh"}));
    EXPECT_EQ(getNumberWord(peekStack(0))->bits, 0xffu);
    // Each use of the variable must see ffh: adding 1 wraps to 0 at 8 bits, and as a signed byte
    // it converts to the real -1. A hidden ninth bit would give other results.
    typeText("@x 1+@x b>r ");
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#ffh", "#0h", "-0x1"}));
    size_t length = 0;
    std::string text = takeText(writeStateText(&length));
    EXPECT_NE(text.find("var x\nw 0xff\n"), std::string::npos) << text;
    // The saved text is read into a reset calculator, so the reading has to work without any state
    // left from the session that wrote it.
    resetCalculator();
    char problem[256];
    EXPECT_EQ(readStateText(text.c_str(), text.size(), problem, sizeof problem), 1) << problem;
}

TEST(Words, UndoGivesTheWordsBack)
{
    setBaseMode(HEXADECIMAL);
    typeText("ff 1+");
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#100h"}));
    undoCmd();
    // The 1 was still on the entry line when + ran, yet undo returns it as a word on the Stack
    // beside ffh, as the operand that + used.
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#ffh", "#1h"}));
    redoCmd();
    // After the redo, lastarg puts both operands back above the result in the order they were
    // used, ffh and then 1h.
    lastargCmd();
    EXPECT_EQ(stackTexts(), std::vector<std::string>({"#100h", "#ffh", "#1h"}));
}

} // namespace
