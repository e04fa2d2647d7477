// Suspending and resuming presentation. While suspended the frame is a memory frame, frames
// are not shown, and the input devices are let go.
#include "input/input.h"
#include "video/video.h"
#include "video/videointernal.h"
#include "video/videomemory.h"

void togglesuspend() {
    // The frame changes place below: a lock on the old one must not outlive it.
    if (framelocked != 0) {
        unlockframe();
    }
    if (suspendstate == SUSPEND_NONE) {
        if (disptype == 0) {
            uint8_t* frame = videoallocmemframe(dispwidth, dispheight, dispbits);
            if (frame == nullptr) {
                return;
            }
            memframe = frame;
            memframepitch = videobytesperpixel(dispbits) * dispwidth;
            suspendstate = 0;
            disptype = 32;
        } else {
            suspendstate = disptype;
        }
        savedacquire = (mouseacquire & 1) + 2 * (keyboardacquire & 1);
        setacquire(0, 0);
        return;
    }
    disptype = suspendstate;
    if (disptype == 0) {
        videofree(memframe);
        memframe = nullptr;
    }
    suspendstate = SUSPEND_NONE;
    setacquire(savedacquire & 1, savedacquire >> 1);
}
