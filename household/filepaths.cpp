/*
 * Builds paths in buffers the caller supplies and returns -1 when a result does not fit, so a cut
 * path can be told from a whole one.
 */
#include "household/filepaths.h"

#include <cstdio>
#include <cstring>

int32_t joinpath(char* out, size_t size, const char* folder, const char* name) {
    const size_t length = std::strlen(folder);
    const bool alone = length == 0 || name[0] == '/';
    const char* slash = alone || folder[length - 1] == '/' ? "" : "/";
    const int written = alone ? std::snprintf(out, size, "%s", name)
                              : std::snprintf(out, size, "%s%s%s", folder, slash, name);
    // snprintf returns the length it needed, so a value equal to size already means the last
    // character was lost.
    return written >= 0 && static_cast<size_t>(written) < size ? 0 : -1;
}

int32_t folderof(char* out, size_t size, const char* path) {
    const char* last = std::strrchr(path, '/');
    const size_t length = last == nullptr ? 0 : last == path ? 1 : static_cast<size_t>(last - path);
    if (length >= size) {
        return -1;
    }
    std::memcpy(out, path, length);
    out[length] = 0;
    return 0;
}
