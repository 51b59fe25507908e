// The face cache: its text read back whole or not at all, the stamps that tell
// a changed file, the faces kept newest first, and the file written beside
// and renamed over the old one. Each test works in its own temporary folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/facecache.h"
#include "tests/support.h"

namespace {

// Copies by the returned length rather than up to a NUL, so a stray zero byte in the text would
// show in a comparison. The writer hands over a malloc'd buffer, which is freed here once copied.
std::string textOf(const FaceCache *cache)
{
    size_t length = 0;
    char *text = writeFaceCacheText(cache, &length);
    std::string copy(text, length);
    free(text);
    return copy;
}

// The body with the sum that makes it a whole text, as the cache writes it.
std::string withSum(const std::string &body)
{
    // This is 64-bit FNV-1a: start from the offset basis, then for each byte XOR first and
    // multiply by the prime second, wrapping modulo 2^64. It has to agree with the sum the cache
    // computes, or the rows built with it would be refused for the wrong reason.
    uint64_t sum = 14695981039346656037ull;
    // Bytes are taken as unsigned char because a signed char of 0x80 or above would be
    // sign-extended and flip the upper bits of the sum.
    for (unsigned char c : body) {
        sum ^= c;
        sum *= 1099511628211ull;
    }
    // The line needs 22 bytes: "sum ", 16 hex digits padded with zeros, a newline and the final
    // NUL.
    char line[32];
    snprintf(line, sizeof line, "sum %016" PRIx64 "\n", sum);
    return body + line;
}

// Names come in readdir order, which is unspecified, so the result suits comparison with a list of
// one name. Names starting with a dot are left out, and a folder that can't be opened gives an
// empty list.
std::vector<std::string> folderEntries(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Gives each test a fresh folder and an empty cache. TearDown frees only this cache; a test that
// reads or loads another one frees it itself.
class FaceCacheTest : public ::testing::Test {
protected:
    std::string root;
    // Starts as null because TearDown runs even when the assertion in SetUp stops it before the
    // cache is made.
    FaceCache *cache = nullptr;

    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char name[] = "/tmp/vexa-facecache-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        // The version test compares against this exact string, so the two change together.
        cache = newFaceCache("fontconfig 1 xft 2");
    }
    void TearDown() override
    {
        freeFaceCache(cache);
        std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    std::string path(const std::string &name) { return root + "/" + name; }
};

TEST_F(FaceCacheTest, TextReadsBackAsWritten)
{
    writeFileText(path("fonts.conf"), "<fontconfig/>");
    writeFileText(path("face.ttf"), "glyphs");
    addConfigStamp(cache, path("fonts.conf").c_str());
    addConfigStamp(cache, path("not there").c_str());
    // A newline and a backslash in a path would break a format of one item per line unless they
    // are escaped; the key below carries a newline for the same reason.
    addConfigStamp(cache, path("odd\nname\\").c_str());
    addCachedFace(cache, "Mono-15:dpi=96\nHOME=/x", "DejaVu Sans Mono-15:file=/a\\:b", path("face.ttf").c_str());
    // The other extreme: an empty key, an empty pattern and a file that doesn't exist still have
    // to survive the round trip.
    addCachedFace(cache, "", "", path("gone.ttf").c_str());
    std::string text = textOf(cache);
    FaceCache *read = readFaceCacheText(text.data(), text.size());
    ASSERT_NE(read, nullptr) << text;
    EXPECT_EQ(textOf(read), text);
    ASSERT_EQ(read->faceCount, 2);
    // Faces are kept newest first, so the one added first is at index 1, behind the face with the
    // empty key. Stamps keep the order they were added in.
    EXPECT_STREQ(read->faces[1].key, "Mono-15:dpi=96\nHOME=/x");
    EXPECT_STREQ(read->faces[1].pattern, "DejaVu Sans Mono-15:file=/a\\:b");
    ASSERT_EQ(read->stampCount, 3);
    EXPECT_EQ(read->stamps[2].path, path("odd\nname\\"));
    EXPECT_TRUE(read->stamps[0].present);
    // "<fontconfig/>" is 13 bytes long.
    EXPECT_EQ(read->stamps[0].size, 13);
    EXPECT_FALSE(read->stamps[1].present);
    freeFaceCache(read);
}

TEST_F(FaceCacheTest, ATextNotWholeIsRefused)
{
    addCachedFace(cache, "Mono", "Mono:file=/f", "/f");
    std::string good = textOf(cache);
    // Cuts just before the last "sum ", so the body keeps the newline that ends its last line and
    // more lines can be appended to it.
    std::string body = good.substr(0, good.rfind("sum "));
    struct Row {
        const char *name;
        std::string text;
    };
    // Rows built with withSum carry a correct sum, so only their content can get them refused; the
    // others fail on the sum or the length. "Mono:" matches the pattern and not the key, which a
    // newline follows. The NUL row gives its length, 25 bytes, because a std::string made from the
    // bare literal would end at the zero byte.
    const Row rows[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"one byte changed", std::string(good).replace(good.find("Mono:"), 1, "N")},
        {"no sum", body},
        {"bytes after the sum", good + "x\n"},
        {"another first line", withSum("vexa-faces 2" + body.substr(body.find('\n')))},
        {"no version", withSum("vexa-faces 1\nstamp 0 0 0 0 /a\n")},
        {"a stamp after a face", withSum(body + "stamp 0 0 0 0 /a\n")},
        {"a relative path", withSum("vexa-faces 1\nversion v\nstamp 1 1 1 1 a\n")},
        {"an absent file with a size", withSum("vexa-faces 1\nversion v\nstamp 0 1 0 0 /a\n")},
        {"a presence that is neither 0 nor 1", withSum("vexa-faces 1\nversion v\nstamp 2 1 1 1 /a\n")},
        {"nanoseconds past a second", withSum("vexa-faces 1\nversion v\nstamp 1 1 1 1000000000 /a\n")},
        {"a size beyond 64 bits", withSum("vexa-faces 1\nversion v\nstamp 1 99999999999999999999 1 1 /a\n")},
        {"a face without its pattern", withSum("vexa-faces 1\nversion v\nface k\nfile 0 0 0 0 /f\n")},
        {"a bad escape", withSum("vexa-faces 1\nversion v\\t\n")},
        {"a NUL byte", withSum(std::string("vexa-faces 1\nversion v\0w\n", 25))},
        {"an unknown line", withSum(body + "colour red\n")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FaceCache *read = readFaceCacheText(row.text.data(), row.text.size());
        EXPECT_EQ(read, nullptr);
        // Gets null on every row that passes, so freeFaceCache has to accept null. If a row were
        // wrongly accepted, this keeps the failure from leaking as well.
        freeFaceCache(read);
    }
    // The rows are refused for what they say, not for a sum made wrongly here.
    FaceCache *again = readFaceCacheText(withSum(body).data(), withSum(body).size());
    EXPECT_NE(again, nullptr);
    freeFaceCache(again);
}

TEST_F(FaceCacheTest, AStampHoldsUntilItsFileChanges)
{
    struct Row {
        const char *name;
        bool present;                           // a file at the path when stamped
        void (*change)(const std::string &path); // null: left alone
        bool holds;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Row.
    // The longer rewrite goes from 4 bytes to 11, so the size gives it away even if both writes
    // fall within one tick of the file system's clock.
    const Row rows[] = {
        {"left alone", true, nullptr, true},
        {"absent and still absent", false, nullptr, true},
        {"rewritten longer", true, [](const std::string &p) { writeFileText(p, "longer text"); }, false},
        {"touched", true,
         [](const std::string &p) {
             // UTIME_OMIT leaves the access time alone and only the modification time is set. Size
             // and content stay the same, so the stamp has to notice the time by itself.
             struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
             utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         false},
        {"removed", true, [](const std::string &p) { unlink(p.c_str()); }, false},
        {"made where there was none", false, [](const std::string &p) { writeFileText(p, "x"); }, false},
        {"a folder gaining a file", true,
         [](const std::string &p) {
             unlink(p.c_str());
             mkdir(p.c_str(), 0700);
         },
         false},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new name for each row keeps a file left by one row from being present in a row that
        // needs none.
        std::string file = path("file" + std::to_string(n++));
        if (row.present)
            writeFileText(file, "text");
        FileStamp stamp;
        stampFile(file.c_str(), &stamp);
        if (row.change)
            row.change(file);
        EXPECT_EQ(stampHolds(&stamp), row.holds);
        // stampFile fills a struct on the stack, but the path inside it is allocated and belongs
        // to the caller.
        free(stamp.path);
    }
}

TEST_F(FaceCacheTest, TheCacheHoldsOnlyForItsVersionAndUnchangedConfiguration)
{
    writeFileText(path("fonts.conf"), "a");
    addConfigStamp(cache, path("fonts.conf").c_str());
    addConfigStamp(cache, path("fonts.conf").c_str()); // once per path
    EXPECT_EQ(cache->stampCount, 1);
    EXPECT_TRUE(faceCacheHolds(cache, "fontconfig 1 xft 2"));
    EXPECT_FALSE(faceCacheHolds(cache, "fontconfig 1 xft 3"));
    // Growing from 1 byte to 2 makes the change visible whatever the clock's resolution. The
    // version passed next is the right one, so only the stamp can fail.
    writeFileText(path("fonts.conf"), "ab");
    EXPECT_FALSE(faceCacheHolds(cache, "fontconfig 1 xft 2"));
}

TEST_F(FaceCacheTest, FacesAreFoundByKeyWhileTheirFileStands)
{
    writeFileText(path("a.ttf"), "a");
    writeFileText(path("b.ttf"), "b");
    addCachedFace(cache, "A", "pattern a", path("a.ttf").c_str());
    addCachedFace(cache, "B", "pattern b", path("b.ttf").c_str());
    const CachedFace *found = findCachedFace(cache, "A");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->pattern, "pattern a");
    EXPECT_EQ(findCachedFace(cache, "C"), nullptr);
    // The entry for A is still the one added above; the lookup refuses it because its file went
    // from 1 byte to 7. B's file is untouched, so B is still found.
    writeFileText(path("a.ttf"), "changed");
    EXPECT_EQ(findCachedFace(cache, "A"), nullptr);
    EXPECT_NE(findCachedFace(cache, "B"), nullptr);
}

TEST_F(FaceCacheTest, TheNewestFacesAreKept)
{
    // The key names checked below fit a limit of 8: keys 0 to 10 are added, 0 to 2 fall out, and
    // 10 down to 3 remain. Replacing key 9 then gives 9, 10, 8, 7, 6, 5, 4, 3. With another limit,
    // the key expected at index 1 has to change.
    for (int i = 0; i < MAX_CACHED_FACES + 3; i++)
        addCachedFace(cache, ("key " + std::to_string(i)).c_str(), "old", "/f");
    addCachedFace(cache, "key 9", "new", "/f"); // the same key replaced, put first
    ASSERT_EQ(cache->faceCount, MAX_CACHED_FACES);
    EXPECT_STREQ(cache->faces[0].key, "key 9");
    EXPECT_STREQ(cache->faces[0].pattern, "new");
    int nines = 0;
    for (int i = 0; i < cache->faceCount; i++)
        nines += strcmp(cache->faces[i].key, "key 9") == 0;
    EXPECT_EQ(nines, 1);
    // The oldest went when the eleventh came; replacing one drops no other.
    EXPECT_STREQ(cache->faces[1].key, "key 10");
    EXPECT_STREQ(cache->faces[MAX_CACHED_FACES - 1].key, "key 3");
}

TEST_F(FaceCacheTest, SavedThroughATemporaryFileAndLoadedBack)
{
    // Neither cache nor cache/vexa exists yet, so the save has to make both folders.
    std::string file = path("cache/vexa/faces");
    addConfigStamp(cache, path("fonts.conf").c_str());
    addCachedFace(cache, "A", "pattern a", "/a.ttf");
    ASSERT_TRUE(saveFaceCache(file.c_str(), cache));
    struct stat st;
    ASSERT_EQ(stat(path("cache/vexa").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The temporary file is named after the target, "faces.tmp" and the process id, so it doesn't
    // start with a dot and would be listed here if it were left over.
    EXPECT_EQ(folderEntries(path("cache/vexa")), std::vector<std::string>{"faces"});
    FaceCache *loaded = loadFaceCache(file.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(textOf(loaded), textOf(cache));
    freeFaceCache(loaded);

    // Anything else at the path is no cache, and a new one replaces it.
    struct Row {
        const char *name;
        std::string text;
    };
    const Row rows[] = {
        {"damaged", "vexa-faces 1\nversion ?"},
        {"empty", ""},
        {"too long", std::string(FACE_CACHE_TEXT_LIMIT + 1, 'x')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFileText(file, row.text);
        EXPECT_EQ(loadFaceCache(file.c_str()), nullptr);
        // Saving has to work whatever bytes the old file holds, and the load after it shows that
        // the bad content is gone.
        ASSERT_TRUE(saveFaceCache(file.c_str(), cache));
        loaded = loadFaceCache(file.c_str());
        EXPECT_NE(loaded, nullptr);
        freeFaceCache(loaded);
    }
    EXPECT_EQ(loadFaceCache(path("none").c_str()), nullptr);
    EXPECT_EQ(loadFaceCache(root.c_str()), nullptr); // a folder
    // Where no folder can be made, saving fails and leaves nothing behind.
    writeFileText(path("plain"), "x");
    // "plain" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(saveFaceCache(path("plain/vexa/faces").c_str(), cache));
    mkdir(path("taken").c_str(), 0700);
    // A folder stands where the file should go, and rename can't put a file over a folder. The
    // listing at the end checks that no temporary file stays beside it.
    mkdir(path("taken/faces").c_str(), 0700);
    EXPECT_FALSE(saveFaceCache(path("taken/faces").c_str(), cache));
    EXPECT_EQ(folderEntries(path("taken")), std::vector<std::string>{"faces"});
}

// A name left at the temporary file (a hard link, a symlink) is taken away
// before the save, never written through.
TEST_F(FaceCacheTest, AStaleTemporaryFileIsNeverWrittenThrough)
{
    std::string file = path("faces");
    // Has to be the same name saveFaceCache uses. If that naming changes and this doesn't, the
    // links are planted where nothing writes and the test passes without checking anything.
    std::string temporary = file + ".tmp" + std::to_string(getpid());
    addCachedFace(cache, "A", "pattern a", "/a.ttf");
    // link and symlink share a signature, so one loop covers both. Opening either name for writing
    // would reach the notes file, whose text is compared after the save.
    for (int (*make)(const char *, const char *) : {link, symlink}) {
        writeFileText(path("notes"), "my notes\n");
        ASSERT_EQ(make(path("notes").c_str(), temporary.c_str()), 0);
        ASSERT_TRUE(saveFaceCache(file.c_str(), cache));
        EXPECT_EQ(readFileText(path("notes")), "my notes\n");
        FaceCache *loaded = loadFaceCache(file.c_str());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(textOf(loaded), textOf(cache));
        freeFaceCache(loaded);
        struct stat st;
        // lstat looks at the name itself, where stat would follow a symlink to the notes file.
        EXPECT_NE(lstat(temporary.c_str(), &st), 0);
    }
}

TEST_F(FaceCacheTest, ThePathFollowsXdgCacheHome)
{
    struct Row {
        const char *cacheHome; // null: unset
        const char *home;
        const char *path;
    };
    // A relative or empty XDG_CACHE_HOME counts as unset and the path falls back to HOME. When
    // HOME is missing or relative too, the result is an empty string, not null.
    const Row rows[] = {
        {"/c", "/h", "/c/vexa/faces"},
        {nullptr, "/h", "/h/.cache/vexa/faces"},
        {"relative", "/h", "/h/.cache/vexa/faces"},
        {"", "/h", "/h/.cache/vexa/faces"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    // The values are copied because a later setenv may invalidate what getenv returned. The flags
    // tell an unset variable from an empty one, so each is put back as it was.
    std::string savedCache = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    bool hadCache = getenv("XDG_CACHE_HOME") != nullptr;
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    bool hadHome = getenv("HOME") != nullptr;
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.cacheHome ? row.cacheHome : "(unset)") + " " +
                     (row.home ? row.home : "(unset)"));
        row.cacheHome ? setenv("XDG_CACHE_HOME", row.cacheHome, 1) : unsetenv("XDG_CACHE_HOME");
        row.home ? setenv("HOME", row.home, 1) : unsetenv("HOME");
        // The environment changes between rows, so the path has to be worked out anew on each
        // call. EXPECT rather than ASSERT lets a failing row go on to the lines that restore the
        // environment for later tests.
        EXPECT_STREQ(faceCachePath(), row.path);
    }
    hadCache ? setenv("XDG_CACHE_HOME", savedCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    hadHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

} // namespace
