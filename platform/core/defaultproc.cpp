// Default handling of messages a window procedure passes on.
#include "platform/core/internal/winstate.h"

namespace {

constexpr uint32_t scancodef4 = 0x3E;

} // namespace

int32_t defaultwindowproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    if (!winlivewindow(window)) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        destroywindow(window);
        return 0;
    case WM_SYSKEYDOWN: {
        // Alt+F4 asks to close, through the system command so that the procedure can refuse.
        const uint32_t bits = static_cast<uint32_t>(lparam);
        const uint32_t key = (bits >> 16) & 0x1FF; // scan code and extended bit
        if (key == scancodef4 && (bits & KEYFLAG_ALT)) {
            sendmessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            sendmessage(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_PAINT:
        window->needpaint = 0;
        window->neederase = 0;
        return 0;
    default:
        return 0;
    }
}
