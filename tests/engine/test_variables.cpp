// The variables and the constants: the typed forms as sessions, the failures
// that must change nothing, undo, redo and the last arguments of every change,
// every kind of Number kept, the names at and beyond their limits, the table
// against a plain map, the constants' values, and the saved session.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include "engine/catalogue.h"
#include "engine/commands.h"
#include "engine/entry.h"
#include "engine/errorline.h"
#include "engine/history.h"
#include "engine/keyboard.h"
#include "engine/stack.h"
#include "engine/statetext.h"
#include "engine/varcmds.h"
#include "engine/variables.h"
#include "engine/words.h"
#include "numbers/constants.h"
#include "tests/support.h"

namespace {

using Texts = std::vector<std::string>;

// One byte at a time, as typed keys.
void typeText(const std::string &text)
{
    // More than one byte in a single call would be a paste, and so a single undo step for the
    // whole text.
    for (char c : text)
        feedKeys(&c, 1);
}

// "name=value" for every variable, in the table's order.
Texts variableTexts(void)
{
    Texts texts;
    for (int i = 0; i < getVariableCount(); i++) {
        const Variable *v = getVariable(i);
        // A matrix appears by its size only, such as m=[2 x 2 Matrix], so these texts do not tell
        // apart two matrices of one shape.
        texts.push_back(std::string(v->name) + "=" + takeText(printVariableValue(v->value)));
    }
    return texts;
}

// One row of a typed session that must succeed, with all that it must leave behind.
struct Session {
    const char *name;
    const char *input;
    Texts stack;     // deepest first
    Texts variables; // in name order
};

// N is deduced from the array, so a table can grow without a count to keep in step. Each row
// starts from a reset calculator and must end without a message, so inputs that fail need a table
// of their own.
template <size_t N>
void runSessions(const Session (&rows)[N])
{
    for (const Session &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        typeText(row.input);
        EXPECT_STREQ(getErrorText(), "");
        EXPECT_EQ(stackTexts(), row.stack);
        EXPECT_EQ(variableTexts(), row.variables);
    }
}

// In an arithmetic store the variable is the left operand and level 1 the right: with 3 in x, "4
// >-x" leaves -1 and "4 >/x" leaves 0.75. The 4 stays on the Stack, as after a plain store; only
// the doubled sign drops the value.
TEST(Variables, TypedForms)
{
    // In "5>x 2@x+" the sign of a form enters the number before it, and the plus ends the name and
    // adds 2 and 5. In "@e1-" the minus must subtract, 1 - 2 = -1, although an e, a digit and a
    // sign could look like part of a number. Byte order puts digits before capitals and capitals
    // before small letters, hence 3, B, a1, b_2. The matrix command takes the columns first and
    // then the rows, so "1 2 1 2matrix" is 2 x 1.
    static const Session rows[] = {
        {"store keeps level 1", "5 >x ", {"5"}, {"x=5"}},
        {"store and drop", "5 >>x ", {}, {"x=5"}},
        {"recall copies", "5 >>x @x @x *", {"25"}, {"x=5"}},
        {"a store replaces", "1 >x 2 >x ", {"1", "2"}, {"x=2"}},
        {"add into", "3 >>x 4 >+x ", {"4"}, {"x=7"}},
        {"subtract from", "3 >>x 4 >-x ", {"4"}, {"x=-1"}},
        {"multiply into", "3 >>x 4 >*x ", {"4"}, {"x=12"}},
        {"divide by", "3 >>x 4 >/x ", {"4"}, {"x=0.75"}},
        {"registers", "7 >>0 8 >>9 @0 @9 ", {"7", "8"}, {"0=7", "9=8"}},
        {"after a number", "5>x 2@x+", {"5", "7"}, {"x=5"}},
        {"an operator key after a recall enters it", "2 >>side 3 @side+", {"5"}, {"side=2"}},
        {"an e at a name's end is no exponent", "2 >>e1 1 @e1-", {"-1"}, {"e1=2"}},
        {"purge", "1 >>a 2 >>b purge a\n", {}, {"b=2"}},
        {"purge by a prefix", "1 >>a pu a ", {}, {}},
        {"case counts", "1 >>x 2 >>X ", {}, {"X=2", "x=1"}},
        {"names in byte order", "1 >>b_2 2 >>B 3 >>a1 4 >>3 ", {}, {"3=4", "B=2", "a1=3", "b_2=1"}},
        {"a complex value", "1 2cplx >>z @z ", {"(1, 2)"}, {"z=(1, 2)"}},
        {"a matrix", "1 2 3 4 2 2matrix >>m @m ", {"[ 1 2  \n3 4 ]"}, {"m=[2 x 2 Matrix]"}},
        {"a matrix times into a real",
         "2 >>k 1 2 1 2matrix >*k @k ",
         {"[ 1  \n2 ]", "[ 2  \n4 ]"},
         {"k=[2 x 1 Matrix]"}},
        {"a word", "#ffh >>w #1h >+w @w ", {"#1d", "#256d"}, {"w=#256d"}},
        {"constants", "@c @qe ", {"299792458", "1.602176634e-19"}, {}},
    };
    runSessions(rows);
}

// The window's keys, each with its own keysym (a printable key's is its
// character): the signs after a leading ">" and an underscore in a name are
// characters of the line, not operators or a change of sign.
TEST(Variables, KeysOfTheFormsOnTheEntryLine)
{
    auto press = [](const std::string &keys) {
        for (char c : keys)
            handleKeysym(c == '\n' ? XK_Return : static_cast<unsigned long>(c), c);
    };
    // The 5 goes into my_var and leaves the Stack, 2 multiplies it to 10 and stays, and the recall
    // adds the 10. The last form fails because b_ was never stored, and its message shows that the
    // minus and the closing underscore both reached the line as characters.
    press("5\n>>my_var\n2\n>*my_var\n@my_var\n>-b_\n");
    EXPECT_STREQ(getErrorText(), ">-b_ Error: Undefined name.");
    EXPECT_EQ(stackTexts(), Texts({"2", "10"}));
    EXPECT_EQ(variableTexts(), Texts({"my_var=10"}));
}

// Each row types a set-up, then the failing input: the message is set, and
// the Stack and the variables are left exactly as the set-up made them.
TEST(Variables, FailuresChangeNothing)
{
    struct Row {
        const char *name;
        const char *setup;
        const char *input;
        // Null for the row whose name is built at run time; the loop then makes up the expected
        // text from that name.
        const char *message;
    };
    const std::string longName(VARIABLE_NAME_MAX + 1, 'a');
    const std::string tooLong = ">" + longName + " ";
    // A lone digit is a valid name but may not begin a longer one, so both 1x and 10 are refused.
    // Where the shapes do not fit, the message starts with + and not >+m, as it is the addition
    // that fails. Constants are refused by every form that would change them, purge included.
    static const Row rows[] = {
        {"recall of nothing", "1 >>x ", "@y ", "@y Error: Undefined name."},
        {"an empty name", "1 ", "@ ", "@ Error: Missing name."},
        {"an empty store", "1 ", "> ", "> Error: Missing name."},
        {"an empty store and drop", "1 ", ">> ", ">> Error: Missing name."},
        {"an empty add", "1 >>x 1 ", ">+ ", ">+ Error: Missing name."},
        {"a digit first", "1 ", ">1x ", ">1x Error: Invalid name."},
        {"two digits", "1 ", ">10 ", ">10 Error: Invalid name."},
        {"an underscore first", "1 ", ">_x ", ">_x Error: Invalid name."},
        {"a point inside", "1 ", ">a.b ", ">a.b Error: Invalid name."},
        {"a control character", "1 ", ">a\x01 ", ">a\x01 Error: Invalid name."},
        {"a DEL byte in purge's name", "1 >>a ", "purge a\x7f ",
         "purge a\x7f Error: Invalid name."},
        {"a name too long", "1 ", tooLong.c_str(), nullptr},
        {"store on empty", "", ">x ", ">x Error: Too few Arguments."},
        {"add on empty", "1 >>x ", ">+x ", ">+x Error: Too few Arguments."},
        {"add into nothing", "1 ", ">+x ", ">+x Error: Undefined name."},
        {"add of shapes that do not fit", "1 2 2 1matrix >>m 1 2 1 2matrix ", ">+m ",
         "+ Error: Invalid dimension."},
        {"store into a constant", "1 ", ">c ", ">c Error: Cannot change a constant."},
        {"store and drop into a constant", "1 ", ">>pi ", ">>pi Error: Cannot change a constant."},
        {"add into a constant", "1 ", ">+g0 ", ">+g0 Error: Cannot change a constant."},
        {"purge a constant", "", "purge e\n", "purge e Error: Cannot change a constant."},
        {"purge nothing", "1 >>x ", "purge y\n", "purge y Error: Undefined name."},
        {"purge without a name", "1 >>x ", "purge\n", "purge Error: Missing name."},
        {"an unknown constant", "", "@hbar2 ", "@hbar2 Error: Undefined name."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        typeText(row.setup);
        // Stops the test if a set-up fails, since its message could otherwise pass for that of the
        // input.
        ASSERT_STREQ(getErrorText(), "") << "set-up failed";
        Texts stack = stackTexts();
        Texts variables = variableTexts();
        // Counted so that a failure that left an empty undo step behind would be noticed, even
        // with the Stack and the variables unchanged.
        int steps = getUndoStepCount();
        typeText(row.input);
        std::string message = row.message ? row.message : ">" + longName + " Error: Name too long.";
        EXPECT_EQ(getErrorText(), message);
        EXPECT_EQ(stackTexts(), stack);
        EXPECT_EQ(variableTexts(), variables);
        EXPECT_EQ(getUndoStepCount(), steps);
    }
}

TEST(Variables, NamesAtTheirLimits)
{
    std::string longest(VARIABLE_NAME_MAX, 'z');
    EXPECT_EQ(checkVariableName(longest.c_str(), longest.size()), NAME_OK);
    // One byte more takes in the string's closing NUL. The name is then both too long and badly
    // formed, and the answer is NAME_INVALID, so a bad character outranks the length.
    EXPECT_EQ(checkVariableName(longest.c_str(), longest.size() + 1), NAME_INVALID); // the NUL
    longest += 'z';
    EXPECT_EQ(checkVariableName(longest.c_str(), longest.size()), NAME_TOO_LONG);
    EXPECT_EQ(checkVariableName("a b", 3), NAME_INVALID);
    EXPECT_EQ(checkVariableName("", 0), NAME_EMPTY);
    EXPECT_EQ(checkVariableName("7", 1), NAME_OK);
    // The two UTF-8 bytes of an accented e: letters outside ASCII are refused.
    EXPECT_EQ(checkVariableName("\xc3\xa9", 2), NAME_INVALID);

    // The same limit must hold for a name that is typed, where the entry line has to carry all of
    // it and the sign.
    typeText("1 >" + std::string(VARIABLE_NAME_MAX, 'z') + " ");
    EXPECT_STREQ(getErrorText(), "");
    EXPECT_NE(findVariable(std::string(VARIABLE_NAME_MAX, 'z').c_str()), nullptr);
}

// Every change is one step: undo gives back the Stack and the variables as
// they were before it, redo as they were after it, and again.
TEST(Variables, UndoAndRedoEveryChange)
{
    struct Row {
        const char *setup;
        const char *action;
    };
    // The rows cover a new name, a replaced value, arithmetic, a removal, and recalls that touch
    // the Stack alone. A store and drop changes both the Stack and the table, yet must still count
    // as one step.
    static const Row rows[] = {
        {"5 ", ">x "},
        {"5 ", ">>x "},
        {"1 >>x 5 ", ">x "},
        {"1 >>x 5 ", ">>x "},
        {"3 >>x 4 ", ">+x "},
        {"3 >>x 4 ", ">/x "},
        {"1 >>x ", "purge x\n"},
        {"1 >>x ", "@x "},
        {"", "@pi "},
        {"1 2 3 4 2 2matrix >>m 2 ", ">*m "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.setup) + "| " + row.action);
        resetCalculator();
        typeText(row.setup);
        Texts stack = stackTexts(), variables = variableTexts();
        int steps = getUndoStepCount();
        typeText(row.action);
        ASSERT_STREQ(getErrorText(), "");
        EXPECT_EQ(getUndoStepCount(), steps + 1);
        Texts stackAfter = stackTexts(), variablesAfter = variableTexts();
        // The second round shows that undo and redo use nothing up: a step that has been redone
        // can be undone again with the same result.
        for (int round = 0; round < 2; round++) {
            undoCmd();
            EXPECT_EQ(stackTexts(), stack);
            EXPECT_EQ(variableTexts(), variables);
            redoCmd();
            EXPECT_EQ(stackTexts(), stackAfter);
            EXPECT_EQ(variableTexts(), variablesAfter);
        }
    }
}

// lastarg after a store gives the value it took: the stored one, or for an
// arithmetic store the operand.
TEST(Variables, LastArgumentsOfAStore)
{
    // In the recall row the plus took 1 and 2. Recalling pi takes no argument, so lastarg still
    // brings back those two. In the last row undo removes x and restores the Stack, but the
    // remembered 5 survives it.
    static const Session rows[] = {
        {"store", "5 >x lastarg ", {"5", "5"}, {"x=5"}},
        {"store and drop", "5 >>x lastarg ", {"5"}, {"x=5"}},
        {"add into", "2 >>x 3 >+x drop lastarg ", {"3"}, {"x=5"}},
        {"a recall takes nothing", "1 2+@pi lastarg ", {"3", "3.14159265358979", "1", "2"}, {}},
        {"undone, the store's argument stays", "5 >x undo lastarg ", {"5", "5"}, {}},
    };
    runSessions(rows);
}

// A paste of stores and recalls is one step like any other paste.
TEST(Variables, APasteIsOneStep)
{
    // An earlier value of x gives the undo something to restore, and not merely something to
    // remove.
    typeText("9 >>x ");
    // The paste sets x to 1 and y to 2, adds them to 3 on the Stack, adds that 3 into x, which
    // makes 4, and removes y. The 1 and the 3 remain, and one undo has to take back all of it.
    const std::string text = "1 >x 2 >>y @x @y+>+x purge y ";
    feedKeys(text.data(), text.size());
    EXPECT_EQ(stackTexts(), Texts({"1", "3"}));
    EXPECT_EQ(variableTexts(), Texts({"x=4"}));
    undoCmd();
    EXPECT_EQ(stackTexts(), Texts());
    EXPECT_EQ(variableTexts(), Texts({"x=9"}));
    redoCmd();
    EXPECT_EQ(variableTexts(), Texts({"x=4"}));
}

// Text that arrives whole reads the forms as words, purge taking the next
// word of its line as the name, in any case.
TEST(Variables, WordsReadTheForms)
{
    // Here x becomes 5, and 2 + 5 = 7 goes into y and off the Stack. Then 3 is added into y for 10
    // and stays. With x purged, the recalls put 10 and pi above the 5 and the 3.
    const std::string text = "5 >x 2 @x + >>y\n3 >+y PURGE   x @y @pi\n";
    ASSERT_EQ(readWords(text.data(), text.size(), nullptr, nullptr), 1) << getErrorText();
    EXPECT_EQ(stackTexts(), Texts({"5", "3", "10", "3.14159265358979"}));
    EXPECT_EQ(variableTexts(), Texts({"y=10"}));
    EXPECT_EQ(getUndoStepCount(), 1);

    struct Bad {
        const char *text;
        const char *message;
    };
    static const Bad bads[] = {
        {"1 purge\nx", "1:3: word \"purge\": purge Error: Missing name."},
        {"1 pu zz", "1:3: word \"pu zz\": pu zz Error: Undefined name."},
        {"1 purge 1x", "1:3: word \"purge 1x\": purge 1x Error: Invalid name."},
        {"1 >>c", "1:3: word \">>c\": >>c Error: Cannot change a constant."},
    };
    for (const Bad &bad : bads) {
        SCOPED_TRACE(bad.text);
        resetCalculator();
        EXPECT_EQ(readWords(bad.text, strlen(bad.text), nullptr, nullptr), 0);
        EXPECT_STREQ(getErrorText(), bad.message);
        // The words before the bad one keep their effect, so the 1 is still there.
        EXPECT_EQ(stackTexts(), Texts({"1"}));
    }
}

// The menu's and the dialogs' actions take the name whole: a name with a
// blank or a sign is refused, never read as another form.
TEST(Variables, ActionsTakeTheNameWhole)
{
    struct Row {
        int action;
        const char *name;
        const char *message;
        Texts stack;
        Texts variables;
    };
    // Typed as a form, ">+x" would add into x and make it 3. As the whole name given to a store,
    // "+x" is simply invalid and x stays 1. A recall accepts the name of a constant as well.
    static const Row rows[] = {
        {VARIABLE_STORE, "a", "", {"2"}, {"a=2", "x=1"}},
        {VARIABLE_STORE, "a b", ">a b Error: Invalid name.", {"2"}, {"x=1"}},
        {VARIABLE_STORE, "+x", ">+x Error: Invalid name.", {"2"}, {"x=1"}},
        {VARIABLE_STORE, "", "> Error: Missing name.", {"2"}, {"x=1"}},
        {VARIABLE_RECALL, "x", "", {"2", "1"}, {"x=1"}},
        {VARIABLE_RECALL, "c", "", {"2", "299792458"}, {"x=1"}},
        {VARIABLE_PURGE, "x", "", {"2"}, {}},
        {VARIABLE_PURGE, "x y", "purge x y Error: Invalid name.", {"2"}, {"x=1"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        // No blank follows the 2, so it is still being typed when the action runs. Every row
        // expects it on the Stack, those with a refused name included.
        typeText("1 >>x 2");
        runVariableAction(row.action, row.name);
        EXPECT_STREQ(getErrorText(), row.message);
        EXPECT_EQ(stackTexts(), row.stack); // the typed 2 entered first
        EXPECT_EQ(variableTexts(), row.variables);
    }
}

// A recall is a deep copy: changing the recalled value leaves the variable.
TEST(Variables, ARecallIsACopy)
{
    typeText("1 2 2 1matrix >>m @m ");
    // The popped number now belongs to the test, which must free it.
    Number *recalled = popStack();
    const Number *kept = findVariable("m");
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(recalled, kept);
    // The elements are compared as pointers: their values are equal, but they must be separate
    // objects. If they were shared, freeing the recalled matrix would destroy those of the
    // variable.
    EXPECT_NE(getNumberMatrix(recalled)->elements[0], getNumberMatrix(kept)->elements[0]);
    freeNumber(recalled);
    EXPECT_EQ(variableTexts(), Texts({"m=[1 x 2 Matrix]"}));
}

// The table against a map, through many stores and removals in a random
// order (seeded), with the listing read between them.
TEST(Variables, TableAgainstAMap)
{
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 random(31);
    std::map<std::string, double> model;
    for (int step = 0; step < 20000; step++) {
        std::string name = "v" + std::to_string(random() % 3000);
        if (random() % 3 == 0) {
            // Swapping in null removes the variable. The old value comes back to the caller to
            // free, or null if there was none, which must agree with whether the map had the name.
            Number *old = swapVariable(name.c_str(), nullptr);
            EXPECT_EQ(old != nullptr, model.erase(name) == 1) << name;
            freeNumber(old);
        } else {
            double value = step;
            // The table keeps the new number, and the one it replaces is freed here.
            freeNumber(swapVariable(name.c_str(), makeRealNumber(value)));
            model[name] = value;
        }
        // The listing is read now and then, not after each change, so that many stores and
        // removals pile up between two readings.
        if (step % 997 == 0) {
            ASSERT_EQ(getVariableCount(), static_cast<int>(model.size()));
            int i = 0;
            // A std::map of strings runs in byte order, the order the table must list its names
            // in, so both can be walked side by side.
            for (const auto &entry : model) {
                const Variable *v = getVariable(i++);
                ASSERT_EQ(v->name, entry.first);
                EXPECT_EQ(getNumberReal(v->value)->value, entry.second);
            }
        }
    }
    for (const auto &entry : model) {
        const Number *n = findVariable(entry.first.c_str());
        ASSERT_NE(n, nullptr) << entry.first;
        EXPECT_EQ(getNumberReal(n)->value, entry.second);
    }
    // The names made above end at v2999, so this one was never stored.
    EXPECT_EQ(findVariable("v3000"), nullptr);
}

TEST(Variables, TheCatalogue)
{
    // pi is the pad's own constant, bit for bit.
    EXPECT_EQ(getNumberReal(findConstant("pi"))->value, piReal->value);
    struct Row {
        const char *name;
        double value;
    };
    static const Row rows[] = {
        {"e", 2.718281828459045},   {"c", 299792458},          {"h", 6.62607015e-34},
        {"hbar", 1.054571817e-34},  {"qe", 1.602176634e-19},   {"me", 9.1093837015e-31},
        {"mp", 1.67262192369e-27},  {"NA", 6.02214076e23},     {"kB", 1.380649e-23},
        {"R", 8.314462618},         {"G", 6.67430e-11},        {"g0", 9.80665},
        {"eps0", 8.8541878128e-12}, {"mu0", 1.25663706212e-6}, {"atm", 101325},
    };
    // The one added is pi, which is checked alone above. A new constant needs a row here, or this
    // count fails.
    EXPECT_EQ(getCatalogueCount(), static_cast<int>(std::size(rows)) + 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Number *n = findConstant(row.name);
        ASSERT_NE(n, nullptr);
        // The ratio is compared because the values run from about 1e-34 to 1e23. With a fixed
        // difference of 1e-9, any tiny value would pass for h.
        EXPECT_NEAR(getNumberReal(n)->value / row.value, 1.0, 1e-9);
    }
    // Case counts for constants too.
    EXPECT_EQ(findConstant("PI"), nullptr);
    EXPECT_EQ(findConstant("x"), nullptr);
}

// ---- The saved session ------------------------------------------------------

std::string writtenText(void)
{
    size_t length = 0;
    return takeText(writeStateText(&length));
}

int readText(const std::string &text, std::string *problem)
{
    // The buffer is copied whatever the outcome, so readStateText has to leave a terminated string
    // in it on success as well.
    char buffer[256];
    int ok = readStateText(text.c_str(), text.size(), buffer, sizeof buffer);
    *problem = buffer;
    return ok;
}

TEST(Variables, SavedWithTheStack)
{
    typeText("1 >>b 2 3cplx >>a 5 6 2 1matrix >>m 0 0/>>n #ffh >>w 7 ");
    std::string text = writtenText();
    EXPECT_EQ(text.rfind("vexa-stack 3\n", 0), 0u) << text;
    // Numbers are written as hexadecimal floats, which hold a double exactly: 0x1.cp+2 is 1.75 x 4
    // = 7 and 0x1.8p+1 is 1.5 x 2 = 3. The Stack's 7 comes first, then the variables by name, each
    // as a var line followed by its value. The matrix line gives rows, then columns.
    EXPECT_NE(text.find("0x1.cp+2\nvar a\nc 0x1p+1 0x1.8p+1\nvar b\n0x1p+0\nvar m\nm 1 2\n"),
              std::string::npos)
        << text;
    Texts variables = variableTexts();
    resetCalculator();
    std::string problem;
    ASSERT_TRUE(readText(text, &problem)) << problem;
    EXPECT_EQ(variableTexts(), variables);
    EXPECT_EQ(stackTexts(), Texts({"7"}));
    // Writing once more compares what the short texts leave out, such as the elements of m.
    EXPECT_EQ(writtenText(), text);
}

// A file of the first version reads as it did, without variables; a read
// file's variables take the place of all there were.
TEST(Variables, OlderFilesRead)
{
    typeText("1 >>old ");
    std::string problem;
    ASSERT_TRUE(readText("vexa-stack 1\nmodes\n4\nend\n", &problem)) << problem;
    // The file names no variables, and still the old one must be gone: reading replaces the table
    // and does not add to it.
    EXPECT_EQ(variableTexts(), Texts());
    EXPECT_EQ(stackTexts(), Texts({"4"}));
    clearStack();
    // A value may also be written as a plain decimal.
    ASSERT_TRUE(readText("vexa-stack 2\nmodes\nvar k\n2.5\nend\n", &problem)) << problem;
    EXPECT_EQ(variableTexts(), Texts({"k=2.5"}));
}

TEST(Variables, BadFilesChangeNothing)
{
    struct Row {
        const char *name;
        const char *text;
        const char *problem;
    };
    static const Row rows[] = {
        {"a name twice", "vexa-stack 2\nmodes\nvar x\n1\nvar y\n2\nvar x\n3\nend\n",
         "line 7: the variable \"x\" is named twice"},
        {"a constant's name", "vexa-stack 2\nmodes\nvar c\n1\nend\n",
         "line 3: \"c\" is not a variable's name"},
        {"a bad name", "vexa-stack 2\nmodes\nvar 1x\n1\nend\n",
         "line 3: \"1x\" is not a variable's name"},
        {"no value", "vexa-stack 2\nmodes\nvar x\nend\n",
         "line 4: the variable named on line 3 has no value"},
        {"a name inside a matrix", "vexa-stack 2\nmodes\nm 1 2\n1\nvar x\n2\n3\nend\n",
         "line 5: a variable cannot begin inside a value"},
        {"two names in a row", "vexa-stack 2\nmodes\nvar x\nvar y\n1\nend\n",
         "line 4: a variable cannot begin inside a value"},
        {"variables in the first version", "vexa-stack 1\nmodes\nvar x\n1\nend\n",
         "line 3: \"var\" is not a value"},
        {"a newer version", "vexa-stack 4\nmodes\nend\n",
         "line 1: version 4 is newer than this vexa reads (1 to 3)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        resetCalculator();
        // One variable and an empty Stack are set up, so that anything taken from a bad file
        // before its fault was found would show in one or the other.
        typeText("1 >>kept 2 ");
        clearStack();
        std::string problem;
        EXPECT_FALSE(readText(row.text, &problem));
        // Only the beginning has to match; rfind from position 0 is a test for a prefix.
        EXPECT_EQ(problem.rfind(row.problem, 0), 0u) << problem;
        EXPECT_EQ(variableTexts(), Texts({"kept=1"}));
        EXPECT_EQ(getStackDepth(), 0);
    }
}

// 10^5 variables are written in name order and read back whole.
TEST(Variables, ManyVariablesSaved)
{
    for (int k = 0; k < 100000; k++) {
        // 7919 shares no factor with 100000, so the remainders take each value from 0 to 99999
        // once, in scattered order: v0, v7919, v15838 and so on. That gives 100000 different
        // names, none of them stored in sorted order by design of the loop alone.
        std::string name = "v" + std::to_string((k * 7919) % 100000);
        freeNumber(swapVariable(name.c_str(), makeRealNumber(k)));
    }
    std::string text = writtenText();
    clearVariables();
    std::string problem;
    ASSERT_TRUE(readText(text, &problem)) << problem;
    ASSERT_EQ(getVariableCount(), 100000);
    EXPECT_STREQ(getVariable(0)->name, "v0");
    EXPECT_STREQ(getVariable(1)->name, "v1");
    // Names sort as bytes and not as numbers, so v10 comes right after v1 and before v2.
    EXPECT_STREQ(getVariable(2)->name, "v10");
    EXPECT_EQ(writtenText(), text);
}

} // namespace
