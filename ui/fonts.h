// The window's fonts, chosen once at start-up before any widget is made: the
// faceName and faceSize resources (-fa, -fs), Xft.dpi and the screen's size go
// to chooseFonts (engine/fontchoice). When the window scales, every text
// widget gets a render table of Xft faces at that resolution, its face opened
// here through the face cache (ui/faceopen) unless a person's own render
// table lines say otherwise, and the LCD its scalable face (ui/lcdface) when
// the choice asks for one. A face that is missing leaves the LCD on the core
// fonts, with one warning.
#pragma once
#include <X11/Intrinsic.h>

// Reads the resources, chooses, and opens the LCD's face; call with the
// application shell before the main window is built.
void chooseWindowFonts(Widget shell);
// How much larger than at 96 DPI the window's texts are: 1 unless it scales.
double windowScale(void);
