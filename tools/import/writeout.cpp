#include "tools/import/writeout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

int32_t writetemporary(const std::string& folder, const std::string& text, std::string* temp,
                       std::string* error) {
    const std::string pattern = folder + "/.quorvex-import-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back(0);
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        *error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return -1;
    }
    // mkstemp makes the file private; the log is an ordinary file.
    const mode_t mask = umask(0);
    umask(mask);
    size_t done = 0;
    bool failed = fchmod(fd, 0666 & ~mask) != 0;
    while (!failed && done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        failed = wrote <= 0;
        done += wrote > 0 ? static_cast<size_t>(wrote) : 0;
    }
    failed = failed || fsync(fd) != 0;
    const int saved = errno;
    failed = close(fd) != 0 || failed;
    if (failed) {
        *error = "cannot write " + std::string(path.data()) + ": " +
                 std::strerror(saved != 0 ? saved : errno);
        unlink(path.data());
        return -1;
    }
    *temp = path.data();
    return 0;
}
