// The WAVE reader: the RIFF header, the chunk walk up to the "data" chunk, and the samples
// turned into a clip. Every size is checked against what the image or file holds before it is
// used, so a hostile file gives a refusal with its reason and nothing else.
#include "sound/wavefile.h"

#include "platform/kernel/syskernel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t MAXCHUNKS = 16;
constexpr uint32_t FORMATSIZE = 16;
// An extensible format chunk: the 16 bytes, then the extension's size, the valid bits, the
// speaker mask and the 16-byte sub-format.
constexpr uint32_t EXTENSIBLESIZE = 40;
constexpr uint32_t EXTENSIONBYTES = EXTENSIBLESIZE - FORMATSIZE;
// The sub-format of plain PCM: the format tag 1 in the platform's base identifier.
constexpr uint8_t PCMSUBFORMAT[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                      0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr uint64_t UNKNOWNSIZE = UINT64_MAX;

// Where the bytes come from: an image, or a file; size is what is left to read from offset
// (UNKNOWNSIZE for a file whose size cannot be told).
struct wavesource {
    const uint8_t* image;
    uint64_t size;
    uint64_t offset;
    std::FILE* file;
    int32_t failed; // a file read failed, not merely ended
};

uint64_t remaining(const wavesource& source) {
    return source.size == UNKNOWNSIZE ? UNKNOWNSIZE : source.size - source.offset;
}

bool readbytes(wavesource& source, void* out, uint64_t count) {
    if (count > remaining(source)) {
        return false;
    }
    if (source.file != nullptr) {
        const size_t got = std::fread(out, 1, count, source.file);
        if (got != count) {
            source.failed = std::ferror(source.file) != 0 ? 1 : 0;
            return false;
        }
    } else {
        std::memcpy(out, source.image + source.offset, count);
    }
    source.offset += count;
    return true;
}

bool skipbytes(wavesource& source, uint64_t count) {
    if (count > remaining(source)) {
        return false;
    }
    if (source.file != nullptr &&
        std::fseek(source.file, static_cast<long>(count), SEEK_CUR) != 0) {
        return false;
    }
    source.offset += count;
    return true;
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
    int32_t pcm;    // the format tag, or an extensible format's sub-format, is PCM
    int32_t reason; // why the format is not PCM, when it is not
};

soundclip* refuse(wavereport& report, int32_t reason) {
    report.reason = reason;
    return nullptr;
}

// The reason a read that stopped short gives: the file's own failure, or its end.
int32_t shortread(const wavesource& source, int32_t atend) {
    return source.failed != 0 ? WAVE_READFAILED : atend;
}

// The samples of a "data" chunk of size bytes, at the source's position, into a new clip.
soundclip* readsamples(wavesource& source, const waveformat& format, uint32_t size,
                       wavereport& report) {
    report.datasize = size;
    if (format.present == 0) {
        return refuse(report, WAVE_DATABEFOREFORMAT);
    }
    if (format.pcm == 0) {
        return refuse(report, format.reason);
    }
    if (report.channels != 1) {
        return refuse(report, WAVE_CHANNELS);
    }
    if (report.bitspersample != 8 && report.bitspersample != 16) {
        return refuse(report, WAVE_BITS);
    }
    const bool eightbit = report.bitspersample == 8;
    const uint32_t length = eightbit ? size : size / 2;
    if (length == 0) {
        return refuse(report, WAVE_EMPTYDATA);
    }
    if (size > remaining(source)) {
        return refuse(report, WAVE_DATATOOLARGE);
    }
    if (length >= static_cast<uint32_t>(SOUNDCLIP_MAXLENGTH)) {
        return refuse(report, WAVE_TOOLONG);
    }
    const size_t bytes = sizeof(soundclip) + sizeof(int16_t) * SOUNDCLIP_GUARDS +
                         (eightbit ? 2 * static_cast<size_t>(size) : size);
    soundclip* clip = nullptr;
    if (systakefault(SOUNDFAULT_READSAMPLES) == 0) {
        clip = static_cast<soundclip*>(std::malloc(bytes));
    }
    if (clip == nullptr) {
        return refuse(report, WAVE_NOMEMORY);
    }
    int16_t* samples = clipsamples(clip);
    uint8_t* raw = reinterpret_cast<uint8_t*>(samples);
    if (!readbytes(source, raw, size)) {
        std::free(clip);
        return refuse(report, shortread(source, WAVE_DATATOOLARGE));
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
    clip->loopstart =
        report.loopfield != 0 && report.loopstart >= 0 && report.loopstart < clip->length
            ? report.loopstart
            : SOUNDCLIP_NOLOOP;
    clip->rate1024 = static_cast<float>(static_cast<double>(report.samplespersec) * 1024.0);
    std::memset(samples + length, 0, sizeof(int16_t) * SOUNDCLIP_GUARDS);
    report.reason = WAVE_ACCEPTED;
    return clip;
}

// The "fmt " chunk of size bytes at the source's position, its pad byte included. false when
// the chunk cannot be read (the reason is in the report).
bool readformat(wavesource& source, uint32_t size, waveformat& format, wavereport& report) {
    report.formatsize = size;
    if (size < FORMATSIZE) {
        report.reason = WAVE_SHORTFORMAT;
        return false;
    }
    uint8_t fields[FORMATSIZE];
    if (!readbytes(source, fields, sizeof(fields))) {
        report.reason = shortread(source, WAVE_ENDSBEFOREDATA);
        return false;
    }
    report.formattag = read16(fields);
    report.channels = read16(fields + 2);
    report.samplespersec = read32(fields + 4);
    report.bitspersample = read16(fields + 14);
    report.validbits = 0;
    format.present = 1;
    format.pcm = report.formattag == WAVE_FORMATPCM ? 1 : 0;
    format.reason = WAVE_NOTPCM;
    // Past the 16 bytes: the rest of the chunk and its pad byte.
    uint64_t rest = (static_cast<uint64_t>(size) - 15) & ~1ull;
    if (size == 20) {
        uint8_t loop[4];
        if (!readbytes(source, loop, sizeof(loop))) {
            report.reason = shortread(source, WAVE_ENDSBEFOREDATA);
            return false;
        }
        report.loopfield = 1;
        report.loopstart = static_cast<int32_t>(read32(loop));
        rest = 0;
    } else if (report.formattag == WAVE_FORMATEXTENSIBLE && size >= EXTENSIBLESIZE) {
        uint8_t extension[EXTENSIONBYTES];
        if (!readbytes(source, extension, sizeof(extension))) {
            report.reason = shortread(source, WAVE_ENDSBEFOREDATA);
            return false;
        }
        rest -= EXTENSIONBYTES;
        report.validbits = read16(extension + 2);
        report.subformat = read16(extension + 8);
        if (std::memcmp(extension + 8, PCMSUBFORMAT, sizeof(PCMSUBFORMAT)) != 0) {
            format.reason = WAVE_SUBFORMATNOTPCM;
        } else if (report.validbits != report.bitspersample) {
            format.reason = WAVE_VALIDBITS;
        } else {
            format.pcm = 1;
        }
    }
    if (rest > 0 && size > FORMATSIZE && !skipbytes(source, rest)) {
        report.reason = shortread(source, WAVE_ENDSBEFOREDATA);
        return false;
    }
    return true;
}

soundclip* readwave(wavesource& source, wavereport* out) {
    wavereport scratch{};
    wavereport& report = out != nullptr ? *out : scratch;
    report = wavereport{};
    report.loopstart = SOUNDCLIP_NOLOOP;
    uint8_t header[12];
    if (!readbytes(source, header, sizeof(header))) {
        return refuse(report, shortread(source, WAVE_NOTRIFF));
    }
    if (!istag(header, "RIFF")) {
        return refuse(report, WAVE_NOTRIFF);
    }
    if (!istag(header + 8, "WAVE")) {
        return refuse(report, WAVE_NOTWAVE);
    }
    waveformat format{0, 0, WAVE_NOTPCM};
    for (int32_t chunk = 0; chunk < MAXCHUNKS; ++chunk) {
        uint8_t chunkheader[8];
        if (!readbytes(source, chunkheader, sizeof(chunkheader))) {
            return refuse(report, shortread(source, WAVE_ENDSBEFOREDATA));
        }
        const uint32_t size = read32(chunkheader + 4);
        if (istag(chunkheader, "data")) {
            return readsamples(source, format, size, report);
        }
        if (istag(chunkheader, "fmt ")) {
            if (!readformat(source, size, format, report)) {
                return nullptr;
            }
        } else if (!skipbytes(source, (static_cast<uint64_t>(size) + 1) & ~1ull)) {
            return refuse(report, shortread(source, WAVE_ENDSBEFOREDATA));
        }
    }
    return refuse(report, WAVE_NODATA);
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

soundclip* readwaveimage(const uint8_t* image, size_t size, wavereport* report) {
    wavesource source{image, size, 0, nullptr, 0};
    return readwave(source, report);
}

soundclip* readwavefile(std::FILE* file, wavereport* report) {
    wavesource source{nullptr, UNKNOWNSIZE, 0, file, 0};
    // A regular file tells how much it holds, so that a chunk larger than that is refused
    // before anything is allocated or read.
    struct stat status {};
    const long position = std::ftell(file);
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && position >= 0 &&
        status.st_size >= position) {
        source.size = static_cast<uint64_t>(status.st_size - position);
    }
    return readwave(source, report);
}

std::FILE* openwavefile(const char* path, int32_t* reason) {
    const int32_t descriptor = sysopenregular(path, nullptr);
    if (descriptor == SYSOPEN_FAILED) {
        *reason = WAVE_CANNOTOPEN;
        return nullptr;
    }
    if (descriptor == SYSOPEN_NOTREGULAR) {
        *reason = WAVE_NOTREGULAR;
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
        *reason = WAVE_CANNOTOPEN;
        return nullptr;
    }
    *reason = WAVE_ACCEPTED;
    return file;
}
