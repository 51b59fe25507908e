// Number and Matrix records: text forms, storing elements, deep copies and
// the fatal paths.
#include <pthread.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lcdgrid.h"
#include "engine/modes.h"
#include "numbers/number.h"
#include "tests/support.h"

namespace {

// The Number holds its own copy of the matrix, so m is freed here and the caller has only the
// returned Number to free.
Number *matrixNumberOf(Matrix *m)
{
    Number *n = setNumberMatrix(newNumber(), m);
    freeMatrix(m);
    return n;
}

std::string shortText(const Number *n)
{
    return takeText(printShortNumber(n));
}

Number *elementAt(const Matrix *m, int row, int col)
{
    // Elements lie row by row in one array, so (1, 0) of a 2 x 3 matrix is slot 3. There is no
    // range check, the result is null for an empty slot, and the matrix still owns what is
    // returned.
    return m->elements[row * m->cols + col];
}

TEST(NumberText, LongAndShortForms)
{
    // A narrow LCD makes the long complex form break; the short one never does.
    resizeLCDGrid(4, 10);
    struct Row {
        const char *name;
        // A factory rather than a ready Number, so each value is built only when the loop reaches
        // its row and is freed in the same pass.
        std::function<Number *()> make;
        // In matrix text every row but the last ends in two spaces and a newline, so 7, 8, 9 in
        // one column gives "[ 7  \n8  \n9 ]". Elements appear in their short form, which keeps a
        // complex one unbroken and shows a nested matrix by its size alone.
        const char *longText;
        const char *shortText;
    };
    const Row rows[] = {
        {"real", [] { return makeRealNumber(5); }, "5", "5"},
        {"negative fraction", [] { return makeRealNumber(-2.5); }, "-2.5", "-2.5"},
        {"complex", [] { return makeCmplxNumber(10, 2); }, "(10,\n2)", "(10, 2)"},
        {"2 x 3 reals", [] { return makeRealMatrixNumber(2, 3, {1, 2, 3, 4, 5, 6}); },
         "[ 1 2 3  \n4 5 6 ]", "[2 x 3 Matrix]"},
        {"1 x 1", [] { return makeRealMatrixNumber(1, 1, {5}); }, "[ 5 ]", "[1 x 1 Matrix]"},
        {"3 x 1", [] { return makeRealMatrixNumber(3, 1, {7, 8, 9}); }, "[ 7  \n8  \n9 ]",
         "[3 x 1 Matrix]"},
        {"complex element in short form",
         [] { return matrixNumberOf(matrixOf(1, 2, {makeCmplxNumber(10, 2), makeRealNumber(1)})); },
         "[ (10, 2) 1 ]", "[1 x 2 Matrix]"},
        {"matrix elements in short form",
         [] {
             return matrixNumberOf(matrixOf(1, 2, {makeRealMatrixNumber(1, 1, {1}),
                                                   makeRealMatrixNumber(2, 3, {1, 2, 3, 4, 5, 6})}));
         },
         "[ [1 x 1 Matrix] [2 x 3 Matrix] ]", "[1 x 2 Matrix]"},
        {"new matrix", [] { return matrixNumberOf(newMatrix()); }, "[ ]", "[0 x 0 Matrix]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Number *n = row.make();
        EXPECT_EQ(numberText(n), row.longText);
        EXPECT_EQ(shortText(n), row.shortText);
        freeNumber(n);
    }
}

TEST(NumberText, ElementsFollowTheBase)
{
    setBaseMode(HEXADECIMAL);
    Number *n = makeRealMatrixNumber(1, 2, {255, 16});
    // The base must reach the elements inside a matrix too: 255 is 15 * 16 + 15, hence 0xff, and
    // 16 is 0x10.
    EXPECT_EQ(numberText(n), "[ 0xff 0x10 ]");
    freeNumber(n);
}

TEST(MatrixRecord, NewMatrixAndItsCopy)
{
    Matrix *m = newMatrix();
    EXPECT_EQ(m->rows, 0);
    EXPECT_EQ(m->cols, 0);
    EXPECT_EQ(m->elements, nullptr);
    EXPECT_EQ(takeText(printMatrix(m)), "");
    EXPECT_EQ(takeText(printShortMatrix(m)), "[0 x 0 Matrix]");

    // Copying turns the null array into one of zero slots, and printing tells the two apart: empty
    // text for the first, "[ ]" for the second. That is also why the "new matrix" row above
    // expects "[ ]", as its Number holds a copy.
    Matrix *copy = setMatrixMatrix(newMatrix(), m);
    EXPECT_NE(copy->elements, nullptr); // an array of no slots
    EXPECT_EQ(takeText(printMatrix(copy)), "[ ]");
    freeMatrix(m);
    freeMatrix(copy);
}

TEST(MatrixRecord, StoringFarOutCreatesTheArrayAtFullSize)
{
    Matrix *m = newMatrix();
    Number *a = makeRealNumber(6);
    // Storing at (1, 2) in an empty matrix makes it 2 x 3, and the element lands in slot 1 * 3 + 2
    // = 5, the last one.
    setMatrixElement(m, a, 1, 2);
    // These checks end the test on a wrong size, because the reads below go up to slot 5 and would
    // leave a smaller array.
    ASSERT_EQ(m->rows, 2);
    ASSERT_EQ(m->cols, 3);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(m->elements[i], nullptr) << i;
    ASSERT_NE(m->elements[5], nullptr);
    EXPECT_NE(m->elements[5], a); // a copy; the caller keeps its own
    EXPECT_EQ(numberText(m->elements[5]), "6");

    // (0, 0) already lies inside the 2 x 3 shape, so this store fills slot 0 and leaves the sizes
    // alone.
    Number *b = makeRealNumber(1);
    setMatrixElement(m, b, 0, 0);
    EXPECT_EQ(m->rows, 2);
    EXPECT_EQ(m->cols, 3);
    EXPECT_EQ(numberText(m->elements[0]), "1");
    freeNumber(a);
    freeNumber(b);
    freeMatrix(m); // null slots are passed over
}

// Growing extends the array at its end: the old slots keep their linear
// indexes, which moves an element to another column when the columns grow.
TEST(MatrixRecord, GrowingKeepsLinearIndexes)
{
    struct Store {
        int row, col;
        double value;
    };
    struct Row {
        const char *name;
        // Applied in order, since the shape at the time of each store decides where later growth
        // leaves the elements.
        std::vector<Store> stores;
        int rows, cols;
        const char *text; // "-" marks an empty slot
    };
    // In the second row, two stores give a 2 x 1 matrix with 1 and 2 in slots 0 and 1. Storing at
    // (0, 1) widens it to 2 x 2, where slot 1 is now (0, 1), so the 3 replaces the 2. Slots 2 and
    // 3 are new and empty, which reads "1 3 / - -".
    const Row rows[] = {
        {"1 x 1 to 1 x 2", {{0, 0, 1}, {0, 1, 2}}, 1, 2, "1 2"},
        {"a column added: (1, 0) becomes (0, 1), then replaced",
         {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}}, 2, 2, "1 3 / - -"},
        {"a column added to two rows", {{0, 0, 1}, {1, 0, 2}, {1, 1, 4}}, 2, 2, "1 2 / - 4"},
        {"rows and columns at once", {{0, 0, 1}, {0, 1, 2}, {2, 2, 9}}, 3, 3, "1 2 - / - - - / - - 9"},
        {"an inner store changes no size", {{1, 1, 4}, {0, 0, 1}}, 2, 2, "1 - / - 4"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Matrix *m = newMatrix();
        for (const Store &s : row.stores) {
            Number *n = makeRealNumber(s.value);
            setMatrixElement(m, n, s.row, s.col);
            // The matrix took a copy, so this Number is still the test's to free.
            freeNumber(n);
        }
        ASSERT_EQ(m->rows, row.rows);
        ASSERT_EQ(m->cols, row.cols);
        // The text is put together slot by slot so that empty slots show up as "-", with " / "
        // between rows.
        std::string text;
        for (int i = 0; i < m->rows; i++) {
            if (i)
                text += " / ";
            for (int j = 0; j < m->cols; j++) {
                if (j)
                    text += " ";
                Number *e = elementAt(m, i, j);
                text += e ? numberText(e) : "-";
            }
        }
        EXPECT_EQ(text, row.text);
        freeMatrix(m);
    }
}

TEST(MatrixRecord, StoringIntoAFilledSlotReplacesIt)
{
    Matrix *m = matrixOf(1, 2, {makeRealNumber(1), makeRealNumber(2)});
    Number *z = makeCmplxNumber(3, 4);
    setMatrixElement(m, z, 0, 1); // the old element is freed: the sanitizer build sees a leak otherwise
    freeNumber(z);
    EXPECT_EQ(takeText(printMatrix(m)), "[ 1 (3, 4) ]");

    // Storing a slot's own Number into it leaves a sound copy.
    setMatrixElement(m, m->elements[0], 0, 0);
    // Source and old occupant were the same Number, so the copy has to be taken before the old one
    // is freed; the other order would read freed memory.
    EXPECT_EQ(takeText(printMatrix(m)), "[ 1 (3, 4) ]");
    freeMatrix(m);
}

// Every level of a copy is a record of its own.
void expectDistinct(const Number *a, const Number *b)
{
    // A failed ASSERT leaves only the current call, not the callers up the recursion. Two null
    // slots count as equal pointers and fail here, so the matrices compared must be completely
    // filled.
    ASSERT_NE(a, b);
    // The kinds must agree before the branches below, which read both sides through the accessor
    // chosen by a's kind.
    ASSERT_EQ(a->kind, b->kind);
    ASSERT_NE(a->value, b->value);
    if (a->kind == COMPLEX) {
        EXPECT_NE(getNumberCmplx(a)->re, getNumberCmplx(b)->re);
        EXPECT_NE(getNumberCmplx(a)->im, getNumberCmplx(b)->im);
    } else if (a->kind == MATRIX) {
        const Matrix *ma = getNumberMatrix(a);
        const Matrix *mb = getNumberMatrix(b);
        // Equal slot counts keep the loop inside both arrays. A 2 x 3 and a 3 x 2 matrix would
        // pass, so the callers compare the texts to cover the shape.
        ASSERT_EQ(ma->rows * ma->cols, mb->rows * mb->cols);
        EXPECT_NE(ma->elements, mb->elements);
        for (int i = 0; i < ma->rows * ma->cols; i++)
            expectDistinct(ma->elements[i], mb->elements[i]);
    }
}

TEST(NumberRecord, CopiesAreDeep)
{
    struct Row {
        const char *name;
        std::function<Number *()> make;
    };
    const Row rows[] = {
        {"real", [] { return makeRealNumber(-7.25); }},
        {"complex", [] { return makeCmplxNumber(1, -2); }},
        {"matrix of reals", [] { return makeRealMatrixNumber(2, 2, {1, 2, 3, 4}); }},
        {"matrix of mixed and nested elements",
         [] {
             return matrixNumberOf(matrixOf(1, 3, {makeCmplxNumber(1, 2), makeRealNumber(3),
                                                   makeRealMatrixNumber(1, 2, {4, 5})}));
         }},
    };
    // Both orders of freeing are tried, so a record shared by original and copy would show up
    // whichever of them goes first.
    for (int freeFirst = 0; freeFirst < 2; freeFirst++)
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (freeFirst ? ", original freed" : ", copy freed"));
            Number *original = row.make();
            std::string text = numberText(original);
            Number *copy = setNumberNumber(newNumber(), original);
            EXPECT_EQ(numberText(copy), text);
            expectDistinct(original, copy);
            // Freeing either leaves the other whole.
            if (freeFirst) {
                freeNumber(original);
                EXPECT_EQ(numberText(copy), text);
                freeNumber(copy);
            } else {
                freeNumber(copy);
                EXPECT_EQ(numberText(original), text);
                freeNumber(original);
            }
        }
    // Freeing null must simply return.
    freeNumber(nullptr);
}

