// Test controls: the output choice, stepping the headless output and reading what a device
// applies.
#include "platform/sound/testing/soundtesting.h"

#include "platform/sound/internal/soundoutputs.h"

// Stores the output choice that dsopenoutput reads when it starts a device's output, so a running
// device keeps the one it has. The other functions resolve the handle, then read or mix under the
// device's lock.
int32_t dsselectoutput(int32_t output) {
    if (output < DSOUTPUT_DEFAULT || output > DSOUTPUT_HEADLESS) {
        return DSERR_INVALIDPARAM;
    }
    dsoutputchoice.store(output);
    return DS_OK;
}

void dstestreset() {
    dsselectoutput(DSOUTPUT_DEFAULT);
}

int32_t dsoutputof(dsdevice* device) {
    dsdevicestate* found = dsfinddevice(device);
    if (found == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(found->lock);
    // Also -1 when the device is found but has no output attached.
    return dsoutputkind(found);
}

int32_t dsoutputvolume(dsdevice* device) {
    dsdevicestate* found = dsfinddevice(device);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard<std::mutex> guard(found->lock);
    return found->volume;
}

int32_t dsstepoutput(dsdevice* device, int32_t frames, int16_t* out) {
    dsdevicestate* found = dsfinddevice(device);
    if (found == nullptr || frames < 0) {
        return DSERR_INVALIDPARAM;
    }
    // dsmixdevice takes no lock itself, so it is held here for the whole step, across every chunk.
    std::lock_guard<std::mutex> guard(found->lock);
    if (dsoutputkind(found) != DSOUTPUT_HEADLESS) {
        return DSERR_INVALIDCALL;
    }
    if (out != nullptr) {
        dsmixdevice(found, out, frames);
        return DS_OK;
    }
    // Scratch space for one chunk, overwritten on each pass; only the advance of the play
    // positions is kept.
    std::array<int16_t, 2 * DSMIXCHUNK> discard;
    while (frames > 0) {
        const int32_t count = frames < DSMIXCHUNK ? frames : DSMIXCHUNK;
        dsmixdevice(found, discard.data(), count);
        frames -= count;
    }
    return DS_OK;
}
