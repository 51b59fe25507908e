// The installed files: what `cmake --install` puts where, the app-defaults file
// against the built-in fallback resources, the manual pages, the desktop entry
// and the icons drawn from the window's icon bitmap.
#include <map>

// Before Xlib, whose None and Bool macros would rename gtest's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include "engine/cmdtable.h"
#include "fallback_resources.h"
#include "tests/install/install_tree.h"

namespace {

const std::string sourceDir = VEXA_SOURCE_DIR;
const std::string generatedDir = std::string(VEXA_BINARY_DIR) + "/generated";

// What an install puts below its prefix, and nothing more.
const std::vector<std::string> expectedFiles = {
    "bin/vexa",
    "bin/vexa-cli",
    "share/X11/app-defaults/vexa",
    "share/applications/vexa.desktop",
    "share/icons/hicolor/48x48/apps/vexa.png",
    "share/icons/hicolor/64x64/apps/vexa.png",
    "share/icons/hicolor/scalable/apps/vexa.svg",
    "share/man/man1/vexa-cli.1",
    "share/man/man1/vexa.1",
    "share/pixmaps/vexa.xpm",
};

TEST(Install, PutsExactlyTheExpectedFilesBelowThePrefix)
{
    for (const char *prefix : {"/usr", "/opt/vexa"}) {
        SCOPED_TRACE(prefix);
        TempDir destdir;
        ShellResult install = installBuild(destdir.path, prefix);
        ASSERT_EQ(install.status, 0) << install.output;

        std::vector<std::string> expected;
        for (const std::string &file : expectedFiles)
            expected.push_back(std::string(prefix).substr(1) + "/" + file);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listFiles(destdir.path), expected);

        // The installed programs run from there, and the data are the tree's own.
        std::string root = destdir.path + prefix;
        ShellResult cli = runShell(shellQuote(root + "/bin/vexa-cli") + " --values -e '2 3 +'");
        EXPECT_EQ(cli.status, 0);
        EXPECT_EQ(cli.output, "5\n");
        EXPECT_EQ(readWholeFile(root + "/share/X11/app-defaults/vexa"),
                  readWholeFile(sourceDir + "/data/vexa.ad"));
        EXPECT_EQ(readWholeFile(root + "/share/man/man1/vexa.1"),
                  readWholeFile(generatedDir + "/man/vexa.1"));
    }
}