TEST(NumberRecord, SetFromEachKindCopies)
{
    Number *r = makeRealNumber(2);
    Number *c = makeCmplxNumber(3, 4);
    Number *m = makeRealMatrixNumber(1, 2, {5, 6});

    // Each setter is handed the record inside another Number, which goes on owning it.
    Number *fromReal = setNumberReal(newNumber(), getNumberReal(r));
    Number *fromCmplx = setNumberCmplx(newNumber(), getNumberCmplx(c));
    Number *fromMatrix = setNumberMatrix(newNumber(), getNumberMatrix(m));
    expectDistinct(r, fromReal);
    expectDistinct(c, fromCmplx);
    expectDistinct(m, fromMatrix);
    EXPECT_EQ(fromReal->kind, REAL);
    EXPECT_EQ(fromCmplx->kind, COMPLEX);
    EXPECT_EQ(fromMatrix->kind, MATRIX);
    EXPECT_EQ(numberText(fromReal), "2");
    EXPECT_EQ(numberText(fromCmplx), "(3, 4)");
    EXPECT_EQ(numberText(fromMatrix), "[ 5 6 ]");
    // All six are freed separately, so a record shared between a source and its copy would be
    // freed twice.
    for (Number *n : {r, c, m, fromReal, fromCmplx, fromMatrix})
        freeNumber(n);
}

