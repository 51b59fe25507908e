// The X libraries under the window, as a person's desktop meets them: the
// cursor theme the desktop sets is honoured (libX11 finds libXcursor at run
// time, linked in or shared), and a vexa whose X libraries are linked in
// brings no shared copy of any of them, not even behind libXcursor.
#include "tests/ui/uitest.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/extensions/Xfixes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tests/ui/menudriver.h"

namespace {

constexpr int CURSOR_SIZE = 24;
constexpr XcursorPixel THEME_PIXEL = 0xffd02090;  // opaque ARGB, no core cursor's colour

class XLibrariesTest : public VexaWindowTest {
protected:
    std::string themeRoot;

    void TearDown() override
    {
        VexaWindowTest::TearDown();
        if (themeRoot.empty())
            return;
        unlink((themeRoot + "/vexatest/cursors/arrow").c_str());
        rmdir((themeRoot + "/vexatest/cursors").c_str());
        rmdir((themeRoot + "/vexatest").c_str());
        rmdir(themeRoot.c_str());
    }

    // A cursor theme of one cursor, Motif's menu cursor "arrow": a square of
    // one colour. Returns the environment that selects it.
    std::vector<std::string> makeCursorTheme(void)
    {
        char folder[] = "/tmp/vexa-cursors-XXXXXX";
        if (!mkdtemp(folder))
            return {};
        themeRoot = folder;
        std::string cursors = themeRoot + "/vexatest/cursors";
        mkdir((themeRoot + "/vexatest").c_str(), 0700);
        mkdir(cursors.c_str(), 0700);
        XcursorImages *images = XcursorImagesCreate(1);
        XcursorImage *image = XcursorImageCreate(CURSOR_SIZE, CURSOR_SIZE);
        image->xhot = image->yhot = 1;
        for (int i = 0; i < CURSOR_SIZE * CURSOR_SIZE; i++)
            image->pixels[i] = THEME_PIXEL;
        images->images[images->nimage++] = image;
        XcursorBool saved = XcursorFilenameSaveImages((cursors + "/arrow").c_str(), images);
        XcursorImagesDestroy(images);
        if (!saved)
            return {};
        return {"XCURSOR_PATH=" + themeRoot, "XCURSOR_THEME=vexatest",
                "XCURSOR_SIZE=" + std::to_string(CURSOR_SIZE)};
    }

    // The cursor the server shows now: the menu's, while a menu is posted.
    bool shownCursorIsTheTheme(std::string *what)
    {
        XFixesCursorImage *shown = XFixesGetCursorImage(server->display);
        if (!shown) {
            *what = "the server reports no cursor";
            return false;
        }
        // 32-bit pixels in longs, sign-extended by Xlib.
        unsigned long middle = shown->pixels[CURSOR_SIZE * CURSOR_SIZE / 2] & 0xffffffffUL;
        bool theme = shown->width == CURSOR_SIZE && shown->height == CURSOR_SIZE &&
                     middle == THEME_PIXEL;
        char pixel[16];
        std::snprintf(pixel, sizeof pixel, "%08lx", middle);
        *what = "a " + std::to_string(shown->width) + " x " + std::to_string(shown->height) +
                " cursor, " + pixel + " in the middle";
        XFree(shown);
        return theme;
    }
};

TEST_F(XLibrariesTest, TheMenuCursorComesFromTheCursorTheme)
{
    std::vector<std::string> env = makeCursorTheme();
    ASSERT_FALSE(env.empty()) << "cannot write the cursor theme";
    int eventBase, errorBase;
    if (!XFixesQueryExtension(server->display, &eventBase, &errorBase))
        GTEST_SKIP() << "the server has no XFIXES to read its cursor back";
    start({"-nostate"}, env);
    ASSERT_EQ(postMenuByClicks(server, app, {0, -1, 0}), "");
    std::string what;
    EXPECT_TRUE(shownCursorIsTheTheme(&what)) << "the posted menu shows " << what;
    pressKey(server, "Escape");
    pressKey(server, "Escape");
}

TEST_F(XLibrariesTest, ALinkedInXlibBringsNoSharedXLibrary)
{
#if !VEXA_X_LINKED_IN
    GTEST_SKIP() << "this vexa links the X libraries shared";
#endif
    start({"-nostate"});
    // A menu makes cursors and bitmaps: libX11 has looked for libXcursor.
    ASSERT_EQ(postMenuByClicks(server, app, {0, -1, 0}), "");
    std::ifstream maps("/proc/" + std::to_string(app->pid) + "/maps");
    ASSERT_TRUE(maps) << "cannot read vexa's memory map";
    std::vector<std::string> shared;
    for (std::string line; std::getline(maps, line);) {
        size_t name = line.rfind('/');
        if (name != std::string::npos && line.find(".so", name) != std::string::npos &&
            (line.compare(name, 5, "/libX") == 0 || line.compare(name, 7, "/libxcb") == 0) &&
            std::find(shared.begin(), shared.end(), line.substr(name + 1)) == shared.end())
            shared.push_back(line.substr(name + 1));
    }
    EXPECT_TRUE(shared.empty()) << "vexa maps " << testing::PrintToString(shared);
    pressKey(server, "Escape");
    pressKey(server, "Escape");
}

} // namespace
