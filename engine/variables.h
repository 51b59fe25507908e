// The variables: Numbers kept under names, apart from the Stack. The table
// owns every value in it; swapVariable hands values in and out whole,
// findVariable only lends. The typed forms that use it are engine/varcmds';
// the read-only constants are engine/catalogue's.
//
// A name is 1 to VARIABLE_NAME_MAX letters, digits and '_' that begins with a
// letter, or a single digit (the registers 0 ... 9). Names are case-sensitive.
// The listing is in the order of the names byte by byte (the registers first,
// then capitals); it is sorted again only when it is read after a change, so
// that a store costs the same however many variables there are.
#pragma once
#include <cstddef>

#include "numbers/number.h"

constexpr int VARIABLE_NAME_MAX = 32;

struct Variable {
    char name[VARIABLE_NAME_MAX + 1];
    Number *value; // owned
};

// The checks of a name of length bytes (which may hold any byte).
constexpr int NAME_OK = 0;
constexpr int NAME_EMPTY = 1;
constexpr int NAME_TOO_LONG = 2;
constexpr int NAME_INVALID = 3;
int checkVariableName(const char *name, size_t length);

int getVariableCount(void);
// The i-th variable in name order, 0 <= i < getVariableCount(); lent until
// the next change.
const Variable *getVariable(int i);
const Number *findVariable(const char *name); // lent; null when it holds nothing

// Puts value (the table's from now; null removes the variable) under a valid
// name and hands back what was there (now the caller's, or null).
Number *swapVariable(const char *name, Number *value);
void clearVariables(void);

// The index of the first entry of list whose name an earlier one has, or -1.
int findDuplicateVariable(const Variable *list, int count);
// Every variable replaced at once by the count entries of list (a malloc'd
// array, which the table takes with its values; names valid and distinct).
void replaceVariables(Variable *list, int count);

// Told after every change of the table, so that a front end can follow it.
void setVariablesChangeHandler(void (*handler)(void));
// Counts every change, for a front end that looks only when it must.
unsigned long getVariablesSerial(void);
