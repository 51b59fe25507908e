// The catalogue of constants: read-only values recalled by name as variables
// are (@pi, @c), which no store may take. The values are made once, at the
// first lookup, and never freed; the table itself is in catalogue.cpp.
#pragma once
#include "numbers/number.h"

struct CatalogueEntry {
    const char *name;  // as typed after '@', case-sensitive
    double value;      // in SI units; pi takes the shared piReal instead
    const char *unit;  // for the help text; "" for a pure number
    const char *about; // one line for the help text
};

int getCatalogueCount(void);
const CatalogueEntry *getCatalogueEntry(int i); // null outside 0 .. count - 1
// The constant's value (lent, never freed), or null when name is no constant.
const Number *findConstant(const char *name);
