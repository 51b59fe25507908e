/*
 * Serves the inline cache functions whenever a cache cannot.
 */
#include "numbers/recordcache.h"

#include <cstdlib>

#include "numbers/fatal.h"

void *newUncachedRecord(size_t size)
{
    return checkedMalloc(size, "Malloc");
}

void freeUncachedRecord(void *record)
{
    free(record);
}