// The resources of a database as "binding:value" lines, sorted, so that two
// databases compare as the toolkit would read them.
std::vector<std::string> resourceLines(XrmDatabase database)
{
    std::vector<std::string> lines;
    XrmQuark empty = NULLQUARK;
    auto collect = [](XrmDatabase *, XrmBindingList bindings, XrmQuarkList quarks,
                      XrmRepresentation *, XrmValue *value, XPointer closure) -> Bool {
        std::string line;
        for (int i = 0; quarks[i] != NULLQUARK; i++)
            line += std::string(bindings[i] == XrmBindLoosely ? "*" : ".") +
                    XrmQuarkToString(quarks[i]);
        line += ":" + std::string(static_cast<const char *>(value->addr), value->size);
        static_cast<std::vector<std::string> *>(static_cast<void *>(closure))->push_back(line);
        return False;
    };
    XrmEnumerateDatabase(database, &empty, &empty, XrmEnumAllLevels, collect,
                         reinterpret_cast<XPointer>(&lines));
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(Resources, FallbackEqualsTheAppDefaultsFile)
{
    XrmInitialize();
    XrmDatabase file = XrmGetFileDatabase((sourceDir + "/data/vexa.ad").c_str());
    ASSERT_NE(file, nullptr);
    XrmDatabase fallback = nullptr;
    std::vector<std::string> fallbackTexts;
    for (char **line = fallbackResources; *line; line++) {
        XrmPutLineResource(&fallback, *line);
        fallbackTexts.push_back(*line);
    }
    std::vector<std::string> fromFile = resourceLines(file);
    EXPECT_EQ(resourceLines(fallback), fromFile);
    // The commented examples of the file stay comments.
    EXPECT_EQ(fromFile.size(), 5u);
    // The built-in lines are these, spacing included.
    EXPECT_EQ(fallbackTexts, (std::vector<std::string>{"*Background:   LightGrey",
                                                       "*topShadowColor:       grey96",
                                                       "*bottomShadowColor:    grey40",
                                                       "*inputMethod:          vexa-none",
                                                       "*useColorObj:          False"}));
    XrmDestroyDatabase(file);
    XrmDestroyDatabase(fallback);
}

TEST(ManPages, LintClean)
{
    bool mandoc = haveProgram("mandoc"), groff = haveProgram("groff");
    if (!mandoc && !groff)
        GTEST_SKIP() << "neither mandoc nor groff is installed";
    for (const char *page : {"vexa.1", "vexa-cli.1"}) {
        SCOPED_TRACE(page);
        std::string path = shellQuote(generatedDir + "/man/" + page);
        if (mandoc) {
            ShellResult lint = runShell("mandoc -Tlint -Wall " + path);
            EXPECT_EQ(lint.status, 0) << lint.output;
            EXPECT_EQ(lint.output, "");
        }
        if (groff) {
            ShellResult lint = runShell("groff -man -ww -z " + path);
            EXPECT_EQ(lint.status, 0) << lint.output;
            EXPECT_EQ(lint.output, "");
        }
    }
}

// The pages made on other days: the date stands in the title line in the one
// form the linters take without a note, whichever day of the month it is and
// whatever the hour in UTC.
TEST(ManPages, LintCleanOnEveryDayOfTheMonth)
{
    if (!haveProgram("mandoc"))
        GTEST_SKIP() << "mandoc is not installed";
    struct Day {
        const char *epoch, *date;
    };
    const Day days[] = {{"1772323200", "2026-03-01"},
                        {"1765324799", "2025-12-09"},
                        {"1783684800", "2026-07-10"},
                        {"1788157800", "2026-08-31"}};
    TempDir out;
    for (const Day &day : days) {
        for (const char *page : {"vexa", "vexa-cli"}) {
            SCOPED_TRACE(std::string(page) + " on " + day.date);
            std::string made = out.path + "/" + page + ".1";
            ShellResult generate =
                runShell(std::string("SOURCE_DATE_EPOCH=") + day.epoch + " " +
                         shellQuote(std::string(VEXA_BINARY_DIR) + "/gen_manpage") + " " +
                         shellQuote(sourceDir + "/man/" + page + ".1.in") + " " + shellQuote(made) +
                         " APPDEFAULTS_PATH=/etc/vexa DESKTOP_PATH=/usr/vexa.desktop");
            ASSERT_EQ(generate.status, 0) << generate.output;
            EXPECT_NE(readWholeFile(made).find(std::string(" 1 \"") + day.date + "\" "),
                      std::string::npos);
            ShellResult lint = runShell("mandoc -Tlint -Wall " + shellQuote(made));
            EXPECT_EQ(lint.status, 0) << lint.output;
            EXPECT_EQ(lint.output, "");
        }
    }
}

// The page as a reader sees it: rendered as plain text, bold and underline removed.
std::string renderPage(const std::string &path)
{
    std::string command = haveProgram("mandoc") ? "mandoc -Tascii " : "MANWIDTH=80 groff -man -Tascii ";
    std::string text = runShell(command + shellQuote(path)).output, plain;
    for (size_t i = 0; i < text.size(); i++) {
        if (i + 1 < text.size() && text[i + 1] == '\b')
            i++; // "c\bc" is bold, "_\bc" underlined: keep the last character
        else
            plain += text[i];
    }
    return plain;
}

// The lines of a text with their blanks trimmed and runs of blanks made one.
std::vector<std::string> normalLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word)
            joined += (joined.empty() ? "" : " ") + word;
        lines.push_back(joined);
    }
    return lines;
}

