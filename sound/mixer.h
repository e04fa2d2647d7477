// The software mixer: loaded sounds, playing voices, and the pass that keeps the mixing
// buffer filled with their sum. Every call is made with soundlock held.
#pragma once
#include <array>
#include <cstdint>

// One loaded mono sound: this header, then length 16-bit samples and 4 guard samples, in one
// block. A voice holds the address of the samples.
struct soundclip {
    int32_t usecount;  // voices now playing it
    int32_t loopstart; // sample where a loop restarts, or SOUNDCLIP_NOLOOP
    int32_t length;    // samples
    float rate1024;    // sample rate x 1024
};
static_assert(sizeof(soundclip) == 16);
constexpr int32_t SOUNDCLIP_NOLOOP = INT32_MIN;
constexpr int32_t SOUNDCLIP_GUARDS = 4;
// A sound has fewer samples than this, so that positions (10 fraction bits) fit 32 bits.
constexpr int32_t SOUNDCLIP_MAXLENGTH = 1 << 21;

inline int16_t* clipsamples(soundclip* clip) {
    return reinterpret_cast<int16_t*>(clip + 1);
}
inline soundclip* clipofsamples(int16_t* samples) {
    return reinterpret_cast<soundclip*>(samples) - 1;
}

// Voice flags.
constexpr uint32_t sndpositioned = 1; // placed in space
constexpr uint32_t sndfollow = 2;     // position read through key at every pass
constexpr uint32_t sndloop = 4;       // continue at the clip's loop start
constexpr uint32_t sndlowpass = 8;    // lowpasstable rather than cubictable
constexpr uint32_t sndmemory = 16;    // startsound: the name is the address of a WAVE image
constexpr uint32_t sndstopping = 32;  // fade out over the next pass, then end

// Positions and steps count 1/1024 sample; gains have 16 fraction bits.
struct voice {
    const float* key;
    float posx, posy, posz;
    uint32_t flags;
    int16_t* data;
    int32_t time;
    int32_t posl;
    int32_t posr;
    int32_t step;
    int32_t volume;
    int32_t gainl;
    int32_t gainr;
    const int16_t* table;
};

constexpr int32_t MAXVOICES = 256;
constexpr int32_t MIXFRAMES = 4096; // frames of the mixing buffer in its 16-bit stereo format

extern std::array<voice, MAXVOICES> voicetable;
extern int32_t voicecount;
// Full-precision shadow of the mixing buffer: left and right int per frame.
extern std::array<int32_t, 2 * MIXFRAMES> mixaccum;
// The play position the previous pass saw; used modulo 16384.
extern int32_t mixcursor;
extern std::array<float, 3> listenerpos;
extern std::array<float, 3> listenerright;

// Mixes when at least minbytes bytes of the ring have been played since the previous pass.
void mixsound(int32_t minbytes);

// Adds one channel of one voice, resampled through table, into frames ints of mixaccum from out
// (successive frames 2 ints apart). Frames before the sound's start or past its end add nothing.
void mixchannel(const int16_t* data, int32_t pos, int32_t step, int32_t gain, int32_t gaininc,
                int32_t* out, int32_t frames, const int16_t* table);
// The same for a looping sound; pos must be below length x 1024. The guard samples hold the
// loop's first samples during the call and are 0 again after it.
void mixchannelloop(int16_t* data, int32_t pos, int32_t step, int32_t gain, int32_t gaininc,
                    int32_t* out, int32_t frames, const int16_t* table);
// Clamps frames stereo frames of the accumulator into interleaved 16-bit samples at out.
void clipmix(const int32_t* acc, void* out, int32_t frames);
