// The options that vexa answers itself, before the toolkit starts, so that they
// work without a display: -help and -version (also spelt --help, --version).
#pragma once

// Prints the usage text or the version on standard output and exits with
// status 0 when argv asks for one; otherwise returns and changes nothing.
void answerStartOptions(int argc, char **argv);
