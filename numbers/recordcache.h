// Freed records of one size kept for the next allocation of that size. A long
// chain of commands frees two Numbers and makes one for every add, each with
// its Real, and the C library's malloc and free cost more than the rest of
// the add; a few records kept back are handed out again at the cost of a
// load and a store. A cache holds at most RECORD_CACHE_SLOTS records, so what
// a big value frees still goes back to the heap. Under a sanitizer every
// record goes back at once, so that a use after free is still caught.
// Owns nothing beyond the records a cache holds; every record is a block of
// checkedMalloc, so the two ways of freeing one (free, or giving it back) may
// be mixed.
#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VEXA_RECORD_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VEXA_RECORD_CACHE 0
#endif
#endif
#ifndef VEXA_RECORD_CACHE
#define VEXA_RECORD_CACHE 1
#endif

constexpr int RECORD_CACHE_SLOTS = 64;

struct RecordCache {
    int count;
    void *slots[RECORD_CACHE_SLOTS];
};

void *newUncachedRecord(size_t size);  // checkedMalloc's block
void freeUncachedRecord(void *record); // free

inline void *newCachedRecord(RecordCache *cache, size_t size)
{
    if (VEXA_RECORD_CACHE && cache->count > 0)
        return cache->slots[--cache->count];
    return newUncachedRecord(size);
}

inline void freeCachedRecord(RecordCache *cache, void *record)
{
    if (!record)
        return;
    if (VEXA_RECORD_CACHE && cache->count < RECORD_CACHE_SLOTS)
        cache->slots[cache->count++] = record;
    else
        freeUncachedRecord(record);
}
