// A short argument list for creating a widget, so that each creation reads as a
// list of resources instead of XtSetArg lines with a hand-kept counter.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdio>

#include "engine/frontend.h"

struct ResourceArgs {
    Arg args[8];
    Cardinal count;   // entries used, from 0
};

inline void addArg(ResourceArgs *list, String name, XtArgVal value)
{
    if (list->count >= XtNumber(list->args))
        fatalError(stderr, "Error: addArg: argument list full\n");
    XtSetArg(list->args[list->count], name, value);
    list->count++;
}
