// The cache of resolved font faces. See facecache.h.
//
// The text, one record a line, each texts escaped (\\ and \n) so that it
// stays on its line:
//     vexa-faces 1
//     version TEXT
//     stamp PRESENT SIZE SECONDS NANOSECONDS PATH      (any number of them)
//     face KEY                                          (then its two lines)
//     file PRESENT SIZE SECONDS NANOSECONDS PATH
//     pattern TEXT
//     sum HEX                                           (FNV-1a of all above)
// The sum tells a damaged file from ours before any of it is believed.
#include "engine/facecache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/savedfiles.h"
#include "numbers/fatal.h"

namespace {

// Remembers which font face was resolved for each key and keeps that across runs as a checksummed
// text file. A loaded text goes through readFaceCacheText, which splits it into records and
// returns either a complete cache or null. File stamps decide whether remembered results still
// hold: faceCacheHolds compares the version and the configuration stamps, and findCachedFace
// restamps the one font file it is about to answer with. New faces enter at the front of the list,
// so the last one gives way when it is full. Each cache owns its strings and arrays, which
// freeFaceCache releases.
const char FIRST_LINE[] = "vexa-faces 1";
// Both readRecords and addConfigStamp keep to this bound, so adding stamps never makes a list that
// the reader would refuse for its count.
constexpr int MAX_STAMPS = 4096;

char *copyText(const char *text, size_t length)
{
    char *copy = static_cast<char *>(checkedMalloc(length + 1, "Malloc"));
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char *copyText(const char *text)
{
    return copyText(text, strlen(text));
}

// The bytes go in as unsigned char: a signed char above 127 would be sign-extended and change the
// upper bits, so the sum would depend on the platform.
uint64_t textSum(const char *text, size_t length)
{
    uint64_t sum = 14695981039346656037ull;
    for (size_t i = 0; i < length; i++) {
        sum ^= static_cast<unsigned char>(text[i]);
        sum *= 1099511628211ull;
    }
    return sum;
}

// The backslash is escaped as well as the newline, or a text that really holds a backslash
// followed by n would come back from unescape as a newline.
void appendEscaped(std::string &out, const char *text)
{
    for (; *text; text++) {
        if (*text == '\\')
            out += "\\\\";
        else if (*text == '\n')
            out += "\\n";
        else
            out += *text;
    }
}

// Serves both "stamp" and "file" records. The path goes last because it may hold blanks: readStamp
// takes four blank-terminated numbers and then everything up to the end of the line.
void appendStamp(std::string &out, const char *word, const FileStamp &stamp)
{
    char numbers[96];
    snprintf(numbers, sizeof numbers, "%s %d %lld %lld %ld ", word, stamp.present ? 1 : 0, stamp.size,
             stamp.seconds, stamp.nanoseconds);
    out += numbers;
    appendEscaped(out, stamp.path);
    out += '\n';
}

// The lines of a text, one at a time, without their newline.
struct LineReader {
    const char *at;
    const char *end;
};

// Line and length point into the reader's text, nothing is copied, and the line is not
// NUL-terminated. On false the outputs are left untouched.
bool nextLine(LineReader *reader, const char **line, size_t *length)
{
    if (reader->at >= reader->end)
        return false;
    const char *newline = static_cast<const char *>(memchr(reader->at, '\n', size_t(reader->end - reader->at)));
    if (!newline)
        return false; // every line of ours ends in a newline
    *line = reader->at;
    *length = size_t(newline - reader->at);
    reader->at = newline + 1;
    return true;
}

// The value after "word " on the line; null when the line is not that word's.
const char *valueOf(const char *line, size_t length, const char *word, size_t *valueLength)
{
    size_t wordLength = strlen(word);
    // The blank is required right after the word, so "faces x" is not a "face" line. An empty
    // value is accepted: "version " gives a length of 0.
    if (length <= wordLength || memcmp(line, word, wordLength) != 0 || line[wordLength] != ' ')
        return nullptr;
    *valueLength = length - wordLength - 1;
    return line + wordLength + 1;
}

// An escaped text back as it was; null for a bad escape or a NUL byte.
char *unescape(const char *text, size_t length)
{
    // Unescaping never lengthens a text, so length + 1 bytes are enough. The four bytes a\nb, with
    // a backslash and an n, become three: a, newline, b.
    char *out = static_cast<char *>(checkedMalloc(length + 1, "Malloc"));
    size_t n = 0;
    bool good = true;
    for (size_t i = 0; good && i < length; i++) {
        char c = text[i];
        if (c == '\\') {
            i++;
            // A backslash at the very end or before any other character yields NUL, as does a raw
            // NUL byte, and the check below refuses all of these in one place.
            c = i == length ? '\0' : text[i] == '\\' ? '\\' : text[i] == 'n' ? '\n' : '\0';
        }
        good = c != '\0';
        out[n++] = c;
    }
    if (!good) {
        free(out);
        return nullptr;
    }
    out[n] = '\0';
    return out;
}

// A decimal number of digits only (a minus first when allowed), up to the
// next blank; advances past it and the blank.
bool readNumber(const char **at, const char *end, bool negative, long long limit, long long *value)
{
    const char *p = *at;
    bool minus = negative && p < end && *p == '-';
    if (minus)
        p++;
    long long n = 0;
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9') {
        int digit = *p - '0';
        // Tested before multiplying, so n never overflows even with INT64_MAX as the limit. With
        // limit 1, a first digit 2 is refused because 0 == 1 / 10 and 2 > 1; after a first digit
        // 1, any further digit is refused because 1 > 0.
        if (n > limit / 10 || (n == limit / 10 && digit > limit % 10))
            return false; // beyond the limit, also for a limit below 10
        n = n * 10 + digit;
        p++;
    }
    // The blank must lie inside the value, so a number that runs up to the end is refused. The
    // caller's position and value change only on success.
    if (p == digits || p == end || *p != ' ')
        return false;
    *value = minus ? -n : n;
    *at = p + 1;
    return true;
}

// The stamp is written only on success, and its path is then a new allocation that the owner
// releases with freeStamp. Only absolute paths are accepted.
bool readStamp(const char *value, size_t length, FileStamp *stamp)
{
    const char *at = value;
    const char *end = value + length;
    long long present = 0, size = 0, seconds = 0, nanoseconds = 0;
    if (!readNumber(&at, end, false, 1, &present) || !readNumber(&at, end, false, INT64_MAX, &size) ||
        !readNumber(&at, end, true, INT64_MAX, &seconds) ||
        !readNumber(&at, end, false, 999999999, &nanoseconds) || at == end || *at != '/')
        return false;
    if (present == 0 && (size || seconds || nanoseconds))
        return false; // an absent file has no size and no time
    char *path = unescape(at, size_t(end - at));
    if (!path)
        return false;
    *stamp = {path, present == 1, size, seconds, long(nanoseconds)};
    return true;
}

void freeStamp(FileStamp *stamp)
{
    free(stamp->path);
    stamp->path = nullptr;
}

// Also takes a half-read face, whose missing parts must be null. It frees the members, not the
// CachedFace itself, which lies in the cache's array or on the stack.
void freeFace(CachedFace *face)
{
    free(face->key);
    free(face->pattern);
    freeStamp(&face->file);
}

// Leaves the paths out, as stampHolds compares two stamps of the same path. Two absent files are
// equal, because their size and times are all zero.
bool sameStamp(const FileStamp &a, const FileStamp &b)
{
    return a.present == b.present && a.size == b.size && a.seconds == b.seconds &&
           a.nanoseconds == b.nanoseconds;
}

// Reads the records between the first line and the sum into cache.
bool readRecords(LineReader *reader, FaceCache *cache)
{
    const char *line;
    size_t length, valueLength;
    if (!nextLine(reader, &line, &length) || length != strlen(FIRST_LINE) ||
        memcmp(line, FIRST_LINE, length) != 0)
        return false;
    if (!nextLine(reader, &line, &length))
        return false;
    const char *value = valueOf(line, length, "version", &valueLength);
    if (!value || !(cache->version = unescape(value, valueLength)))
        return false;
    // The capacity doubles from 64, so six doublings reach exactly MAX_STAMPS: 64, 128, and so on
    // to 4096.
    int stampCapacity = 0;
    while (nextLine(reader, &line, &length)) {
        if ((value = valueOf(line, length, "stamp", &valueLength))) {
            // The writer puts all stamps before the first face, so a stamp after a face means that
            // the text is not one of ours.
            if (cache->faceCount > 0 || cache->stampCount == MAX_STAMPS)
                return false;
            if (cache->stampCount == stampCapacity) {
                stampCapacity = stampCapacity ? 2 * stampCapacity : 64;
                cache->stamps = static_cast<FileStamp *>(
                    checkedRealloc(cache->stamps, sizeof(FileStamp) * size_t(stampCapacity), "realloc"));
            }
            if (!readStamp(value, valueLength, &cache->stamps[cache->stampCount]))
                return false;
            // Counted only once the stamp is complete: on a failure freeFaceCache frees just the
            // counted entries and never touches the uninitialized slot.
            cache->stampCount++;
        } else if ((value = valueOf(line, length, "face", &valueLength))) {
            if (cache->faceCount == MAX_CACHED_FACES)
                return false;
            // All pointers start out null, or hold the key, so that freeFace can clean up at
            // whichever step of the chain below fails. Ownership passes to the cache only when the
            // struct is copied into faces.
            CachedFace face = {unescape(value, valueLength), nullptr, {nullptr, false, 0, 0, 0}};
            bool whole = face.key && nextLine(reader, &line, &length) &&
                         (value = valueOf(line, length, "file", &valueLength)) &&
                         readStamp(value, valueLength, &face.file) && nextLine(reader, &line, &length) &&
                         (value = valueOf(line, length, "pattern", &valueLength)) &&
                         (face.pattern = unescape(value, valueLength));
            if (!whole) {
                freeFace(&face);
                return false;
            }
            cache->faces[cache->faceCount++] = face;
        } else {
            // Only the sum may follow; the caller checks it.
            reader->at = line;
            return true;
        }
    }
    // Running out of lines before a line of another kind means that the sum is missing, so a text
    // cut off at a line boundary is refused too.
    return false;
}

} // namespace

