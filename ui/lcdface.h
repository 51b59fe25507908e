// The LCD's scalable face: opened once at start-up when the window's fonts call
// for it (ui/fonts), through the face cache (ui/faceopen), measured into a
// cell, and drawn through Xft one run of cells at a time, each run one text
// request over its filled background, as a core font's run is one
// XDrawImageString. Owned here for the program's life.
#pragma once
#include <X11/Intrinsic.h>

// Opens the face (a fontconfig name: "DejaVu Sans Mono", "Mono:bold") at points
// measured at dpi. False when fontconfig has no face of that family; then
// nothing is kept and the LCD stays on the core fonts.
bool openLCDFace(Display *display, int screen, const char *name, double points, double dpi);
bool hasLCDFace(void);
// The face's cell: the widest printable character across, ascent plus descent down.
void getLCDFaceCell(int *width, int *height, int *descent);
// Asks the server for the RGB values of the display's two pixels (one round
// trip); startLCDFaceDrawing asks itself when this was not called for its
// pixels.
void askLCDFaceColours(Widget lcd, Pixel foreground, Pixel background);
// Gets ready to draw on the LCD's window in its two colours; once, before the
// first run.
void startLCDFaceDrawing(Widget lcd, Pixel foreground, Pixel background);
// Cells of text, count of them, from x on the row whose top is top: the
// background filled, then the glyphs at the cells; inverse exchanges the colours.
void drawLCDFaceRun(int x, int top, const char *text, int count, bool inverse);
// Runs drawn between these two calls change only the pixels inside clip.
void setLCDFaceClip(XRectangle clip);
void clearLCDFaceClip(void);
