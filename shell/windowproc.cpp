// The window procedure: key words into the key queue, activity and device acquisition, the
// windowed drawing area's size, palette and repaint, and the teardown on close.
#include "shell/windowproc.h"

#include "base/process.h"
#include "input/input.h"
#include "shell/apphooks.h"
#include "shell/devices.h"
#include "shell/keyqueue.h"
#include "sound/sound.h"
#include "video/video.h"

#include <array>
#include <cstddef>

namespace {

// The repeat count and the previous-state and release bits are masked off, so a key-down and its
// key-up give the same bits.
constexpr uint32_t KEYMASK_MODIFIER = 0x017F0000; // scan code bits and the extended flag

struct modifierkey {
    uint32_t keybits;
    uint32_t shiftbit;
};
// Left and right Ctrl share scan code 0x1D, as both Alt keys share 0x38; only the extended flag,
// 0x01000000, tells them apart.
constexpr std::array<modifierkey, 6> modifierkeys{{
    {0x002A0000, SHIFT_LEFTSHIFT},
    {0x00360000, SHIFT_RIGHTSHIFT},
    {0x001D0000, SHIFT_LEFTCTRL},
    {0x011D0000, SHIFT_RIGHTCTRL},
    {0x00380000, SHIFT_LEFTALT},
    {0x01380000, SHIFT_RIGHTALT},
}};

// Set when the ring was full at the last key-down, so that its character is not merged into
// the older word that is now the newest in the ring.
bool lastkeydropped = false;

// Returns 0 for an ordinary key, which sends its key-down to queuekey.
uint32_t modifierbit(int32_t lparam) {
    const uint32_t bits = static_cast<uint32_t>(lparam) & KEYMASK_MODIFIER;
    for (const modifierkey& key : modifierkeys) {
        if (key.keybits == bits) {
            return key.shiftbit;
        }
    }
    return 0;
}

void queuekey(int32_t lparam) {
    const uint32_t bits = static_cast<uint32_t>(lparam);
    // Scan code bits 16-22 move to 8-14 and the extended flag from bit 24 to 15: lparam 0x01480001
    // gives 0xC800, key code 200 (72 + 128). The character byte stays 0 until mergecharacter fills
    // it.
    const uint32_t word = shiftstate + ((bits >> 8) & 0x7F00) + ((bits >> 9) & 0x8000);
    keyqueue[static_cast<size_t>(keyqueuewrite)] = word;
    const int32_t next = (keyqueuewrite + 1) & KEYQUEUE_MASK;
    // One slot stays free, so that equal read and write positions can only mean an empty ring; it
    // holds at most 255 words. When full, keyqueuewrite stays put and the word just stored does
    // not count.
    if (next == keyqueueread) {
        lastkeydropped = true;
        return;
    }
    lastkeydropped = false;
    keyqueuewrite = next;
}

// The character arrives in a WM_CHAR after its key-down. pumpmessages publishes only once the
// message queue is drained, so nextkey normally sees the word with its character already merged.
void mergecharacter(uint32_t wparam) {
    if (keyqueuewrite == keyqueueread || lastkeydropped) {
        return;
    }
    // The mask wraps backwards too: with keyqueuewrite at 0 the newest word is in slot 255.
    const int32_t newest = (keyqueuewrite - 1) & KEYQUEUE_MASK;
    keyqueue[static_cast<size_t>(newest)] |= wparam & 0xFF;
}

// Devices are held only while the window is active and the application wants them.
void refreshacquisition() {
    if (mousedevice) {
        if (appactive && mouseacquire) {
            diacquire(mousedevice);
            mousebuttons = 0;
        } else {
            diunacquire(mousedevice);
        }
    }
    if (keyboarddevice) {
        if (appactive && keyboardacquire) {
            diacquire(keyboarddevice);
            clearmodifiers();
        } else {
            diunacquire(keyboarddevice);
        }
    }
}

void handlesize(uint32_t wparam, int32_t lparam) {
    if (wparam == SIZE_MINIMIZED || wparam == SIZE_MAXHIDE) {
        appactive = 0;
    } else {
        appactive = 1;
        // winmain shows the window before bringupdevices, so a size message can come while there
        // is no frame to resize.
        if (!dispfullscreen && backsurface) {
            // Width is in the low half and height in the high half: 0x01E00280 is 640 by 480.
            const uint32_t size = static_cast<uint32_t>(lparam);
            resizeframe(static_cast<int32_t>(size & 0xFFFF), static_cast<int32_t>(size >> 16));
        }
    }
    refreshacquisition();
}

// Runs on activation and deactivation alike and ignores which; appactive, set by WM_ACTIVATEAPP
// and WM_SIZE, decides.
void handleactivate(windowhandle window) {
    refreshacquisition();
    if (!dispfullscreen && appactive && ddpalette && primarysurface) {
        // A lost surface must be restored before it can take the palette.
        if (ddislost(primarysurface) == DDERR_SURFACELOST) {
            ddrestore(primarysurface);
        }
        ddsetpalette(primarysurface, ddpalette);
        updatepalette(0, 256);
    }
    invalidaterect(window, nullptr, 1);
}

// Acquires the mouse on the first move after a callback was armed; the callback gets that position
// once.
void handlemousemove(int32_t lparam) {
    if (!mousedevice || !appactive || !mousecallback) {
        return;
    }
    // Set so that later refreshacquisition calls keep the mouse acquired.
    mouseacquire = 1;
    diacquire(mousedevice);
    mousebuttons = 0;
    const uint32_t position = static_cast<uint32_t>(lparam);
    mousecallback(static_cast<int32_t>(position & 0xFFFF), static_cast<int32_t>(position >> 16));
    // A callback armed from inside the call is cleared too.
    mousecallback = nullptr;
}

} // namespace

