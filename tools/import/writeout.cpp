/*
 * Writes text to a temporary file in the target folder and syncs it without renaming it; the
 * caller gets its path only on success.
 */
#include "tools/import/writeout.h"

#include <cerrno>
#include <cstring>

#include "tools/common/atomicfile.h"

int32_t writetemporary(const std::string& folder, const std::string& text, std::string* temp,
                       std::string* error) {
    atomicfile out;
    int32_t failed = atomicopen(&out, folder + "/.quorvex-import");
    if (failed != 0) {
        *error = "cannot create a file in " + folder + ": " + std::strerror(failed);
        return -1;
    }
    if (std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) {
        // A short write may leave errno at 0, which would pass for success below.
        failed = errno != 0 ? errno : EIO;
        atomicdiscard(&out);
    } else {
        failed = atomicsync(&out);
    }
    if (failed != 0) {
        *error = "cannot write " + out.temp + ": " + std::strerror(failed);
        return -1;
    }
    *temp = out.temp;
    return 0;
}
