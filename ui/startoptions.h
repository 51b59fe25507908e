// The options that vexa answers itself, before the toolkit starts, so that they
// work without a display: -help and -version (also spelt --help, --version);
// and the table of its options that become resources.
#pragma once
#include <X11/Xresource.h>

// vexa's own options that the toolkit parses into resources (-nostate, -state,
// -fa, -fs, -nofacecache), for XtAppInitialize.
extern XrmOptionDescRec windowOptions[];
extern const unsigned windowOptionCount;

// Prints the usage text or the version on standard output and exits with
// status 0 when argv asks for one; otherwise returns and changes nothing.
void answerStartOptions(int argc, char **argv);
