// The installed vexa on a real X server: it reads the installed app-defaults
// file when XFILESEARCHPATH or XAPPLRESDIR lead there and its built-in
// fallback otherwise, and its WM_CLASS is the one the desktop entry names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/install/install_tree.h"
#include "tests/ui/harness.h"

namespace {

// Starts a program that opens a vexa window and waits for the window to map.
UiApp *startInstalledVexa(UiServer *server, const std::string &path,
                          const std::vector<std::string> &env)
{
    std::vector<Window> before = findTopLevels(server, "vexa");
    UiApp *app = startProgram(server, {path}, env);
    for (int waited = 0; waited < 30000 && !app->shell; waited += 10) {
        for (Window w : findTopLevels(server, "vexa")) {
            if (std::find(before.begin(), before.end(), w) != before.end() ||
                !windowRect(server, w).viewable)
                continue;
            app->shell = w; // findWidgetWindow looks below the shell
            if (!findWidgetWindow(server, app, "modeDisplay"))
                app->shell = 0;
        }
        if (!app->shell && waitForExit(app, 10))
            break;
    }
    app->mapped = app->shell != 0;
    return app;
}

// Rewrites one text of a file in place; false when the text is not there.
bool replaceInFile(const std::string &path, const std::string &from, const std::string &to)
{
    std::string text = readWholeFile(path);
    size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    FILE *out = fopen(path.c_str(), "w");
    return out && fputs(text.c_str(), out) != EOF && fclose(out) == 0;
}

TEST(InstalledVexa, FindsItsAppDefaultsThroughTheSearchPaths)
{
    UiServer *server = startServer();
    if (!server)
        GTEST_SKIP() << serverSkipReason();
    TempDir destdir, home;
    ShellResult install = installBuild(destdir.path, "/usr");
    ASSERT_EQ(install.status, 0) << install.output;
    std::string root = destdir.path + "/usr";
    std::string appDefaults = root + "/share/X11/app-defaults/vexa";
    // A colour that only the installed file can give: seen on screen only when
    // that file is read, and then instead of the fallback's LightGrey.
    ASSERT_TRUE(replaceInFile(appDefaults, "*Background:   LightGrey", "*Background:   LightBlue"));

    struct SearchCase {
        const char *name;
        std::vector<std::string> env;
        const char *background;
    };
    // Nothing from the machine or the user: a home of its own, no resource
    // file named by the environment, and by default a search path that finds nothing.
    std::vector<std::string> clean = {"HOME=" + home.path, "XENVIRONMENT=",
                                      "XFILESEARCHPATH=" + home.path + "/%N", "XAPPLRESDIR=",
                                      "XUSERFILESEARCHPATH="};
    auto with = [&clean](const std::string &setting) {
        std::vector<std::string> env = clean;
        env.push_back(setting);
        return env;
    };
    const SearchCase cases[] = {
        {"no app-defaults file found: the fallback", clean, "LightGrey"},
        {"XFILESEARCHPATH", with("XFILESEARCHPATH=" + root + "/share/X11/%T/%N"), "LightBlue"},
        {"XAPPLRESDIR", with("XAPPLRESDIR=" + root + "/share/X11/app-defaults/"), "LightBlue"},
    };
    std::string entry = readWholeFile(root + "/share/applications/vexa.desktop");
    const std::string key = "\nStartupWMClass=";
    size_t at = entry.find(key);
    ASSERT_NE(at, std::string::npos);
    at += key.size();
    std::string desktopClass = entry.substr(at, entry.find('\n', at) - at);

    for (const SearchCase &c : cases) {
        SCOPED_TRACE(c.name);
        UiApp *app = startInstalledVexa(server, root + "/bin/vexa", c.env);
        ASSERT_TRUE(app->mapped) << appStderr(app);
        settle(server);
        Window modeLine = findWidgetWindow(server, app, "modeDisplay");
        UiImage image = grabWindow(server, modeLine);
        ASSERT_GT(image.width, 0);
        EXPECT_EQ(image.at(image.width - 1, 0), namedColor(server, c.background))
            << std::hex << image.at(image.width - 1, 0);

        // WM_CLASS holds the instance name, then the class, each ended by a NUL.
        std::string wmClass = windowStringProperty(server, app->shell, "WM_CLASS");
        size_t nul = wmClass.find('\0');
        ASSERT_NE(nul, std::string::npos);
        EXPECT_EQ(wmClass.substr(nul + 1, wmClass.find('\0', nul + 1) - nul - 1), desktopClass);
        EXPECT_EQ(appStderr(app), "");
        closeVexa(app);
    }
    stopServer(server);
}

} // namespace
