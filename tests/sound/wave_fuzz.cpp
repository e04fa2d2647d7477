// Fuzz target of the WAVE reader: every input is read as an image in memory, through the cache
// by its memory name, and as a file; an accepted sound is then mixed, looped if it loops, so
// that its length and loop start are tried by the mixer too.
#include "sound/sound.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Mixes the clip for a few hundred frames at a step taken from the input.
void mixclip(soundclip* clip, int32_t step) {
    std::array<int32_t, 2 * 300> accum{};
    int16_t* data = clipsamples(clip);
    mixchannel(data, -3000, step, 32767 << 16, -1000, accum.data(), 300, cubictable.data());
    if (clip->loopstart != SOUNDCLIP_NOLOOP) {
        const int32_t start = clip->length > 0 ? (clip->length - 1) * 1024 : 0;
        mixchannelloop(data, start, step, 32767 << 16, 0, accum.data() + 1, 300,
                       lowpasstable.data());
        for (int32_t i = 0; i < SOUNDCLIP_GUARDS; ++i) {
            if (data[clip->length + i] != 0) {
                std::abort(); // the guard samples must be 0 again
            }
        }
    }
}

std::FILE* scratchfile() {
    static std::FILE* file = std::tmpfile();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool tables = (initinterptables(), true);
    (void)tables;
    const int32_t step = size > 0 ? 1 + data[size - 1] * 97 : 1023;

    if (soundclip* clip = readwaveimage(data, size, nullptr)) {
        mixclip(clip, step);
        std::free(clip);
    }

    // The cache takes an image's length from its RIFF size: here never more than the input.
    if (size >= 8) {
        std::vector<uint8_t> image(data, data + size);
        uint32_t riffsize = 0;
        std::memcpy(&riffsize, image.data() + 4, 4);
        if (riffsize > size - 8) {
            riffsize = static_cast<uint32_t>(size - 8);
            std::memcpy(image.data() + 4, &riffsize, 4);
        }
        char name[MEMORYNAME_BYTES];
        makememoryname(image.data(), name);
        if (soundclip* clip = loadwave(name)) {
            mixclip(clip, step);
        }
        freesoundcache();
    }

    std::FILE* file = scratchfile();
    if (file != nullptr && ftruncate(fileno(file), 0) == 0) {
        std::rewind(file);
        if (size > 0) {
            std::fwrite(data, 1, size, file);
        }
        std::fflush(file);
        std::rewind(file);
        if (soundclip* clip = readwavefile(file, nullptr)) {
            mixclip(clip, step);
            std::free(clip);
        }
    }
    return 0;
}
