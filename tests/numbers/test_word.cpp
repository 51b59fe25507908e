// Words: the arithmetic that wraps, logic, shifts and rotates at the edges of
// every size, against a reference built on 128-bit integers and single bits;
// a random differential run of 10^5 operations; the conversions to and from
// doubles; the text in every base and its reading back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "numbers/number.h"
#include "numbers/word.h"
#include "numbers/wordformat.h"
#include "tests/support.h"

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// ---- The reference: values as 128-bit integers, bits one at a time.

u128 modulus(int size)
{
    // Sizes run up to 64, and 1 << 64 fits only because the shift is done in 128 bits.
    return u128(1) << size;
}

// Reduces v modulo 2^size into 0 .. 2^size - 1, which is how a word of that size stores it: -1 at
// size 8 becomes 255.
uint64_t fromValue(i128 v, int size)
{
    i128 m = static_cast<i128>(modulus(size));
    v %= m;
    // C's % takes the sign of the dividend, so a negative v leaves a remainder in -(m - 1) .. 0
    // that has to be lifted by m: -129 % 256 is -129, stored as 127.
    if (v < 0)
        v += m;
    return static_cast<uint64_t>(v);
}

// Reads a bit pattern as two's complement when isSigned: patterns from half the modulus up stand
// for themselves minus 2^size, so 0xff at size 8 is 255 - 256 = -1. At size 1 the only bit is the
// sign, and 1 reads as -1. The bits must already lie within size.
i128 valueOf(uint64_t bits, int size, bool isSigned)
{
    i128 v = bits;
    if (isSigned && bits >= static_cast<uint64_t>(modulus(size) / 2))
        v -= static_cast<i128>(modulus(size));
    return v;
}

// Gives 0 or 1; i has to stay in 0 .. 63, since a wider shift of a 64-bit value is undefined.
int bitAt(uint64_t bits, int i)
{
    return static_cast<int>((bits >> i) & 1);
}

// The order must match opNames below, which is indexed by these values. OP_COUNT stays last: it
// bounds the loop over the operations and the random draw.
enum Op { ADD, SUB, MUL, DIV, MOD, NEG, ABS, AND, OR, XOR, NOT, SHL, SHR, ASR, ROL, ROR, OP_COUNT };
const char *const opNames[] = {"add", "sub", "mul", "div", "mod", "neg", "abs", "and", "or",
                               "xor", "not", "shl", "shr", "asr", "rol", "ror"};

