// Breaking messages into lines: where the breaks fall, and that nothing but
// the blanks at a break is lost.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/textwrap.h"

namespace {

TEST(TextWrap, LinesBreakAtBlanksNewlinesOrInsideLongWords)
{
    struct Case {
        const char *text;
        size_t width;
        const char *wrapped;
    };
    // In "one  two   three" the first eight characters fill the width exactly. The two blanks
    // inside that line stay, and all three at the break go. The path has no blank, so it is cut at
    // each 20 characters and loses nothing.
    const Case cases[] = {
        {"", 5, ""},
        {"short", 5, "short"},
        {"two words", 5, "two\nwords"},
        {"one  two   three", 8, "one  two\nthree"},
        {"a blank at the end", 6, "a\nblank\nat the\nend"},
        {"line one\nline two", 20, "line one\nline two"},
        {"\nafter a newline", 20, "\nafter a newline"},
        {"put aside as /home/someone/.local/state/vexa/stack.bad-20270105", 20,
         "put aside as\n/home/someone/.local\n/state/vexa/stack.ba\nd-20270105"},
        {"abc", 1, "a\nb\nc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        char *wrapped = wrapText(c.text, c.width);
        EXPECT_EQ(std::string(wrapped), c.wrapped);
        // The caller owns the wrapped text.
        free(wrapped);
    }
}

} // namespace
