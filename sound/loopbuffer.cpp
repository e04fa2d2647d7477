// Looping buffers that start silent.
#include "sound/loopbuffer.h"

#include <cstring>

void silencespans(void* span1, uint32_t bytes1, void* span2, uint32_t bytes2,
                  int32_t bytespersample) {
    // One byte per sample gives -1 & 0x80 = 0x80, the midpoint of unsigned 8-bit samples; two give
    // 0 and three give 1 & 0x80 = 0.
    const int silence = (bytespersample - 2) & 0x80;
    if (span1 != nullptr) {
        std::memset(span1, silence, bytes1);
    }
    if (span2 != nullptr) {
        std::memset(span2, silence, bytes2);
    }
}

dsbuffer* startsilentloop(dsdevice* device, int32_t rate, int32_t channels, int32_t bytespersample,
                          uint32_t flags, uint32_t bytes) {
    // Bytes per frame over all channels: 16-bit stereo gives 4, and at 44100 Hz bytespersec
    // becomes 176400.
    const uint16_t blockalign = static_cast<uint16_t>(channels * bytespersample);
    const dswaveformat format{
        .formattag = DSFORMAT_PCM,
        .channels = static_cast<uint16_t>(channels),
        .samplespersec = static_cast<uint32_t>(rate),
        .blockalign = blockalign,
        .bytespersec = static_cast<uint32_t>(blockalign) * static_cast<uint32_t>(rate),
        .bitspersample = static_cast<uint16_t>(8 * bytespersample),
        .extrasize = 0,
    };
    // The description holds only the address of format, which must therefore live until the buffer
    // is created.
    const dsbufferdesc desc{DSBUFFERDESC_SIZE, flags, bytes, 0, &format};
    dsbuffer* buffer = nullptr;
    if (dscreatebuffer(device, &desc, &buffer) != DS_OK) {
        return nullptr;
    }
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    // A lock hands out two spans when its range wraps past the end of the ring, hence the pair.
    if (dslock(buffer, 0, bytes, &span1, &bytes1, &span2, &bytes2, 0) == DS_OK) {
        silencespans(span1, bytes1, span2, bytes2, bytespersample);
        dsunlock(buffer, span1, bytes1, span2, bytes2);
    }
    dssetcurrentposition(buffer, 0);
    // Started only after the fill, so that the buffer's earlier contents are not heard. The caller
    // owns the buffer and releases it.
    dsplay(buffer, 0, 0, DSBPLAY_LOOPING);
    return buffer;
}