// Works out the expected bits apart from the word functions: arithmetic on 128-bit values reduced
// by fromValue, shifts and rotates by placing one bit at a time. Operands must be masked to size,
// n must lie in 0 .. size, and b must not be 0 for DIV.
uint64_t reference(Op op, uint64_t a, uint64_t b, int n, int size, bool isSigned)
{
    i128 x = valueOf(a, size, isSigned);
    i128 y = valueOf(b, size, isSigned);
    uint64_t r = 0;
    switch (op) {
    // Two operands of at most 64 bits cannot overflow a signed 128-bit sum or difference, so the
    // wrapping happens only in fromValue.
    case ADD: return fromValue(x + y, size);
    case SUB: return fromValue(x - y, size);
    case MUL: // modulo 2^128, which 2^size divides: no signed overflow
        return static_cast<uint64_t>((static_cast<u128>(x) * static_cast<u128>(y)) % modulus(size));
    // The widest signed case also stays in range: -128 / -1 at size 8 is 128 here, and fromValue
    // turns it into 0x80.
    case DIV: return fromValue(x / y, size); // C truncates toward zero
    case MOD: {
        if (y == 0)
            return a;
        i128 m = x % y;
        // Moves C's remainder, which follows the dividend, to the divisor's sign. For -7 mod 2, m
        // is -1 and becomes 1; for 7 mod -2, m is 1 and becomes -1, stored as 0xff at size 8. A
        // zero remainder is left alone, or it would turn into y itself.
        if (m != 0 && (m < 0) != (y < 0))
            m += y;
        return fromValue(m, size);
    }
    case NEG: return fromValue(-x, size);
    case ABS: return fromValue(x < 0 ? -x : x, size);
    case AND: return a & b;
    case OR: return a | b;
    case XOR: return a ^ b;
    case NOT:
        for (int i = 0; i < size; i++)
            r |= uint64_t(!bitAt(a, i)) << i;
        return r;
    case SHL:
        // Starts at n, so the low n bits keep the 0 that r began with; with n equal to size the
        // loop never runs and the result is 0.
        for (int i = n; i < size; i++)
            r |= uint64_t(bitAt(a, i - n)) << i;
        return r;
    case SHR:
        for (int i = 0; i + n < size; i++)
            r |= uint64_t(bitAt(a, i + n)) << i;
        return r;
    case ASR:
        // Positions whose source would lie past the top take the top bit instead, whatever
        // isSigned says. 0x80 shifted by 3 at size 8 gives 0xf0.
        for (int i = 0; i < size; i++)
            r |= uint64_t(bitAt(a, i + n < size ? i + n : size - 1)) << i;
        return r;
    case ROL:
        // i - n can be negative and C's % keeps that sign, so size is added and the remainder
        // taken again: for i = 0, n = 1, size 8 the source is -1, then 7, the top bit. A rotate by
        // the whole size gives back a.
        for (int i = 0; i < size; i++)
            r |= uint64_t(bitAt(a, ((i - n) % size + size) % size)) << i;
        return r;
    case ROR:
        for (int i = 0; i < size; i++)
            r |= uint64_t(bitAt(a, (i + n) % size)) << i;
        return r;
    default:
        return 0;
    }
}

// Runs the functions under test with the same arguments as reference, so the two can be compared
// operation by operation. Only DIV, MOD and ABS pass isSigned on; the other results are the same
// bits in either mode.
uint64_t computed(Op op, uint64_t a, uint64_t b, int n, int size, bool isSigned)
{
    switch (op) {
    case ADD: return addWordBits(a, b, size);
    case SUB: return subWordBits(a, b, size);
    case MUL: return mulWordBits(a, b, size);
    case DIV: return divWordBits(a, b, size, isSigned);
    case MOD: return modWordBits(a, b, size, isSigned);
    case NEG: return negWordBits(a, size);
    case ABS: return absWordBits(a, size, isSigned);
    case AND: return a & b;
    case OR: return a | b;
    case XOR: return a ^ b;
    case NOT: return notWordBits(a, size);
    case SHL: return shiftLeftWordBits(a, n, size);
    case SHR: return shiftRightWordBits(a, n, size);
    case ASR: return shiftArithmeticWordBits(a, n, size);
    case ROL: return rotateLeftWordBits(a, n, size);
    case ROR: return rotateRightWordBits(a, n, size);
    default: return 0;
    }
}

// "0x", at most 16 digits and the terminator take 19 characters, within the buffer.
std::string hexOf(uint64_t bits)
{
    char text[24];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(bits));
    return text;
}

// A failed ASSERT_EQ returns from this helper only, so the loops that call it go on with the next
// operands. It also requires the helper to return void.
void expectSame(Op op, uint64_t a, uint64_t b, int n, int size, bool isSigned)
{
    if (op == DIV && b == 0)
        return; // refused before the arithmetic: see the command tests
    uint64_t want = reference(op, a, b, n, size, isSigned);
    uint64_t got = computed(op, a, b, n, size, isSigned);
    ASSERT_EQ(got, want) << opNames[op] << " " << hexOf(a) << " " << hexOf(b) << " n=" << n
                         << " size=" << size << (isSigned ? " signed" : " unsigned");
}

// 0, 1, the top bit, all ones and their neighbours, within size.
std::vector<uint64_t> edgesOf(int size)
{
    uint64_t mask = wordMask(size);
    uint64_t top = uint64_t(1) << (size - 1);
    std::vector<uint64_t> edges = {0, 1, 2, top, top - 1, top + 1, mask, mask - 1, 0x5555555555555555};
    // Small sizes need the masking: at size 1, top + 1 is 2 and becomes 0. The list may then hold
    // duplicates, which only repeat a check.
    for (uint64_t &e : edges)
        e &= mask;
    return edges;
}

