// Matching the window's scalable faces without loading fontconfig's
// configuration on a normal start. The first match of a face asked for is made
// by Xft (which loads the configuration and the font lists); its result is
// kept in the face cache (engine/facecache) with stamps of every file and
// folder of that configuration, of the font folders, and of the face's file.
// Later starts stat() those and, while all stand as they were, take the
// matched pattern from the cache: the same face, opened directly. A change to
// the person's fontconfig files, fonts, Xft resources or the libraries'
// versions makes the next start match afresh and rewrite the cache.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xft/Xft.h>

// Opens the face Xft matches for request (borrowed), as XftFontMatch and
// XftFontOpenPattern would: from the cache when it holds one for the same
// request, resources and configuration. With family, only a match that answers
// it (faceAnswers: fontconfig matches some face for any name) opens. A kept
// face that no longer opens is matched afresh. Null when nothing opens.
XftFont *openFaceCached(Display *display, int screen, const FcPattern *request, const char *family);
// Lets go of the cache once every face is open; a later open reads it again.
void releaseFaceCache(void);
// With false (the resource faceCache, -nofacecache), every face is matched by
// Xft and nothing is read from the cache or written to it: for a change to
// fontconfig that no stamp sees.
void useFaceCache(bool use);
