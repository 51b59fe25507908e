// -help and -version are answered before the toolkit starts: they work without
// a display, and every other argument still goes to the toolkit.
#include <gtest/gtest.h>

#include "tests/install/install_tree.h"
#include "tests/ui/harness.h"
#include "version.h"

namespace {

struct StartCase {
    const char *name;
    std::string args;
    int status;
    std::string out;    // what standard output begins with ("" for nothing)
    bool outIsWhole;    // out is all of standard output
    const char *err;    // a text standard error holds, or "" for an empty one
};

TEST(StartOptions, AnsweredWithoutADisplay)
{
    const std::string usage = "usage: vexa ";
    const std::string version = "vexa " VEXA_VERSION "\n";
    const StartCase cases[] = {
        {"-help", "-help", 0, usage, false, ""},
        {"--help", "--help", 0, usage, false, ""},
        {"-version", "-version", 0, version, true, ""},
        {"--version", "--version", 0, version, true, ""},
        {"after toolkit options and a stray word", "-iconic -bg red junk -help", 0, usage, false,
         ""},
        // The value of a toolkit option, even abbreviated, is not an option.
        {"value of -title", "-title -help", 1, "", true, "cannot open display"},
        {"value of -geom", "-geom -version", 1, "", true, "cannot open display"},
        {"an abbreviation is not -help", "-hel", 1, "", true, "cannot open display"},
        {"value of -fa", "-fa -help", 1, "", true, "cannot open display"},
        {"value of -fs", "-fs -version", 1, "", true, "cannot open display"},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string command = "env -u DISPLAY " + shellQuote(vexaPath()) + " " + c.args;
        ShellResult out = runShell(command + " 2>/dev/null");
        ShellResult err = runShell(command + " 2>&1 >/dev/null");
        EXPECT_EQ(out.status, c.status) << out.output;
        if (c.outIsWhole)
            EXPECT_EQ(out.output, c.out);
        else
            EXPECT_EQ(out.output.compare(0, c.out.size(), c.out), 0) << out.output;
        if (*c.err)
            EXPECT_NE(err.output.find(c.err), std::string::npos) << err.output;
        else
            EXPECT_EQ(err.output, "");
    }
}

TEST(StartOptions, UsageListsTheStandardOptions)
{
    ShellResult help = runShell("env -u DISPLAY " + shellQuote(vexaPath()) + " -help");
    for (const char *option : {"-display", "-geometry", "-bg", "-fg", "-fn", "-name", "-title",
                               "-iconic", "-rv", "-xrm", "-fa", "-fs", "-nofacecache", "-version"}) {
        SCOPED_TRACE(option);
        EXPECT_NE(help.output.find(std::string("\n  ") + option), std::string::npos)
            << help.output;
    }
}

} // namespace
