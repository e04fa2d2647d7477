#include "platform/core/wintypes.h"

#include <cstdio>

int32_t messagebox(windowhandle, const char* text, const char* caption, uint32_t) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return IDOK;
}
