// The face cache in the window: a start that opens its faces from the cache
// shows the very pixels of one that asked fontconfig; a change to a private
// fontconfig configuration (its text, its time, a new file in a folder it
// includes) is followed at the next start; a damaged cache is written anew; a
// missing face warns once at every start; a person's own render table lines
// still decide the widgets' faces; the switch (-nofacecache) follows a change
// that no stamp sees. Each test has its own XDG_CACHE_HOME.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/facecache.h"
#include "tests/support.h"
#include "tests/ui/uitest.h"

namespace {

const char *const defaultFace = "DejaVu Sans Mono";

const char CONFIG_HEAD[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>\n<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n";
// A rule that makes every face 32 pixels high, whatever was asked.
const char LARGE_RULE[] = "<match target=\"font\"><edit name=\"pixelsize\" mode=\"assign\">"
                          "<double>32</double></edit></match>\n";

class FaceCacheWindowTest : public VexaWindowTest {
protected:
    std::string root; // the test's own folder: root/cache its XDG_CACHE_HOME,
                      // root/fontconfig its fontconfig files

    void SetUp() override
    {
        VexaWindowTest::SetUp();
        char name[] = "/tmp/vexa-ui-facecache-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        ASSERT_EQ(mkdir((root + "/fontconfig").c_str(), 0700), 0);
    }
    void TearDown() override
    {
        VexaWindowTest::TearDown();
        std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    std::string cacheFile(void) { return root + "/cache/vexa/faces"; }
    // Starts vexa at Xft.dpi 96 unless args give another, with the test's cache.
    void startCached(const std::vector<std::string> &args, const std::vector<std::string> &env = {})
    {
        std::vector<std::string> all = {"XDG_CACHE_HOME=" + root + "/cache"};
        all.insert(all.end(), env.begin(), env.end());
        std::vector<std::string> withDpi = {"-xrm", "Xft.dpi: 96"};
        withDpi.insert(withDpi.end(), args.begin(), args.end());
        start(withDpi, all);
    }
    // The cache file's inode: a save renames a new file over it.
    ino_t cacheInode(void)
    {
        struct stat st;
        return stat(cacheFile().c_str(), &st) == 0 ? st.st_ino : 0;
    }
    UiRect rectOf(const char *widget) { return windowRect(server, findWidgetWindow(server, app, widget)); }
    // The whole window once a sum is typed and shown, and the window has
    // stopped changing (two grabs 100 ms apart alike): a busy machine may
    // still be drawing the rest of it when the sum shows.
    UiImage typedWindow(void)
    {
        typeText(server, "12 34+");
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "46")) << lcdDump(server, app);
        UiImage last = grabWindow(server, app->shell);
        for (int waited = 0; waited < 15000; waited += 100) {
            settle(server, 100);
            UiImage now = grabWindow(server, app->shell);
            if (now.pixels == last.pixels && now.width == last.width && now.height == last.height)
                return now;
            last = now;
        }
        ADD_FAILURE() << "the window keeps changing";
        return last;
    }
};

TEST_F(FaceCacheWindowTest, AKeptFaceShowsThePixelsOfAMatchedOne)
{
    struct Row {
        const char *name;
        std::vector<std::string> args;
        double points, dpi; // the display's face
    } rows[] = {
        {"the display's face", {"-fa", defaultFace, "-fs", "20"}, 20, 96},
        {"every face at Xft.dpi 192", {"-xrm", "Xft.dpi: 192"}, 15, 192},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        unlink(cacheFile().c_str());
        startCached(row.args);
        setLCDFace(app, defaultFace, row.points, row.dpi);
        UiImage matched = typedWindow();
        ino_t written = cacheInode();
        ASSERT_NE(written, 0u) << "no cache was written";
        startCached(row.args);
        setLCDFace(app, defaultFace, row.points, row.dpi);
        UiImage kept = typedWindow();
        EXPECT_EQ(cacheInode(), written) << "the second start matched again";
        ASSERT_EQ(kept.width, matched.width);
        ASSERT_EQ(kept.height, matched.height);
        EXPECT_TRUE(kept.pixels == matched.pixels);
        EXPECT_EQ(appStderr(app), "");
    }
}

TEST_F(FaceCacheWindowTest, AChangedConfigurationIsFollowed)
{
    std::string config = root + "/fontconfig/fonts.conf";
    std::string folder = root + "/fontconfig/conf.d";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::string includingFolder =
        std::string(CONFIG_HEAD) + "<include ignore_missing=\"yes\">" + folder + "</include>\n</fontconfig>\n";
    writeFileText(config, includingFolder);
    const std::vector<std::string> args = {"-fa", defaultFace};
    const std::vector<std::string> env = {"FONTCONFIG_FILE=" + config};
    startCached(args, env);
    int plainWidth = rectOf("lcdDA").width;
    ino_t inode = cacheInode();

    struct Row {
        const char *name;
        void (*change)(const std::string &config, const std::string &folder);
        bool large;     // the display's cell is then 32 pixels high
        bool rematched; // the cache is written again
    } rows[] = {
        {"nothing changed", [](const std::string &, const std::string &) {}, false, false},
        {"a new file in an included folder",
         [](const std::string &, const std::string &folder) {
             writeFileText(folder + "/50-large.conf",
                           std::string("<?xml version=\"1.0\"?>\n<fontconfig>\n") + LARGE_RULE + "</fontconfig>\n");
         },
         true, true},
        {"that file removed",
         [](const std::string &, const std::string &folder) { unlink((folder + "/50-large.conf").c_str()); },
         false, true},
        {"the file's text",
         [](const std::string &config, const std::string &) {
             writeFileText(config, std::string(CONFIG_HEAD) + LARGE_RULE + "</fontconfig>\n");
         },
         true, true},
        {"only its time",
         [](const std::string &config, const std::string &) {
             struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             utimensat(AT_FDCWD, config.c_str(), times, 0);
         },
         true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.change(config, folder);
        startCached(args, env);
        int width = rectOf("lcdDA").width;
        if (row.large)
            EXPECT_GT(width, plainWidth * 5 / 4);
        else
            EXPECT_EQ(width, plainWidth);
        EXPECT_EQ(cacheInode() != inode, row.rematched);
        inode = cacheInode();
        EXPECT_EQ(appStderr(app), "");
    }
}

// A configuration rewritten in place to the same size with its old time, as
// no stamp sees: the kept face still opens, and the switch matches afresh
// without reading or writing the cache.
TEST_F(FaceCacheWindowTest, TheSwitchFollowsAChangeNoStampSees)
{
    std::string config = root + "/fontconfig/fonts.conf";
    std::string large = std::string(CONFIG_HEAD) + LARGE_RULE + "</fontconfig>\n";
    std::string padding = "<!--" + std::string(sizeof LARGE_RULE - 1 - 8, '-') + "-->\n";
    std::string plain = std::string(CONFIG_HEAD) + padding + "</fontconfig>\n";
    ASSERT_EQ(plain.size(), large.size());
    writeFileText(config, plain);
    const std::vector<std::string> env = {"FONTCONFIG_FILE=" + config};
    startCached({"-fa", defaultFace}, env);
    int plainWidth = rectOf("lcdDA").width;
    ino_t inode = cacheInode();
    ASSERT_NE(inode, 0u);

    struct stat before;
    ASSERT_EQ(stat(config.c_str(), &before), 0);
    writeFileText(config, large);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, config.c_str(), times, 0), 0);

