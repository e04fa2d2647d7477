// The mouse poll: report groups, button bytes, the report-interval estimate and the spreading
// of motion over frames.
#include "base/timer.h"
#include "input/input.h"

#include <algorithm>

namespace {

// Stamps are 32-bit millisecond counters: differences wrap as they do on the counter.
int32_t stampdifference(int32_t later, int32_t earlier) {
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

// Button k of a record: the byte, the bit of mousebuttons, and the end of its group.
void takebutton(uint32_t button, uint32_t data) {
    const int32_t bit = 1 << button;
    if (data & 0x80) {
        mousehit[button] = 3;
        mousebuttons |= bit;
    } else {
        mousehit[button] &= 2;
        mousebuttons &= ~bit;
    }
    mousestamp = -1;
}

// A group that held no button record adds its stamp to the chain; three intervals of which
// none is more than twice another enter the estimate.
void takeinterval() {
    if (mousehistory[0] == -1 || mousehistory[1] == -1 || mousehistory[2] == -1) {
        return;
    }
    const int32_t d0 = stampdifference(mousestamp, mousehistory[0]);
    const int32_t d1 = stampdifference(mousehistory[0], mousehistory[1]);
    const int32_t d2 = stampdifference(mousehistory[1], mousehistory[2]);
    const int64_t shortest = std::min({d0, d1, d2});
    const int64_t longest = std::max({d0, d1, d2});
    if (2 * shortest >= longest) {
        mousespan = static_cast<int32_t>(
            static_cast<uint32_t>(mousespan) +
            static_cast<uint32_t>(stampdifference(mousestamp, mousehistory[2])));
        mousesamples += 3;
        mouseinterval = static_cast<float>(mousespan) / static_cast<float>(mousesamples);
    }
}

} // namespace

void readmouse(float* x, float* y, int32_t* buttons) {
    if (mouseacquire == 0 || !mousedevice) {
        *x = 0.0f;
        *y = 0.0f;
        *buttons = 0;
        return;
    }
    uint32_t count = INPUTRECORDS;
    int32_t result = digetdevicedata(mousedevice, DIRECORDSIZE, mouserecords.data(), &count, 0);
    if (result == DI_BUFFEROVERFLOW) {
        mousestamp = -1;
    } else if (result == DIERR_INPUTLOST) {
        diacquire(mousedevice);
        mousebuttons = 0;
        result = digetdevicedata(mousedevice, DIRECORDSIZE, mouserecords.data(), &count, 0);
    }
    // Only records the read delivered: none after a failure, never more than the buffer.
    const uint32_t delivered = result < 0 ? 0 : std::min(count, INPUTRECORDS);

    int64_t sx = 0;
    int64_t sy = 0;
    int32_t groups = 0;
    uint32_t i = 0;
    while (i < delivered) {
        mousehistory[2] = mousehistory[1];
        mousehistory[1] = mousehistory[0];
        mousehistory[0] = mousestamp;
        mousestamp = static_cast<int32_t>(mouserecords[i].timestamp);
        int32_t buttonseen = 0;
        do {
            const diobjectdata& record = mouserecords[i];
            i++;
            if (record.offset == DIMOFS_X) {
                sx += static_cast<int32_t>(record.data);
            } else if (record.offset == DIMOFS_Y) {
                sy += static_cast<int32_t>(record.data);
            } else if (record.offset >= DIMOFS_BUTTON0 && record.offset < DIMOFS_BUTTON0 + 4) {
                takebutton(record.offset - DIMOFS_BUTTON0, record.data);
                buttonseen = 1;
            }
        } while (!buttonseen && i < delivered &&
                 static_cast<int32_t>(mouserecords[i].timestamp) == mousestamp);
        if (mousestamp != -1) {
            groups++;
            takeinterval();
        }
    }

    *buttons = mousebuttons;
    double now = 0.0;
    readtimer(&now);
    // A timer that stepped back counts as no time passed, so the share stays within 0 to 1.
    const float elapsed = static_cast<float>(std::max(0.0, (now - mouselasttime) * 1000.0));
    mouselasttime = now;

    if (mousesamples == 0 || mousesmooth == 0) {
        *x = static_cast<float>(sx);
        *y = static_cast<float>(sy);
        return;
    }
    const float received = mousebacklog + static_cast<float>(groups) * mouseinterval;
    const float limit = mouseinterval + elapsed;
    mousebacklog = received < limit ? received : limit;
    float share = 1.0f;
    if (elapsed < mousebacklog) {
        share = elapsed / mousebacklog;
        mousebacklog -= elapsed;
    } else {
        mousebacklog = 0.0f;
    }
    const float tx = mouseremx + static_cast<float>(sx);
    *x = tx * share;
    mouseremx = tx - *x;
    const float ty = mouseremy + static_cast<float>(sy);
    *y = ty * share;
    mouseremy = ty - *y;
}
