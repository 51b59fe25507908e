// Preloaded into a program under test: malloc fails, as on an exhausted heap,
// for requests of exactly the size in VEXA_FAIL_MALLOC_SIZE, or for the n-th
// request (counted from 1) when VEXA_FAIL_MALLOC_NTH is n; every other request
// goes to the C library's own malloc. With VEXA_FAIL_MALLOC_NTH, a program
// that ends on a signal says so first on standard error: "failmalloc: signal
// N", and the objects of the innermost frames, so that a test can tell where;
// with VEXA_FAIL_MALLOC_NTH=0 it only counts, and says at its exit
// "failmalloc: N requests".
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" void *__libc_malloc(size_t size);

namespace {

size_t readSetting(const char *name)
{
    const char *text = getenv(name);
    return text ? static_cast<size_t>(strtoull(text, nullptr, 10)) : 0;
}

void reportSignal(int signal)
{
    char line[4096];
    int n = snprintf(line, sizeof line, "failmalloc: signal %d\n", signal);
    write(2, line, static_cast<size_t>(n));
    void *frames[8];
    int count = backtrace(frames, 8);
    // Frame 0 is this handler, frame 1 the signal trampoline.
    for (int i = 2; i < count; i++) {
        Dl_info info;
        bool known = dladdr(frames[i], &info) && info.dli_fname;
        size_t offset = known ? static_cast<size_t>(static_cast<char *>(frames[i]) -
                                                    static_cast<char *>(info.dli_fbase))
                              : 0;
        n = snprintf(line, sizeof line, "failmalloc: frame %d in %s +0x%zx\n", i - 2,
                     known ? info.dli_fname : "?", offset);
        write(2, line, static_cast<size_t>(n));
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

size_t requests = 0;

__attribute__((destructor)) void reportCount(void)
{
    const char *text = getenv("VEXA_FAIL_MALLOC_NTH");
    if (!text || strcmp(text, "0") != 0)
        return;
    char line[64];
    int n = snprintf(line, sizeof line, "failmalloc: %zu requests\n", requests);
    write(2, line, static_cast<size_t>(n));
}

__attribute__((constructor)) void watchSignals(void)
{
    if (!getenv("VEXA_FAIL_MALLOC_NTH"))
        return;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::signal(s, reportSignal);
}

} // namespace

extern "C" void *malloc(size_t size)
{
    static size_t failingSize = readSetting("VEXA_FAIL_MALLOC_SIZE");
    static size_t failingRequest = readSetting("VEXA_FAIL_MALLOC_NTH");
    ++requests;
    if ((failingSize != 0 && size == failingSize) || requests == failingRequest) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
