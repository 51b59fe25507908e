// The entry line (editing, cursor and the length limit) and the reading of
// numbers in the four bases.
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/entry.h"
#include "engine/modes.h"
#include "tests/support.h"

namespace {

// Plays a script into the entry line: lower-case letters, digits and ". + -"
// are typed; L, R, H and E move the cursor left, right, home and to the end;
// B is backspace and C empties the line.
void playEntry(const char *script)
{
    for (const char *p = script; *p; p++) {
        switch (*p) {
        case 'L': moveCursorLeft(); break;
        case 'R': moveCursorRight(); break;
        case 'H': moveCursorHome(); break;
        case 'E': moveCursorEnd(); break;
        case 'B': deleteEntryChar(); break;
        case 'C': clearEntry(); break;
        default: insertEntryChar(*p); break;
        }
    }
}

void typeText(const std::string &text)
{
    for (char c : text)
        insertEntryChar(c);
}

// readNumber on a heap copy of exactly the text's size, so that the sanitizer
// build catches any read past the terminating NUL.
struct Reading {
    bool read;
    double value;      // of a word, its bits
    signed char type;  // REAL_FINITE for a word
    int consumed;
    int32_t kind;
};

Reading readText(const std::string &text)
{
    char *copy = static_cast<char *>(malloc(text.size() + 1));
    memcpy(copy, text.c_str(), text.size() + 1);
    int consumed = -1;
    Number *n = readNumber(copy, &consumed);
    free(copy);
    Reading reading = {n != nullptr, 0.0, 0, consumed, n ? n->kind : 0};
    if (n && n->kind == WORD) {
        reading.value = static_cast<double>(getNumberWord(n)->bits);
        reading.type = REAL_FINITE;
        freeNumber(n);
    } else if (n) {
        EXPECT_EQ(n->kind, REAL);
        reading.value = getNumberReal(n)->value;
        reading.type = getNumberReal(n)->type;
        freeNumber(n);
    }
    return reading;
}

} // namespace

TEST(Entry, EditingSessions)
{
    struct Row {
        const char *name;
        const char *script;
        const char *text;
        int cursor;
    };
    const Row rows[] = {
        {"typed at the end", "12.5", "12.5", 4},
        {"inserted before the cursor", "13L2", "123", 2},
        {"inserted at home", "23H1", "123", 1},
        {"backspace removes the character before the cursor", "123LB", "13", 1},
        {"backspace at position 0 does nothing", "12HB", "12", 0},
        {"left stops at 0", "1HLL", "1", 0},
        {"right stops at the end", "12LRRR", "12", 2},
        {"end after home", "12HE", "12", 2},
        {"backspace everything", "12BBB", "", 0},
        {"clear empties the line", "12LC", "", 0},
        {"typing after clear", "99C7", "7", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        clearEntry();
        playEntry(row.script);
        EXPECT_STREQ(getEntryText(), row.text);
        EXPECT_EQ(getEntryCursor(), row.cursor);
        EXPECT_EQ(hasEntry(), row.text[0] != '\0');
    }
}

TEST(Entry, PrevCharIsTheOneBeforeTheCursor)
{
    EXPECT_EQ(getEntryPrevChar(), '\0');
    playEntry("1e");
    EXPECT_EQ(getEntryPrevChar(), 'e');
    moveCursorLeft();
    EXPECT_EQ(getEntryPrevChar(), '1');
    moveCursorHome();
    EXPECT_EQ(getEntryPrevChar(), '\0');
}

TEST(Entry, SetCursorIsClamped)
{
    struct Row {
        int requested;
        int expected;
    };
    const Row rows[] = {{-5, 0}, {0, 0}, {2, 2}, {4, 4}, {5, 4}, {1000, 4}};
    typeText("1234");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.requested);
        setEntryCursor(row.requested);
        EXPECT_EQ(getEntryCursor(), row.expected);
    }
}

// Any byte is kept, a NUL included; the text reads up to the first NUL.
TEST(Entry, AnyByteIsAccepted)
{
    insertEntryChar('1');
    insertEntryChar('\0');
    insertEntryChar('\xff');
    EXPECT_EQ(getEntryCursor(), 3);
    EXPECT_STREQ(getEntryText(), "1");
    deleteEntryChar();
    deleteEntryChar();
    EXPECT_STREQ(getEntryText(), "1");
    EXPECT_EQ(getEntryCursor(), 1);
}

