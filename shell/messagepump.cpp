// One pass of the main loop's message pump, and the sound thread that keeps mixing when the
// main loop stalls.
#include "base/process.h"
#include "shell/keyqueue.h"
#include "shell/shell.h"
#include "sound/sound.h"

void pumpmessages() {
    windowmessage message{};
    while (peekmessage(&message, nullptr, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            exitcode = static_cast<int32_t>(message.wparam);
            quitstate.store(1);
            return;
        }
        translatemessage(&message);
        dispatchmessage(&message);
    }
    keyqueuepublished = keyqueuewrite;
    pumpsound();
}

void soundthread(void*) {
    while (quitstate.load() == 0) {
        soundthreadstep();
    }
    quitstate.store(2);
}
