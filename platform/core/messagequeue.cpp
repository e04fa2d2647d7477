// The message queue: posting, the quit request, taking messages (posted, quit, machine events,
// paints; a quit signal becomes WM_CLOSE), translation of key-downs into characters, dispatch,
// sending and waiting.
#include "platform/core/internal/machine.h"
#include "platform/kernel/syskernel.h"

namespace {

// Holds posted messages in a fixed ring and the quit request in a flag beside it; paints are not
// stored but made on demand from the window table. peekmessage looks for a posted message, then
// the quit request, then pulls one machine event and starts over, and offers a paint only when all
// of these give nothing. Machine events may add to the ring or change a window directly, hence the
// fresh look after each. A message goes through translatemessage before dispatchmessage, so that
// its character can be queued behind it.
constexpr int32_t queuesize = 1024;

std::array<windowmessage, queuesize> queue{};
int32_t queuehead = 0;
int32_t queuecount = 0;
int32_t quitpending = 0;
int32_t quitcode = 0;
int32_t quitsignalseen = 0;

// Index 0 is the oldest message and index queuecount the first free slot. With queuehead at 1023,
// index 1 wraps to element 0.
windowmessage& queueslot(int32_t i) {
    return queue[static_cast<std::size_t>((queuehead + i) % queuesize)];
}

// Closes the gap by moving each later message one place forward, so the order of the rest is kept.
void removeslot(int32_t i) {
    for (int32_t k = i; k + 1 < queuecount; k++) {
        queueslot(k) = queueslot(k + 1);
    }
    queuecount--;
}

int32_t takeposted(windowmessage* out, windowhandle window, uint32_t flags) {
    for (int32_t i = 0; i < queuecount; i++) {
        const windowmessage& m = queueslot(i);
        if (window && m.window != window) {
            continue;
        }
        *out = m;
        // The copy into out has to come first: m refers to the slot itself, which removeslot
        // overwrites.
        if (flags & PM_REMOVE) {
            removeslot(i);
        }
        return 1;
    }
    return 0;
}

int32_t paintpending(const platformwindow& w) {
    return w.inuse && w.visible && !w.iconic && w.needpaint;
}

int32_t takepaint(windowmessage* out, windowhandle window, uint32_t flags) {
    for (platformwindow& w : winwindowtable) {
        if (!paintpending(w) || (window && window != &w)) {
            continue;
        }
        if (flags & PM_REMOVE) {
            // Cleared before the erase message is sent, so a repaint asked for by the procedure
            // meanwhile is not lost.
            w.needpaint = 0;
            if (w.neederase) {
                w.neederase = 0;
                sendmessage(&w, WM_ERASEBKGND, 0, 0);
                // The procedure may have destroyed the window while erasing; its paint is then
                // dropped and the search goes on.
                if (!w.inuse) {
                    continue;
                }
            }
        }
        *out = {&w, WM_PAINT, 0, 0, wintimems(), 0};
        return 1;
    }
    return 0;
}

int32_t pushfront(const windowmessage& msg) {
    if (queuecount == queuesize) {
        return 0;
    }
    // Adding queuesize keeps the remainder from going negative: head 0 becomes 1023.
    queuehead = (queuehead + queuesize - 1) % queuesize;
    queue[static_cast<std::size_t>(queuehead)] = msg;
    queuecount++;
    return 1;
}

// A quit signal (SIGINT, SIGTERM, once syswatchquitsignals watches them) closes every window
// once, as their close buttons would.
void takequitsignal() {
    if (quitsignalseen || sysquitsignal() == 0) {
        return;
    }
    quitsignalseen = 1;
    for (platformwindow& w : winwindowtable) {
        if (w.inuse && !w.destroying) {
            postmessage(&w, WM_CLOSE, 0, 0);
        }
    }
}

} // namespace

void winresetqueue() {
    queuehead = 0;
    queuecount = 0;
    quitpending = 0;
    quitcode = 0;
    winclearkeystate();
}

void winpurgemessages(windowhandle window) {
    for (int32_t i = 0; i < queuecount;) {
        // After a removal the next message sits at the same index, so i moves on only when nothing
        // was removed.
        if (queueslot(i).window == window) {
            removeslot(i);
        } else {
            i++;
        }
    }
}

int32_t postmessage(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    if (window && !winlivewindow(window)) {
        return 0;
    }
    if (queuecount == queuesize) {
        return 0;
    }
    queueslot(queuecount) = {window, message, wparam, lparam, wintimems(), 0};
    queuecount++;
    return 1;
}

int32_t winpostmachinemessage(const windowmessage* msg) {
    if (queuecount == queuesize) {
        return 0;
    }
    // Copied whole, keeping the event's own time and character, where postmessage stamps the
    // present time and no character.
    queueslot(queuecount) = *msg;
    queuecount++;
    return 1;
}

void postquitmessage(int32_t code) {
    quitpending = 1;
    quitcode = code;
}

int32_t peekmessage(windowmessage* out, windowhandle window, uint32_t flags) {
    if (!out) {
        return 0;
    }
    takequitsignal();
    for (;;) {
        if (takeposted(out, window, flags)) {
            return 1;
        }
        // The window filter does not apply here: posted messages for other windows stay queued and
        // do not hold back WM_QUIT.
        if (quitpending) {
            *out = {nullptr, WM_QUIT, static_cast<uint32_t>(quitcode), 0, wintimems(), 0};
            if (flags & PM_REMOVE) {
                quitpending = 0;
            }
            return 1;
        }
        winmachineevent event;
        if (!winactivemachine().nextevent(&event)) {
            break;
        }
        winhandlemachineevent(&event);
    }
    return takepaint(out, window, flags);
}

int32_t translatemessage(const windowmessage* msg) {
    if (!msg || !msg->character) {
        return 0;
    }
    uint32_t charmessage;
    if (msg->message == WM_KEYDOWN) {
        charmessage = WM_CHAR;
    } else if (msg->message == WM_SYSKEYDOWN) {
        charmessage = WM_SYSCHAR;
    } else {
        return 0;
    }
    // Put at the front so that the character is the next message, ahead of input already waiting
    // behind its key-down.
    return pushfront({msg->window, charmessage, msg->character, msg->lparam, msg->time, 0});
}

int32_t dispatchmessage(const windowmessage* msg) {
    if (!msg || !msg->window) {
        return 0;
    }
    return sendmessage(msg->window, msg->message, msg->wparam, msg->lparam);
}

int32_t sendmessage(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    // Checked at delivery, since a window may have gone after its message was taken.
    if (!winlivewindow(window) || !window->procedure) {
        return 0;
    }
    return window->procedure(window, message, wparam, lparam);
}

void waitmessage() {
    // A quit signal already turned into WM_CLOSE messages no longer counts as something to take.
    if (queuecount > 0 || quitpending || (sysquitsignal() != 0 && !quitsignalseen) ||
        winactivemachine().hasevent()) {
        return;
    }
    for (const platformwindow& w : winwindowtable) {
        if (paintpending(w)) {
            return;
        }
    }
    winactivemachine().waitevent();
}
