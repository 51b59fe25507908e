// The command table's rows, as data and nothing else: the button pad, the
// prefix lookup and the help window walk them, and nothing else repeats a
// command's name or label. Their callbacks are engine/dispatch's.
#include "engine/cmdtable.h"

#include <iterator>

#include "engine/commands.h"
#include "engine/deskcmds.h"
#include "engine/dispatch.h"
#include "engine/entry.h"
#include "engine/history.h"
#include "engine/lcdgrid.h"
#include "engine/stackcmds.h"
#include "engine/varcmds.h"
#include "engine/wordcmds.h"

// CommandData is a union without a tag, so the callback beside it tells which member was set:
// commandCB goes with an action, charCB with a character. The constructor follows from the type of
// the initialiser, so 'e' is stored as a character and enterCmd as a function pointer. The +/-
// entry gets a null action, so its work must come from negCB itself. enterCmd copies level 1 only
// when the entry line is empty; otherwise it just enters the number being typed.
static const Command enterRow[] = {
    {"Enter", "dup", "Copy the number on the top of the stack.", commandCB, enterCmd},
    {"+/-", "neg", "Change sign.", negCB, nullptr},
    {"EEX", nullptr, "Mouse input: enter an exponent.", charCB, 'e'},
    {"DEL", nullptr, "Mouse input: backspace.", commandCB, deleteEntryChar},
    {"Drop", "drop", "Delete the number on the top of the stack.", commandCB, dropCmd},
    {"Swap", "swap", "Swap 2 numbers on the top of the stack.", commandCB, swapCmd},
};

// The digits and the division have a null name and null help, so code that walks the rows must
// test both before using them as strings. divCmd divides level 2 by level 1: 6 and then 3 gives 2.
static const Command sevenRow[] = {
    {"7", nullptr, nullptr, charCB, '7'},
    {"8", nullptr, nullptr, charCB, '8'},
    {"9", nullptr, nullptr, charCB, '9'},
    {"/", nullptr, nullptr, commandCB, divCmd},
    {"Pi", "pi", "The constant PI.", commandCB, piCmd},
    {"Sin", "sin", "Trigonometric function Sin.", commandCB, sinCmd},
    {"Cos", "cos", "Trigonometric function Cos.", commandCB, cosCmd},
    {"Tan", "tan", "Trigonometric function Tan.", commandCB, tanCmd},
};

// Labels and typed names are separate: the button marked 1/x is typed as inv. The label x here
// means multiplication, and mulCmd reports its errors under the name "*".
static const Command fourRow[] = {
    {"4", nullptr, nullptr, charCB, '4'},
    {"5", nullptr, nullptr, charCB, '5'},
    {"6", nullptr, nullptr, charCB, '6'},
    {"x", nullptr, nullptr, commandCB, mulCmd},
    {"1/x", "inv", "Inverse.", commandCB, invCmd},
    {"Asin", "asin", "Trigonometric function Arc-sin.", commandCB, asinCmd},
    {"Acos", "acos", "Trigonometric function Arc-cos.", commandCB, acosCmd},
    {"Atan", "atan", "Trigonometric function Arc-tan.", commandCB, atanCmd},
};

// Operand order matters in this row. The minus takes level 1 from level 2, so 5 and then 3 gives
// 2; changing the sign is neg's work. Nroot takes n from level 1 and the radicand from level 2,
// and raises the radicand to 1/n: 8 and then 3 gives the cube root of 8.
static const Command oneRow[] = {
    {"1", nullptr, nullptr, charCB, '1'},
    {"2", nullptr, nullptr, charCB, '2'},
    {"3", nullptr, nullptr, charCB, '3'},
    {"-", nullptr, nullptr, commandCB, subCmd},
    {"Sqrt", "sqrt", "Square root.", commandCB, sqrtCmd},
    {"Nroot", "nroot", "N-th root.", commandCB, nrootCmd},
    {"Log", "log", "Log base 10.", commandCB, logCmd},
    {"ln", "ln", "Natural log (log base e).", commandCB, lnCmd},
};

