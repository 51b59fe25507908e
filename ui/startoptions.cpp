// -help and -version, looked for in the arguments before the toolkit's own
// parsing, which needs the display open. An argument that is the value of a
// toolkit option (vexa -title -help) is not an option, so those are skipped
// the way the toolkit reads them.
#include "ui/startoptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "version.h"

XrmOptionDescRec windowOptions[] = {
    {const_cast<char *>("-nostate"), const_cast<char *>(".saveState"), XrmoptionNoArg,
     const_cast<char *>("False")},
    {const_cast<char *>("-state"), const_cast<char *>(".stateFile"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-fa"), const_cast<char *>(".faceName"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-fs"), const_cast<char *>(".faceSize"), XrmoptionSepArg, nullptr},
    {const_cast<char *>("-nofacecache"), const_cast<char *>(".faceCache"), XrmoptionNoArg,
     const_cast<char *>("False")},
};
const unsigned windowOptionCount = std::size(windowOptions);

namespace {

const char usageText[] =
    "usage: vexa [-toolkitoption ...]\n"
    "       vexa -help | -version\n"
    "A reverse polish notation calculator for X.\n"
    "\n"
    "Standard X Toolkit options, among them:\n"
    "  -display displayname        the X server to use\n"
    "  -geometry geometry          the size and place of the window\n"
    "  -bg color, -background color\n"
    "                              the background colour\n"
    "  -fg color, -foreground color\n"
    "                              the foreground colour\n"
    "  -fn font, -font font        the font of the labels, buttons and menus\n"
    "  -name name                  the name under which resources are looked up\n"
    "  -title string               the title of the window\n"
    "  -iconic                     start as an icon\n"
    "  -rv, -reverse               reverse video\n"
    "  -xrm resourcestring         one resource line, as in a resource file\n"
    "Options of vexa:\n"
    "  -nostate                    neither read nor save the stack (vexa.saveState: False)\n"
    "  -state file                 keep the stack in file, not $XDG_STATE_HOME/vexa/stack\n"
    "  -fa name                    the display's scalable font face (faceName)\n"
    "  -fs points                  its size in points (faceSize)\n"
    "  -nofacecache                match faces afresh, keep none (vexa.faceCache: False)\n"
    "  -help, --help               print this text and exit\n"
    "  -version, --version         print the version and exit\n"
    "Other arguments are reported and ignored. See vexa(1).\n";

// The toolkit's standard options (those of XtOpenDisplay), and whether each
// takes the next argument as its value; vexa's own are windowOptions.
struct ToolkitOption {
    const char *name;
    bool takesValue;
};

const ToolkitOption toolkitOptions[] = {
    {"+rv", false},         {"+synchronous", false},    {"-background", true},
    {"-bd", true},          {"-bg", true},              {"-bordercolor", true},
    {"-borderwidth", true}, {"-bw", true},              {"-display", true},
    {"-fg", true},          {"-fn", true},              {"-font", true},
    {"-foreground", true},  {"-geometry", true},        {"-iconic", false},
    {"-name", true},        {"-reverse", false},        {"-rv", false},
    {"-selectionTimeout", true}, {"-synchronous", false}, {"-title", true},
    {"-xnllanguage", true}, {"-xrm", true},             {"-xtsessionID", true},
};

// Does the toolkit read arg as an option that takes the next argument? It
// accepts a whole name or any prefix of exactly one name, among its own
// options and vexa's.
bool takesNextArgument(const char *arg)
{
    size_t length = strlen(arg);
    bool matchTakesValue = false;
    int matches = 0;
    for (const ToolkitOption &option : toolkitOptions) {
        if (strcmp(arg, option.name) == 0)
            return option.takesValue;
        if (strncmp(arg, option.name, length) == 0) {
            matchTakesValue = option.takesValue;
            matches++;
        }
    }
    for (const XrmOptionDescRec &option : windowOptions) {
        if (strcmp(arg, option.option) == 0)
            return option.argKind == XrmoptionSepArg;
        if (strncmp(arg, option.option, length) == 0) {
            matchTakesValue = option.argKind == XrmoptionSepArg;
            matches++;
        }
    }
    return length > 1 && matches == 1 && matchTakesValue;
}

} // namespace

void answerStartOptions(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "-help") == 0 || strcmp(arg, "--help") == 0) {
            fputs(usageText, stdout);
            exit(0);
        }
        if (strcmp(arg, "-version") == 0 || strcmp(arg, "--version") == 0) {
            puts("vexa " VEXA_VERSION);
            exit(0);
        }
        if (takesNextArgument(arg))
            i++;
    }
}
