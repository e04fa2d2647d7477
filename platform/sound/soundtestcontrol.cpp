// Test controls: stepping the headless output, reading what a device applies, and failures
// of chosen operations.
#include "platform/sound/soundtestcontrol.h"
#include "platform/sound/soundstate.h"

namespace {

// Keeps one armed failure per operation and lets tests inspect and step a device. dstestfail arms
// an entry, and dstakefailure uses up one count each time it reports the code. The device
// functions look up the handle first, then work under the device's lock.
struct failure {
    std::atomic<int32_t> code;
    std::atomic<int32_t> count; // -1: until disarmed
};
std::array<failure, DSOP_COUNT> failures;

} // namespace

int32_t dstakefailure(uint32_t operation) {
    failure& armed = failures[operation];
    int32_t count = armed.count.load();
    while (count != 0) {
        if (count == -1) {
            return armed.code.load();
        }
        // When another thread changes the count first, the exchange reloads count and the loop
        // tests it again, so a count of 1 yields one failure even with two callers.
        if (armed.count.compare_exchange_weak(count, count - 1)) {
            return armed.code.load();
        }
    }
    return 0;
}

int32_t dstestfail(uint32_t operation, int32_t code, int32_t count) {
    if (operation >= DSOP_COUNT || code > 0 || count < -1) {
        return DSERR_INVALIDPARAM;
    }
    // The count is zeroed before the code changes and set again after it, so the new count is not
    // seen with the old code. Code 0 leaves the operation disarmed.
    failures[operation].count.store(0);
    failures[operation].code.store(code);
    if (code != 0) {
        failures[operation].count.store(count);
    }
    return DS_OK;
}

void dstestreset() {
    for (uint32_t operation = 0; operation < DSOP_COUNT; operation++) {
        dstestfail(operation, 0, 0);
    }
    dsselectoutput(DSOUTPUT_DEFAULT);
}

int32_t dsoutputof(dsdevice* device) {
    dsdevice* found = dsfinddevice(device);
    if (found == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(found->lock);
    return found->output;
}

int32_t dsoutputvolume(dsdevice* device) {
    dsdevice* found = dsfinddevice(device);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> guard(found->lock);
    return found->volume;
}

int32_t dsstepoutput(dsdevice* device, int32_t frames, int16_t* out) {
    dsdevice* found = dsfinddevice(device);
    if (found == nullptr || frames < 0) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> guard(found->lock);
    if (found->output != DSOUTPUT_HEADLESS) {
        return DSERR_INVALIDCALL;
    }
    if (out != nullptr) {
        dsmixdevice(found, out, frames);
        return DS_OK;
    }
    // Without out the mix still runs, since mixing is what moves the play positions. DSMIXCHUNK +
    // 5 frames take two passes, the second of 5 frames.
    std::array<int16_t, 2 * DSMIXCHUNK> discard;
    while (frames > 0) {
        const int32_t count = frames < DSMIXCHUNK ? frames : DSMIXCHUNK;
        dsmixdevice(found, discard.data(), count);
        frames -= count;
    }
    return DS_OK;
}
