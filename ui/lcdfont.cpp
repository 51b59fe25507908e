// The LCD's core font, loaded and measured into a cell. See lcdfont.h.
#include "ui/lcdfont.h"

#include <string>

#include "engine/frontend.h"

namespace {

// The first font's rows are 24 pixels high; the window is never made too
// small for one of them (see minimumLCDHeight in ui/lcd).
const char *const lcdFontNames[] = {
    "12x24",
    "-*-courier-medium-r-*-*-24-*",
    "-misc-fixed-medium-r-normal-*-20-*",
    "10x20",
    "-*-courier-medium-r-*-*-12-*",
    "fixed",
};
// A glyph metric above this is taken for a broken entry, not a real size.
constexpr int MAX_GLYPH_METRIC = 80;
constexpr int FIRST_FONT_LINE_HEIGHT = 24;

XFontStruct *loadFirstFont(Display *display)
{
    for (const char *name : lcdFontNames) {
        XFontStruct *font = XLoadQueryFont(display, name);
        if (font)
            return font;
    }
    std::string message = "Error: Could open font:\n";
    for (const char *name : lcdFontNames)
        message += std::string(name) + "\n";
    fatalError(stderr, message.c_str());
}

// The cell size from the font's metrics, with the fall-backs for fonts that
// leave some of them zero.
void measureFont(XFontStruct *font, LCDCell *cell)
{
    cell->width = font->max_bounds.width;
    cell->height = font->ascent + font->descent;
    cell->descent = font->descent;
    if (cell->height == 0) {
        cell->height = font->max_bounds.ascent + font->max_bounds.descent;
        cell->descent = font->max_bounds.descent;
    }
    if ((cell->height == 0 || cell->width == 0) && font->per_char) {
        int width = 0, ascent = 0, descent = 0;
        int glyphs = (font->max_char_or_byte2 - font->min_char_or_byte2 + 1) *
                     (font->max_byte1 - font->min_byte1 + 1);
        for (int i = 0; i < glyphs; i++) {
            const XCharStruct &glyph = font->per_char[i];
            int w = glyph.width > MAX_GLYPH_METRIC ? 0 : glyph.width;
            int a = glyph.ascent > MAX_GLYPH_METRIC ? 0 : glyph.ascent;
            int d = glyph.descent > MAX_GLYPH_METRIC ? 0 : glyph.descent;
            if (w > width)
                width = w;
            if (a > ascent)
                ascent = a;
            if (d > descent)
                descent = d;
        }
        if (cell->width == 0)
            cell->width = width;
        if (cell->height == 0) {
            cell->height = ascent + descent;
            cell->descent = descent;
        }
    }
    if (cell->width == 0)
        cell->width = XTextWidth(font, "WWWMMM", 6) / 6;
    if (cell->width == 0 || cell->height == 0) {
        fatalError(stderr, "Error: can not determine font dimentions.\n");
    }
    cell->inkInCells = font->min_bounds.lbearing >= 0 && font->max_bounds.rbearing <= cell->width &&
                       font->max_bounds.ascent <= font->ascent &&
                       font->max_bounds.descent <= font->descent;
}

} // namespace

Font loadLCDCoreFont(Display *display, LCDCell *cell)
{
    XFontStruct *font = loadFirstFont(display);
    measureFont(font, cell);
    Font id = font->fid;
    // Only the font's identifier lives on, in the caller's graphics contexts.
    XFreeFontInfo(nullptr, font, 1);
    return id;
}

int firstLCDFontHeight(void)
{
    return FIRST_FONT_LINE_HEIGHT;
}
