// The logger's sink and per-area limits.
#include "platform/kernel/syslog.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

std::atomic<syslogsink> activesink{syslogtostderr};

// A std::array of atomics cannot be brace-filled with a value; the limits are stored as the
// distance from the default, so zero-initialisation gives the default.
std::array<std::atomic<int32_t>, SYSAREA_COUNT> limitoffset{};

int32_t checkedarea(int32_t area) {
    return area >= 0 && area < SYSAREA_COUNT ? area : SYSAREA_SHELL;
}

} // namespace

void syslogtostderr(int32_t, int32_t, const char* line) {
    std::fprintf(stderr, "%s\n", line);
}

void syslogline(int32_t area, int32_t level, const char* format, ...) {
    area = checkedarea(area);
    if (level > SYSLEVEL_DEFAULT + limitoffset[static_cast<size_t>(area)].load()) {
        return;
    }
    std::array<char, SYSLOG_LINESIZE> line{};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line.data(), line.size(), format, arguments);
    va_end(arguments);
    activesink.load()(area, level, line.data());
}

syslogsink syssetlogsink(syslogsink sink) {
    return activesink.exchange(sink != nullptr ? sink : syslogtostderr);
}

int32_t syssetloglevel(int32_t area, int32_t level) {
    if (area < 0 || area >= SYSAREA_COUNT) {
        return -1;
    }
    return SYSLEVEL_DEFAULT +
           limitoffset[static_cast<size_t>(area)].exchange(level - SYSLEVEL_DEFAULT);
}