TEST(Entry, FullLineKeepsItsLength)
{
    std::string text(ENTRY_MAX, '1');
    text[ENTRY_MAX - 2] = 'a';
    text[ENTRY_MAX - 1] = 'b';
    typeText(text);
    EXPECT_EQ(getEntryText(), text);
    EXPECT_EQ(getEntryCursor(), ENTRY_MAX - 1);  // before the last character
    EXPECT_EQ(getEntryPrevChar(), 'a');

    // The next character typed there replaces the last one.
    insertEntryChar('c');
    text[ENTRY_MAX - 1] = 'c';
    EXPECT_EQ(getEntryText(), text);
    EXPECT_EQ(getEntryCursor(), ENTRY_MAX - 1);
    EXPECT_EQ(getEntryPrevChar(), 'a');

    // With the cursor at the very end the character is lost.
    moveCursorEnd();
    EXPECT_EQ(getEntryCursor(), ENTRY_MAX);
    insertEntryChar('d');
    EXPECT_EQ(getEntryText(), text);
    EXPECT_EQ(getEntryCursor(), ENTRY_MAX - 1);

    // At the front, the last character is pushed out.
    moveCursorHome();
    insertEntryChar('x');
    EXPECT_EQ(getEntryText(), "x" + text.substr(0, ENTRY_MAX - 1));
    EXPECT_EQ(getEntryCursor(), 1);
}

