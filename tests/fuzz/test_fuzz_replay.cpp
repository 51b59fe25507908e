// Every seed of fuzz/corpus/ and every kept finding of fuzz/regressions/ runs
// through the fuzz target's entry function in every build, with and without
// the sanitizers: a finding stays fixed once its file is in the tree.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frontend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

struct FuzzInput {
    std::string folder; // "corpus" or "regressions"
    std::string name;
};

// The files of fuzz/FOLDER, by name; a README there is no input.
std::vector<FuzzInput> listInputs(const std::string &folder)
{
    std::vector<FuzzInput> inputs;
    std::string path = VEXA_SOURCE_DIR "/fuzz/" + folder;
    if (DIR *dir = opendir(path.c_str())) {
        while (dirent *entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name[0] != '.' && name != "README.md")
                inputs.push_back({folder, name});
        }
        closedir(dir);
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const FuzzInput &a, const FuzzInput &b) { return a.name < b.name; });
    return inputs;
}

// Runs each file of fuzz/FOLDER; the file's name goes to standard error
// first, so that a crash or a sanitizer's report names the input it came from.
void replayFolder(const std::string &folder)
{
    for (const FuzzInput &input : listInputs(folder)) {
        std::string path = "fuzz/" + folder + "/" + input.name;
        SCOPED_TRACE(path);
        fprintf(stderr, "replaying %s\n", path.c_str());
        std::ifstream file(VEXA_SOURCE_DIR "/" + path, std::ios::binary);
        ASSERT_TRUE(file.good());
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        // The target leaves the calculator empty for the next input.
        EXPECT_EQ(getStackDepth(), 0);
        EXPECT_EQ(hasEntry(), 0);
    }
}

// The folders are read when the test runs, so a finding just copied into
// fuzz/regressions/ runs without a rebuild.
TEST(FuzzReplay, Corpus)
{
    EXPECT_GE(listInputs("corpus").size(), 10u) << "fuzz/corpus/ is missing or nearly empty";
    replayFolder("corpus");
}

TEST(FuzzReplay, Regressions)
{
    replayFolder("regressions");
}

} // namespace