// A case that breaks goes on to the default handling; one that returns ends the message here.
int32_t windowproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    switch (message) {
    case WM_DESTROY:
        unregisterwindowclass(apptitle, appinstance);
        // Queues WM_QUIT, on which pumpmessages sets quitstate to 1 and the main loop ends.
        postquitmessage(0);
        return 0;
    case WM_SIZE:
        handlesize(wparam, lparam);
        break;
    case WM_ACTIVATE:
        handleactivate(window);
        break;
    case WM_PAINT:
        if (!dispfullscreen) {
            presentframe();
        }
        break;
    case WM_CLOSE:
        // The devices go first, while the window still exists; the default handling then destroys
        // it, which brings WM_DESTROY.
        teardowndevices();
        break;
    case WM_ERASEBKGND:
        // Claims the background is erased, so that it is not painted over the frame before
        // WM_PAINT.
        return 1;
    case WM_ACTIVATEAPP:
        appactive = static_cast<int32_t>(wparam);
        // Key-ups that go to another application never arrive here, so a modifier held across the
        // switch would stay stuck.
        clearmodifiers();
        break;
    case WM_NCPAINT:
        if (dispfullscreen) {
            return 0;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if ((wparam & 0xFF) == VK_NOCODE) {
            break;
        }
        if (const uint32_t bit = modifierbit(lparam)) {
            pressmodifier(bit);
        } else {
            queuekey(lparam);
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if ((wparam & 0xFF) == VK_NOCODE) {
            break;
        }
        releasemodifier(modifierbit(lparam));
        return 0;
    case WM_CHAR:
        mergecharacter(wparam);
        return 0;
    case WM_SYSCOMMAND:
        if (wparam == SC_KEYMENU || wparam == SC_HOTKEY) {
            // Keeps Alt and F10 from opening the window menu, whose own message loop would stall
            // the main loop.
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        handlemousemove(lparam);
        break;
    case WM_MOUSEWHEEL: {
        // The distance is the signed high half: 0xFF880000 gives -120 and marks entry 7,
        // 0x00780000 gives 120 and marks entry 6.
        const int16_t distance = static_cast<int16_t>(static_cast<uint16_t>(wparam >> 16));
        if (distance > 0) {
            mousehit[6] = 2;
        } else if (distance < 0) {
            mousehit[7] = 2;
        }
        break;
    }
    default:
        break;
    }
    return defaultwindowproc(window, message, wparam, lparam);
}
