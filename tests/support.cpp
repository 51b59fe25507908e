// The tests' shared helpers: the reset before each test, values, whole files.
#include "tests/support.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/stack.h"

// The caller owns the result and releases it with freeReal, unless it passes it to a helper that
// frees it.
Real *makeReal(double value)
{
    return setRealDouble(newReal(), value);
}

// The parts are freed once set, so this relies on the complex number holding its own copies of
// them.
Cmplx *makeCmplx(double re, double im)
{
    Real *a = makeReal(re);
    Real *b = makeReal(im);
    Cmplx *c = setCmplxReal(newCmplx(), a, b);
    freeReal(a);
    freeReal(b);
    return c;
}

Cmplx *makeCmplx(std::complex<double> z)
{
    return makeCmplx(z.real(), z.imag());
}

// Stores the last position first, as the "matrix" command does, so that the
// element array is made at its full size at once.
Matrix *matrixOf(int rows, int cols, std::vector<Number *> elements)
{
    Matrix *m = newMatrix();
    for (int i = rows - 1; i >= 0; i--)
        for (int j = cols - 1; j >= 0; j--)
            setMatrixElement(m, elements.at(static_cast<size_t>(i * cols + j)), i, j);
    // Takes over the elements: the matrix keeps copies, and the originals are freed here. A Number
    // must therefore not appear twice in the list, and the caller must not use it afterwards. The
    // list is row by row, so in a 2 by 3 matrix row 1, column 0 is element 3.
    for (Number *e : elements)
        freeNumber(e);
    return m;
}

Number *makeRealNumber(double value)
{
    return setNumberDouble(newNumber(), value);
}

Number *makeCmplxNumber(double re, double im)
{
    Cmplx *c = makeCmplx(re, im);
    Number *n = setNumberCmplx(newNumber(), c);
    freeCmplx(c);
    return n;
}

Number *makeRealMatrixNumber(int rows, int cols, const std::vector<double> &values)
{
    std::vector<Number *> elements;
    for (double value : values)
        elements.push_back(makeRealNumber(value));
    Matrix *m = matrixOf(rows, cols, elements);
    Number *n = setNumberMatrix(newNumber(), m);
    // Only the matrix is left to free, as matrixOf has already freed the elements.
    freeMatrix(m);
    return n;
}

// Takes ownership of a malloc'd text and frees it after copying; null gives an empty string.
std::string takeText(char *text)
{
    std::string copy = text ? text : "";
    free(text);
    return copy;
}

std::string numberText(const Number *n)
{
    return takeText(printNumber(n));
}

// Lists the texts from the deepest level to level 0, which comes last, and leaves the stack as it
// was.
std::vector<std::string> stackTexts(void)
{
    std::vector<std::string> texts;
    for (int level = getStackDepth() - 1; level >= 0; level--)
        texts.push_back(numberText(peekStack(level)));
    return texts;
}

void expectPart(const Real *r, double want, const char *which)
{
    ASSERT_NE(r, nullptr) << which;
    if (std::isnan(want)) {
        EXPECT_EQ(r->type, REAL_NAN) << which;
    } else if (std::isinf(want)) {
        EXPECT_EQ(r->type, REAL_INFINITY) << which;
    } else {
        ASSERT_EQ(r->type, REAL_FINITE) << which << " want " << want;
        // The tolerance is relative, 1e-12 of the wanted value, with a floor of 1e-15 so that a
        // wanted 0 still allows a rounding error. For 1000 it is 1e-9.
        EXPECT_NEAR(r->value, want, std::fmax(1e-12 * std::fabs(want), 1e-15)) << which;
    }
    // A NaN or an infinity is told by its type alone, and its value field must stay 0.
    if (r->type != REAL_FINITE) {
        EXPECT_EQ(r->value, 0.0) << which;
    }
}

// Frees c after the checks, so a freshly computed result can be passed straight in but not used
// again.
void expectCmplx(Cmplx *c, double re, double im)
{
    ASSERT_NE(c, nullptr);
    expectPart(c->re, re, "re");
    expectPart(c->im, im, "im");
    freeCmplx(c);
}

void expectCmplx(Cmplx *c, std::complex<double> want)
{
    expectCmplx(c, want.real(), want.imag());
}

// Builds a pattern that matches exactly this text: characters special to a regular expression get
// a backslash, and the anchors rule out a partial match.
std::string literalRegex(const std::string &text)
{
    std::string out = "^";
    for (char ch : text) {
        if (std::string(".[]()*+?{}|^$\\").find(ch) != std::string::npos)
            out += '\\';
        out += ch;
    }
    return out + "$";
}

// Every test starts from the calculator's initial state.
namespace {
// Its SetUp runs before the first test of a run, not before each one; the listener below covers
// the single tests.
class CalculatorEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { resetCalculator(); }
};
const ::testing::Environment *const calculatorEnvironment =
    ::testing::AddGlobalTestEnvironment(new CalculatorEnvironment);

// The start event comes before the test's fixture is constructed, so a fixture already sees the
// reset state and its own settings are not undone.
class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { resetCalculator(); }
};
// Its constructor appends the listener during static initialization, before the tests run, so
// linking this code in is enough. The listener list takes ownership of the object.
struct ResetListenerInstaller {
    ResetListenerInstaller()
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    }
} resetListenerInstaller;
} // namespace

// Binary mode keeps every byte as stored; a file that cannot be opened reads as an empty string.
std::string readFileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier contents. The stream closes on return, so the file can be read back right
// after the call.
void writeFileText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}
