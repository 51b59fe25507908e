// The constants' one table, as data. The physical values are those of CODATA
// 2018 (physics.nist.gov/constants); since the SI of 2019 c, h, qe, NA and kB
// are exact by definition, and so are hbar = h / 2 pi and R = NA kB, given
// here as the nearest doubles. g0 and atm are exact by definition too. pi is
// the shared constant the pad's Pi pushes, so that @pi and Pi are one value.
#include "engine/catalogue.h"

#include <cstring>
#include <iterator>

#include "numbers/constants.h"

namespace {

const CatalogueEntry catalogue[] = {
    {"pi", 3.14159265358979323846, "", "a circle's circumference over its diameter"},
    {"e", 2.71828182845904523536, "", "Euler's number, the base of the natural logarithm"},
    {"c", 299792458.0, "m/s", "the speed of light in vacuum"},
    {"h", 6.62607015e-34, "J s", "the Planck constant"},
    {"hbar", 1.0545718176461565e-34, "J s", "the reduced Planck constant, h / 2 pi"},
    {"qe", 1.602176634e-19, "C", "the elementary charge"},
    {"me", 9.1093837015e-31, "kg", "the electron mass"},
    {"mp", 1.67262192369e-27, "kg", "the proton mass"},
    {"NA", 6.02214076e23, "1/mol", "the Avogadro constant"},
    {"kB", 1.380649e-23, "J/K", "the Boltzmann constant"},
    {"R", 8.31446261815324, "J/(mol K)", "the molar gas constant, NA kB"},
    {"G", 6.67430e-11, "m^3/(kg s^2)", "the Newtonian constant of gravitation"},
    {"g0", 9.80665, "m/s^2", "the standard acceleration of gravity"},
    {"eps0", 8.8541878128e-12, "F/m", "the vacuum electric permittivity"},
    {"mu0", 1.25663706212e-6, "N/A^2", "the vacuum magnetic permeability"},
    {"atm", 101325.0, "Pa", "the standard atmosphere"},
};
constexpr int CATALOGUE_COUNT = static_cast<int>(std::size(catalogue));

const Number *values[CATALOGUE_COUNT];

} // namespace

int getCatalogueCount(void) { return CATALOGUE_COUNT; }

const CatalogueEntry *getCatalogueEntry(int i)
{
    return i >= 0 && i < CATALOGUE_COUNT ? &catalogue[i] : nullptr;
}

const Number *findConstant(const char *name)
{
    for (int i = 0; i < CATALOGUE_COUNT; i++) {
        if (strcmp(catalogue[i].name, name) != 0)
            continue;
        if (!values[i])
            values[i] = i == 0 ? setNumberReal(newNumber(), piReal)
                               : setNumberDouble(newNumber(), catalogue[i].value);
        return values[i];
    }
    return nullptr;
}
