// The window's choice of fonts: the core fonts it has always drawn with, or
// scalable faces drawn through Xft at the screen's resolution. The choice is
// made here from texts (the faceName and faceSize resources, which -fa and -fs
// set, and Xft.dpi) and the screen's size, without a display, so that its
// rules are tested headless. The window (ui/fonts) reads those resources, opens
// what is chosen and falls back to the core fonts when a face is missing.
#pragma once

// Up to this resolution nothing changes unless a face or size is asked for.
constexpr double MAX_UNSCALED_DPI = 120.0;

// The LCD's face when none is given, and its size. DejaVu Sans Mono at 15
// points has a 12 x 24 pixel cell at 96 DPI, the cell of the first core font,
// so at any resolution its cell is as many millimetres as that one.
extern const char *const defaultLCDFace;
constexpr double DEFAULT_LCD_POINTS = 15.0;
// The face of the buttons, menus, mode line and help windows when the window
// scales, at the size of the core "fixed" font they have otherwise. Monospaced
// like "fixed", so the help text's columns hold; the display's face, so that
// one font file serves the whole window.
extern const char *const widgetFace;
constexpr double WIDGET_POINTS = 9.0;

struct FontChoice {
    bool lcdScalable;     // the LCD draws lcdFace through Xft; false: the core fonts
    bool widgetsScalable; // the other widgets' texts use the widget faces through Xft
    const char *lcdFace;  // the faceName given, or defaultLCDFace; borrowed
    double lcdPoints;     // the LCD face's size in points
    double dpi;           // the resolution every size is measured at
    bool badSize;         // a faceSize that is no size was given: ignored, one warning
    bool badDpi;          // an Xft.dpi that is no resolution was given: ignored
};

// faceName, faceSize and xftDpi are the resources' texts, null or empty when
// unset; screenDpi comes from the screen's size (screenResolution).
FontChoice chooseFonts(const char *faceName, const char *faceSize, const char *xftDpi,
                       double screenDpi);
// Dots per inch of pixels spread over millimetres; 96 when the size is unknown.
double screenResolution(int pixels, int millimetres);
double pointsToPixels(double points, double dpi);
// Whether a font that fontconfig matched (its family names) answers the face
// asked for: one of its names is that name, up to case and blanks, or the name
// is a generic family ("monospace", "sans") that any face answers. fontconfig
// always matches some font, so this is how a missing face is told.
bool faceAnswers(const char *asked, const char *const *families, int count);