// The operands are all 81 pairs of edges. Size 1 has nothing but a sign bit, 53 is the precision
// of a double, and 64 fills the whole uint64_t. The counts include size itself, where a plain C
// shift of a 64-bit value by 64 would be undefined.
TEST(Word, EveryOperationAtTheEdgesOfEverySize)
{
    for (int size : {1, 2, 8, 53, 63, 64})
        for (bool isSigned : {true, false})
            for (int op = 0; op < OP_COUNT; op++)
                for (uint64_t a : edgesOf(size))
                    for (uint64_t b : edgesOf(size))
                        for (int n : {0, 1, size - 1, size})
                            expectSame(static_cast<Op>(op), a, b, n < 0 ? 0 : n, size, isSigned);
}

// Hand-made rows where a reference could share a mistake with the code.
TEST(Word, KnownResults)
{
    // Fields an operation doesn't use are 0 in its row: b for shifts, n for arithmetic. The wanted
    // bits are written out, and reference is not consulted.
    struct Row {
        const char *name;
        Op op;
        uint64_t a, b;
        int n, size;
        bool isSigned;
        uint64_t want;
    } rows[] = {
        {"the most negative byte over -1 wraps to itself", DIV, 0x80, 0xff, 0, 8, true, 0x80},
        {"-7 / 2 truncates toward zero", DIV, 0xf9, 2, 0, 8, true, 0xfd},
        {"unsigned 0xf9 / 2", DIV, 0xf9, 2, 0, 8, false, 0x7c},
        {"-7 mod 2 has the divisor's sign", MOD, 0xf9, 2, 0, 8, true, 1},
        {"7 mod -2 has the divisor's sign", MOD, 7, 0xfe, 0, 8, true, 0xff},
        {"mod 0 gives the dividend", MOD, 9, 0, 0, 8, true, 9},
        {"abs of the most negative word", ABS, uint64_t(1) << 63, 0, 0, 64, true, uint64_t(1) << 63},
        {"all ones plus one is 0", ADD, ~uint64_t(0), 1, 0, 64, false, 0},
        {"a byte overflows", MUL, 16, 16, 0, 8, false, 0},
        {"shift left by the size", SHL, 0xff, 0, 8, 8, false, 0},
        {"arithmetic shift keeps the top bit", ASR, 0x80, 0, 3, 8, false, 0xf0},
        {"arithmetic shift by the size", ASR, 0x80, 0, 8, 8, false, 0xff},
        {"logical shift right", SHR, 0x80, 0, 7, 8, true, 1},
        {"rotate left carries the top bit round", ROL, 0x81, 0, 1, 8, false, 0x03},
        {"rotate right by the size", ROR, 0x81, 0, 8, 8, false, 0x81},
        {"one bit: 1 + 1", ADD, 1, 1, 0, 1, true, 0},
        {"not of 0 at 53 bits", NOT, 0, 0, 0, 53, false, (uint64_t(1) << 53) - 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(computed(row.op, row.a, row.b, row.n, row.size, row.isSigned), row.want);
    }
}

// 10^5 operations of every kind on random sizes, modes, counts and operands,
// half of them near the edges, against the reference.
TEST(Word, RandomDifferentialAgainstWideIntegers)
{
    // A fixed seed repeats the same sequence in every run, so a failure comes back. Adding or
    // reordering draws changes all the cases after it.
    std::mt19937_64 random(20270105);
    for (int i = 0; i < 100000; i++) {
        int size = static_cast<int>(random() % 64) + 1;
        bool isSigned = random() & 1;
        Op op = static_cast<Op>(random() % OP_COUNT);
        auto operand = [&]() {
            std::vector<uint64_t> edges = edgesOf(size);
            // The raw random value may have bits above size; the mask on the next line brings it
            // back to the range that the reference expects.
            uint64_t v = random() & 1 ? edges[random() % edges.size()] : random();
            return v & wordMask(size);
        };
        uint64_t a = operand();
        uint64_t b = operand();
        // Adding 1 to size lets n reach size itself, the full shift or rotate.
        int n = static_cast<int>(random() % static_cast<uint64_t>(size + 1));
        expectSame(op, a, b, n, size, isSigned);
    }
}

TEST(Word, DoublesBothWays)
{
    struct Row {
        double x;
        int size;
        uint64_t bits;
    } rows[] = {
        {2.9, 8, 2},
        {-2.9, 8, 0xfe}, // toward zero, then modulo 2^8
        {256.0, 8, 0},
        {-0.5, 64, 0},
        {18446744073709551616.0, 64, 0},        // 2^64
        {-9223372036854775808.0, 64, uint64_t(1) << 63},
        {1e300, 64, 0},                          // every bit a word holds is 0
        {9007199254740993.0, 64, 9007199254740992}, // already rounded as a double
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.x);
        // Starts from a value that no row wants, so a call that reported success without storing
        // anything would fail, also in the rows that expect 0.
        uint64_t bits = 1234;
        ASSERT_EQ(wordBitsOfDouble(row.x, row.size, &bits), 1);
        EXPECT_EQ(bits, row.bits);
    }
    // NaN and the infinities have no integer part to reduce, so the conversion must return 0 for
    // them at any size.
    uint64_t bits = 0;
    EXPECT_EQ(wordBitsOfDouble(NAN, 64, &bits), 0);
    EXPECT_EQ(wordBitsOfDouble(INFINITY, 64, &bits), 0);
    EXPECT_EQ(wordBitsOfDouble(-INFINITY, 8, &bits), 0);

    EXPECT_EQ(doubleOfWordBits(0xff, 8, 1), -1.0);
    EXPECT_EQ(doubleOfWordBits(0xff, 8, 0), 255.0);
    EXPECT_EQ(doubleOfWordBits((uint64_t(1) << 53) + 1, 64, 0), 9007199254740992.0);
    EXPECT_EQ(doubleOfWordBits(~uint64_t(0), 64, 0), 18446744073709551616.0);
    EXPECT_EQ(doubleOfWordBits(~uint64_t(0), 64, 1), -1.0);
}

