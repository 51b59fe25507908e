// The help window's text: the command lines against the golden file
// tests/data/command_lines.txt (the help window's own test reads it too), and
// the introduction before them.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/helptext.h"
#include "version.h"

namespace {

std::string readGolden(void)
{
    std::ifstream file(VEXA_SOURCE_DIR "/tests/data/command_lines.txt", std::ios::binary);
    EXPECT_TRUE(file.good()) << "tests/data/command_lines.txt is missing";
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line has no newline";
    return lines;
}

// Fills a buffer of exactly the capacity; the text must end inside it.
std::string writeWithCapacity(void (*write)(char *))
{
    size_t capacity = helpTextCapacity();
    std::vector<char> buffer(capacity, '\x7f');
    write(buffer.data());
    const void *end = memchr(buffer.data(), '\0', capacity);
    EXPECT_NE(end, nullptr) << "the text does not end within helpTextCapacity()";
    return end ? std::string(buffer.data()) : std::string();
}

TEST(HelpText, CommandLinesMatchTheGoldenFile)
{
    std::string lines = writeWithCapacity(writeCommandLines);
    EXPECT_EQ(lines, readGolden());
    // Each line fits the 60 bytes the capacity allows for one entry.
    for (const std::string &line : splitLines(lines))
        EXPECT_LT(line.size(), 60u) << line;
}

TEST(HelpText, IntroductionThenTheCommandLines)
{
    std::string text = writeWithCapacity(writeHelpText);
    std::string golden = readGolden();
    ASSERT_GT(text.size(), golden.size());
    EXPECT_EQ(text.substr(text.size() - golden.size()), golden);

    std::vector<std::string> intro = splitLines(text.substr(0, text.size() - golden.size()));
    // The introduction, the variables with a line for each constant, then the
    // heading of the commands.
    const size_t constants = static_cast<size_t>(getCatalogueCount());
    const size_t variables = 14; // with the empty line after the constants
    ASSERT_EQ(intro.size(), 72u + variables + constants);
    EXPECT_EQ(intro[0], "");
    EXPECT_EQ(intro[1], "VEXA  v" VEXA_VERSION);
    EXPECT_EQ(intro[3], "VEXA is a graphical reverse polish notation (RPN) calculator.");
    EXPECT_EQ(intro[39], "In the binary, octal and hexadecimal modes a whole number typed");
    EXPECT_EQ(intro[46], "The tape keeps a line for each step: what was entered or ran");
    EXPECT_EQ(intro[54], "Up on an empty entry line browses the stack at level 1, a click");
    EXPECT_EQ(intro[63], "Variables keep a value under a name apart from the stack.  A");
    EXPECT_EQ(intro[67], ">name       Store the number on the top of the stack in name.");
    for (size_t i = 0; i < constants; i++) {
        const CatalogueEntry *entry = getCatalogueEntry(static_cast<int>(i));
        const std::string &line = intro[62 + variables + i];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.substr(0, 12), (std::string(entry->name) + "            ").substr(0, 12));
        EXPECT_NE(line.find(entry->about), std::string::npos);
        EXPECT_LT(line.size(), 80u);
    }
    EXPECT_EQ(intro[78], "c           299792458 m/s: the speed of light in vacuum");
    EXPECT_EQ(intro[63 + variables + constants], "Available commands:");
    EXPECT_EQ(intro[65 + variables + constants], "+           Add.");
    EXPECT_EQ(intro[69 + variables + constants], "_           Change sign; _4 is -4, and _ alone negates.");
    EXPECT_EQ(intro[71 + variables + constants], "<space>     Push a number onto the top of the stack.");
}

} // namespace