FaceCache *newFaceCache(const char *version)
{
    FaceCache *cache = static_cast<FaceCache *>(checkedMalloc(sizeof(FaceCache), "Malloc"));
    cache->version = copyText(version);
    cache->stamps = nullptr;
    cache->stampCount = 0;
    // The array has its full size from the start, here and in readFaceCacheText, so addCachedFace
    // can shift entries without ever growing it.
    cache->faces = static_cast<CachedFace *>(checkedMalloc(sizeof(CachedFace) * MAX_CACHED_FACES, "Malloc"));
    cache->faceCount = 0;
    return cache;
}

void freeFaceCache(FaceCache *cache)
{
    if (!cache)
        return;
    for (int i = 0; i < cache->stampCount; i++)
        freeStamp(&cache->stamps[i]);
    for (int i = 0; i < cache->faceCount; i++)
        freeFace(&cache->faces[i]);
    free(cache->stamps);
    free(cache->faces);
    free(cache->version);
    free(cache);
}

char *writeFaceCacheText(const FaceCache *cache, size_t *length)
{
    std::string out = FIRST_LINE;
    out += "\nversion ";
    appendEscaped(out, cache->version);
    out += '\n';
    for (int i = 0; i < cache->stampCount; i++)
        appendStamp(out, "stamp", cache->stamps[i]);
    for (int i = 0; i < cache->faceCount; i++) {
        const CachedFace &face = cache->faces[i];
        out += "face ";
        appendEscaped(out, face.key);
        out += '\n';
        appendStamp(out, "file", face.file);
        out += "pattern ";
        appendEscaped(out, face.pattern);
        out += '\n';
    }
    // The sum covers everything written so far, including the last newline, and must therefore be
    // appended last.
    char sum[32];
    snprintf(sum, sizeof sum, "sum %016" PRIx64 "\n", textSum(out.data(), out.size()));
    out += sum;
    *length = out.size();
    return copyText(out.data(), out.size());
}

