// The window's fonts: the resources read, the choice made (engine/fontchoice),
// the render tables of a scaled window, the LCD's face asked for. See fonts.h.
#include "ui/fonts.h"

#include <X11/StringDefs.h>
#include <X11/Xft/Xft.h>
#include <X11/Xresource.h>

#include <cstdio>
#include <string>

#include "engine/frontend.h"
#include "ui/faceopen.h"
#include "ui/lcdface.h"

static FontChoice choice;

struct FaceResources {
    String faceName;
    String faceSize;
    Boolean faceCache; // False: every face matched afresh (-nofacecache)
};

static XtResource faceResources[] = {
    {const_cast<char *>("faceName"), const_cast<char *>("FaceName"), XtRString, sizeof(String),
     XtOffsetOf(FaceResources, faceName), XtRImmediate, nullptr},
    {const_cast<char *>("faceSize"), const_cast<char *>("FaceSize"), XtRString, sizeof(String),
     XtOffsetOf(FaceResources, faceSize), XtRImmediate, nullptr},
    {const_cast<char *>("faceCache"), const_cast<char *>("FaceCache"), XtRBoolean, sizeof(Boolean),
     XtOffsetOf(FaceResources, faceCache), XtRImmediate, reinterpret_cast<XtPointer>(True)},
};

// The render table of a scaled window: an Xft face for every text widget. A
// resource a person set for the same widgets stays as it is.
struct ScaledResource {
    const char *specifier;
    const char *value;
};

static const std::string widgetPoints = std::to_string(int(WIDGET_POINTS));
static const ScaledResource scaledResources[] = {
    {"*renderTable", ""},
    {"*renderTable.fontType", "FONT_IS_XFT"},
    {"*renderTable.fontName", widgetFace},
    {"*renderTable.fontSize", widgetPoints.c_str()},
};

static const char *xftDpiResource(XrmDatabase database)
{
    char *type = nullptr;
    XrmValue value = {0, nullptr};
    if (!XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr)
        return nullptr;
    return value.addr;
}

// Whether a resource of the database names a render table (a person's own
// lines, which then decide the widgets' faces themselves).
static Bool namesRenderTable(XrmDatabase *, XrmBindingList, XrmQuarkList quarks, XrmRepresentation *,
                             XrmValue *, XPointer found)
{
    static const XrmQuark names[] = {XrmPermStringToQuark("renderTable"), XrmPermStringToQuark("RenderTable")};
    for (; *quarks != NULLQUARK; quarks++)
        if (*quarks == names[0] || *quarks == names[1]) {
            *reinterpret_cast<bool *>(found) = true;
            return True;
        }
    return False;
}

// The widgets' face opened here, through the face cache, as Motif would open
// the render table's fontName and fontSize: handed to every rendition as its
// xftFont, Motif then matches nothing itself. Null when it does not open; then
// Motif opens the face from the names.
static XftFont *openWidgetFace(Display *display, int screen)
{
    FcPattern *request = FcPatternCreate();
    if (!request || !FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8 *>(widgetFace)) ||
        !FcPatternAddInteger(request, FC_SIZE, int(WIDGET_POINTS)))
        fatalPerror("Malloc");
    XftFont *font = openFaceCached(display, screen, request, nullptr);
    FcPatternDestroy(request);
    return font;
}

static void addScaledResources(Display *display, int screen, XrmDatabase *database)
{
    bool ownLines = false;
    XrmQuark any = NULLQUARK;
    XrmEnumerateDatabase(*database, &any, &any, XrmEnumAllLevels, namesRenderTable,
                         reinterpret_cast<XPointer>(&ownLines));
    XrmDatabase scaled = nullptr;
    for (const ScaledResource &resource : scaledResources)
        XrmPutStringResource(&scaled, resource.specifier, resource.value);
    // The face lives as long as the program; Motif's renditions only borrow it.
    static XftFont *widgetFont = ownLines ? nullptr : openWidgetFace(display, screen);
    if (widgetFont) {
        XrmValue value = {sizeof widgetFont, reinterpret_cast<XPointer>(&widgetFont)};
        XrmPutResource(&scaled, "*renderTable.xftFont", XtRPointer, &value);
    }
    XrmCombineDatabase(scaled, database, False); // consumes scaled
}

void chooseWindowFonts(Widget shell)
{
    FaceResources given = {nullptr, nullptr, True};
    XtGetApplicationResources(shell, &given, faceResources, XtNumber(faceResources), nullptr, 0);
    useFaceCache(given.faceCache);
    Display *display = XtDisplay(shell);
    Screen *screen = XtScreen(shell);
    XrmDatabase database = XtScreenDatabase(screen);
    const char *xftDpi = xftDpiResource(database);
    double screenDpi = screenResolution(HeightOfScreen(screen), HeightMMOfScreen(screen));
    choice = chooseFonts(given.faceName, given.faceSize, xftDpi, screenDpi);
    if (choice.badSize)
        fprintf(stderr, "Warning: faceSize \"%s\" is no size in points; ignored.\n", given.faceSize);
    if (choice.badDpi)
        fprintf(stderr, "Warning: Xft.dpi \"%s\" is no resolution; ignored.\n", xftDpi);
    // Motif opens the render tables' faces at Xft's own resolution: Xft.dpi
    // from the toolkit's resources, else the screen's size, as chosen here.
    if (choice.widgetsScalable)
        addScaledResources(display, XScreenNumberOfScreen(screen), &database);
    if (choice.lcdScalable &&
        !openLCDFace(display, XScreenNumberOfScreen(screen), choice.lcdFace, choice.lcdPoints, choice.dpi))
        fprintf(stderr, "Warning: font face \"%s\" not found; the display uses the core fonts.\n",
                choice.lcdFace);
    releaseFaceCache();
}

double windowScale(void)
{
    return choice.widgetsScalable ? choice.dpi / 96.0 : 1.0;
}