// The all-null third entry holds a cell open, which keeps + in the fourth column under the minus
// of the row above. It is counted among the row's 8 entries, so a walker must check for null
// before it reads the label or calls the callback. In the two-line labels the upper line is the
// exponent; pow raises level 2 to level 1, so 2 and then 3 gives 8.
static const Command zeroRow[] = {
    {"0", nullptr, nullptr, charCB, '0'},
    {".", nullptr, nullptr, charCB, '.'},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"+", nullptr, nullptr, commandCB, addCmd},
    {"  2\nx  ", "sqr", "Square.", commandCB, sqrCmd},
    {"  x\ny  ", "pow", "Power.", commandCB, powCmd},
    {"  x\n10 ", "tenx", "Ten to the power.", commandCB, tenxCmd},
    {"  x\ne  ", "exp", "e to the power.", commandCB, expCmd},
};

// No buttons are made for this row; its column count is not used.
static const Command namedRow[] = {
    {"Cplx", "cplx", "Create a complex number.", commandCB, cplxCmd},
    {"Cplx", "complex", "Create a complex number.", commandCB, cplxCmd},
    {"Mtrx", "mtrx", "Create or decompose a matrix.", commandCB, matrixCmd},
    {"Mtrx", "matrix", "Create or decompose a matrix.", commandCB, matrixCmd},
    {"Quit", "quit", "Quit VEXA.", commandCB, quitCmd},
    {"Clear", "clear", "Resets and clears VEXA to it's initial state.", commandCB, clearAll},
    {"Abs", "abs", "Absolute value, modulus or matrix norm.", commandCB, absCmd},
    {"Arg", "arg", "Angle of a complex number.", commandCB, argCmd},
    {"Conj", "conj", "Complex conjugate.", commandCB, conjCmd},
    {"Mod", "mod", "Remainder of y / x, with the sign of x.", commandCB, modCmd},
    {"Trn", "trn", "Transpose of a matrix (conjugate for complex).", commandCB, trnCmd},
    {"Det", "det", "Determinant of a square matrix.", commandCB, detCmd},
    {"Fix", "fix", "Show n digits after the point (n on level 1).", commandCB, fixCmd},
    {"Sci", "sci", "Show n digits and an exponent (n on level 1).", commandCB, sciCmd},
    {"Std", "std", "Show up to 15 significant digits.", commandCB, stdCmd},
    {"Undo", "undo", "Take back the last step.", commandCB, undoCmd},
    {"Redo", "redo", "Do the last undone step again.", commandCB, redoCmd},
    {"LastArg", "lastarg", "Copy the last arguments taken.", commandCB, lastargCmd},
    {"Over", "over", "Copy the number on level 2 to the top.", commandCB, overCmd},
    {"Rot", "rot", "Move the number on level 3 to the top.", commandCB, rotCmd},
    {"Unrot", "unrot", "Move the number on the top to level 3.", commandCB, unrotCmd},
    {"Roll", "roll", "Move the number on level n to the top.", commandCB, rollCmd},
    {"RollD", "rolld", "Move the number on the top to level n.", commandCB, rolldCmd},
    {"Pick", "pick", "Copy the number on level n to the top.", commandCB, pickCmd},
    {"Depth", "depth", "The number of levels of the stack.", commandCB, depthCmd},
    {"Nip", "nip", "Delete the number on level 2.", commandCB, nipCmd},
    {"Purge", "purge", "Remove a variable: purge name.", commandCB, purgeCmd},
    {"Vars", "vars", "List the variables and their values.", commandCB, varsCmd},
    {"AND", "band", "Bitwise and of two words.", commandCB, bandCmd},
    {"OR", "bor", "Bitwise or of two words.", commandCB, borCmd},
    {"XOR", "bxor", "Bitwise exclusive or of two words.", commandCB, bxorCmd},
    {"NOT", "bnot", "Bitwise complement of a word.", commandCB, bnotCmd},
    {"SL", "bsl", "Shift a word left by 1.", commandCB, bslCmd},
    {"SR", "bsr", "Shift a word right by 1, a 0 coming in.", commandCB, bsrCmd},
    {"ASR", "basr", "Shift a word right by 1, keeping its top bit.", commandCB, basrCmd},
    {"RL", "brl", "Rotate a word left by 1.", commandCB, brlCmd},
    {"RR", "brr", "Rotate a word right by 1.", commandCB, brrCmd},
    {"SLn", "bsln", "Shift level 2 left by n (level 1).", commandCB, bslnCmd},
    {"SRn", "bsrn", "Shift level 2 right by n (level 1).", commandCB, bsrnCmd},
    {"ASRn", "basrn", "Shift right by n (level 1), top bit kept.", commandCB, basrnCmd},
    {"RLn", "brln", "Rotate level 2 left by n (level 1).", commandCB, brlnCmd},
    {"RRn", "brrn", "Rotate level 2 right by n (level 1).", commandCB, brrnCmd},
    {"R>B", "r>b", "A real as a word: truncated, modulo 2^size.", commandCB, toWordCmd},
    {"B>R", "b>r", "A word as a real.", commandCB, toRealCmd},
    {"WSize", "wsize", "The word size: n bits (level 1, 1 to 64).", commandCB, wsizeCmd},
    {"Unsigned", "unsigned", "Words read unsigned.", commandCB, unsignedCmd},
    {"Twos", "twos", "Words read signed, in two's complement.", commandCB, twosCmd},
    {"%", "%", "Percent: y times x / 100.", commandCB, percentCmd},
    {"%Ch", "%ch", "Percent change from y to x: 100 (x - y) / y.", commandCB, percentChangeCmd},
    {"%T", "%t", "Percent of the total y that x is: 100 x / y.", commandCB, percentTotalCmd},
    {"Rnd", "rnd", "Round to the digits the display format shows.", commandCB, rndCmd},
    {"Sgn", "sgn", "Sign (-1, 0, 1); a complex number's z / |z|.", commandCB, sgnCmd},
};

