// Records and tables shared by the sound device's sources, its outputs and its test controls.
// Not for callers.
#pragma once
#include "platform/kernel/syskernel.h"
#include "platform/sound/sounddevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// Covers the mixing buffer, the stream buffers and a primary buffer of one device.
constexpr int32_t DSBUFFERSLOTS = 320;
constexpr int32_t DSDEVICESLOTS = 4;
// Output frames mixed per pass into a scratch block.
constexpr int32_t DSMIXCHUNK = 1024;

struct dsoutputtable;
struct dsdevicestate;

// A secondary buffer plays from ring; a lock hands out the same offsets of shadow, and unlock
// copies them back into ring under the device mutex. So the caller's writes never meet the
// output's reads: the output only reads ring, and only under the mutex.
struct dsbufferstate {
    uint32_t generation; // counts the slot's uses; a handle names one of them
    int32_t inuse;
    int32_t primary;
    dsdevicestate* device;
    uint8_t* ring;
    uint8_t* shadow;
    uint32_t bytes;
    uint32_t rate;
    uint32_t channels;
    uint32_t samplebytes;
    uint32_t blockalign;
    uint32_t silence;
    int32_t playing;
    uint32_t frame; // play position in frames
    uint32_t phase; // fraction of a frame, 32 bits
    uint64_t step;  // frames per output frame, 32 fraction bits
};

struct dsdevicestate {
    std::mutex lock; // guards every field below but inuse and generation, and the buffers
    std::atomic<int32_t> inuse;       // 0 free, 2 opening, 1 open
    std::atomic<uint32_t> generation; // counts the slot's uses; a handle names one of them
    int32_t ownerref;                 // 1 until dsreleasedevice
    int32_t livebuffers;              // secondary buffers not yet released
    int32_t retiring;                 // set by the call that closes the device
    const dsoutputtable* output;      // none until opened and after closing
    windowhandle window;
    uint32_t level;
    dsbufferstate* primarybuffer;
    int32_t volume;
    int32_t gain; // 65536 * 10^(volume / 2000)
    // SDL output: the audio device.
    uint32_t sdlaudio;
    // Silent output: the thread that mixes, and its stop request.
    systhread silentthread;
    std::atomic<int32_t> silentstop;
    std::array<dsbufferstate, DSBUFFERSLOTS> buffers;
};

extern std::array<dsdevicestate, DSDEVICESLOTS> dsdevices;

// Mixes frames output frames of every playing secondary buffer of the device into out
// (interleaved stereo) and advances their positions. The caller holds device->lock.
void dsmixdevice(dsdevicestate* device, int16_t* out, int32_t frames);
// Output gain for a volume in hundredths of a decibel.
int32_t dsvolumegain(int32_t volume);

// Opens the output chosen for the device (internal/soundoutputs.h): 0, or the failure of the
// last output tried (DSERR_NODRIVER, or the code armed at DSFAULT_STARTOUTPUT).
int32_t dsopenoutput(dsdevicestate* device);
// Stops the output; afterwards nothing mixes for the device. Not under device->lock.
void dscloseoutput(dsdevicestate* device);
// The output the device runs on (SYSSOUND_SDL, _SILENT or _HEADLESS), or -1. Under
// device->lock.
int32_t dsoutputkind(const dsdevicestate* device);

// Handles. A handle names a slot of the tables and the use of the slot it was made for, so a
// handle kept after its release is refused even once the slot is in use again. The handle
// of a record in use now:
dsdevice* dsdevicehandle(const dsdevicestate* device);
dsbuffer* dsbufferhandle(const dsbufferstate* buffer);
// The record a handle names when that use is live, else none. dsfindbuffer returns with the
// buffer's device lock held when it finds the buffer.
dsdevicestate* dsfinddevice(dsdevice* device);
dsbufferstate* dsfindbuffer(dsbuffer* buffer, std::unique_lock<std::mutex>& held);
// Empties a buffer slot and ends its use: handles made for it are refused from now on.
void dsfreebuffer(dsbufferstate* buffer);
// Frees the device once neither the caller nor a secondary buffer holds it. Not under lock.
void dsretiredevice(dsdevicestate* device);
