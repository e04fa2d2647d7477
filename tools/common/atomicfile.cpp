/*
 * Writes a file under a temporary name and swaps it in by rename. A caller opens, writes to the
 * stream, then finishes or discards; finishing syncs before it renames, so the target never names
 * content that was not flushed. Failing steps unlink the temporary file.
 */
#include "tools/common/atomicfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr mode_t NEWFILEMODE = 0666; // before the umask, as fopen creates a file

int32_t errnoorio() {
    return errno != 0 ? errno : EIO;
}

} // namespace

int32_t atomicopen(atomicfile* out, const std::string& target) {
    out->target = target;
    out->temp = target + ".XXXXXX";
    out->file = nullptr;
    // Fills in the X's inside temp itself, so later calls have the real path.
    const int fd = mkstemp(out->temp.data());
    if (fd < 0) {
        return errnoorio();
    }
    // mkstemp makes the file private to its owner.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, NEWFILEMODE & ~mask) != 0 || (out->file = fdopen(fd, "wb")) == nullptr) {
        // Saved first, because close and unlink may change errno.
        const int32_t error = errnoorio();
        close(fd);
        unlink(out->temp.c_str());
        return error;
    }
    return 0;
}

int32_t atomicsync(atomicfile* out) {
    errno = 0;
    int32_t error = 0;
    // fflush must precede fsync, which sees only what has left the stream's buffer; ferror catches
    // earlier failed writes.
    if (std::fflush(out->file) != 0 || std::ferror(out->file) != 0 ||
        fsync(fileno(out->file)) != 0) {
        error = errnoorio();
    }
    if (std::fclose(out->file) != 0 && error == 0) {
        error = errnoorio();
    }
    out->file = nullptr;
    if (error != 0) {
        unlink(out->temp.c_str());
    }
    return error;
}

int32_t atomicrename(atomicfile* out) {
    if (std::rename(out->temp.c_str(), out->target.c_str()) != 0) {
        const int32_t error = errnoorio();
        unlink(out->temp.c_str());
        return error;
    }
    return 0;
}

void atomicdiscard(atomicfile* out) {
    if (out->file != nullptr) {
        std::fclose(out->file);
        out->file = nullptr;
    }
    unlink(out->temp.c_str());
}

int32_t atomicfinish(atomicfile* out, int32_t writeerror) {
    if (writeerror != 0) {
        atomicdiscard(out);
        return writeerror;
    }
    const int32_t error = atomicsync(out);
    return error != 0 ? error : atomicrename(out);
}
