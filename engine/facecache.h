// The cache of resolved font faces: for each face asked for, the face that
// fontconfig matched, kept in $XDG_CACHE_HOME/vexa/faces so that a later start
// opens it without loading fontconfig's configuration. The cache counts only
// while the files that decided it stand as they were: each is stamped (size and
// modification time, or its absence) and stat()ed again at start. Text and
// files only: the window (ui/faceopen) makes the keys, the patterns and the
// stamps' list, and opens the faces. A cache that is missing, unreadable,
// damaged or stale is ignored and written anew; nothing here is ever fatal.
// Every record is owned by the FaceCache that holds it; freeFaceCache frees all.
#pragma once
#include <cstddef>

// The faces kept, newest first; an older one beyond this is dropped.
constexpr int MAX_CACHED_FACES = 8;
// Larger texts are no cache of ours.
constexpr size_t FACE_CACHE_TEXT_LIMIT = 1 << 20;

struct FileStamp {
    char *path;        // owned, absolute
    bool present;      // false: there was nothing at the path
    long long size;    // bytes; 0 when absent
    long long seconds; // modification time; 0 when absent
    long nanoseconds;
};

struct CachedFace {
    char *key;      // owned: what decided the match, as one text
    char *pattern;  // owned: the matched face as fontconfig writes a pattern
    FileStamp file; // the face's font file
};

struct FaceCache {
    char *version;     // owned: the libraries the faces were matched with
    FileStamp *stamps; // owned, stampCount of them: the configuration's files and folders
    int stampCount;
    CachedFace *faces; // owned, faceCount of them, newest first
    int faceCount;
};

FaceCache *newFaceCache(const char *version);
void freeFaceCache(FaceCache *cache);

// The text of a whole cache, and back. Reading refuses (null) any text that is
// not one written by writeFaceCacheText, whole; the text need not end in NUL.
char *writeFaceCacheText(const FaceCache *cache, size_t *length); // malloc'd
FaceCache *readFaceCacheText(const char *text, size_t length);

// What is at path now.
void stampFile(const char *path, FileStamp *stamp);
bool stampHolds(const FileStamp *stamp);

// Whether the faces were matched with these libraries and every stamp of the
// configuration still holds.
bool faceCacheHolds(const FaceCache *cache, const char *version);
// The face kept for key whose font file is as it was; null when there is none.
const CachedFace *findCachedFace(const FaceCache *cache, const char *key);
// Keeps a face for key (the newest; one of the same key goes), its file stamped now.
void addCachedFace(FaceCache *cache, const char *key, const char *pattern, const char *file);
// Stamps a file or folder of the configuration now; once per path.
void addConfigStamp(FaceCache *cache, const char *path);

// $XDG_CACHE_HOME/vexa/faces, with ~/.cache when that is unset or not
// absolute; empty when neither gives a place.
const char *faceCachePath(void);
// The cache at path; null when it is missing, unreadable or not whole.
FaceCache *loadFaceCache(const char *path);
// Writes through a temporary file beside it, renamed over the old one, making
// the folder; false (and the old file left) when that fails.
bool saveFaceCache(const char *path, const FaceCache *cache);