FaceCache *readFaceCacheText(const char *text, size_t length)
{
    if (length > FACE_CACHE_TEXT_LIMIT)
        return nullptr;
    FaceCache *cache = static_cast<FaceCache *>(checkedMalloc(sizeof(FaceCache), "Malloc"));
    *cache = {nullptr, nullptr, 0, nullptr, 0};
    cache->faces = static_cast<CachedFace *>(checkedMalloc(sizeof(CachedFace) * MAX_CACHED_FACES, "Malloc"));
    LineReader reader = {text, text + length};
    const char *line;
    size_t lineLength, valueLength;
    bool whole = readRecords(&reader, cache);
    // readRecords leaves the reader at the start of the line it did not recognize, so this is the
    // count of bytes before the sum line. It has to be taken before nextLine moves on.
    size_t summed = size_t(reader.at - text);
    const char *value = nullptr;
    // The sum must be the last line: even one byte after its newline refuses the text.
    whole = whole && nextLine(&reader, &line, &lineLength) &&
            (value = valueOf(line, lineLength, "sum", &valueLength)) && valueLength == 16 &&
            reader.at == text + length;
    if (whole) {
        char expected[17];
        snprintf(expected, sizeof expected, "%016" PRIx64, textSum(text, summed));
        // Compared as text, so only the writer's form matches: 16 lowercase digits with leading
        // zeros.
        whole = memcmp(value, expected, 16) == 0;
    }
    if (!whole || !cache->version) {
        freeFaceCache(cache);
        return nullptr;
    }
    return cache;
}

