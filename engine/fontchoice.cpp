// The window's choice of fonts, from texts and numbers only. See fontchoice.h.
#include "engine/fontchoice.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

const char *const defaultLCDFace = "DejaVu Sans Mono";
const char *const widgetFace = "DejaVu Sans Mono";

// Sizes and resolutions beyond these are taken for typing mistakes.
constexpr double MAX_POINTS = 200.0;
constexpr double MAX_DPI = 2000.0;
constexpr double MM_PER_INCH = 25.4;
constexpr double POINTS_PER_INCH = 72.0;
constexpr double UNKNOWN_DPI = 96.0;

// fontconfig's generic families: names that every installed face can answer.
static const char *const genericFamilies[] = {
    "monospace", "mono", "sans-serif", "sans", "serif", "system-ui", "cursive", "fantasy",
};

static bool isUnset(const char *text)
{
    return !text || !*text;
}

// A positive number up to limit, with blanks around it; 0 for anything else.
static double parseAmount(const char *text, double limit)
{
    char *end = nullptr;
    double value = strtod(text, &end);
    if (end == text)
        return 0;
    while (isspace(static_cast<unsigned char>(*end)))
        end++;
    if (*end || !(value > 0) || value > limit)
        return 0;
    return value;
}

FontChoice chooseFonts(const char *faceName, const char *faceSize, const char *xftDpi,
                       double screenDpi)
{
    FontChoice choice = {};
    choice.dpi = screenDpi;
    if (!isUnset(xftDpi)) {
        double dpi = parseAmount(xftDpi, MAX_DPI);
        if (dpi > 0)
            choice.dpi = dpi;
        else
            choice.badDpi = true;
    }
    double points = 0;
    if (!isUnset(faceSize)) {
        points = parseAmount(faceSize, MAX_POINTS);
        choice.badSize = points == 0;
    }
    choice.widgetsScalable = choice.dpi > MAX_UNSCALED_DPI;
    choice.lcdScalable = choice.widgetsScalable || !isUnset(faceName) || points > 0;
    choice.lcdFace = isUnset(faceName) ? defaultLCDFace : faceName;
    choice.lcdPoints = points > 0 ? points : DEFAULT_LCD_POINTS;
    return choice;
}

double screenResolution(int pixels, int millimetres)
{
    if (pixels <= 0 || millimetres <= 0)
        return UNKNOWN_DPI;
    return pixels * MM_PER_INCH / millimetres;
}

double pointsToPixels(double points, double dpi)
{
    return points * dpi / POINTS_PER_INCH;
}

// Equal up to case and blanks, as fontconfig compares family names.
static bool sameFamily(const char *a, const char *b)
{
    for (;;) {
        while (*a == ' ')
            a++;
        while (*b == ' ')
            b++;
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b)))
            return false;
        if (!*a)
            return true;
        a++;
        b++;
    }
}

bool faceAnswers(const char *asked, const char *const *families, int count)
{
    for (const char *generic : genericFamilies)
        if (sameFamily(asked, generic))
            return true;
    for (int i = 0; i < count; i++)
        if (families[i] && sameFamily(asked, families[i]))
            return true;
    return false;
}
