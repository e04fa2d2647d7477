// Reading mono PCM RIFF WAVE sounds, from files and from images in memory, into sound clips.
#pragma once
#include "platform/kernel/sysfault.h"
#include "sound/mixer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A memory name: "<" and the image's address, 4 bits a character (0x40 + the bits), most
// significant first, and a zero.
constexpr int32_t MEMORYNAME_DIGITS = 2 * static_cast<int32_t>(sizeof(void*));
constexpr int32_t MEMORYNAME_BYTES = MEMORYNAME_DIGITS + 2;

void makememoryname(const void* image, char* name);
// The address a memory name carries.
const uint8_t* memorynameaddress(const char* name);

// Why the reader refused a sound. The reader keeps no text: a program that tells its user maps
// the code (and the fields of the wavereport) to its own words.
constexpr int32_t WAVE_ACCEPTED = 0;
constexpr int32_t WAVE_CANNOTOPEN = 1;      // the file cannot be opened (errno says why)
constexpr int32_t WAVE_NOTREGULAR = 2;      // a directory, a FIFO, a device
constexpr int32_t WAVE_NOTRIFF = 3;         // no "RIFF" tag at the start
constexpr int32_t WAVE_NOTWAVE = 4;         // a RIFF file of another kind than "WAVE"
constexpr int32_t WAVE_SHORTFORMAT = 5;     // a "fmt " chunk under 16 bytes (formatsize)
constexpr int32_t WAVE_NOTPCM = 6;          // format tag other than PCM (formattag)
constexpr int32_t WAVE_SUBFORMATNOTPCM = 7; // an extensible format whose sub-format is not PCM
constexpr int32_t WAVE_VALIDBITS = 8;       // extensible: fewer valid bits than stored (validbits)
constexpr int32_t WAVE_CHANNELS = 9;        // not mono (channels)
constexpr int32_t WAVE_BITS = 10;           // bits per sample other than 8 or 16 (bitspersample)
constexpr int32_t WAVE_DATABEFOREFORMAT = 11; // the "data" chunk comes before any "fmt "
constexpr int32_t WAVE_NODATA = 12;           // no "data" among the first 16 chunk headers
constexpr int32_t WAVE_ENDSBEFOREDATA = 13;   // the file ends inside the chunks before "data"
constexpr int32_t WAVE_EMPTYDATA = 14;        // the "data" chunk holds no whole sample (datasize)
constexpr int32_t WAVE_DATATOOLARGE = 15;     // the "data" chunk is larger than the file (datasize)
constexpr int32_t WAVE_TOOLONG = 16;          // SOUNDCLIP_MAXLENGTH samples or more (datasize)
constexpr int32_t WAVE_NOMEMORY = 17;
constexpr int32_t WAVE_READFAILED = 18; // reading the file failed

// Fault point of the samples' allocation, in the range of the layers above the platform:
// armed, a sound that gets as far as its allocation is refused with WAVE_NOMEMORY.
constexpr int32_t SOUNDFAULT_READSAMPLES = SYSFAULT_SHELLBASE + 17;

// The extensible format tag, whose sub-format carries the real one.
constexpr uint16_t WAVE_FORMATPCM = 1;
constexpr uint16_t WAVE_FORMATEXTENSIBLE = 0xFFFE;

// What the reader saw, so that a refusal can be told precisely: the reason and the fields as
// read (0 where not reached).
struct wavereport {
    int32_t reason;
    uint32_t formatsize;
    uint16_t formattag;
    uint16_t channels;
    uint32_t samplespersec;
    uint16_t bitspersample;
    uint16_t validbits; // extensible formats only
    uint16_t subformat; // extensible formats only: the first two bytes of the sub-format
    uint32_t datasize;
    int32_t loopfield; // 1 when the format chunk carries a loop start
    int32_t loopstart; // as read
};

// A new clip (allocated with std::malloc) from the WAVE image of size bytes, or none when the
// sound is refused; report (may be none) says why. An extensible format header is read as
// PCM when its sub-format is PCM and its valid bits are its stored bits.
soundclip* readwaveimage(const uint8_t* image, size_t size, wavereport* report);
// The same from an open file, read from its current position; the file is left after the
// data. A "data" chunk larger than what a regular file still holds is refused before reading.
soundclip* readwavefile(std::FILE* file, wavereport* report);
// An image in memory is as long as its RIFF header says: 8 bytes plus the RIFF size.
size_t waveimagesize(const uint8_t* image);
// Opens a sound file for reading without ever waiting on it: a directory, a FIFO or a device is
// refused (WAVE_NOTREGULAR) rather than opened. None with the reason in *reason (errno kept
// for WAVE_CANNOTOPEN).
std::FILE* openwavefile(const char* path, int32_t* reason);

// The cached clip of the name, or a newly read and cached one; none when the sound is refused
// or memory runs out. Called with soundlock held.
soundclip* loadwave(const char* name);
