// For tests that run a window of the platform's window core: the shell's message pump and a
// window procedure that leaves every message to the default.
#pragma once
#include "platform/core/wintypes.h"

#include <cstdint>

// Takes, translates and dispatches every queued message, as the shell's pump does; scripted
// machine events reach the input hooks on the way.
inline void pumpmessages() {
    windowmessage message;
    while (peekmessage(&message, nullptr, PM_REMOVE)) {
        translatemessage(&message);
        dispatchmessage(&message);
    }
}

inline int32_t passivewindowproc(windowhandle window, uint32_t message, uint32_t wparam,
                                 int32_t lparam) {
    return defaultwindowproc(window, message, wparam, lparam);
}
