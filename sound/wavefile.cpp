// The WAVE reader: the RIFF header, the chunk walk up to the "data" chunk, and the samples
// turned into a clip. Every size is checked against what the image or file holds before it is
// used, so a hostile file gives a refusal and nothing else.
#include "sound/wavefile.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t MAXCHUNKS = 16;

// Where the bytes come from: an image of known size, or a file.
struct wavesource {
    const uint8_t* image;
    uint64_t size;
    uint64_t offset;
    std::FILE* file;
};

bool readbytes(wavesource& source, void* out, uint64_t count) {
    if (source.file != nullptr) {
        return std::fread(out, 1, count, source.file) == count;
    }
    if (count > source.size - source.offset) {
        return false;
    }
    std::memcpy(out, source.image + source.offset, count);
    source.offset += count;
    return true;
}

bool skipbytes(wavesource& source, uint64_t count) {
    if (source.file != nullptr) {
        return std::fseek(source.file, static_cast<long>(count), SEEK_CUR) == 0;
    }
    if (count > source.size - source.offset) {
        return false;
    }
    source.offset += count;
    return true;
}

// Whether count more bytes are there. A file tells by its read.
bool holds(const wavesource& source, uint64_t count) {
    return source.file != nullptr || count <= source.size - source.offset;
}

uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool istag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

struct waveformat {
    int32_t present;
    uint16_t formattag;
    uint16_t channels;
    uint32_t samplespersec;
    uint16_t bitspersample;
    int32_t loopstart;
};

// The samples of a "data" chunk of size bytes, at the source's position, into a new clip.
soundclip* readsamples(wavesource& source, const waveformat& format, uint32_t size) {
    if (format.present == 0 || size == 0 || format.formattag != 1 || format.channels != 1 ||
        (format.bitspersample != 8 && format.bitspersample != 16)) {
        return nullptr;
    }
    const bool eightbit = format.bitspersample == 8;
    const uint32_t length = eightbit ? size : size / 2;
    if (length >= static_cast<uint32_t>(SOUNDCLIP_MAXLENGTH) || !holds(source, size)) {
        return nullptr;
    }
    const size_t bytes = sizeof(soundclip) + sizeof(int16_t) * SOUNDCLIP_GUARDS +
                         (eightbit ? 2 * static_cast<size_t>(size) : size);
    soundclip* clip = static_cast<soundclip*>(std::malloc(bytes));
    if (clip == nullptr) {
        return nullptr;
    }
    int16_t* samples = clipsamples(clip);
    uint8_t* raw = reinterpret_cast<uint8_t*>(samples);
    if (!readbytes(source, raw, size)) {
        std::free(clip);
        return nullptr;
    }
    if (eightbit) {
        // From the last to the first, so that no byte is overwritten before it is read.
        for (uint32_t i = length; i-- > 0;) {
            const int32_t value = (static_cast<int32_t>(raw[i]) - 128) * 256;
            samples[i] = static_cast<int16_t>(value);
        }
    }
    clip->usecount = 0;
    clip->length = static_cast<int32_t>(length);
    // A loop needs its start within the sound.
    clip->loopstart = format.loopstart >= 0 && format.loopstart < clip->length ? format.loopstart
                                                                               : SOUNDCLIP_NOLOOP;
    clip->rate1024 = static_cast<float>(static_cast<double>(format.samplespersec) * 1024.0);
    std::memset(samples + length, 0, sizeof(int16_t) * SOUNDCLIP_GUARDS);
    return clip;
}

soundclip* readwave(wavesource& source) {
    uint8_t header[12];
    if (!readbytes(source, header, sizeof(header)) || !istag(header, "RIFF") ||
        !istag(header + 8, "WAVE")) {
        return nullptr;
    }
    waveformat format{0, 0, 0, 0, 0, SOUNDCLIP_NOLOOP};
    for (int32_t chunk = 0; chunk < MAXCHUNKS; ++chunk) {
        uint8_t chunkheader[8];
        if (!readbytes(source, chunkheader, sizeof(chunkheader))) {
            return nullptr;
        }
        const uint32_t size = read32(chunkheader + 4);
        if (istag(chunkheader, "data")) {
            return readsamples(source, format, size);
        }
        if (istag(chunkheader, "fmt ")) {
            uint8_t fields[16];
            if (!readbytes(source, fields, sizeof(fields))) {
                return nullptr;
            }
            format.present = 1;
            format.formattag = read16(fields);
            format.channels = read16(fields + 2);
            format.samplespersec = read32(fields + 4);
            format.bitspersample = read16(fields + 14);
            if (size == 20) {
                uint8_t loop[4];
                if (!readbytes(source, loop, sizeof(loop))) {
                    return nullptr;
                }
                format.loopstart = static_cast<int32_t>(read32(loop));
            } else if (size > 16 &&
                       !skipbytes(source, (static_cast<uint64_t>(size) - 15) & ~1ull)) {
                return nullptr;
            }
        } else if (!skipbytes(source, (static_cast<uint64_t>(size) + 1) & ~1ull)) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

void makememoryname(const void* image, char* name) {
    uintptr_t address = reinterpret_cast<uintptr_t>(image);
    name[0] = '<';
    for (int32_t digit = MEMORYNAME_DIGITS; digit >= 1; --digit) {
        name[digit] = static_cast<char>(0x40 + (address & 15));
        address >>= 4;
    }
    name[MEMORYNAME_DIGITS + 1] = 0;
}

const uint8_t* memorynameaddress(const char* name) {
    if (name[0] != '<') {
        return nullptr;
    }
    uintptr_t address = 0;
    for (int32_t digit = 1; digit <= MEMORYNAME_DIGITS; ++digit) {
        const uint8_t ch = static_cast<uint8_t>(name[digit]);
        if (ch < 0x40 || ch > 0x4F) {
            return nullptr;
        }
        address = address << 4 | (ch & 15);
    }
    if (name[MEMORYNAME_DIGITS + 1] != 0) {
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(address);
}

size_t waveimagesize(const uint8_t* image) {
    if (std::memcmp(image, "RIFF", 4) != 0) {
        return 0;
    }
    return 8 + static_cast<size_t>(read32(image + 4));
}

soundclip* readwaveimage(const uint8_t* image, size_t size) {
    wavesource source{image, size, 0, nullptr};
    return readwave(source);
}

soundclip* readwavefile(std::FILE* file) {
    wavesource source{nullptr, 0, 0, file};
    return readwave(source);
}
