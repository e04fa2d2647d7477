/*
 * Reads a regular file into one malloc'd, zero-terminated buffer that doubles as it fills. The
 * descriptor is opened and checked first, then wrapped in a stream that owns it. Each failure path
 * releases what it holds and fills the problem, and the outputs are set on success only.
 */
#include "household/wholefile.h"

#include "platform/kernel/syskernel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t firstchunk = 4096;

int32_t fail(fileproblem* problem, const char* what, int error) {
    problem->line = 0;
    std::snprintf(problem->what.data(), problem->what.size(), "%s: %s", what, std::strerror(error));
    return -1;
}

} // namespace

int32_t readwholefile(const char* path, size_t limit, char** data, size_t* size,
                      fileproblem* problem) {
    const int32_t descriptor = sysopenregular(path, nullptr);
    if (descriptor == SYSOPEN_FAILED) {
        return fail(problem, "cannot open", errno);
    }
    if (descriptor == SYSOPEN_NOTREGULAR) {
        problem->line = 0;
        std::snprintf(problem->what.data(), problem->what.size(), "it is not a regular file");
        return -1;
    }
    FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        const int error = errno;
        // fdopen did not take the descriptor over, so it is closed here.
        close(descriptor);
        return fail(problem, "cannot open", error);
    }
    size_t capacity = firstchunk;
    size_t used = 0;
    char* buffer = static_cast<char*>(std::malloc(capacity + 1));
    while (buffer != nullptr) {
        used += std::fread(buffer + used, 1, capacity - used, file);
        // A short read means end of file or an error, told apart by ferror below. A file of
        // exactly 4096 bytes fills the first chunk, so the buffer grows to 8192 and a second read
        // of 0 ends the loop.
        if (used < capacity || used > limit) {
            break;
        }
        char* grown = static_cast<char*>(std::realloc(buffer, capacity * 2 + 1));
        if (grown == nullptr) {
            std::free(buffer);
            buffer = nullptr;
            break;
        }
        buffer = grown;
        capacity *= 2;
    }
    // Saved before fclose, which may change errno.
    const int error = errno;
    const bool unread = buffer == nullptr || std::ferror(file) != 0;
    std::fclose(file);
    if (unread) {
        std::free(buffer);
        return fail(problem, "cannot read", buffer == nullptr ? ENOMEM : error);
    }
    if (used > limit) {
        std::free(buffer);
        problem->line = 0;
        std::snprintf(problem->what.data(), problem->what.size(), "larger than %zu bytes", limit);
        return -1;
    }
    buffer[used] = 0;
    *data = buffer;
    *size = used;
    return 0;
}
