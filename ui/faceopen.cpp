// Matching faces through the face cache. See faceopen.h.
#include "ui/faceopen.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/frontend.h"

// A match names at most this many families worth comparing with the one asked for.
constexpr int MAX_FAMILIES = 8;

static FaceCache *cache; // the cache read at the first match, or made anew
static bool cacheRead;
static bool cacheUsed = true; // false: faces are matched by Xft alone

// The environment that tells fontconfig where its configuration and fonts are.
static const char *const fontconfigVariables[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
};

static std::string librariesVersion(void)
{
    return "fontconfig " + std::to_string(FcGetVersion()) + " xft " + std::to_string(XftGetVersion());
}

// What decides the match besides the configuration: the request with Xft's
// defaults added (the Xft.* resources, the resolution, the language and the
// program's name, all of which fontconfig's rules may test) and where
// fontconfig looks for its files. Adding the defaults needs no configuration.
static std::string keyOf(Display *display, int screen, const FcPattern *request)
{
    FcPattern *full = FcPatternDuplicate(request);
    if (!full)
        fatalPerror("Malloc");
    XftDefaultSubstitute(display, screen, full);
    FcChar8 *text = FcNameUnparse(full);
    FcPatternDestroy(full);
    if (!text)
        fatalPerror("Malloc");
    std::string key = reinterpret_cast<const char *>(text);
    FcStrFree(text);
    for (const char *name : fontconfigVariables) {
        const char *value = getenv(name);
        key += std::string("\n") + name + (value ? "=" + std::string(value) : "");
    }
    return key;
}

static void stampList(FcStrList *list, bool withFolders)
{
    if (!list)
        return;
    while (FcChar8 *path = FcStrListNext(list)) {
        std::string file = reinterpret_cast<const char *>(path);
        addConfigStamp(cache, file.c_str());
        size_t slash = file.rfind('/');
        if (withFolders && slash != std::string::npos && slash > 0)
            addConfigStamp(cache, file.substr(0, slash).c_str());
    }
    FcStrListDone(list);
}

// The files fontconfig read (and their folders, where a new file would
// appear), the places of a person's own configuration whether they exist or
// not, and the font folders. Call once the configuration is loaded.
static void stampConfiguration(void)
{
    stampList(FcConfigGetConfigFiles(nullptr), true);
    stampList(FcConfigGetConfigDirs(nullptr), false);
    stampList(FcConfigGetFontDirs(nullptr), false);
    const char *home = getenv("HOME");
    const char *configHome = getenv("XDG_CONFIG_HOME");
    std::string config = configHome && configHome[0] == '/' ? configHome
                         : home && home[0] == '/'           ? std::string(home) + "/.config"
                                                            : "";
    if (!config.empty())
        for (const char *place : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
            addConfigStamp(cache, (config + place).c_str());
    if (home && home[0] == '/')
        for (const char *place : {"/.fonts.conf", "/.fonts.conf.d"})
            addConfigStamp(cache, (std::string(home) + place).c_str());
}

static void readCache(const std::string &version)
{
    cacheRead = true;
    const char *path = faceCachePath();
    cache = path[0] ? loadFaceCache(path) : nullptr;
    if (cache && !faceCacheHolds(cache, version.c_str())) {
        freeFaceCache(cache);
        cache = nullptr;
    }
}

// Xft's own match for request, which loads fontconfig's configuration.
static FcPattern *matchByXft(Display *display, int screen, const FcPattern *request)
{
    FcResult result;
    FcPattern *copy = FcPatternDuplicate(request);
    if (!copy)
        fatalPerror("Malloc");
    FcPattern *match = XftFontMatch(display, screen, copy, &result);
    FcPatternDestroy(copy);
    return match;
}

// The match for request; with fresh, Xft's whatever the cache holds. *cached
// tells which it was.
static FcPattern *matchFace(Display *display, int screen, const FcPattern *request, bool fresh, bool *cached)
{
    *cached = false;
    if (!cacheUsed)
        return matchByXft(display, screen, request);
    std::string version = librariesVersion();
    if (!cacheRead)
        readCache(version);
    std::string key = keyOf(display, screen, request);
    const CachedFace *kept = cache && !fresh ? findCachedFace(cache, key.c_str()) : nullptr;
    if (kept) {
        FcPattern *match = FcNameParse(reinterpret_cast<const FcChar8 *>(kept->pattern));
        FcChar8 *file = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            strcmp(reinterpret_cast<const char *>(file), kept->file.path) == 0) {
            *cached = true;
            return match;
        }
        if (match)
            FcPatternDestroy(match);
    }
    FcPattern *match = matchByXft(display, screen, request);
    FcChar8 *file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
        return match;
    FcChar8 *text = FcNameUnparse(match);
    if (!text)
        fatalPerror("Malloc");
    if (!cache) {
        cache = newFaceCache(version.c_str());
        stampConfiguration();
    }
    addCachedFace(cache, key.c_str(), reinterpret_cast<const char *>(text),
                  reinterpret_cast<const char *>(file));
    FcStrFree(text);
    saveFaceCache(faceCachePath(), cache); // a cache that cannot be written costs the next start only
    return match;
}

static bool answers(FcPattern *match, const char *family)
{
    const char *families[MAX_FAMILIES];
    int count = 0;
    FcChar8 *found = nullptr;
    while (count < MAX_FAMILIES && FcPatternGetString(match, FC_FAMILY, count, &found) == FcResultMatch)
        families[count++] = reinterpret_cast<const char *>(found);
    return faceAnswers(family, families, count);
}

XftFont *openFaceCached(Display *display, int screen, const FcPattern *request, const char *family)
{
    bool cached = false;
    for (bool fresh : {false, true}) {
        FcPattern *match = matchFace(display, screen, request, fresh, &cached);
        if (!match)
            return nullptr;
        if (family && !answers(match, family)) {
            FcPatternDestroy(match);
            return nullptr;
        }
        if (XftFont *font = XftFontOpenPattern(display, match)) // owns match from here on
            return font;
        FcPatternDestroy(match);
        if (!cached)
            return nullptr;
    }
    return nullptr;
}

void useFaceCache(bool use)
{
    cacheUsed = use;
}

void releaseFaceCache(void)
{
    freeFaceCache(cache);
    cache = nullptr;
    cacheRead = false;
}
