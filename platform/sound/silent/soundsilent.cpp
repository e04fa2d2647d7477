// Silent output: a thread of ours that mixes into nothing at the real rate, so that play
// positions move as they would where no audio output can be opened.
#include "platform/kernel/syssetup.h"
#include "platform/sound/internal/soundoutputs.h"

#include <chrono>

namespace {

// Every 10 ms, mixes the frames that the real rate has made due since the output started.
void mixloop(void* argument) {
    dsdevicestate* device = static_cast<dsdevicestate*>(argument);
    std::array<int16_t, 2 * DSMIXCHUNK> discard;
    const auto start = std::chrono::steady_clock::now();
    int64_t done = 0;
    while (!device->silentstop.load(std::memory_order_acquire)) {
        syssleep(10);
        const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
        const int64_t due = micros * DSOUTPUT_RATE / 1000000;
        // After a long stall (a suspended machine) skip ahead rather than rush.
        if (due - done > DSOUTPUT_RATE) {
            done = due - DSOUTPUT_RATE;
        }
        std::lock_guard<std::mutex> guard(device->lock);
        while (done < due) {
            const int64_t count = due - done < DSMIXCHUNK ? due - done : DSMIXCHUNK;
            dsmixdevice(device, discard.data(), static_cast<int32_t>(count));
            done += count;
        }
    }
}

int32_t opensilent(dsdevicestate* device) {
    device->silentstop.store(0, std::memory_order_release);
    device->silentthread = sysstartthread(mixloop, device);
    return device->silentthread != nullptr ? DS_OK : DSERR_NODRIVER;
}

void closesilent(dsdevicestate* device) {
    device->silentstop.store(1, std::memory_order_release);
    sysjointhread(device->silentthread);
    device->silentthread = nullptr;
}

const char* silentfailure() {
    return "its thread could not start";
}

} // namespace

const dsoutputtable dssilentoutput{
    .kind = SYSSOUND_SILENT,
    .open = opensilent,
    .close = closesilent,
    .failure = silentfailure,
};
