// The LCD's text grid: which characters every row holds after a layout, for
// the Stack, the entry line and the error line, at several grid sizes.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "engine/stack.h"
#include "engine/textwrap.h"
#include "tests/support.h"

namespace {

std::vector<std::string> gridRows(void)
{
    std::vector<std::string> rows;
    for (int r = 0; r < numRows; r++)
        rows.emplace_back(lcdLines[r], static_cast<size_t>(numCols));
    return rows;
}

// A row of numCols cells: left at column 0, right ending at the last column.
std::string row(const std::string &left, const std::string &right = "")
{
    size_t width = static_cast<size_t>(numCols);
    std::string cells = left + std::string(width - left.size() - right.size(), ' ') + right;
    EXPECT_EQ(cells.size(), width) << "bad expected row '" << left << "' '" << right << "'";
    return cells;
}

void typeEntry(const std::string &text)
{
    for (char c : text)
        insertEntryChar(c);
}

void push(double value) { pushStack(makeRealNumber(value)); }

TEST(LcdGrid, EmptyDefaultGridIsLabelledFromEightDownToOne)
{
    resizeLCDGrid(8, 33);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("8: "), row("7: "), row("6: "), row("5: "),
                                                    row("4: "), row("3: "), row("2: "),
                                                    row("1: ")}));
}

TEST(LcdGrid, EntryLineTakesTheBottomRowWhileItHoldsText)
{
    resizeLCDGrid(4, 33);
    push(1);
    push(-2.5);
    typeEntry("12e");
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("3: "), row("2: ", "1"), row("1: ", "-2.5"),
                                                    row("12e")}));
    clearEntry();
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("4: "), row("3: "), row("2: ", "1"),
                                                    row("1: ", "-2.5")}));
}

// A message longer than a row goes on over the rows below, broken at a blank
// (or inside a word longer than a row), and takes from the Stack's rows.
TEST(LcdGrid, ErrorLineIsBrokenOverTheRowsItNeeds)
{
    struct Case {
        const char *message;
        std::vector<std::string> top; // the rows the message takes, padded to 20
    };
    const Case cases[] = {
        {"Error: Bad argument", {"Error: Bad argument"}},
        {"Drop Error: Too few Arguments.", {"Drop Error: Too few", "Arguments."}},
        {"zzzzzzzzzzzzzzzzzzzzzzzz: Unrecognized command.",
         {"zzzzzzzzzzzzzzzzzzzz", "zzzz: Unrecognized", "command."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        resetCalculator();
        resizeLCDGrid(4, 20);
        push(7);
        setError(c.message);
        layoutLCD();
        std::vector<std::string> expected;
        for (const std::string &line : c.top)
            expected.push_back(row(line));
        for (int level = 4 - static_cast<int>(c.top.size()); level >= 1; level--)
            expected.push_back(row(std::to_string(level) + ": ", level == 1 ? "7" : ""));
        EXPECT_EQ(gridRows(), expected);
    }

    // Error and entry line together leave no stack row and no label; the
    // message is cut to the rows there are.
    resizeLCDGrid(2, 20);
    setError("Drop Error: Too few Arguments.");
    typeEntry("55");
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("Drop Error: Too few"), row("55")}));
}

TEST(LcdGrid, NoStackRowsLeavesTheOldContents)
{
    // One row and a typed line: nothing is available for the Stack, and the
    // layout stops before touching the grid, also before showing the line.
    resizeLCDGrid(1, 10);
    push(3);
    layoutLCD();
    EXPECT_EQ(gridRows(), std::vector<std::string>{row("1: ", "3")});
    typeEntry("4");
    layoutLCD();
    EXPECT_EQ(gridRows(), std::vector<std::string>{row("1: ", "3")});
}

