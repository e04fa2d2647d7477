// Reading mono PCM RIFF WAVE sounds, from files and from images in memory, into sound clips.
#pragma once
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

// A new clip (allocated with std::malloc) from the WAVE image of size bytes, or none when the
// sound is refused: no RIFF/WAVE tags, not mono PCM, no "data" chunk among the first 16 chunk
// headers, a "data" chunk before "fmt ", empty, or larger than what the image still holds, a
// bit depth other than 8 or 16, SOUNDCLIP_MAXLENGTH samples or more, or no memory.
soundclip* readwaveimage(const uint8_t* image, size_t size);
// The same from an open file, read from its current position; the file is left after the
// data.
soundclip* readwavefile(std::FILE* file);
// An image in memory is as long as its RIFF header says: 8 bytes plus the RIFF size.
size_t waveimagesize(const uint8_t* image);

// The cached clip of the name, or a newly read and cached one; none when the sound is refused
// or memory runs out. Called with soundlock held.
soundclip* loadwave(const char* name);