// Backslashes every character a regular expression could read as special.
std::string literalRegex(const std::string &text)
{
    // The pattern is tied to the start of the output but not to its end, and newlines are dropped:
    // "printNumber(NULL)\n" becomes "^printNumber\(NULL\)".
    std::string out = "^";
    for (char ch : text) {
        if (ch == '\n')
            continue;
        if (std::string(".[]()*+?{}|^$\\").find(ch) != std::string::npos)
            out += '\\';
        out += ch;
    }
    return out;
}

// A nest of 1 x 1 matrices around a 5, built by taking ownership at every level.
Number *nestOf(int depth)
{
    Number *n = makeRealNumber(5);
    for (int i = 0; i < depth; i++) {
        Matrix *m = newMatrix();
        // Wrapping hands n over without copying it, so nothing is freed here. Setters that copy
        // would duplicate the whole nest at each level, about 5 * 10^11 records for a million
        // levels. With depth 0 the result is the bare 5.
        wrapMatrixElement(m, n, 0, 0);
        n = wrapNumberMatrix(m);
    }
    return n;
}

// The depth of a nest and the value at its core, or -1 where it is not one.
int depthOf(const Number *n, double *core)
{
    int depth = 0;
    // A loop, not recursion, because this runs on the small stack of the thread below.
    while (n->kind == MATRIX) {
        const Matrix *m = getNumberMatrix(n);
        // On this early return core is left unwritten; it is set only when the walk reaches a
        // Number that is not a matrix.
        if (m->rows != 1 || m->cols != 1 || !m->elements)
            return -1;
        n = m->elements[0];
        depth++;
    }
    *core = n->kind == REAL ? getNumberReal(n)->value : -1;
    return depth;
}