TEST(LcdGrid, MultiLineValues)
{
    // A 2 x 2 matrix in its long form: "[ 3 4  " and "5 6 ]", right-aligned.
    resizeLCDGrid(5, 33);
    pushStack(makeRealMatrixNumber(2, 2, {3, 4, 5, 6}));
    push(0.5);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("4: "), row("3: "), row("2: ", "[ 3 4  "),
                                                    row("", "5 6 ]"), row("1: ", "0.5")}));

    // More lines than free rows: the first lines only, no deeper level.
    clearStack();
    resizeLCDGrid(2, 12);
    push(9);
    pushStack(makeRealMatrixNumber(3, 1, {1, 2, 3}));
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("1: ", "[ 1  "), row("", "2  ")}));

    // A label width of 4 keeps the following lines clear of four columns too:
    // "[ 7  " and "123456 ]" on 8 columns.
    clearStack();
    resizeLCDGrid(12, 8);
    pushStack(makeRealMatrixNumber(2, 1, {7, 123456}));
    for (int k = 0; k < 10; k++)
        push(k);
    layoutLCD();
    std::vector<std::string> rows = gridRows();
    EXPECT_EQ(rows[0], "11: [ 7 ");
    EXPECT_EQ(rows[1], "    1234");
    EXPECT_EQ(rows[2], "10:    0");
    EXPECT_EQ(rows[11], "1:     9");
}

// The grid as the whole texts of the values give it: the error message over
// the rows it needs; each level's text made
// whole (printNumber, or printShortNumber in the short display), its first
// lines put in the free rows, each line right-aligned or, when longer than
// the row leaves after the label, cut to its start. The layout prints only
// what shows and must give these very rows.
std::vector<std::string> gridOfWholeTexts(void)
{
    std::vector<std::string> rows(static_cast<size_t>(numRows),
                                  std::string(static_cast<size_t>(numCols), ' '));
    auto put = [&rows](int r, int col, const std::string &text) {
        std::string &cells = rows[static_cast<size_t>(r)];
        for (size_t i = 0; i < text.size() && col + i < cells.size(); i++)
            cells[col + i] = text[i];
    };
    auto label = [&put](int r, int level) {
        std::string text = std::to_string(level) + ": ";
        put(r, 0, text);
        return std::min(static_cast<int>(text.size()), numCols);
    };
    int bottom = hasEntry() ? numRows - 1 : numRows;
    // The error message broken into lines of the row's width, on the rows
    // above the entry line at most.
    int first = 0;
    if (hasError() && numCols <= 0)
        first = 1;
    else if (hasError()) {
        char *wrapped = wrapText(getErrorText(), static_cast<size_t>(numCols));
        std::string message = wrapped;
        free(wrapped);
        size_t start = 0;
        do {
            size_t end = message.find('\n', start);
            put(first++, 0, message.substr(start, end == std::string::npos ? end : end - start));
            start = end == std::string::npos ? end : end + 1;
        } while (start != std::string::npos && first < bottom);
    }
    int level = 0;
    for (; bottom > first && level < getStackDepth(); level++) {
        const Number *n = peekStack(level);
        std::string text = takeText(level > 0 && getDisplayMode() == SHORT_LCD ? printShortNumber(n)
                                                                               : printNumber(n));
        std::vector<std::string> lines;
        for (size_t start = 0;;) {
            size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        int top = std::max(bottom - static_cast<int>(lines.size()), first);
        int labelWidth = label(top, level + 1);
        for (int r = top; r < bottom; r++) {
            const std::string &line = lines[static_cast<size_t>(r - top)];
            put(r, std::max(numCols - static_cast<int>(line.size()), labelWidth), line);
        }
        bottom = top;
    }
    for (int r = bottom - 1; r >= first; r--)
        label(r, ++level);
    if (hasEntry())
        put(numRows - 1, 0, getEntryText());
    return rows;
}

Number *matrixNumber(int rows, int cols, const std::function<Number *(int, int)> &element)
{
    Matrix *m = newShapedMatrix(rows, cols);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++)
            m->elements[countSlots(i, cols) + static_cast<size_t>(j)] = element(i, j);
    return wrapNumberMatrix(m);
}

// Values of every kind and shape, shallowest last: reals short and long (the
// largest double has 1024 binary digits), complex values that break into two
// lines on a narrow grid, matrices that fit, that have more rows than the
// grid or rows wider than it, a matrix of matrices, and the empty matrix.
std::vector<Number *> valuesOfEveryShape(void)
{
    auto real = [](double v) { return makeRealNumber(v); };
    return {
        real(0.0),
        real(-1234.5678),
        real(1.0 / 3.0),
        real(1e300),
        real(-7.25e-300),
        real(9007199254740993.0),
        real(NAN),
        real(INFINITY),
        makeCmplxNumber(1.5, -2.25),
        makeCmplxNumber(1.23456789012345e100, -9.87654321e-50),
        makeRealMatrixNumber(2, 2, {3, 4, 5, 6}),
        matrixNumber(40, 40, [&](int i, int j) { return real((i - 20) * 37.5 + j); }),
        matrixNumber(1, 300, [&](int, int j) { return real(j * 1e17); }),
        matrixNumber(300, 1, [&](int i, int) { return real(-i); }),
        matrixNumber(3, 5, [&](int i, int j) { return makeCmplxNumber(i + 0.5, -j); }),
        matrixNumber(2, 3, [&](int i, int j) { return real(i == j ? 1e300 : j); }),
        matrixNumber(2, 2,
                     [&](int i, int j) {
                         return matrixNumber(i + 1, j + 3, [&](int, int) { return real(1); });
                     }),
        wrapNumberMatrix(newMatrix()),
    };
}

