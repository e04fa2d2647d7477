// Files in a test's scratch folder: a fresh folder of its own, and whole files written and read
// back as bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/processtemp.h"

// An empty folder named name in this process's scratch folder, emptied if it was there.
inline std::string freshfolder(const std::string& name) {
    const std::string folder = processtemp() + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes bytes to path ("wb"), or adds them with mode "ab"; a file that cannot be opened fails
// the test.
inline void writefile(const std::string& path, const std::string& bytes, const char* mode = "wb") {
    FILE* f = std::fopen(path.c_str(), mode);
    if (f == nullptr) {
        ADD_FAILURE() << "cannot write " << path;
        return;
    }
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size()) << path;
    std::fclose(f);
}

// The whole file as bytes; empty when it cannot be read.
inline std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
