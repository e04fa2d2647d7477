// Inside the input service: the object and device tables, their handles, and the
// machine-event entry points the hooks lead to. For the service's own files and its test
// controls only.
#pragma once
#include "platform/input/inputdevices.h"

#include <array>
#include <cstdint>

constexpr uint32_t DIOBJECTMAX = 4;
constexpr uint32_t DIDEVICEMAX = 8;

// The records behind the handles. A handle names a slot and the slot's generation at the
// time it was handed out (inputobject.cpp); the generation moves on with every creation.
struct diobjectslot {
    int32_t inuse;
    uint32_t generation;
};

struct dideviceslot {
    int32_t inuse;
    uint32_t generation;
    diobjectslot* owner;
    uint32_t deviceid;
    const didataformat* format; // the predefined format it was given, or null
    windowhandle window;        // null until a cooperative level is set
    uint32_t cooperation;
    uint32_t buffersize;
    int32_t acquired;
    int32_t lost;     // lost the input while acquired; reported by the next read
    int32_t overflow; // records were dropped since the last read
    uint32_t head;    // oldest record in ring
    uint32_t count;
    std::array<diobjectdata, DIBUFFERMAX> ring;
};

extern std::array<diobjectslot, DIOBJECTMAX> diobjects;
extern std::array<dideviceslot, DIDEVICEMAX> didevices;
extern uint32_t disequence;                 // sequence number of the last record stored
extern std::array<uint8_t, 256> dikeysdown; // machine key state, to drop automatic repeats

// Handles: the live slot a handle names (null for a null, released, stale or foreign
// handle), and the handle of a live slot.
diobjectslot* difindobject(const diobject* handle);
dideviceslot* difinddevice(const didevice* handle);
diobject* diobjecthandle(const diobjectslot* slot);
didevice* didevicehandle(const dideviceslot* slot);

// 1 when the two formats list the same objects with the same flags and size.
int32_t disameformat(const didataformat* a, const didataformat* b);

// Takes the device out of acquisition; lost 1 marks it as having lost the input.
void didropacquisition(dideviceslot* device, int32_t lost);
void diclearbuffer(dideviceslot* device);
// An acquired device whose window is no longer in front has lost its input, even when no
// focus-loss report came (the focus moved straight to another window).
void dicheckforeground(dideviceslot* device);
// Unacquires and empties a live device and frees its slot.
void didropdevice(dideviceslot* device);
// Releases every object and its devices.
void didropallobjects();

// What the machine reports, from the hooks or the test controls.
void dikeyevent(uint32_t keycode, int32_t down, uint32_t timems);
void dimousemotionevent(int32_t dx, int32_t dy, uint32_t timems);
void dimousewheelevent(int32_t delta, uint32_t timems);
void dimousebuttonevent(int32_t button, int32_t down, uint32_t timems);
void difocuslostevent();

void diregisterhooks();
void diclearhooks();
