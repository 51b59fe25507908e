#include "ui/xcursorlink.h"

#include <cstring>

#include <X11/Xcursor/Xcursor.h>

extern "C" {
void *__real_dlopen(const char *file, int mode);
void *__real_dlsym(void *handle, const char *name);
}

namespace {

// What dlopen of libXcursor returns: an address no library can have.
char linkedXcursor;

// The functions libX11 looks up, by the names it asks for (it tries each
// without and then with a leading underscore).
struct LinkedFunction {
    const char *name;
    void *address;
};
const LinkedFunction linkedFunctions[] = {
    {"XcursorTryShapeCursor", reinterpret_cast<void *>(&XcursorTryShapeCursor)},
    {"XcursorTryShapeBitmapCursor", reinterpret_cast<void *>(&XcursorTryShapeBitmapCursor)},
    {"XcursorNoticeCreateBitmap", reinterpret_cast<void *>(&XcursorNoticeCreateBitmap)},
    {"XcursorNoticePutBitmap", reinterpret_cast<void *>(&XcursorNoticePutBitmap)},
};

} // namespace

// libX11 asks for libXcursor.so.1, then for the name without its last
// suffixes, down to libXcursor.
void *__wrap_dlopen(const char *file, int mode) {
    if (file != nullptr && std::strncmp(file, "libXcursor", std::strlen("libXcursor")) == 0)
        return &linkedXcursor;
    return __real_dlopen(file, mode);
}

void *__wrap_dlsym(void *handle, const char *name) {
    if (handle != &linkedXcursor)
        return __real_dlsym(handle, name);
    for (const LinkedFunction &function : linkedFunctions) {
        if (std::strcmp(name, function.name) == 0)
            return function.address;
    }
    return nullptr;
}