// The array is taken by reference so that its length is deduced: enterRow gives N = 6, and an
// added entry is counted without further change. The column count is passed by hand and must be
// kept in step with the pad's layout.
template <size_t N>
static constexpr CommandRow makeRow(const Command (&entries)[N], int32_t columns)
{
    // Only the address of the entries is kept, not a copy. That works in a constant expression
    // because the row arrays have static storage, and they last as long as the program.
    return {static_cast<int32_t>(N), columns, entries};
}

// Top to bottom the rows of the button pad, then the one row without buttons.
static constexpr CommandRow rows[] = {
    makeRow(enterRow, 6),
    makeRow(sevenRow, 8),
    makeRow(fourRow, 8),
    makeRow(oneRow, 8),
    makeRow(zeroRow, 8),
    makeRow(namedRow, 7),
};
// The table's array has exactly COMMAND_ROW_COUNT places. With fewer rows than that, the places
// left over would hold null entries; with more, the copy in makeTable would run past the end.
static_assert(std::size(rows) == COMMAND_ROW_COUNT, "COMMAND_ROW_COUNT must count the rows");

// Evaluated during compilation, so the finished table needs no start-up code and can be read even
// by initialisers that run before main.
template <size_t N>
static constexpr CommandTable makeTable(const CommandRow (&tableRows)[N])
{
    // The empty braces zero every field first, so no place in the table is ever indeterminate,
    // which constant evaluation depends on.
    CommandTable table{};
    // The last row is left out of the pad: 6 rows give 5 with buttons. namedRow must therefore
    // stay last, since a button row added after it would get no buttons while namedRow would be
    // counted into the pad.
    table.padRowCount = static_cast<int32_t>(N) - 1;
    table.rowCount = static_cast<int32_t>(N);
    // Arrays cannot be assigned whole, so the rows are copied one by one in their order from top
    // to bottom. Each copy still points to the same entries.
    for (size_t r = 0; r < N; r++)
        table.tableRows[r] = tableRows[r];
    return table;
}

// A constexpr variable would by itself be private to this source file; the extern declaration in
// the included header is what gives it external linkage.
constexpr CommandTable commandTable = makeTable(rows);
