// Every seed of fuzz/state-corpus/ and every kept finding of
// fuzz/state-regressions/ through the state file fuzz target, in every build.
#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/stack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<std::string> listInputs(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir((VEXA_SOURCE_DIR "/fuzz/" + folder).c_str())) {
        while (dirent *entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name[0] != '.' && name != "README.md")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void replayFolder(const std::string &folder)
{
    for (const std::string &name : listInputs(folder)) {
        std::string path = "fuzz/" + folder + "/" + name;
        SCOPED_TRACE(path);
        fprintf(stderr, "replaying %s\n", path.c_str());
        std::ifstream file(VEXA_SOURCE_DIR "/" + path, std::ios::binary);
        ASSERT_TRUE(file.good());
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(getStackDepth(), 0);
    }
}

TEST(StateFileFuzzReplay, Corpus)
{
    EXPECT_GE(listInputs("state-corpus").size(), 3u) << "fuzz/state-corpus/ is missing";
    replayFolder("state-corpus");
}

TEST(StateFileFuzzReplay, Regressions)
{
    replayFolder("state-regressions");
}

} // namespace
