// Message boxes: the machine's own when it can show one, else a line through the logger (on stderr
// unless a test reads it).
#include "platform/core/internal/machine.h"
#include "platform/kernel/syslog.h"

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
        syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR, "%s: %s", caption, text);
    }
    return IDOK;
}
