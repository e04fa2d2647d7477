// A scratch folder of this test process's own, made on first use: ctest runs the cases of one
// test program side by side as separate processes, so fixed names under the shared temporary
// folder would collide.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Ends in '/', like testing::TempDir(). Removed when the process that made it ends (not when a
// child it forked does). The name lives on the heap, so that it outlasts the static
// destructors that run before the exit handler.
inline std::string processtemp() {
    static const pid_t owner = getpid();
    static const std::string* const folder = [] {
        const std::string* made =
            new std::string(testing::TempDir() + "quorvex-test-" + std::to_string(owner) + "/");
        std::filesystem::create_directories(*made);
        std::atexit([] {
            if (getpid() == owner) {
                std::error_code ignored;
                std::filesystem::remove_all(*folder, ignored);
            }
        });
        return made;
    }();
    return *folder;
}