// Every value alone at level 1, then all of them on one Stack, in modes of
// every base, format, coordinate and display length, on grids from one row
// to wide ones, with and without an error and a typed line: the layout gives
// the rows that the whole texts give.
TEST(LcdGrid, ShowsWhatTheWholeTextsShow)
{
    struct Modes {
        const char *name;
        int base;
        int format;
        int digits;
        int polar;
        int angle;
    } modes[] = {
        {"decimal, standard", DECIMAL, STANDARD, 0, RECTANGULAR, RADIANS},
        {"fix 2, polar in degrees", DECIMAL, FIXED, 2, POLAR, DEGREES},
        {"sci 4", DECIMAL, SCIENTIFIC, 4, RECTANGULAR, RADIANS},
        {"eng 3, polar in radians", DECIMAL, ENGINEERING, 3, POLAR, RADIANS},
        {"binary", BINARY, STANDARD, 0, RECTANGULAR, RADIANS},
        {"octal, polar", OCTAL, STANDARD, 0, POLAR, DEGREES},
        {"hexadecimal", HEXADECIMAL, FIXED, 4, RECTANGULAR, RADIANS},
    };
    struct Grid {
        int rows;
        int cols;
    } grids[] = {{8, 33}, {3, 12}, {12, 8}, {1, 40}, {2, 20}, {30, 120}};
    std::vector<Number *> values = valuesOfEveryShape();
    for (const Modes &m : modes)
        for (const Grid &g : grids)
            for (int display : {LONG_LCD, SHORT_LCD})
                for (size_t alone = 0; alone <= values.size(); alone++) {
                    // alone == values.size(): every value, then an error and a typed line.
                    bool all = alone == values.size();
                    SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(g.rows) + " x " +
                                 std::to_string(g.cols) +
                                 (display == SHORT_LCD ? ", short" : ", long") + ", value " +
                                 (all ? "all" : std::to_string(alone)));
                    resetCalculator();
                    setBaseMode(m.base);
                    setFormatMode(m.format, m.digits);
                    setPolarMode(m.polar);
                    setRadixMode(m.angle);
                    setShortLCD(display);
                    resizeLCDGrid(g.rows, g.cols);
                    for (size_t k = 0; k < values.size(); k++)
                        if (all || k == alone)
                            pushStack(setNumberNumber(newNumber(), values[k]));
                    if (all) {
                        setError("Inv Error: Singular matrix.");
                        if (g.rows > 1) // a line on the only row leaves the grid as it was
                            typeEntry("12e");
                    }
                    layoutLCD();
                    ASSERT_EQ(gridRows(), gridOfWholeTexts());
                }
    for (Number *n : values)
        freeNumber(n);
}

TEST(LcdGrid, LongValueLineKeepsItsStartAfterTheLabel)
{
    push(1.23456789012345);
    for (int k = 0; k < 11; k++)
        push(0);
    resizeLCDGrid(12, 10);
    layoutLCD();
    std::vector<std::string> rows = gridRows();
    EXPECT_EQ(rows[0], "12: 1.2345");
    EXPECT_EQ(rows[11], row("1: ", "0"));
}

