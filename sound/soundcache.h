// The sound cache: every loaded sound under its name, so that each is read once. Entries lie
// one after another in one growable arena and are found by offset, as the arena moves when it
// grows: next (int32), older (int32), the clip's address, the name with its terminating zero.
#pragma once
#include "platform/kernel/sysfault.h"
#include "sound/mixer.h"

#include <array>
#include <cstdint>

constexpr int32_t SOUNDCACHE_INITIAL = 8192;
// Bytes of an entry before its name.
constexpr int32_t SOUNDCACHE_ENTRYHEADER = 8 + static_cast<int32_t>(sizeof(soundclip*));
// The arena never grows past this, so that its size stays a positive 32-bit count.
constexpr int32_t SOUNDCACHE_MAXSIZE = 1 << 30;
// Fault point of the arena's allocations, in the range of the layers above the platform:
// armed, the arena cannot be made or grow.
constexpr int32_t SOUNDFAULT_GROWCACHE = SYSFAULT_SHELLBASE + 16;

extern uint8_t* soundcache; // the arena, or none
extern int32_t cachesize;
extern int32_t cacheused;
extern std::array<int32_t, 256> cachebuckets;
extern int32_t cachelist;

// 0..255; letters a to z count as upper case and "/" as "\".
int32_t hashsoundname(const char* name);
// 0 when the names are the same for the cache (same length, same bytes after the folding
// above), else -1.
int32_t samesoundname(const char* a, const char* b);
// 1 when the arena has room for need more bytes (made or grown as needed), 0 when memory ran
// out; the arena and its entries then stay as they were.
int32_t growsoundcache(int32_t need);
// The cached clip of the name, or none.
soundclip* findsoundclip(const char* name);
// Adds the clip under the name. 1, or 0 when the arena cannot grow (nothing is added).
int32_t addsoundclip(const char* name, soundclip* clip);
// Frees every cached clip and the arena; the cache is then empty.
void freesoundcache();
