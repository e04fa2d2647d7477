// The benchmarks' 20-year log: 7,305 days from the sample generator (quorvex-makesample, the
// sample's own household, its first 1800 days those of sample/quodata.txt, with its meter file
// and settings), written once per process into a scratch folder that is removed at the
// process's end.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr int32_t twentyyeardays = 7305;

namespace twentyyear {

inline std::string& folder() {
    static std::string path;
    return path;
}

// The generator writes the log with its meter file and settings beside it.
inline void removefolder() {
    if (!folder().empty()) {
        for (const char* name : {"/quodata.txt", "/meter.csv", "/quorvex.ini"}) {
            unlink((folder() + name).c_str());
        }
        rmdir(folder().c_str());
    }
}

} // namespace twentyyear

// The log's path, or an empty string when it could not be made.
inline const std::string& twentyyearlog() {
    static std::string log;
    static int32_t tried = 0;
    if (tried != 0) {
        return log;
    }
    tried = 1;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvex-20y-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return log;
    }
    twentyyear::folder() = pattern;
    std::atexit(twentyyear::removefolder);
    std::string path = pattern + "/quodata.txt";
    std::string tool = MAKESAMPLE_TOOL;
    std::string daysoption = "--days";
    std::string days = std::to_string(twentyyeardays);
    std::string outoption = "--out";
    char* argv[] = {tool.data(),      daysoption.data(), days.data(),
                    outoption.data(), path.data(),       nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return log;
    }
    log = path;
    return log;
}
