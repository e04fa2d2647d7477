// The viewer's frame hook: take in a grown log, draw the whole picture, present it, then act on the
// keys that arrived since the previous frame.
#include "app/follow.h"
#include "app/keyactions.h"
#include "input/input.h"
#include "platform/input/keycodes.h"
#include "shell/apphooks.h"
#include "shell/keyqueue.h"
#include "shell/shell.h"
#include "video/video.h"
#include "views/views.h"

void appframe() {
    followlog();
    clearframe(0);
    // Without a locked frame there is nothing to draw into this time.
    if (lockframe(nullptr, nullptr, nullptr, nullptr)) {
        drawpicture();
    }
    unlockframe();
    presentframe();
    readkeyboard();
    while (const uint32_t word = nextkey()) {
        const uint32_t code = (word >> 8) & 0xFF;
        if (code == DIKEY_ESCAPE) {
            // Keys still queued stay for whoever reads the queue next.
            requestclose();
            return;
        }
        applykeyaction(static_cast<int32_t>(code));
    }
}
