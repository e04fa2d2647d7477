// State shared by the input service's own files: the object and device tables, the
// machine-event entry points the hooks lead to, and the test overrides.
#pragma once
#include "platform/input/inputdevices.h"

#include <array>
#include <cstdint>

constexpr uint32_t DIOBJECTMAX = 4;
constexpr uint32_t DIDEVICEMAX = 8;

struct diobject {
    int32_t inuse;
};

struct didevice {
    int32_t inuse;
    diobject* owner;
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

extern std::array<diobject, DIOBJECTMAX> diobjects;
extern std::array<didevice, DIDEVICEMAX> didevices;
extern uint32_t disequence;                 // sequence number of the last record stored
extern std::array<uint8_t, 256> dikeysdown; // machine key state, to drop automatic repeats

// Test overrides (set through the test-control header).
extern std::array<int32_t, 8> difailcodes; // by operation id; 0 = no failure armed

int32_t validobject(const diobject* object);
int32_t validdevice(const didevice* device);
// Returns the armed failure code of the operation and disarms it, or 0.
int32_t ditakefailure(uint32_t operation);
int32_t sameformat(const didataformat* a, const didataformat* b);

// Takes the device out of acquisition; lost 1 marks it as having lost the input.
void dropacquisition(didevice* device, int32_t lost);
void clearbuffer(didevice* device);
// An acquired device whose window is no longer in front has lost its input, even when no
// focus-loss report came (the focus moved straight to another window).
void checkforeground(didevice* device);

// What the machine reports, from the hooks or the test controls.
void dikeyevent(uint32_t keycode, int32_t down, uint32_t timems);
void dimousemotionevent(int32_t dx, int32_t dy, uint32_t timems);
void dimousewheelevent(int32_t delta, uint32_t timems);
void dimousebuttonevent(int32_t button, int32_t down, uint32_t timems);
void difocuslostevent();

void registerinputhooks();
void clearinputhooks();
