// Loading a sound once: from the cache, else from its file or memory image into the cache.
#include "sound/soundcache.h"
#include "sound/wavefile.h"

#include <cstdlib>

soundclip* loadwave(const char* name) {
    if (soundclip* cached = findsoundclip(name)) {
        return cached;
    }
    soundclip* clip = nullptr;
    if (const uint8_t* image = memorynameaddress(name)) {
        clip = readwaveimage(image, waveimagesize(image), nullptr);
    } else {
        // Opened without waiting: a FIFO would hold soundlock, and the mixer with it.
        int32_t reason = WAVE_ACCEPTED;
        std::FILE* file = openwavefile(name, &reason);
        if (file == nullptr) {
            return nullptr;
        }
        clip = readwavefile(file, nullptr);
        std::fclose(file);
    }
    if (clip == nullptr) {
        return nullptr;
    }
    if (addsoundclip(name, clip) == 0) {
        std::free(clip);
        return nullptr;
    }
    return clip;
}
