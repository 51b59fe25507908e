// Preloaded into a program under test: malloc fails, as on an exhausted heap,
// for requests of exactly the size in VEXA_FAIL_MALLOC_SIZE; every other
// request goes to the C library's own malloc.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void *__libc_malloc(size_t size);

extern "C" void *malloc(size_t size)
{
    static size_t failingSize = [] {
        const char *text = getenv("VEXA_FAIL_MALLOC_SIZE");
        return text ? static_cast<size_t>(strtoull(text, nullptr, 10)) : 0;
    }();
    if (failingSize != 0 && size == failingSize) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
