// The fatal paths: the message, then status 1; the checked allocations.
#include "numbers/fatal.h"

#include <cstdlib>

#include "numbers/stopcheck.h"

void fatalError(FILE *stream, const char *message)
{
    fputs(message, stream);
    fflush(stream);
    exit(1);
}

void fatalPerror(const char *what)
{
    perror(what);
    exit(1);
}

// Counted before the call, so that the size need not be kept across it (every
// Number pays for that); a failed call ends the program anyway.
void *checkedMalloc(size_t size, const char *what)
{
    checkedAllocatedBytes += size;
    void *block = malloc(size ? size : 1);
    if (!block)
        fatalPerror(what);
    return block;
}

void *checkedRealloc(void *block, size_t size, const char *what)
{
    void *grown = realloc(block, size ? size : 1);
    if (!grown)
        fatalPerror(what);
    checkedAllocatedBytes += size;
    return grown;
}
