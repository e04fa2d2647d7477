// Streams: extra looping buffers of their own format, which the device mixes with the mixing
// buffer, each kept filled 1/8 second ahead of its play position by the application's fill
// routine. Main thread only; no lock.
#pragma once
#include "platform/sound/sounddevice.h"

#include <array>
#include <cstdint>

// Writes exactly bytes bytes of sample data in the stream's format at address.
using streamfill = void (*)(void* address, int32_t bytes);

struct soundstream {
    dsbuffer* buffer;
    int32_t rate;
    int32_t channels;
    int32_t bytes;    // per sample
    int32_t writepos; // bytes handed to fill so far (modulo 65536: where fresh data ends)
    streamfill fill;
};

constexpr int32_t MAXSTREAMS = 256;
constexpr int32_t STREAM_BYTES = 65536;
constexpr uint32_t STREAM_FLAGS =
    DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCSOFTWARE;

extern std::array<soundstream, MAXSTREAMS> streamtable;
extern int32_t streamcount;

// The new stream's index, or -1 (a count 0 or less, 256 streams open, no device, or the
// buffer could not be made).
int32_t addstream(streamfill fill, int32_t rate, int32_t channels, int32_t bytespersample);
// Stops and releases the stream; the last stream takes its index. Unknown indexes do nothing.
void removestream(uint32_t index);
// Tops every stream up to 1/8 second ahead of its play position.
void servicestreams();
// Removes every open stream (when the device goes).
void removeallstreams();