TEST(LcdGrid, LongAndShortDisplay)
{
    resizeLCDGrid(5, 33);
    pushStack(makeRealMatrixNumber(2, 2, {3, 4, 5, 6}));
    pushStack(makeCmplxNumber(1.23456789012345, 2.3456789012345));
    pushStack(makeRealMatrixNumber(1, 2, {1, 2}));

    // Long: the complex value needs 35 characters, more than 33 - 4, so it is
    // broken after the comma; the matrix on level 3 just fits the top rows.
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("3: ", "[ 3 4  "), row("", "5 6 ]"),
                                                    row("2: ", "(1.23456789012345,"),
                                                    row("", "2.3456789012345)"),
                                                    row("1: ", "[ 1 2 ]")}));

    // Short: deeper levels in one line each, level 1 still long. The short
    // complex text (35 characters) keeps its first 30 after the label.
    setShortLCD(SHORT_LCD);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("5: "), row("4: "),
                                                    row("3: ", "[2 x 2 Matrix]"),
                                                    row("2: ", "(1.23456789012345, 2.345678901"),
                                                    row("1: ", "[ 1 2 ]")}));
    EXPECT_EQ(getDisplayMode(), SHORT_LCD);
}

TEST(LcdGrid, ComplexBreaksByTheGridWidth)
{
    // "(123456.5, -7654321.25)": 8 + 11 + 4 = 23 characters of parts. That is
    // not above 33 - 4, so one line; but above 20 - 4, so two lines.
    pushStack(makeCmplxNumber(123456.5, -7654321.25));
    resizeLCDGrid(2, 33);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("2: "), row("1: ", "(123456.5, -7654321.25)")}));
    resizeLCDGrid(2, 20);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("1: ", "(123456.5,"), row("", "-7654321.25)")}));
}

TEST(LcdGrid, EntryLineScrollsToKeepTheCursorInView)
{
    resizeLCDGrid(2, 10);
    typeEntry("123456789012345");
    struct {
        int cursor;
        const char *shown;
    } cases[] = {
        {15, "6789012345"}, // at the end: the last numCols characters
        {12, "3456789012"},
        {10, "1234567890"}, // exactly numCols: no scrolling yet
        {0, "1234567890"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cursor);
        setEntryCursor(c.cursor);
        layoutLCD();
        EXPECT_EQ(gridRows()[1], c.shown);
    }
    // Short text after a scrolled start is padded with blanks.
    clearEntry();
    typeEntry("12345678901");
    layoutLCD();
    EXPECT_EQ(gridRows()[1], "2345678901");
}

TEST(LcdGrid, TinyGrids)
{
    push(5);
    push(6);
    // No rows, no columns: the layout writes nothing and does not fail.
    resizeLCDGrid(0, 0);
    layoutLCD();
    resizeLCDGrid(3, 0);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"", "", ""}));
    resizeLCDGrid(0, 12);
    layoutLCD();
    EXPECT_TRUE(gridRows().empty());
    resizeLCDGrid(-3, -1);
    EXPECT_EQ(numRows, 0);
    EXPECT_EQ(numCols, 0);

    // One column: only the first character of each label; values get no room.
    resizeLCDGrid(3, 1);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"3", "2", "1"}));
    // The cursor after "78" is past the single column, so the line shows from "8".
    typeEntry("78");
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{"2", "1", "8"}));

    // Growing again restores the whole display.
    resizeLCDGrid(3, 10);
    layoutLCD();
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("2: ", "5"), row("1: ", "6"), row("78")}));
}

TEST(LcdGrid, DeepStackShowsOnlyTheTopLevels)
{
    resizeLCDGrid(8, 33);
    for (int k = 1; k <= 100000; k++)
        push(k);
    layoutLCD();
    std::vector<std::string> rows = gridRows();
    EXPECT_EQ(rows[0], row("8: ", "99993"));
    EXPECT_EQ(rows[7], row("1: ", "100000"));
}

TEST(LcdGrid, DisplayLengthAndClearAll)
{
    EXPECT_EQ(getDisplayMode(), LONG_LCD);
    testing::internal::CaptureStdout();
    setShortLCD(0x200 | 0x100);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "setShortLCD invalid mode\n");
    EXPECT_EQ(getDisplayMode(), LONG_LCD);

    resizeLCDGrid(3, 10);
    setShortLCD(SHORT_LCD);
    push(1);
    push(2);
    typeEntry("3");
    setError("oops");
    clearAll();
    layoutLCD();
    EXPECT_EQ(getStackDepth(), 0);
    EXPECT_FALSE(hasEntry());
    EXPECT_EQ(hasError(), 0);
    EXPECT_EQ(getDisplayMode(), SHORT_LCD);
    EXPECT_EQ(gridRows(), (std::vector<std::string>{row("3: "), row("2: "), row("1: ")}));
}

} // namespace
