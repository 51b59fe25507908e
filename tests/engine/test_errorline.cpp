// The error line: cutting at 1023 characters, the formatted messages and the
// operand check against the Stack.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/errorline.h"
#include "engine/stack.h"
#include "tests/support.h"

// With no error set, getErrorText() gives an empty string and not null; EXPECT_STREQ tells the two
// apart.
TEST(ErrorLine, StartsEmptyAndClears)
{
    EXPECT_EQ(hasError(), 0);
    EXPECT_STREQ(getErrorText(), "");
    setError("x");
    EXPECT_EQ(hasError(), 1);
    clearError();
    EXPECT_EQ(hasError(), 0);
    EXPECT_STREQ(getErrorText(), "");
}

// A message of 2 characters follows one of 26, so a copy that did not end the string after "ab"
// would show the tail of the old text.
TEST(ErrorLine, NewMessageReplacesTheOldOneWhole)
{
    setError("Error: Cannot read number.");
    setError("ab");
    EXPECT_STREQ(getErrorText(), "ab");
    setTypeError("add");
    EXPECT_STREQ(getErrorText(), "add Error: Invalid Type.");
}

TEST(ErrorLine, LongTextsAreCutAt1023Characters)
{
    std::string text(2000, 'a');
    text[1022] = 'L';  // the last character kept
    text[1023] = 'X';  // the first one cut
    setError(text.c_str());
    EXPECT_EQ(strlen(getErrorText()), 1023u);
    EXPECT_EQ(getErrorText()[1022], 'L');

    // 1022 letters and the colon fill the limit of 1023, so the cut falls right behind the colon.
    // Formatted messages share the limit of plain ones.
    std::string name(1022, 'n');
    formatError("%s: Unrecognized command.", name.c_str());
    EXPECT_EQ(std::string(getErrorText()), name + ":");
}

TEST(ErrorLine, TextOfExactlyTheLimitIsKeptWhole)
{
    std::string text(1023, 'q');
    setError(text.c_str());
    EXPECT_EQ(std::string(getErrorText()), text);
}

// A caller may copy part of the current message back into the line.
TEST(ErrorLine, SetErrorFromItsOwnText)
{
    setError("Error: Cannot read number.");
    // Skips the 7 characters of "Error: ", so the new message starts inside the old one and the
    // copy must bear the overlap.
    setError(getErrorText() + 7);
    EXPECT_STREQ(getErrorText(), "Cannot read number.");
}

TEST(ErrorLine, CheckArgsComparesWithTheStackDepth)
{
    struct Row {
        const char *name;
        int depth;
        int needed;
        int expected;
    };
    const Row rows[] = {
        {"none needed, empty", 0, 0, 0},
        {"one needed, empty", 0, 1, 1},
        {"two needed, one there", 1, 2, 1},
        {"two needed, two there", 2, 2, 0},
        {"two needed, three there", 3, 2, 0},
        {"three needed, two there", 2, 3, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The Stack outlives a row, so it is emptied before the row's own depth is built.
        clearStack();
        for (int i = 0; i < row.depth; i++)
            pushStack(makeRealNumber(i));
        // An earlier message shows that a passing check leaves the line alone, while a failing one
        // replaces it.
        setError("earlier");
        EXPECT_EQ(checkArgs("swap", row.needed), row.expected);
        EXPECT_STREQ(getErrorText(), row.expected ? "swap Error: Too few Arguments." : "earlier");
        EXPECT_EQ(getStackDepth(), row.depth);
    }
}