TEST(ManPages, CommandsListEveryNamedEntryOfTheTableInOrder)
{
    if (!haveProgram("mandoc") && !haveProgram("groff"))
        GTEST_SKIP() << "neither mandoc nor groff is installed";
    std::vector<std::string> expected;
    for (int r = 0; r < commandTable.rowCount; r++)
        for (int i = 0; i < commandTable.tableRows[r].count; i++) {
            const Command &entry = commandTable.tableRows[r].entries[i];
            if (entry.name)
                expected.push_back(std::string(entry.name) + " " + entry.help);
        }
    for (const char *page : {"vexa.1", "vexa-cli.1"}) {
        SCOPED_TRACE(page);
        std::string text = renderPage(generatedDir + "/man/" + page);
        size_t start = text.find("\nCOMMANDS\n");
        ASSERT_NE(start, std::string::npos) << text;
        std::string section = text.substr(start, text.find("\nEXIT STATUS\n") - start);
        // Each named entry as one line of name and help, in table order.
        size_t next = 0;
        for (const std::string &line : normalLines(section))
            if (next < expected.size() && line == expected[next])
                next++;
        ASSERT_EQ(next, expected.size()) << "missing: " << expected[next] << "\n" << section;
    }
}

std::map<std::string, std::string> readDesktopEntry(const std::string &path)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(readWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        if (equals != std::string::npos && line[0] != '#')
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(DesktopEntry, ValidAndNamesTheInstalledProgramAndIcon)
{
    TempDir destdir;
    ASSERT_EQ(installBuild(destdir.path, "/usr").status, 0);
    std::string root = destdir.path + "/usr";
    std::string entry = root + "/share/applications/vexa.desktop";
    std::map<std::string, std::string> keys = readDesktopEntry(entry);
    EXPECT_EQ(keys["Categories"], "Utility;Calculator;");
    EXPECT_EQ(keys["Terminal"], "false");
    EXPECT_EQ(access((root + "/bin/" + keys["Exec"]).c_str(), X_OK), 0) << keys["Exec"];
    for (const char *icon : {"scalable/apps/%s.svg", "48x48/apps/%s.png", "64x64/apps/%s.png"}) {
        char path[256];
        snprintf(path, sizeof path, icon, keys["Icon"].c_str());
        EXPECT_EQ(access((root + "/share/icons/hicolor/" + path).c_str(), R_OK), 0) << path;
    }
    if (!haveProgram("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    ShellResult validate = runShell("desktop-file-validate " + shellQuote(entry));
    EXPECT_EQ(validate.status, 0) << validate.output;
    EXPECT_EQ(validate.output, "");
}

// An image as one grey level (0 to 255) per pixel, read from a plain PGM.
struct GreyImage {
    int width = 0, height = 0;
    std::vector<int> levels;
    int at(int x, int y) const { return levels[static_cast<size_t>(y * width + x)]; }
};

GreyImage readPlainPgm(const std::string &text)
{
    GreyImage image;
    std::istringstream in(text);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> image.width >> image.height >> maximum) || magic != "P2" || maximum <= 0)
        return GreyImage();
    int level;
    while (in >> level)
        image.levels.push_back(level * 255 / maximum);
    if (image.levels.size() != static_cast<size_t>(image.width * image.height))
        return GreyImage();
    return image;
}

// ImageMagick, not the stand-in that some machines put earlier on the PATH.
const char imageMagick[] = "/usr/bin/convert";

// The picture of an image file laid on white (source "-" reads standard input).
std::string greyCommand(const std::string &source)
{
    return std::string(imageMagick) + " " + source +
           " -background white -alpha remove -alpha off -colorspace gray -depth 8 -compress none pgm:-";
}

TEST(Icons, ShowTheWindowIconBitmap)
{
    if (access(imageMagick, X_OK) != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    std::string icons = generatedDir + "/icons/";
    // The window's icon as Xlib reads a bitmap file: a set bit is ink (0).
    unsigned width = 0, height = 0;
    unsigned char *bits = nullptr;
    int hotX, hotY;
    ASSERT_EQ(XReadBitmapFileData((sourceDir + "/ui/icon.xbm").c_str(), &width, &height, &bits,
                                  &hotX, &hotY),
              BitmapSuccess);
    GreyImage bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    for (unsigned y = 0; y < height; y++)
        for (unsigned x = 0; x < width; x++)
            bitmap.levels.push_back((bits[y * ((width + 7) / 8) + x / 8] >> (x % 8)) & 1 ? 0 : 255);
    XFree(bits);
    ASSERT_EQ(bitmap.width, 60);
    ASSERT_EQ(bitmap.height, 60);

    struct IconCase {
        const char *name;
        std::string command; // prints the icon's picture as a plain PGM
        int margin;          // clear pixels around the 60 x 60 picture
    };
    std::vector<IconCase> cases = {
        {"64 png", greyCommand(shellQuote(icons + "vexa-64.png")), 2},
        {"xpm", greyCommand(shellQuote(icons + "vexa.xpm")), 0},
    };
    bool haveRsvg = haveProgram("rsvg-convert");
    if (haveRsvg)
        cases.push_back({"svg at 64", "rsvg-convert -w 64 -h 64 " + shellQuote(icons + "vexa.svg") +
                                          " | " + greyCommand("png:-"),
                         2});
    for (const IconCase &c : cases) {
        SCOPED_TRACE(c.name);
        GreyImage icon = readPlainPgm(runShell(c.command + " 2>/dev/null").output);
        ASSERT_EQ(icon.width, 60 + 2 * c.margin);
        ASSERT_EQ(icon.height, 60 + 2 * c.margin);
        int wrong = 0;
        for (int y = 0; y < icon.height; y++)
            for (int x = 0; x < icon.width; x++) {
                bool inside = x >= c.margin && y >= c.margin && x < 60 + c.margin && y < 60 + c.margin;
                bool ink = inside && bitmap.at(x - c.margin, y - c.margin) < 128;
                wrong += (icon.at(x, y) < 128) != ink;
            }
        EXPECT_EQ(wrong, 0) << "pixels that differ from ui/icon.xbm";
    }

    // The margin of the 64 png is transparent, the picture opaque.
    GreyImage alpha = readPlainPgm(runShell(std::string(imageMagick) + " " +
                                            shellQuote(icons + "vexa-64.png") +
                                            " -alpha extract -depth 8 -compress none pgm:-")
                                       .output);
    ASSERT_EQ(alpha.width, 64);
    EXPECT_EQ(alpha.at(0, 0), 0);
    EXPECT_EQ(alpha.at(1, 63), 0);
    EXPECT_EQ(alpha.at(2, 2), 255);
    EXPECT_EQ(alpha.at(61, 61), 255);

    // The 48 png is the 64 one shrunk by averaging, as ImageMagick's -scale does.
    GreyImage small = readPlainPgm(runShell(greyCommand(shellQuote(icons + "vexa-48.png"))).output);
    GreyImage scaled = readPlainPgm(
        runShell(std::string(imageMagick) + " " + shellQuote(icons + "vexa-64.png") +
                 " -scale 48x48 png:- | " + greyCommand("png:-"))
            .output);
    ASSERT_EQ(small.width, 48);
    ASSERT_EQ(scaled.width, 48);
    int largest = 0;
    for (size_t i = 0; i < small.levels.size(); i++)
        largest = std::max(largest, std::abs(small.levels[i] - scaled.levels[i]));
    EXPECT_LE(largest, 2);
    if (!haveRsvg)
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed: the SVG was not drawn";
}

} // namespace