    struct Row {
        const char *name;
        std::vector<std::string> args;
        bool large; // the change is seen: the display's cell is 32 pixels high
    } rows[] = {
        {"the kept face", {"-fa", defaultFace}, false},
        {"-nofacecache", {"-fa", defaultFace, "-nofacecache"}, true},
        {"the resource", {"-fa", defaultFace, "-xrm", "vexa.faceCache: False"}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startCached(row.args, env);
        int width = rectOf("lcdDA").width;
        if (row.large)
            EXPECT_GT(width, plainWidth * 5 / 4);
        else
            EXPECT_EQ(width, plainWidth);
        EXPECT_EQ(cacheInode(), inode) << "the cache was written";
        EXPECT_EQ(appStderr(app), "");
    }
    // Without a cache, the switch writes none.
    unlink(cacheFile().c_str());
    startCached({"-fa", defaultFace, "-nofacecache"}, env);
    EXPECT_GT(rectOf("lcdDA").width, plainWidth * 5 / 4);
    EXPECT_EQ(cacheInode(), 0u);
}

TEST_F(FaceCacheWindowTest, ADamagedCacheIsWrittenAnew)
{
    startCached({"-fa", defaultFace});
    std::string whole = readFileText(cacheFile());
    struct Row {
        const char *name;
        std::string text;
    } rows[] = {
        {"not a cache", "hello\n"},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"a face's pattern changed", std::string(whole).replace(whole.find("pattern ") + 8, 6, "Serif ")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFileText(cacheFile(), row.text);
        startCached({"-fa", defaultFace});
        EXPECT_EQ(appStderr(app), "");
        setLCDFace(app, defaultFace, 15, 96);
        EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
        EXPECT_EQ(readLCD(server, app).charWidth, 12);
        FaceCache *cache = loadFaceCache(cacheFile().c_str());
        EXPECT_NE(cache, nullptr) << readFileText(cacheFile());
        freeFaceCache(cache);
    }
    // A folder where the file should be: nothing can be kept, and nothing fails.
    unlink(cacheFile().c_str());
    ASSERT_EQ(mkdir(cacheFile().c_str(), 0700), 0);
    writeFileText(cacheFile() + "/x", "x");
    startCached({"-fa", defaultFace});
    EXPECT_EQ(appStderr(app), "");
    setLCDFace(app, defaultFace, 15, 96);
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "")) << lcdDump(server, app);
}