TEST(Entry, ReadNumberInEachBase)
{
    const double none = 0.0;
    struct Row {
        const char *name;
        int base;
        const char *text;
        bool read;
        double value;
        int consumed;
    };
    const Row rows[] = {
        {"decimal with sign and exponent", DECIMAL, "-2.5e3", true, -2500, 6},
        {"decimal plus sign", DECIMAL, "+7", true, 7, 2},
        {"decimal leading point", DECIMAL, ".5", true, 0.5, 2},
        {"decimal trailing point", DECIMAL, "3.", true, 3, 2},
        {"decimal stops at a name", DECIMAL, "12sin", true, 12, 2},
        {"decimal stops at a second point", DECIMAL, "1.5.3", true, 1.5, 3},
        {"decimal exponent then a name", DECIMAL, "1e5x", true, 1e5, 3},
        {"decimal capital exponent", DECIMAL, "2E-2", true, 0.02, 4},
        {"decimal minus alone", DECIMAL, "-", false, none, 0},
        {"decimal plus alone", DECIMAL, "+", false, none, 0},
        {"decimal point alone", DECIMAL, ".", false, none, 0},
        {"decimal empty", DECIMAL, "", false, none, 0},
        {"decimal name", DECIMAL, "exp", false, none, 0},
        // An exponent mark without digits leaves no number that could be read
        // with the rest unconsumed as a name ("1e" would run exp on 1), and
        // glibc's count would swallow the mark: such a text gives nothing.
        {"decimal exponent mark without digits", DECIMAL, "1e", false, none, 0},
        {"decimal exponent mark and sign", DECIMAL, "1e-", false, none, 0},
        {"decimal mark before a name", DECIMAL, "100ergs", false, none, 0},
        {"hexadecimal with 0x", HEXADECIMAL, "0xff", true, 255, 4},
        {"hexadecimal lower case", HEXADECIMAL, "ff", true, 255, 2},
        {"hexadecimal upper case", HEXADECIMAL, "FF", true, 255, 2},
        {"hexadecimal e is a digit", HEXADECIMAL, "1e+", true, 30, 2},
        {"hexadecimal name starting with digits", HEXADECIMAL, "cos", true, 12, 1},
        {"hexadecimal capital X is no prefix", HEXADECIMAL, "0X1f", true, 0, 1},
        {"hexadecimal zero", HEXADECIMAL, "0", true, 0, 1},
        {"hexadecimal 0x alone", HEXADECIMAL, "0x", false, none, 0},
        {"hexadecimal 0x without digit", HEXADECIMAL, "0xg", false, none, 0},
        {"hexadecimal sign", HEXADECIMAL, "-1", false, none, 0},
        {"hexadecimal plus", HEXADECIMAL, "+1", false, none, 0},
        {"hexadecimal point", HEXADECIMAL, ".5", false, none, 0},
        {"octal stops at 8", OCTAL, "78", true, 7, 1},
        {"octal three digits", OCTAL, "777", true, 511, 3},
        {"octal 8 alone", OCTAL, "8", false, none, 0},
        {"octal sign", OCTAL, "-7", false, none, 0},
        {"binary stops at 2", BINARY, "1012", true, 5, 3},
        {"binary leading zeros", BINARY, "0011", true, 3, 4},
        {"binary 2 alone", BINARY, "2", false, none, 0},
        {"binary point", BINARY, ".1", false, none, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setBaseMode(row.base);
        Reading reading = readText(row.text);
        ASSERT_EQ(reading.read, row.read);
        if (!row.read)
            continue;
        EXPECT_EQ(reading.type, REAL_FINITE);
        EXPECT_EQ(reading.kind, row.base == DECIMAL ? REAL : WORD);
        EXPECT_DOUBLE_EQ(reading.value, row.value);
        EXPECT_EQ(reading.consumed, row.consumed);
    }
}

// The platform's conversion also knows the words for Infinity and NaN, and a
// value beyond the double range becomes Infinity.
TEST(Entry, ReadDecimalBeyondFiniteValues)
{
    struct Row {
        const char *text;
        signed char type;
        int consumed;
    };
    const Row rows[] = {
        {"inf", REAL_INFINITY, 3},
        {"-inf", REAL_INFINITY, 4},
        {"nan", REAL_NAN, 3},
        {"1e999", REAL_INFINITY, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        Reading reading = readText(row.text);
        ASSERT_TRUE(reading.read);
        EXPECT_EQ(reading.type, row.type);
        EXPECT_EQ(reading.consumed, row.consumed);
    }
}

// The decimal syntax is that of the platform's "%lg" conversion, with a count
// beyond strtod's refused. readNumber reads the plain forms in one pass of its
// own, so it must give the same bits and the same count as that pair on every
// text: the boundaries of the exact path (2^53, 10^22, 19 digits) and many
// generated texts with signs, points, exponents and what may follow a number.
TEST(Entry, DecimalReadingAgreesWithTheLibraryConversion)
{
    auto reference = [](const std::string &text, double *value) {
        int used = 0;
        if (sscanf(text.c_str(), "%lg%n", value, &used) != 1)
            return 0;
        char *end;
        strtod(text.c_str(), &end);
        return end - text.c_str() < used ? 0 : used;
    };
    std::vector<std::string> texts = {
        "9007199254740992", "9007199254740993", "9007199254740993e-5", "18014398509481985",
        "1e22", "1e23", "1e-22", "1e-23", "123456789e14", "1234567890123456789",
        "12345678901234567890", "0.1234567890123456789", "1.00000000000000000000001",
        "0000000000000000000000000123", "0.000000000000000000000000123", "-0", "-0.0e5", "0.1",
        "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "1.7976931348623159e308",
        "1e-400", "1e99999999999", "1.e5", "1.5e+5x", "0x1p3", "00x1", "12x", "1e5.3", "-.5",
        "+.e5", "1e+", "1E", ".e", "inf", "-nan", " 5", "3.", "5,5",
    };
    std::mt19937 random(13);
    const char *followers[] = {"", "sin", "x", "e", "E+", ".", "+", " ", "e-x", "0x"};
    for (int k = 0; k < 20000; k++) {
        std::string t;
        if (random() % 3 == 0)
            t += random() % 2 ? "-" : "+";
        int digits = static_cast<int>(random() % 26);
        int point = random() % 3 == 0 ? -1 : static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; d++) {
            if (d == point)
                t += '.';
            t += static_cast<char>('0' + (random() % 4 == 0 ? 0 : random() % 10));
        }
        if (point == digits)
            t += '.';
        if (random() % 2) {
            t += random() % 2 ? "e" : "E";
            if (random() % 2)
                t += random() % 2 ? "-" : "+";
            t += std::to_string(random() % (random() % 4 == 0 ? 400 : 30));
        }
        t += followers[random() % std::size(followers)];
        texts.push_back(t);
    }
    setBaseMode(DECIMAL);
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        double expected = 0.0;
        int expectedUsed = reference(text, &expected);
        Reading reading = readText(text);
        ASSERT_EQ(reading.read, expectedUsed > 0);
        if (!reading.read)
            continue;
        ASSERT_EQ(reading.consumed, expectedUsed);
        Real *want = makeReal(expected);
        ASSERT_EQ(reading.type, want->type);
        ASSERT_EQ(std::signbit(reading.value), std::signbit(want->value));
        ASSERT_EQ(reading.value, want->value);
        freeReal(want);
    }
}

