#include "tools/export/exportfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/common/atomicfile.h"

namespace {

void reportfailure(const char* path, int error) {
    std::fprintf(stderr, "quorvex-export: cannot write %s: %s\n", path,
                 error != 0 ? std::strerror(error) : "write failed");
}

// Something other than a file (a terminal, a pipe, a device) is written as it stands: it
// cannot be replaced, and a folder fails to open.
int32_t writeinplace(const char* path, const exportplan& plan) {
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        reportfailure(path, errno);
        return -1;
    }
    errno = 0;
    const bool written = writeexportrows(file, plan) == 0 && std::fflush(file) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        error = errno;
        reportfailure(path, error);
        return -1;
    }
    if (!written) {
        reportfailure(path, error);
        return -1;
    }
    return 0;
}

} // namespace

int32_t writeexportfile(const char* path, const exportplan& plan) {
    struct stat status {};
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        return writeinplace(path, plan);
    }
    // A link is followed: the file it names is replaced, beside itself.
    std::array<char, PATH_MAX> resolved{};
    const char* target = realpath(path, resolved.data()) != nullptr ? resolved.data() : path;
    atomicfile out;
    int32_t error = atomicopen(&out, target);
    if (error == 0) {
        errno = 0;
        const bool written = writeexportrows(out.file, plan) == 0;
        error = atomicfinish(&out, written ? 0 : errno != 0 ? errno : EIO);
    }
    if (error != 0) {
        reportfailure(path, error);
        return -1;
    }
    return 0;
}

int32_t writeexportstdout(const exportplan& plan) {
    errno = 0;
    if (writeexportrows(stdout, plan) != 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        reportfailure("standard output", errno);
        return -1;
    }
    return 0;
}
