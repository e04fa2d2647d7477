// The sound device: the open device, its primary buffer, the looping 16384-byte mixing buffer
// that the software mixer fills, the mixing format and the master volume.
#pragma once
#include "platform/sound/sounddevice.h"

#include <cstdint>

// Size of the mixing buffer in bytes, whatever its format; mixer positions are masked with
// MIXBUFFER_MASK.
constexpr int32_t MIXBUFFER_BYTES = 16384;
constexpr int32_t MIXBUFFER_MASK = MIXBUFFER_BYTES - 1;
// The format the device sets up and the only one the mixer adds voices into.
constexpr int32_t MIXRATE_DEFAULT = 44100;
constexpr int32_t MIXCHANNELS_DEFAULT = 2;
constexpr int32_t MIXBYTES_DEFAULT = 2;

extern dsdevice* sounddevice;
extern dsbuffer* primarybuffer;
extern dsbuffer* mixbuffer;
extern int32_t mixrate;
extern float mixinvrate; // 1 / mixrate in single precision
extern int32_t mixbytes; // bytes per sample of the mixing buffer
extern uint8_t mixshift; // byte count >> mixshift = frame count
extern uint32_t mixbufferflags;
extern int32_t mastervolume; // 0 to 100

// Opens the device for window, starts the primary buffer, applies the master volume and sets
// up the mixing buffer for 44100 Hz 16-bit stereo. 1 when the device is up, also when the
// mixing buffer could not be made (mixbuffer is then null and the system runs without sound).
// 0 when the device, its cooperative level or the primary buffer fails: the failure is
// reported (base/failure.h, captioned "ERROR"), the device is closed, and the caller ends the
// program (the shell: with status 1).
int32_t initdirectsound(windowhandle window);
// Makes, silences and starts the mixing buffer for the format on the device and builds the
// interpolation tables; an existing mixing buffer is released first (uninitmixbuffer).
// 0, or -1 when the buffer could not be made.
int32_t initmixbuffer(dsdevice* device, int32_t rate, int32_t channels, int32_t bytespersample);
// Under soundlock (waiting as long as it takes): ends every voice, frees the sound cache and
// every loaded sound, stops and releases the mixing buffer.
void uninitmixbuffer();
// uninitmixbuffer, then releases the open streams and the device.
void uninitdirectsound();
// Sets the primary buffer's volume to volumetable[step], step held in 0..100, and remembers
// the step. Nothing without a primary buffer.
void setmastervolume(int32_t step);