// The longest line, all digits, in every base: no hang, no overflow, and every
// digit is used.
TEST(Entry, ReadLongestDigitStrings)
{
    struct Row {
        const char *name;
        int base;
        std::string text;
        signed char type;
        double value;
    };
    // Digits beyond a word keep their low bits: all ones in every base.
    const double allOnes = 18446744073709551615.0;
    const Row rows[] = {
        {"decimal", DECIMAL, std::string(ENTRY_MAX, '9'), REAL_INFINITY, 0},
        {"hexadecimal", HEXADECIMAL, "0x" + std::string(ENTRY_MAX - 2, 'f'), REAL_FINITE, allOnes},
        {"octal", OCTAL, std::string(ENTRY_MAX, '7'), REAL_FINITE, allOnes},
        {"binary", BINARY, std::string(ENTRY_MAX, '1'), REAL_FINITE, allOnes},
        {"binary leading zeros", BINARY, std::string(ENTRY_MAX - 1, '0') + "1", REAL_FINITE, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setBaseMode(row.base);
        Reading reading = readText(row.text);
        ASSERT_TRUE(reading.read);
        EXPECT_EQ(reading.type, row.type);
        EXPECT_EQ(reading.consumed, ENTRY_MAX);
        if (row.type == REAL_FINITE) {
            EXPECT_DOUBLE_EQ(reading.value, row.value);
        }
    }
}

// Reading stops at the terminating NUL even where digits follow it in memory.
TEST(Entry, ReadStopsAtTheTerminatingNul)
{
    const char hexText[] = "0x\0ff";
    const char binaryText[] = "10\0" "11";
    int consumed = -1;
    setBaseMode(HEXADECIMAL);
    EXPECT_EQ(readNumber(hexText, &consumed), nullptr);
    setBaseMode(BINARY);
    Number *n = readNumber(binaryText, &consumed);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(getNumberWord(n)->bits, 2u);
    EXPECT_EQ(consumed, 2);
    freeNumber(n);
}

TEST(Entry, ReadsTheEntryLineItself)
{
    typeText("42sin");
    int consumed = 0;
    Number *n = readNumber(getEntryText(), &consumed);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(getNumberReal(n)->value, 42.0);
    EXPECT_EQ(consumed, 2);
    freeNumber(n);
}

TEST(Entry, BaseDigits)
{
    struct Row {
        char c;
        int binary, octal, decimal, hexadecimal;
    };
    const Row rows[] = {
        {'0', 1, 1, 1, 1}, {'1', 1, 1, 1, 1}, {'2', 0, 1, 1, 1}, {'7', 0, 1, 1, 1},
        {'8', 0, 0, 1, 1}, {'9', 0, 0, 1, 1}, {'a', 0, 0, 0, 1}, {'e', 0, 0, 0, 1},
        {'f', 0, 0, 0, 1}, {'A', 0, 0, 0, 1}, {'F', 0, 0, 0, 1}, {'g', 0, 0, 0, 0},
        {'G', 0, 0, 0, 0}, {'x', 0, 0, 0, 0}, {'-', 0, 0, 0, 0}, {'.', 0, 0, 0, 0},
        {'/', 0, 0, 0, 0}, {':', 0, 0, 0, 0}, {'@', 0, 0, 0, 0}, {'`', 0, 0, 0, 0},
        {'\0', 0, 0, 0, 0}, {'\xb0', 0, 0, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "char " << static_cast<int>(row.c));
        setBaseMode(BINARY);
        EXPECT_EQ(isBaseDigit(row.c), row.binary);
        setBaseMode(OCTAL);
        EXPECT_EQ(isBaseDigit(row.c), row.octal);
        setBaseMode(DECIMAL);
        EXPECT_EQ(isBaseDigit(row.c), row.decimal);
        setBaseMode(HEXADECIMAL);
        EXPECT_EQ(isBaseDigit(row.c), row.hexadecimal);
    }
}

// No base value outside the four is ever set; if one were, nothing reads.
TEST(Entry, UnknownBaseReadsNothing)
{
    setBaseMode(3);
    int consumed = -1;
    EXPECT_EQ(readNumber("1", &consumed), nullptr);
    EXPECT_EQ(consumed, -1);
    EXPECT_EQ(isBaseDigit('1'), 0);
}
