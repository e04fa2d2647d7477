// Opening a regular file for reading, and nothing else.
#include "platform/kernel/syskernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Opens first and checks the type on the descriptor with fstat, so the file examined is the one
// returned even if the path is replaced meanwhile.
int32_t sysopenregular(const char* path, int64_t* size) {
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return SYSOPEN_FAILED;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        // close may overwrite errno, which has to keep telling the caller why fstat failed.
        const int error = errno;
        close(descriptor);
        errno = error;
        return SYSOPEN_FAILED;
    }
    if (!S_ISREG(status.st_mode)) {
        close(descriptor);
        return SYSOPEN_NOTREGULAR;
    }
    if (size != nullptr) {
        *size = static_cast<int64_t>(status.st_size);
    }
    return descriptor;
}