// Copying and freeing a million levels on a 256 KiB stack: one recursion per
// level would need hundreds of megabytes of it.
void *copyAndFreeDeepNest(void *result)
{
    const int depth = 1000000;
    Number *nest = nestOf(depth);
    Number *copy = setNumberNumber(newNumber(), nest);
    freeNumber(nest); // the copy stays whole
    double core = 0;
    int copied = depthOf(copy, &core);
    char *text = printNumber(copy);
    // The text shows only the outermost level, since the element prints in short form. The depth
    // and the core value are what prove the rest of the copy.
    bool ok = copied == depth && core == 5 && std::string(text) == "[ [1 x 1 Matrix] ]";
    free(text);
    // A matrix holding nests beside scalars, copied and freed the same way.
    Matrix *wide = newMatrix();
    // Starting at column 2 gives the row its full three slots with the first store. Slots 0 and 2
    // get nests of 100,000 levels, slot 1 the real 1.
    for (int i = 2; i >= 0; i--)
        wrapMatrixElement(wide, i == 1 ? makeRealNumber(i) : nestOf(depth / 10), 0, i);
    Number *wideNumber = wrapNumberMatrix(wide);
    Number *wideCopy = setNumberNumber(newNumber(), wideNumber);
    freeNumber(wideNumber);
    // w points into wideCopy, so it may be used only until that Number is freed.
    const Matrix *w = getNumberMatrix(wideCopy);
    ok = ok && depthOf(w->elements[0], &core) == depth / 10 && depthOf(w->elements[2], &core) == depth / 10 &&
         getNumberReal(w->elements[1])->value == 1;
    freeNumber(wideCopy);
    freeNumber(copy);
    *static_cast<bool *>(result) = ok;
    return nullptr;
}

