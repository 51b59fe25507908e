// The three computing modes and the mode text.
#include <string>

#include <gtest/gtest.h>

#include "engine/modes.h"
#include "engine/keyboard.h"
#include "tests/support.h"

namespace {

// Drives the mode setters with valid and invalid values, then reads the same state back through
// the getters and through the one line of text that printModes builds. That text is a radix piece,
// a polar piece and a base piece in that order, with a word mode or a number format after them
// when one applies. The modes are shared state that outlives a call, and several tests name only
// the modes they change, so they count on starting from Radians, Rectangular and Decimal.
TEST(Modes, InitialValuesAndText)
{
    EXPECT_EQ(getRadixMode(), RADIANS);
    EXPECT_EQ(getPolarMode(), RECTANGULAR);
    EXPECT_EQ(getBaseMode(), DECIMAL);
    std::string text = printModes();
    EXPECT_EQ(text, " Radians   Rectangular   Decimal");
    // 11 for the radix piece with its blanks, 14 for the polar piece and 7 for Decimal.
    EXPECT_EQ(text.size(), 32u);
}

TEST(Modes, TextOfEveryCombination)
{
    // The radix and polar words carry their own trailing blanks and the base word has none, so
    // plain joining gives the exact text.
    const struct {
        int mode;
        const char *word;
    } radix[] = {{DEGREES, " Degrees   "}, {RADIANS, " Radians   "}},
      polar[] = {{RECTANGULAR, "Rectangular   "}, {POLAR, "Polar   "}},
      base[] = {{BINARY, "Binary"}, {OCTAL, "Octal"}, {DECIMAL, "Decimal"},
                {HEXADECIMAL, "Hexidecimal"}};
    size_t longest = 0;
    for (const auto &r : radix)
        for (const auto &p : polar)
            for (const auto &b : base) {
                setRadixMode(r.mode);
                setPolarMode(p.mode);
                setBaseMode(b.mode);
                std::string expected = std::string(r.word) + p.word + b.word +
                                       (b.mode == DECIMAL ? "" : "   64 bits signed");
                SCOPED_TRACE(expected);
                EXPECT_EQ(getRadixMode(), r.mode);
                EXPECT_EQ(getPolarMode(), p.mode);
                EXPECT_EQ(getBaseMode(), b.mode);
                // printModes reports a bad mode on stderr, so a valid combination must leave it
                // empty.
                testing::internal::CaptureStderr();
                std::string text = printModes();
                EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
                EXPECT_EQ(text, expected);
                longest = std::max(longest, text.size());
            }
    // The longest text is 11 + 14 + 11 for the base word + 17 for the word mode with its three
    // blanks.
    EXPECT_EQ(longest, 53u);

    setRadixMode(DEGREES);
    setPolarMode(POLAR);
    setBaseMode(HEXADECIMAL);
    // Polar takes 8 characters where Rectangular takes 14, hence 53 - 6.
    EXPECT_EQ(std::string(printModes()).size(), 47u);
}

TEST(Modes, TextIsOverwrittenInPlace)
{
    const char *first = printModes();
    setBaseMode(BINARY);
    const char *second = printModes();
    // This compares addresses, not characters: both calls return the same buffer, so a caller that
    // needs the earlier text must copy it before the next call.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, " Radians   Rectangular   Binary   64 bits signed");
}

TEST(Modes, TheFormatShowsWhenItIsNotStandard)
{
    const struct {
        int format, digits;
        const char *text;
    } rows[] = {
        {FIXED, 2, " Radians   Rectangular   Decimal   Fix 2"},
        {SCIENTIFIC, 15, " Radians   Rectangular   Decimal   Sci 15"},
        {ENGINEERING, 0, " Radians   Rectangular   Decimal   Eng 0"},
        {STANDARD, 7, " Radians   Rectangular   Decimal"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        setFormatMode(row.format, row.digits);
        EXPECT_EQ(getFormatMode(), row.format);
        // STANDARD takes no digits: the 7 passed in the last row reads back as 0.
        EXPECT_EQ(getFormatDigits(), row.format == STANDARD ? 0 : row.digits);
        EXPECT_STREQ(printModes(), row.text);
    }
}

TEST(Modes, SetFormatModeRefusesOtherValues)
{
    // Neither value is a default, so a refused call that reset the format or the digits would show
    // below.
    setFormatMode(FIXED, 3);
    // 16 and -1 lie just outside the accepted digits 0 to 15; the other rows fail on the format,
    // which must be exactly one of the known values.
    const struct {
        int format, digits;
    } refused[] = {{FIXED, 16}, {SCIENTIFIC, -1}, {0, 2}, {DEGREES, 2}, {FIXED | SCIENTIFIC, 1}};
    for (const auto &row : refused) {
        SCOPED_TRACE(row.format);
        testing::internal::CaptureStdout();
        setFormatMode(row.format, row.digits);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "setFormatMode invalid mode\n");
        EXPECT_EQ(getFormatMode(), FIXED);
        EXPECT_EQ(getFormatDigits(), 3);
    }
    // Otherwise Fix 3 would stay set and show up in later mode text.
    setFormatMode(STANDARD, 0);
}

TEST(Modes, SetRadixModeRefusesOtherValues)
{
    setRadixMode(DEGREES);
    // Values of other modes, zero and two radix bits together are all refused; the state must stay
    // at DEGREES, which differs from the initial RADIANS.
    const int refused[] = {RECTANGULAR, 0, DEGREES | RADIANS, BINARY, -16, 256};
    for (int mode : refused) {
        SCOPED_TRACE(mode);
        testing::internal::CaptureStdout();
        setRadixMode(mode);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "setRadixMode invalid mode\n");
        EXPECT_EQ(getRadixMode(), DEGREES);
    }
    // A refusal does not block the next valid call, which prints nothing.
    testing::internal::CaptureStdout();
    setRadixMode(RADIANS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(getRadixMode(), RADIANS);
}

TEST(Modes, InvalidPiecesAreReportedAndLeftOut)
{
    // A bad piece drops out together with its blanks, as in " Radians   Decimal", while the blanks
    // of the piece before it stay. A bad base also brings no word mode.
    const struct {
        const char *name;
        int polar, base;
        const char *text, *messages;
    } rows[] = {
        {"base 3", RECTANGULAR, 3, " Radians   Rectangular   ", "invalid Base mode\n"},
        {"polar 0", 0, DECIMAL, " Radians   Decimal", "invalid Polar mode\n"},
        {"polar given a base value", OCTAL, OCTAL, " Radians   Octal   64 bits signed", "invalid Polar mode\n"},
        {"both", 512, DEGREES, " Radians   ", "invalid Polar mode\ninvalid Base mode\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setPolarMode(row.polar);
        setBaseMode(row.base);
        // The setters store any value as given.
        EXPECT_EQ(getPolarMode(), row.polar);
        EXPECT_EQ(getBaseMode(), row.base);
        testing::internal::CaptureStderr();
        std::string text = printModes();
        // With both modes bad, the polar message comes before the base one, the order in which the
        // pieces are built.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.messages);
        EXPECT_EQ(text, row.text);
    }
}

// In Dec the word mode shows while a word is on the Stack, whichever way it
// came or went (a push, a pop, a step undone, a whole Stack cleared and back).
TEST(Modes, TheWordModeShowsInDecWhileAWordIsOnTheStack)
{
    const struct {
        const char *script, *wordMode; // "" for none
    } rows[] = {
        {"1 2 3", ""},
        {"#5d", "64 bits signed"},
        {"#5d drop", ""},
        {"#5d drop undo", "64 bits signed"},
        {"#5d 1 +", ""},
        {"#5d #3d + 2", "64 bits signed"},
        {"#5d 7 swap drop", ""},
        {"#5d 7 8 rot", "64 bits signed"},
        {"#5d clear", ""},
        {"#5d clear undo", "64 bits signed"},
        {"#5d b>r", ""},
        {"5 r>b", "64 bits signed"},
        {"#5d 8 wsize", "8 bits signed"},
        {"#5d unsigned", "64 bits unsigned"},
        {"#5d #3d 2 1 matrix", ""}, // a matrix of words is not walked for them
        {"#5d #3d 2 1 matrix matrix", "64 bits signed"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.script);
        // Word size, sign mode and Stack would otherwise carry over: the row after "8 wsize"
        // expects 64 bits again.
        resetCalculator();
        // Typed a key at a time, so that each command is a step of its own;
        // the last blank enters the last word.
        for (char c : std::string(row.script) + " ")
            feedKeys(&c, 1);
        std::string expected = " Radians   Rectangular   Decimal";
        if (*row.wordMode)
            expected += std::string("   ") + row.wordMode;
        EXPECT_EQ(printModes(), expected);
    }
}

} // namespace
