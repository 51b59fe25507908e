// The complex functions against a 256-bit reference: random points in every
// quadrant with magnitudes from 1e-300 to 1e300 (where the result is finite,
// away from the branch cuts) and special points, read from
// tests/data/cmplx_reference.txt (made by scripts/make_cmplx_reference.py).
// The error is relative to the modulus of the reference value.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numbers/constants.h"
#include "numbers/cmplxfunc.h"
#include "tests/support.h"

namespace {

struct Case {
    std::string name;
    double a[2], b[2], want[2];
    int line;
};

std::vector<Case> readCases(void)
{
    std::vector<Case> cases;
    std::string path = std::string(VEXA_SOURCE_DIR) + "/tests/data/cmplx_reference.txt";
    FILE *f = fopen(path.c_str(), "r");
    if (!f) {
        ADD_FAILURE() << "cannot read " << path;
        return cases;
    }
    char text[512];
    int line = 0;
    while (fgets(text, sizeof text, f)) {
        line++;
        if (text[0] == '#' || text[0] == '\n')
            continue;
        char name[16];
        Case c;
        if (sscanf(text, "%15s %lf %lf %lf %lf %lf %lf", name, &c.a[0], &c.a[1], &c.b[0], &c.b[1],
                   &c.want[0], &c.want[1]) != 7) {
            ADD_FAILURE() << path << ":" << line << ": unreadable";
            continue;
        }
        c.name = name;
        c.line = line;
        cases.push_back(c);
    }
    fclose(f);
    return cases;
}

// The function a row names, on the calculator's records; null for an unknown name.
Cmplx *evaluate(const Case &c)
{
    typedef Cmplx *(*Unary)(const Cmplx *);
    static const std::map<std::string, Unary> unary = {
        {"exp", expCmplx}, {"ln", lnCmplx},   {"log", logCmplx},   {"sin", sinCmplx},
        {"cos", cosCmplx}, {"tan", tanCmplx}, {"asin", asinCmplx}, {"acos", acosCmplx},
        {"atan", atanCmplx},
    };
    Cmplx *a = makeCmplx(c.a[0], c.a[1]);
    Cmplx *result = nullptr;
    auto found = unary.find(c.name);
    if (found != unary.end()) {
        result = found->second(a);
    } else if (c.name == "sqrt") {
        // The square root command is the power with the exponent 1/2.
        result = powCmplxReal(a, halfReal);
    } else if (c.name == "pow") {
        Cmplx *b = makeCmplx(c.b[0], c.b[1]);
        result = powCmplx(a, b);
        freeCmplx(b);
    } else if (c.name == "powcr") {
        Real *x = makeReal(c.b[0]);
        result = powCmplxReal(a, x);
        freeReal(x);
    } else if (c.name == "powrc") {
        Real *x = makeReal(c.a[0]);
        Cmplx *b = makeCmplx(c.b[0], c.b[1]);
        result = powRealCmplx(x, b);
        freeCmplx(b);
        freeReal(x);
    }
    freeCmplx(a);
    return result;
}

// The powers are conditioned by |b ln a|, up to 700 ulps on these points.
double boundFor(const std::string &name)
{
    return name.compare(0, 3, "pow") == 0 ? 2e-13 : 1e-14;
}

// Relative error on the modulus; infinite when a part is not finite.
double relativeError(const Cmplx *got, const double want[2])
{
    if (got->re->type != REAL_FINITE || got->im->type != REAL_FINITE)
        return HUGE_VAL;
    // Halved, so that a modulus just beyond the largest double still counts.
    double dre = 0.5 * got->re->value - 0.5 * want[0];
    double dim = 0.5 * got->im->value - 0.5 * want[1];
    return std::hypot(dre, dim) / std::hypot(0.5 * want[0], 0.5 * want[1]);
}

TEST(CmplxAccuracy, EveryReferencePointWithinItsBound)
{
    std::vector<Case> cases = readCases();
    ASSERT_GT(cases.size(), 4000u);
    std::map<std::string, double> worst;
    std::map<std::string, int> failures;
    for (const Case &c : cases) {
        Cmplx *got = evaluate(c);
        ASSERT_NE(got, nullptr) << "unknown function " << c.name << " on line " << c.line;
        double error = relativeError(got, c.want);
        if (error > worst[c.name])
            worst[c.name] = error;
        if (!(error <= boundFor(c.name)) && failures[c.name]++ < 5) {
            ADD_FAILURE() << std::setprecision(17) << c.name << "(" << c.a[0] << ", " << c.a[1] << ") ^ (" << c.b[0] << ", "
                          << c.b[1] << ") on line " << c.line << ": got (" << got->re->value << ", "
                          << got->im->value << ") kinds " << int(got->re->type) << "/"
                          << int(got->im->type) << ", want (" << c.want[0] << ", " << c.want[1]
                          << "), relative error " << error;
        }
        freeCmplx(got);
    }
    for (const auto &w : worst)
        printf("%-6s worst relative error %.3g, %d over %.0e\n", w.first.c_str(), w.second,
               failures[w.first], boundFor(w.first));
}

} // namespace
