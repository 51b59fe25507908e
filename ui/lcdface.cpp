// The LCD's scalable face. See lcdface.h.
#include "ui/lcdface.h"

#include <X11/StringDefs.h>
#include <X11/Xft/Xft.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

#include "engine/frontend.h"
#include "ui/faceopen.h"

// The printable characters a row of the grid holds.
constexpr int FIRST_PRINTABLE = 0x20;
constexpr int LAST_PRINTABLE = 0x7e;

static XftFont *face;
static int cellWidth, cellHeight, cellDescent;
static bool monospaced;      // every printable glyph advances one cell
static Display *faceDisplay;
static XftDraw *draw;
static XftColor ink, paper; // the LCD's foreground and background
static XftCharSpec *specs;   // a proportional face's glyph places, grown as needed
static int specCapacity;

// The face asked for by name, at the size chosen; null when fontconfig has no
// face of that family.
static XftFont *openFace(Display *display, int screen, const char *name, double points, double dpi)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(name));
    if (!pattern)
        return nullptr;
    // A name without a family (":bold") asks for the default face. The
    // pattern's additions fail only on an exhausted heap.
    FcChar8 *family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch &&
        (!FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(defaultLCDFace)) ||
         FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch))
        fatalPerror("Malloc");
    std::string asked = reinterpret_cast<const char *>(family);
    // The size is the one chosen, measured at the window's resolution.
    FcPatternDel(pattern, FC_SIZE);
    FcPatternDel(pattern, FC_PIXEL_SIZE);
    FcPatternDel(pattern, FC_DPI);
    if (!FcPatternAddDouble(pattern, FC_SIZE, points) || !FcPatternAddDouble(pattern, FC_DPI, dpi))
        fatalPerror("Malloc");
    XftFont *font = openFaceCached(display, screen, pattern, asked.c_str());
    FcPatternDestroy(pattern);
    return font;
}

static int advanceOf(FcChar8 ch)
{
    XGlyphInfo extents;
    XftTextExtents8(faceDisplay, face, &ch, 1, &extents);
    return extents.xOff;
}

// A face that fontconfig knows for monospaced is measured by one glyph; any
// other by all printable ones, each of which is then rendered at start-up.
static void measureFace(void)
{
    cellHeight = face->ascent + face->descent;
    cellDescent = face->descent;
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(face->pattern, FC_SPACING, 0, &spacing);
    if (spacing == FC_MONO || spacing == FC_CHARCELL) {
        monospaced = true;
        cellWidth = advanceOf('M');
        return;
    }
    int first = 0;
    monospaced = true;
    for (int c = FIRST_PRINTABLE; c <= LAST_PRINTABLE; c++) {
        int advance = advanceOf(static_cast<FcChar8>(c));
        if (c == FIRST_PRINTABLE)
            first = advance;
        monospaced = monospaced && advance == first;
        if (advance > cellWidth)
            cellWidth = advance;
    }
}

bool openLCDFace(Display *display, int screen, const char *name, double points, double dpi)
{
    face = openFace(display, screen, name, points, dpi);
    if (!face)
        return false;
    faceDisplay = display;
    measureFace();
    if (cellWidth <= 0 || cellHeight <= 0) {
        XftFontClose(display, face);
        face = nullptr;
        return false;
    }
    return true;
}

bool hasLCDFace(void)
{
    return face != nullptr;
}

void getLCDFaceCell(int *width, int *height, int *descent)
{
    *width = cellWidth;
    *height = cellHeight;
    *descent = cellDescent;
}

// The colours of the display's pixels, asked of the server in one round trip,
// and the pixels they were asked for.
static Pixel inkPixel, paperPixel;
static bool coloursAsked;
static XRenderColor inkValue, paperValue;

void askLCDFaceColours(Widget lcd, Pixel foreground, Pixel background)
{
    Colormap colormap = 0;
    XtVaGetValues(lcd, XtNcolormap, &colormap, nullptr);
    XColor rgb[2];
    rgb[0].pixel = foreground;
    rgb[1].pixel = background;
    XQueryColors(faceDisplay, colormap, rgb, 2);
    inkValue = {rgb[0].red, rgb[0].green, rgb[0].blue, 0xffff};
    paperValue = {rgb[1].red, rgb[1].green, rgb[1].blue, 0xffff};
    inkPixel = foreground;
    paperPixel = background;
    coloursAsked = true;
}

void startLCDFaceDrawing(Widget lcd, Pixel foreground, Pixel background)
{
    if (!coloursAsked || inkPixel != foreground || paperPixel != background)
        askLCDFaceColours(lcd, foreground, background);
    Colormap colormap = 0;
    XtVaGetValues(lcd, XtNcolormap, &colormap, nullptr);
    Visual *visual = DefaultVisualOfScreen(XtScreen(lcd));
    draw = XftDrawCreate(faceDisplay, XtWindow(lcd), visual, colormap);
    if (!draw)
        fatalError(stderr, "Error: Could not draw the display's font.\n");
    if (!XftColorAllocValue(faceDisplay, visual, colormap, &inkValue, &ink) ||
        !XftColorAllocValue(faceDisplay, visual, colormap, &paperValue, &paper))
        fatalError(stderr, "Error: Could not allocate the display's colours.\n");
}

void drawLCDFaceRun(int x, int top, const char *text, int count, bool inverse)
{
    XftDrawRect(draw, inverse ? &ink : &paper, x, top, static_cast<unsigned>(count * cellWidth),
                static_cast<unsigned>(cellHeight));
    const XftColor *color = inverse ? &paper : &ink;
    int baseline = top + cellHeight - cellDescent;
    const FcChar8 *bytes = reinterpret_cast<const FcChar8 *>(text);
    if (monospaced) {
        XftDrawString8(draw, color, face, x, baseline, bytes, count);
        return;
    }
    // A face whose glyphs differ in width still puts each into its cell, in
    // one request all the same.
    if (count > specCapacity) {
        specs = static_cast<XftCharSpec *>(checkedRealloc(specs, sizeof *specs * size_t(count), "realloc"));
        specCapacity = count;
    }
    for (int i = 0; i < count; i++) {
        specs[i].ucs4 = bytes[i];
        specs[i].x = static_cast<short>(x + i * cellWidth);
        specs[i].y = static_cast<short>(baseline);
    }
    XftDrawCharSpec(draw, color, face, specs, count);
}

void setLCDFaceClip(XRectangle clip)
{
    XftDrawSetClipRectangles(draw, 0, 0, &clip, 1);
}

void clearLCDFaceClip(void)
{
    XftDrawSetClip(draw, nullptr);
}
