// Streams: looping buffers of the application's own format, topped up by its fill routine.
#include "sound/streams.h"

#include "sound/loopbuffer.h"
#include "sound/mixdevice.h"

#include <cstddef>

// Keeps each stream's buffer filled about an eighth of a second ahead of its play cursor.
// addstream starts a silent loop, and servicestreams, called regularly, works out how many frames
// are due, locks that part of the ring and has the fill routine write it. Live streams occupy the
// first streamcount entries without gaps, so removing one moves the last into its place and
// changes that stream's index.
std::array<soundstream, MAXSTREAMS> streamtable{};
int32_t streamcount = 0;

int32_t addstream(streamfill fill, int32_t rate, int32_t channels, int32_t bytespersample) {
    if (rate <= 0 || channels <= 0 || bytespersample <= 0 || streamcount >= MAXSTREAMS ||
        sounddevice == nullptr) {
        return -1;
    }
    soundstream& stream = streamtable[static_cast<size_t>(streamcount)];
    stream.rate = rate;
    stream.channels = channels;
    stream.bytes = bytespersample;
    stream.buffer =
        startsilentloop(sounddevice, rate, channels, bytespersample, STREAM_FLAGS, STREAM_BYTES);
    if (stream.buffer == nullptr) {
        return -1;
    }
    stream.writepos = 0;
    stream.fill = fill;
    // Counted only once the buffer exists, so a failed start leaves the slot free for the next
    // call.
    streamcount += 1;
    return streamcount - 1;
}

void removestream(uint32_t index) {
    if (index >= static_cast<uint32_t>(streamcount)) {
        return;
    }
    soundstream& stream = streamtable[index];
    if (stream.buffer != nullptr) {
        dsstop(stream.buffer);
        dsreleasebuffer(stream.buffer);
        stream.buffer = nullptr;
    }
    streamcount -= 1;
    if (index != static_cast<uint32_t>(streamcount)) {
        stream = streamtable[static_cast<size_t>(streamcount)];
    }
}

void servicestreams() {
    for (int32_t index = 0; index < streamcount; ++index) {
        soundstream& stream = streamtable[static_cast<size_t>(index)];
        if (stream.buffer == nullptr) {
            continue;
        }
        uint32_t play = 0;
        if (dsgetcurrentposition(stream.buffer, &play, nullptr) != DS_OK) {
            continue;
        }
        // Bytes a frame as a shift, which holds for 1 or 2 channels of 1 or 2 bytes: 16-bit stereo
        // gives 2, so 4 bytes.
        const uint32_t shift = static_cast<uint32_t>(stream.channels + stream.bytes - 2);
        const uint32_t target = play + (static_cast<uint32_t>(stream.rate / 8) << shift);
        // The mask takes the distance around a 65536-byte ring: target 1000 and writepos 65000
        // give 1536 bytes, 384 frames of 16-bit stereo.
        const uint32_t frames =
            ((target - static_cast<uint32_t>(stream.writepos)) & 0xFFFF) >> shift;
        if (frames <= 256) {
            continue;
        }
        void* span1 = nullptr;
        void* span2 = nullptr;
        uint32_t bytes1 = 0;
        uint32_t bytes2 = 0;
        if (dslock(stream.buffer, static_cast<uint32_t>(stream.writepos) & 0xFFFF, frames << shift,
                   &span1, &bytes1, &span2, &bytes2, 0) != DS_OK) {
            continue;
        }
        if (span1 != nullptr) {
            stream.fill(span1, static_cast<int32_t>(bytes1));
        }
        if (span2 != nullptr) {
            stream.fill(span2, static_cast<int32_t>(bytes2));
        }
        // Advances by the bytes actually locked and is not reduced here; the masks above bring it
        // back into the ring.
        stream.writepos =
            static_cast<int32_t>(static_cast<uint32_t>(stream.writepos) + bytes1 + bytes2);
        dsunlock(stream.buffer, span1, bytes1, span2, bytes2);
    }
}

void removeallstreams() {
    while (streamcount > 0) {
        // Taking the last entry each time means no other stream has to move.
        removestream(static_cast<uint32_t>(streamcount - 1));
    }
}