TEST(NumberRecord, DeepNestsNeedNoStackPerLevel)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    // 262,144 bytes for a million levels is about a quarter of a byte each, so any stack use that
    // grows with depth overruns it.
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    bool ok = false;
    ASSERT_EQ(pthread_create(&thread, &attr, copyAndFreeDeepNest, &ok), 0);
    // The thread writes to ok in this stack frame, so it must be joined before ok is read or the
    // test returns.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(ok);
}

TEST(NumberRecordDeathTest, InternalErrorsEndWithStatusOne)
{
    // In this style the test binary is started afresh for each death check, so the child does not
    // inherit the state of a running process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A Number of a kind that does not exist.
    static Number unknown = {3, nullptr};
    struct Row {
        const char *name;
        // The lambdas capture nothing; they can name unknown because it is static.
        std::function<void()> call;
        const char *message;
    };
    // Both printers report under the name printNumber, so the rows for printShortNumber expect
    // that name as well.
    const Row rows[] = {
        {"setMatrixMatrix null source", [] { setMatrixMatrix(newMatrix(), nullptr); },
         "setMatrixMatrix(NULL)\n"},
        {"setMatrixMatrix null target", [] {
             // The source is a real matrix here, so the null target alone must trigger the error.
             Matrix *m = newMatrix();
             setMatrixMatrix(nullptr, m);
         },
         "setMatrixMatrix(NULL)\n"},
        {"printNumber null", [] { free(printNumber(nullptr)); }, "printNumber(NULL)\n"},
        {"printShortNumber null", [] { free(printShortNumber(nullptr)); }, "printNumber(NULL)\n"},
        {"freeNumber unknown kind", [] {
             // The kind is changed on a Number obtained from newNumber, as freeNumber is meant for
             // such records and not for the static one.
             Number *n = newNumber();
             n->kind = 3;
             freeNumber(n);
         },
         "Error: Unknown number type\n"},
        {"setNumberNumber unknown kind", [] { setNumberNumber(newNumber(), &unknown); },
         "Error: Unknown number type\n"},
        {"printNumber unknown kind", [] { free(printNumber(&unknown)); },
         "Error: printNumber(): Unknown number type\n"},
        {"printShortNumber unknown kind", [] { free(printShortNumber(&unknown)); },
         "Error: printNumber(): Unknown number type\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The call runs in a child process that has to exit with status 1 and print the message on
        // standard error. What it allocated ends with that process, so the rows do not clean up.
        EXPECT_EXIT(row.call(), ::testing::ExitedWithCode(1), literalRegex(row.message));
    }
}

} // namespace
