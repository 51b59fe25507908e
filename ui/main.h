// The program's entry point owns the application shell, which the pop-up
// windows take as their parent.
#pragma once
#include <X11/Intrinsic.h>

extern Widget topLevel; // the application shell of class "vexa", set once at start-up
