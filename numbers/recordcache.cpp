// The few freed Number and Real records kept for the next new one.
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
