// The one-line mode display above the LCD: the angle unit, the coordinate form,
// the number base and the word mode, as the mode text shows them.
#pragma once
#include <X11/Intrinsic.h>

Widget createModeDisplay(Widget parent); // the managed label "modeDisplay"
void updateModeDisplay(void);            // at each frame and mode change; sets only a changed text