// A file size limit that no cache fits (as on a full disk) leaves the window
// up and working, without a cache; the next start without it writes one.
TEST_F(FaceCacheWindowTest, AFileSizeLimitLeavesTheWindowWorkingWithoutACache)
{
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The limit is vexa's from its start; this process writes no file meanwhile.
    rlimit none = {0, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    startCached({"-fa", defaultFace, "-nostate"});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_TRUE(app && app->mapped);
    setLCDFace(app, defaultFace, 15, 96);
    typeText(server, "2 3+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "5")) << lcdDump(server, app);
    struct stat st;
    EXPECT_NE(stat(cacheFile().c_str(), &st), 0);
    startCached({"-fa", defaultFace, "-nostate"});
    EXPECT_EQ(stat(cacheFile().c_str(), &st), 0);
}

TEST_F(FaceCacheWindowTest, AMissingFaceWarnsOnceAtEveryStart)
{
    const char *warning = "Warning: font face \"No Such Face Anywhere\" not found; the display uses the core fonts.\n";
    startCached({"-fa", "No Such Face Anywhere"});
    EXPECT_EQ(appStderr(app), warning);
    ino_t inode = cacheInode();
    startCached({"-fa", "No Such Face Anywhere"});
    EXPECT_EQ(cacheInode(), inode) << "the second start matched again";
    EXPECT_EQ(appStderr(app), warning);
    typeText(server, "6 7+");
    EXPECT_TRUE(waitForLCDRow(server, app, -1, "1:", "13")) << lcdDump(server, app);
}

TEST_F(FaceCacheWindowTest, APersonsRenderTableStillDecidesTheWidgets)
{
    startCached({"-xrm", "Xft.dpi: 192"});
    int height = rectOf("modeDisplay").height;
    startCached({"-xrm", "Xft.dpi: 192", "-xrm", "*renderTable.fontSize: 18"});
    EXPECT_GT(rectOf("modeDisplay").height, height * 3 / 2);
    EXPECT_EQ(appStderr(app), "");
}

} // namespace
