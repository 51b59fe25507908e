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

void *checkedMalloc(size_t size, const char *what)
{
    void *block = malloc(size ? size : 1);
    if (!block)
        fatalPerror(what);
    checkedAllocatedBytes += size;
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
