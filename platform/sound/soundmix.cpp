// The device mixer: every playing secondary buffer, converted to 44100 Hz 16-bit stereo, summed
// at full precision, scaled by the primary volume and clamped.
#include "platform/sound/internal/soundstate.h"

#include <cmath>
#include <cstring>

namespace {

// One frame of the ring as 16-bit left and right (mono goes to both sides).
void readframe(const dsbufferstate* buffer, uint32_t frame, int32_t* left, int32_t* right) {
    const uint8_t* p = buffer->ring + static_cast<size_t>(frame) * buffer->blockalign;
    if (buffer->samplebytes == 1) {
        *left = (static_cast<int32_t>(p[0]) - 128) * 256;
        *right = buffer->channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : *left;
        return;
    }
    int16_t sample;
    std::memcpy(&sample, p, 2);
    *left = sample;
    if (buffer->channels == 2) {
        std::memcpy(&sample, p + 2, 2);
    }
    *right = sample;
}

// Adds frames output frames of the buffer to sum. The rate is converted by linear
// interpolation between neighbouring frames of the ring; at the output rate the phase stays 0
// and the frames are taken as they are.
void addbuffer(dsbufferstate* buffer, int32_t* sum, int32_t frames) {
    const uint32_t ringframes = buffer->bytes / buffer->blockalign;
    for (int32_t i = 0; i < frames; i++) {
        int32_t left, right;
        readframe(buffer, buffer->frame, &left, &right);
        if (buffer->phase != 0) {
            const uint32_t next = buffer->frame + 1 == ringframes ? 0 : buffer->frame + 1;
            int32_t left2, right2;
            readframe(buffer, next, &left2, &right2);
            const int64_t weight = buffer->phase >> 16;
            left += static_cast<int32_t>((static_cast<int64_t>(left2 - left) * weight) >> 16);
            right += static_cast<int32_t>((static_cast<int64_t>(right2 - right) * weight) >> 16);
        }
        sum[2 * i] += left;
        sum[2 * i + 1] += right;
        const uint64_t advanced = static_cast<uint64_t>(buffer->phase) + buffer->step;
        buffer->phase = static_cast<uint32_t>(advanced);
        buffer->frame = static_cast<uint32_t>((buffer->frame + (advanced >> 32)) % ringframes);
    }
}

int16_t clampsample(int64_t value) {
    return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

} // namespace

int32_t dsvolumegain(int32_t volume) {
    if (volume <= DSBVOLUME_MIN) {
        return 0;
    }
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, volume / 2000.0)));
}

void dsmixdevice(dsdevicestate* device, int16_t* out, int32_t frames) {
    std::array<int32_t, 2 * DSMIXCHUNK> sum;
    while (frames > 0) {
        const int32_t count = frames < DSMIXCHUNK ? frames : DSMIXCHUNK;
        std::memset(sum.data(), 0, sizeof(int32_t) * 2 * count);
        for (dsbufferstate& buffer : device->buffers) {
            if (buffer.inuse && !buffer.primary && buffer.playing) {
                addbuffer(&buffer, sum.data(), count);
            }
        }
        const int64_t gain = device->gain;
        for (int32_t i = 0; i < 2 * count; i++) {
            out[i] = clampsample((sum[i] * gain + 32768) >> 16); // rounded; exact at 0 dB
        }
        out += 2 * count;
        frames -= count;
    }
}
