// Replaying the kept inputs of a fuzz target in an ordinary test: each file of
// fuzz/FOLDER runs through the target linked into the test, so that a seed or
// a finding stays fixed once its file is in the tree. The folders are read
// when the test runs, so a file just copied in runs without a rebuild.
#pragma once
#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reset.h"
#include "engine/stack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// The files of fuzz/FOLDER, by name; a README there is no input.
inline std::vector<std::string> listFuzzInputs(const std::string &folder)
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

// Runs each file of fuzz/FOLDER from the calculator's first state, as the
// fuzzer runs it; the file's name goes to standard error first, so that a
// crash or a sanitizer's report names the input it came from.
// The target must accept every input and leave the Stack empty for the next;
// afterEach, when given, checks what else the target must leave behind.
inline void replayFuzzFolder(const std::string &folder, void (*afterEach)(void) = nullptr)
{
    for (const std::string &name : listFuzzInputs(folder)) {
        std::string path = "fuzz/" + folder + "/" + name;
        SCOPED_TRACE(path);
        fprintf(stderr, "replaying %s\n", path.c_str());
        std::ifstream file(VEXA_SOURCE_DIR "/" + path, std::ios::binary);
        ASSERT_TRUE(file.good());
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
        resetCalculator();
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(getStackDepth(), 0);
        if (afterEach)
            afterEach();
    }
}
