// The button pad: one push button per labelled entry of the command table's pad
// rows, each tied to positions of the form so the pad follows the window's width.
#pragma once
#include <X11/Intrinsic.h>

#include "engine/frontend.h"

Widget createButtonPad(Widget parent); // the managed form "Buttons" with its buttons
Widget createButton(Widget parent, int left, int right, int top, int bottom, const Command *entry);
