// The calculator's fatal paths. An exhausted heap or an internal inconsistency
// cannot be recovered from; each of these ends the program with status 1 so that
// a failure never reports success.
#pragma once
#include <cstddef>
#include <cstdio>

// Writes message exactly as given on stream, then ends the program with status 1.
[[noreturn]] void fatalError(FILE *stream, const char *message);

// perror(what), then ends the program with status 1 ("Malloc", "realloc" ...).
[[noreturn]] void fatalPerror(const char *what);

// malloc / realloc that never return null: on an exhausted heap they call
// fatalPerror(what). A size of 0 still yields a pointer that free accepts.
void *checkedMalloc(size_t size, const char *what);
void *checkedRealloc(void *block, size_t size, const char *what);
