// The one-line mode display above the LCD: the angle unit, the coordinate form
// and the number base, as the mode text shows them.
#pragma once
#include <X11/Intrinsic.h>

Widget createModeDisplay(Widget parent); // the managed label "modeDisplay"
void updateModeDisplay(void);            // after a mode change from the menus