// Fills in every field and does not free an old path, so the stamp must not own one yet. Any
// failure of stat counts as absent, not just a missing file.
void stampFile(const char *path, FileStamp *stamp)
{
    struct stat st;
    stamp->path = copyText(path);
    if (stat(path, &st) != 0) {
        stamp->present = false;
        stamp->size = stamp->seconds = 0;
        stamp->nanoseconds = 0;
        return;
    }
    stamp->present = true;
    stamp->size = st.st_size;
    stamp->seconds = st.st_mtim.tv_sec;
    stamp->nanoseconds = st.st_mtim.tv_nsec;
}

// A file recorded as absent holds for as long as it stays absent; its appearing makes the stamp
// fail just as a change of size or time does.
bool stampHolds(const FileStamp *stamp)
{
    FileStamp now;
    stampFile(stamp->path, &now);
    bool holds = sameStamp(*stamp, now);
    freeStamp(&now);
    return holds;
}

bool faceCacheHolds(const FaceCache *cache, const char *version)
{
    if (strcmp(cache->version, version) != 0)
        return false;
    for (int i = 0; i < cache->stampCount; i++)
        if (!stampHolds(&cache->stamps[i]))
            return false;
    return true;
}

const CachedFace *findCachedFace(const FaceCache *cache, const char *key)
{
    // The first entry with the key decides. If its font file has changed the answer is null, and
    // the entry stays until addCachedFace replaces it. The result points into the array, so it is
    // good only until the next addCachedFace or freeFaceCache.
    for (int i = 0; i < cache->faceCount; i++)
        if (strcmp(cache->faces[i].key, key) == 0)
            return stampHolds(&cache->faces[i].file) ? &cache->faces[i] : nullptr;
    return nullptr;
}

