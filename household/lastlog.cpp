/*
 * Works out where the state file lies from the environment, and writes or reads the one log path
 * in it. Writing goes to a temporary file that is synced and then renamed over the old one, so a
 * failure on the way leaves the old file in place. The writer returns an errno value, while the
 * reader treats any failure as nothing remembered.
 */
#include "household/lastlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "household/filepaths.h"
#include "household/wholefile.h"

namespace {

constexpr const char* statename = "quorvex/lastlog";

bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Makes folder and its missing parents, private to the user as the state folder should be.
int32_t makefolders(char* folder) {
    // Cuts the path at one slash after another, makes that part and puts the slash back; the pass
    // without a slash makes the whole. For /a/b that is /a, then /a/b. The search starts past the
    // leading slash, so folder must not be empty.
    for (char* slash = std::strchr(folder + 1, '/');; slash = std::strchr(slash + 1, '/')) {
        if (slash != nullptr) {
            *slash = 0;
        }
        const int32_t made = mkdir(folder, 0700) == 0 || errno == EEXIST ? 0 : errno;
        if (slash == nullptr || made != 0) {
            return made;
        }
        *slash = '/';
    }
}

int32_t writeall(int32_t descriptor, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, text, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // write may take only part of the text, hence the loop. A result of 0 counts as EIO, as
        // retrying it could go on forever.
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
    return 0;
}

} // namespace

int32_t lastlogpath(const char* statehome, const char* home, char* out, size_t size) {
    char folder[lastlogpathsize];
    if (absolute(statehome)) {
        // With an empty folder joinpath is a copy that checks the size.
        if (joinpath(folder, sizeof folder, "", statehome) != 0) {
            return -1;
        }
    } else if (!absolute(home) || joinpath(folder, sizeof folder, home, ".local/state") != 0) {
        return -1;
    }
    return joinpath(out, size, folder, statename);
}

int32_t lastlogfile(char* out, size_t size) {
    return lastlogpath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), out, size);
}

int32_t rememberlog(const char* path) {
    char file[lastlogpathsize];
    if (lastlogfile(file, sizeof file) != 0) {
        return ENOENT;
    }
    char resolved[PATH_MAX + 1];
    if (realpath(path, resolved) == nullptr) {
        return errno;
    }
    if (std::strchr(resolved, '\n') != nullptr) {
        return EINVAL; // a line of its own could not hold it
    }
    char folder[lastlogpathsize];
    if (folderof(folder, sizeof folder, file) != 0) {
        return ENAMETOOLONG;
    }
    const int32_t made = makefolders(folder);
    if (made != 0) {
        return made;
    }
    // The suffix adds 7 characters, so the name fits whenever file does. Staying in the same
    // folder keeps the rename within one file system.
    char temp[lastlogpathsize + 8];
    std::snprintf(temp, sizeof temp, "%s.XXXXXX", file);
    const int32_t descriptor = mkstemp(temp);
    if (descriptor < 0) {
        return errno;
    }
    const size_t length = std::strlen(resolved);
    // The newline replaces the terminating zero, so resolved is no longer a C string and its
    // length must be passed on.
    resolved[length] = '\n';
    int32_t error = writeall(descriptor, resolved, length + 1);
    // Syncing before the rename keeps the final name from pointing at contents that have not
    // reached the disk.
    if (error == 0 && fsync(descriptor) != 0) {
        error = errno;
    }
    // The descriptor is closed even after an error, and the first error is the one reported.
    if (close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temp, file) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temp);
    }
    return error;
}

int32_t rememberedlog(char* out, size_t size) {
    char file[lastlogpathsize];
    if (lastlogfile(file, sizeof file) != 0) {
        return 0;
    }
    char* text = nullptr;
    size_t length = 0;
    fileproblem problem{};
    if (readwholefile(file, lastlogpathsize, &text, &length, &problem) != 0) {
        return 0;
    }
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        text[--length] = 0;
    }
    // A zero byte inside the text makes strlen come out shorter, which rejects the file. The
    // length must stay below size to leave room for the terminating zero copied with it.
    const bool usable = absolute(text) && std::strlen(text) == length && length < size;
    if (usable) {
        std::memcpy(out, text, length + 1);
    }
    std::free(text);
    return usable ? 1 : 0;
}
