// Replacing a file whole: the new content goes to a temporary file beside the target, is
// synced, and is renamed over the target only when complete, so a failed write (a full disk, a
// size limit) leaves the old file as it was and no temporary file behind.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct atomicfile {
    FILE* file = nullptr; // the temporary file, open for writing
    std::string temp;     // its path
    std::string target;   // the path it replaces
};

// Opens a new temporary file beside target, with the mode fopen would give a new file (the
// umask applied to 0666). 0, or an errno value with nothing created.
int32_t atomicopen(atomicfile* out, const std::string& target);

// Flushes, syncs and closes the temporary file, keeping it for atomicrename. 0, or an errno
// value (EIO when the stream gives none) with the temporary file removed.
int32_t atomicsync(atomicfile* out);

// Renames the synced temporary file over its target. 0, or an errno value with the temporary
// file removed.
int32_t atomicrename(atomicfile* out);

// Closes (if open) and removes the temporary file; the target stays as it was.
void atomicdiscard(atomicfile* out);

// atomicsync then atomicrename, after the caller wrote the content; writeerror is the write's
// own failure (an errno value, or nonzero without one), which discards the file instead. 0, or
// the errno value of the first failure.
int32_t atomicfinish(atomicfile* out, int32_t writeerror);