// The three texts must not point into the cache's own entries, as an old entry with this key is
// freed before they are copied.
void addCachedFace(FaceCache *cache, const char *key, const char *pattern, const char *file)
{
    int kept = 0;
    for (int i = 0; i < cache->faceCount; i++) {
        // Besides an entry with the same key, this drops whatever would leave no room for the new
        // face. In a full list without the key, that is just the last entry, the one added longest
        // ago.
        bool drop = strcmp(cache->faces[i].key, key) == 0 || kept == MAX_CACHED_FACES - 1;
        if (drop)
            freeFace(&cache->faces[i]);
        else
            cache->faces[kept++] = cache->faces[i];
    }
    // At most MAX_CACHED_FACES - 1 entries are kept, so moving them up by one stays inside the
    // array. Slot 0 then still holds stale pointers that now belong to slot 1, and they are
    // overwritten, not freed.
    memmove(cache->faces + 1, cache->faces, sizeof(CachedFace) * size_t(kept));
    CachedFace &face = cache->faces[0];
    face.key = copyText(key);
    face.pattern = copyText(pattern);
    stampFile(file, &face.file);
    cache->faceCount = kept + 1;
}

void addConfigStamp(FaceCache *cache, const char *path)
{
    for (int i = 0; i < cache->stampCount; i++)
        if (strcmp(cache->stamps[i].path, path) == 0)
            return;
    // A relative path is ignored because readStamp would refuse it, and with it the whole saved
    // text. Beyond the limit further paths are silently left out.
    if (cache->stampCount == MAX_STAMPS || path[0] != '/')
        return;
    cache->stamps = static_cast<FileStamp *>(
        checkedRealloc(cache->stamps, sizeof(FileStamp) * size_t(cache->stampCount + 1), "realloc"));
    stampFile(path, &cache->stamps[cache->stampCount++]);
}

const char *faceCachePath(void)
{
    // The returned pointer refers to this static string and is valid until the next call. Without
    // an absolute folder in either variable the path is empty, which saveFaceCache refuses.
    static std::string path;
    const char *cacheHome = getenv("XDG_CACHE_HOME");
    const char *home = getenv("HOME");
    if (cacheHome && cacheHome[0] == '/')
        path = std::string(cacheHome) + "/vexa/faces";
    else if (home && home[0] == '/')
        path = std::string(home) + "/.cache/vexa/faces";
    else
        path.clear();
    return path.c_str();
}

FaceCache *loadFaceCache(const char *path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    char *text = nullptr;
    size_t length = 0;
    char problem[128];
    bool whole = readWholeFile(fd, FACE_CACHE_TEXT_LIMIT, &text, &length, problem, sizeof problem);
    close(fd);
    if (!whole)
        return nullptr; // not a file of ours: matched afresh and written anew
    FaceCache *cache = readFaceCacheText(text, length);
    free(text);
    return cache;
}

bool saveFaceCache(const char *path, const FaceCache *cache)
{
    std::string folder = folderOf(path);
    if (!path[0] || !makeFolder(folder))
        return false;
    // A name of this program's own, so that two windows starting together
    // never write into one temporary file.
    std::string temporary = std::string(path) + ".tmp" + std::to_string(getpid());
    int fd = createFreshFile(temporary);
    if (fd < 0)
        return false;
    size_t length = 0;
    char *text = writeFaceCacheText(cache, &length);
    bool ok = writeAll(fd, text, length);
    free(text);
    // close comes first in the condition so that the descriptor is closed even after a failed
    // write. Only a fully written file is renamed, and as it lies in the same folder, the rename
    // replaces the old cache in one step: a reader sees the old text or the new one, never a part.
    ok = close(fd) == 0 && ok && rename(temporary.c_str(), path) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}
