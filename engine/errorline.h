// The error line: the one message shown after a failed input, until the next
// key or button press clears it. At most 1023 characters.
#pragma once
#include "numbers/calcstate.h" // setError and setTypeError, which the number model calls

constexpr int ERROR_LINE_SIZE = 1024;

void clearError(void);
int hasError(void);
char *getErrorText(void);                  // the buffer itself; valid until the next change
void setError(const char *text);           // cut to 1023 characters
// Formats straight into the error line, cut to 1023 characters.
void formatError(const char *format, ...) __attribute__((format(printf, 1, 2)));
int checkArgs(const char *name, int n);    // 1 (with a message) when fewer than n entries
void setTypeError(const char *name);       // "%s Error: Invalid Type."
