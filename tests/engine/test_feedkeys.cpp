// A paste fed as one burst: every byte acts as if typed, and the picture and
// state it leaves are those that typing the same bytes one by one leaves, with
// a single draw.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/keyboard.h"
#include "engine/lcdgrid.h"
#include "tests/support.h"

namespace {

struct Outcome {
    std::vector<std::string> grid;
    std::vector<std::string> stack;
    std::string entry;
    int cursor;
    std::string error;
};

Outcome outcome(void)
{
    Outcome o;
    for (int r = 0; r < numRows; r++)
        o.grid.emplace_back(lcdLines[r], static_cast<size_t>(numCols));
    o.stack = stackTexts();
    o.entry = getEntryText();
    o.cursor = getEntryCursor();
    o.error = getErrorText();
    return o;
}

int draws = 0;
void countDraw(void)
{
    draws++;
}

// The same bytes typed one by one (each fed alone, which is one typed key with
// its redraw) and fed as one paste, from the same start: a grid of rows x cols
// that shows the initial picture.
void expectPasteActsAsTyped(const std::string &bytes, int rows, int cols)
{
    SCOPED_TRACE(::testing::Message() << rows << " x " << cols << " grid, bytes '" << bytes << "'");
    resetCalculator();
    resizeLCDGrid(rows, cols);
    layoutLCD();
    for (char c : bytes)
        feedKeys(&c, 1);
    Outcome typed = outcome();

    resetCalculator();
    resizeLCDGrid(rows, cols);
    layoutLCD();
    draws = 0;
    setLCDDrawer(countDraw);
    feedKeys(bytes.data(), bytes.size());
    setLCDDrawer(nullptr);
    Outcome pasted = outcome();

    EXPECT_EQ(pasted.grid, typed.grid);
    EXPECT_EQ(pasted.stack, typed.stack);
    EXPECT_EQ(pasted.entry, typed.entry);
    EXPECT_EQ(pasted.cursor, typed.cursor);
    EXPECT_EQ(pasted.error, typed.error);
    EXPECT_EQ(draws, bytes.empty() ? 0 : 1);
}

const std::pair<int, int> gridSizes[] = {{8, 33}, {1, 33}, {1, 5}, {2, 4}, {0, 33}, {8, 0}};

TEST(FeedKeys, PasteLeavesWhatTypingLeaves)
{
    const std::string texts[] = {
        "1 2 +",
        "1 2 + 3",       // ends with text in the line: a one-row grid keeps "1: 3"
        "12\n7\t*",
        "+",             // too few arguments: the message stands
        "1 2 + drop drop 5",
        "1e-5 2e+3 *",
        "3 sqrt 2 + sin",
        "nosuchname 4",
        std::string("1\r2 \xc3\xa9\x80\xff 9 ", 12),
        std::string("4\0 5 +", 6),
        std::string(40, '9') + " " + std::string(1100, '8'),
        "",
    };
    for (const std::string &text : texts)
        for (auto size : gridSizes)
            expectPasteActsAsTyped(text, size.first, size.second);
}

// Random pastes over the bytes that change the state the most (no "q", which
// would run "quit").
TEST(FeedKeys, RandomPastesLeaveWhatTypingLeaves)
{
    const char alphabet[] = "0123456789.e  \n\t+-*/ddupropswapx\r";
    uint32_t state = 12345;
    for (int round = 0; round < 120; round++) {
        std::string text;
        int length = 1 + static_cast<int>(state % 60);
        for (int k = 0; k < length; k++) {
            state = state * 1664525u + 1013904223u;
            text += alphabet[(state >> 16) % (std::size(alphabet) - 1)];
        }
        auto size = gridSizes[round % std::size(gridSizes)];
        expectPasteActsAsTyped(text, size.first, size.second);
    }
}

} // namespace