// ---- Text

std::string wordText(uint64_t bits, bool longForm = true)
{
    // The word lives on the stack; only the printed text is allocated, and takeText frees it after
    // copying.
    Word w = {bits};
    return takeText(longForm ? printWord(&w) : printShortWord(&w));
}

// The printer gets only the word, so base, size and sign must be set as modes before wordText is
// called. The same bits 0xff thus print as -1 or 255 at size 8.
TEST(WordText, EveryBaseSizeAndSignMode)
{
    struct Row {
        int base, size;
        bool isUnsigned;
        uint64_t bits;
        const char *text;
    } rows[] = {
        {HEXADECIMAL, 64, false, ~uint64_t(0), "#ffffffffffffffffh"},
        {HEXADECIMAL, 64, false, 0, "#0h"},
        {OCTAL, 8, false, 0xff, "#377o"},
        {BINARY, 8, false, 0xa5, "#1010_0101b"},
        {BINARY, 8, false, 5, "#101b"},
        {BINARY, 5, false, 0x1f, "#1_1111b"},
        {DECIMAL, 8, false, 0xff, "#-1d"},
        {DECIMAL, 8, true, 0xff, "#255d"},
        {DECIMAL, 64, false, uint64_t(1) << 63, "#-9223372036854775808d"},
        {DECIMAL, 64, true, ~uint64_t(0), "#18446744073709551615d"},
        {DECIMAL, 1, false, 1, "#-1d"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        setBaseMode(row.base);
        setWordSize(row.size);
        setWordUnsigned(row.isUnsigned);
        EXPECT_EQ(wordText(row.bits), row.text);
        // And back, in every base.
        for (int base : {2, 8, 10, 16}) {
            // The closing letter decides the base, so each text must read back to the same bits
            // whichever current base is passed in, and every character must be used.
            uint64_t bits = 0;
            EXPECT_EQ(readWordText(row.text, base, row.size, &bits), static_cast<int>(strlen(row.text)));
            EXPECT_EQ(bits, row.bits) << "read in base " << base;
        }
    }
}

// A 64-bit word in binary is 81 characters: on an LCD too narrow for it, it
// takes two rows (three on 40 columns), each broken at a group and within
// the row; the short form and a wide LCD keep one.
TEST(WordText, LongBinaryBreaksAtGroups)
{
    setBaseMode(BINARY);
    // 2^63 in binary is a 1 followed by 63 zeros: "1000" and then 15 groups of "0000".
    std::string one = "#1000";
    for (int g = 0; g < 15; g++)
        one += "_0000";
    one += "b";
    for (int cols : {50, 40}) {
        SCOPED_TRACE(cols);
        resizeLCDGrid(4, cols);
        std::string broken = wordText(uint64_t(1) << 63);
        std::string joined = broken;
        size_t lines = 1;
        size_t start = 0;
        for (size_t i = 0; i <= joined.size(); i++)
            if (i == joined.size() || joined[i] == '\n') {
                // A row may take at most cols - 4 characters: 46 on 50 columns, 36 on 40. The 81
                // characters therefore need two rows in the first case and three in the second.
                // The loop runs one step past the last character so that the final row, which no
                // newline ends, is measured too.
                EXPECT_LE(i - start, static_cast<size_t>(cols - 4)) << broken;
                if (i < joined.size()) {
                    // A newline stands in the place of a group's underscore, so putting the
                    // underscore back must restore the one-line text exactly. A break inside a
                    // group would show up as an extra underscore.
                    joined[i] = '_';
                    lines++;
                }
                start = i + 1;
            }
        EXPECT_EQ(joined, one);
        EXPECT_EQ(lines, cols == 50 ? 2u : 3u) << broken;
    }
    EXPECT_EQ(wordText(uint64_t(1) << 63, false), one);
    resizeLCDGrid(4, 90);
    EXPECT_EQ(wordText(uint64_t(1) << 63), one);
}

// used is the number of characters read, 0 when the text is no word. Reading stops after the
// closing letter, so "#ffhsin" uses 4.
TEST(WordText, ReadingTheNotation)
{
    struct Row {
        const char *text;
        int base, size;
        int used;
        uint64_t bits;
    } rows[] = {
        {"#ffh", 10, 64, 4, 0xff},
        {"#FFH", 10, 64, 4, 0xff},
        {"#1011b", 16, 64, 6, 11}, // the letter wins over hexadecimal digits
        {"#12d", 16, 64, 4, 12},
        {"#ffb", 16, 64, 4, 0xffb}, // ff is no binary: hexadecimal digits
        {"#ff", 16, 64, 3, 0xff},   // no letter: the current base
        {"#12", 10, 64, 3, 12},
        {"#-1d", 10, 8, 4, 0xff},
        {"#1_0000b", 10, 64, 8, 16},
        {"#ffhsin", 10, 64, 4, 0xff}, // a name may follow
        {"#1ffh", 10, 8, 5, 0xff},    // digits beyond the size keep the low bits
        {"#ff", 10, 64, 0, 0},        // no decimal digits
        {"#", 10, 64, 0, 0},
        {"#h", 10, 64, 0, 0},
        {"#_1b", 10, 64, 0, 0},
        {"#9o", 10, 64, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        uint64_t bits = 0;
        EXPECT_EQ(readWordText(row.text, row.base, row.size, &bits), row.used);
        // The bits are compared only when something was read; a refused text promises nothing
        // about them.
        if (row.used) {
            EXPECT_EQ(bits, row.bits);
        }
    }
}

} // namespace
