// Message boxes: the machine's own when it can show one, else a line on stderr.
#include "platform/core/internal/machine.h"

#include <cstdio>

int32_t messagebox(windowhandle owner, const char* text, const char* caption, uint32_t) {
    if (!winlivewindow(owner)) {
        owner = nullptr;
    }
    if (!text) {
        text = "";
    }
    if (!caption) {
        caption = "";
    }
    if (!winactivemachine().messagebox(owner, text, caption)) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
    return IDOK;
}
