// The sound cache: an arena of entries found by offset, 256 hash chains and one list of all
// entries, newest first.
#include "sound/soundcache.h"

#include "platform/kernel/sysfault.h"

#include <cstdlib>
#include <cstring>

// Stores clips under their names: an add appends an entry at cacheused and makes it the head of
// its hash chain and of the list of all entries, a lookup walks one chain, and freeing walks the
// whole list. A negative offset ends either walk. Each add calls growsoundcache first, which makes
// the arena and sets the heads to -1. Until then the zeros in cachebuckets would pass for entries
// at offset 0, so lookups test soundcache before they read a chain.
uint8_t* soundcache = nullptr;
int32_t cachesize = 0;
int32_t cacheused = 0;
std::array<int32_t, 256> cachebuckets{};
int32_t cachelist = -1;

namespace {

// Entry fields; entries are not aligned, so they are copied in and out.
struct entryhead {
    int32_t next;
    int32_t older;
    soundclip* clip;
};

entryhead readentry(int32_t offset) {
    entryhead head{};
    const uint8_t* at = soundcache + offset;
    std::memcpy(&head.next, at, 4);
    std::memcpy(&head.older, at + 4, 4);
    std::memcpy(&head.clip, at + 8, sizeof(soundclip*));
    return head;
}

const char* entryname(int32_t offset) {
    return reinterpret_cast<const char*>(soundcache + offset + SOUNDCACHE_ENTRYHEADER);
}

uint8_t foldname(uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') {
        return static_cast<uint8_t>(ch - 32);
    }
    return ch == '/' ? '\\' : ch;
}

} // namespace

int32_t hashsoundname(const char* name) {
    uint32_t h = 0;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(name); *p != 0; ++p) {
        // Unsigned wrapping and the mask keep the hash a valid bucket index: "ab" gives 65, then
        // (66 - 195) & 255 = 127.
        h = (foldname(*p) - 3 * h) & 255;
    }
    return static_cast<int32_t>(h);
}

int32_t samesoundname(const char* a, const char* b) {
    const size_t length = std::strlen(a);
    if (length != std::strlen(b)) {
        return -1;
    }
    for (size_t i = 0; i < length; ++i) {
        if (foldname(static_cast<uint8_t>(a[i])) != foldname(static_cast<uint8_t>(b[i]))) {
            return -1;
        }
    }
    return 0;
}

int32_t growsoundcache(int32_t need) {
    if (soundcache == nullptr) {
        cachebuckets.fill(-1);
        uint8_t* arena = nullptr;
        if (systakefault(SOUNDFAULT_GROWCACHE) == 0) {
            arena = static_cast<uint8_t*>(std::malloc(SOUNDCACHE_INITIAL));
        }
        if (arena == nullptr) {
            return 0;
        }
        soundcache = arena;
        cacheused = 0;
        cachelist = -1;
        cachesize = SOUNDCACHE_INITIAL;
    }
    // Compared by subtraction, as cacheused + need could overflow for a large need. Past this test
    // the sum is at most 1 << 30, a size that doubling from 8192 reaches exactly.
    if (need < 0 || need > SOUNDCACHE_MAXSIZE - cacheused) {
        return 0;
    }
    if (cacheused + need > cachesize) {
        int32_t size = cachesize;
        while (size < cacheused + need) {
            size *= 2;
        }
        uint8_t* arena = nullptr;
        if (systakefault(SOUNDFAULT_GROWCACHE) == 0) {
            arena = static_cast<uint8_t*>(std::realloc(soundcache, static_cast<size_t>(size)));
        }
        if (arena == nullptr) {
            return 0; // the old arena is still there, with every entry
        }
        soundcache = arena;
        cachesize = size;
    }
    return 1;
}

soundclip* findsoundclip(const char* name) {
    if (soundcache == nullptr) {
        return nullptr;
    }
    for (int32_t offset = cachebuckets[static_cast<size_t>(hashsoundname(name))]; offset >= 0;
         offset = readentry(offset).next) {
        if (samesoundname(entryname(offset), name) == 0) {
            return readentry(offset).clip;
        }
    }
    return nullptr;
}

// Does not look for an entry of the same name: a second one goes to the front of the chain and
// hides the first from findsoundclip, though both stay allocated. After a return of 1
// freesoundcache will free the clip; after 0 it remains the caller's.
int32_t addsoundclip(const char* name, soundclip* clip) {
    const size_t namebytes = std::strlen(name) + 1;
    if (namebytes > static_cast<size_t>(SOUNDCACHE_MAXSIZE) ||
        growsoundcache(static_cast<int32_t>(namebytes) + SOUNDCACHE_ENTRYHEADER) == 0) {
        return 0;
    }
    const size_t hash = static_cast<size_t>(hashsoundname(name));
    // The old heads become the new entry's links, so they are read after growsoundcache, whose
    // first call resets them.
    const entryhead head{cachebuckets[hash], cachelist, clip};
    uint8_t* at = soundcache + cacheused;
    std::memcpy(at, &head.next, 4);
    std::memcpy(at + 4, &head.older, 4);
    std::memcpy(at + 8, &head.clip, sizeof(soundclip*));
    std::memcpy(at + SOUNDCACHE_ENTRYHEADER, name, namebytes);
    cachebuckets[hash] = cacheused;
    cachelist = cacheused;
    cacheused += SOUNDCACHE_ENTRYHEADER + static_cast<int32_t>(namebytes);
    return 1;
}

void freesoundcache() {
    if (soundcache != nullptr) {
        for (int32_t offset = cachelist; offset >= 0; offset = readentry(offset).older) {
            // Clips must come from malloc, and each may be added only once, or it would be freed
            // twice. The links lie in the arena, so the arena goes last.
            std::free(readentry(offset).clip);
        }
        std::free(soundcache);
    }
    soundcache = nullptr;
    cachesize = 0;
    cacheused = 0;
    cachelist = -1;
    cachebuckets.fill(-1);
}
