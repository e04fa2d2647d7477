// Starting and controlling voices.
#pragma once
#include "sound/mixer.h"

#include <cstdint>

// controlsound codes; any other code is the voice's new key.
constexpr intptr_t SOUND_STOP = -1;    // fade out over the next pass and end
constexpr intptr_t SOUND_DETACH = 0;   // key 0, position no longer followed
constexpr intptr_t SOUND_LOWPASS = -2; // resample through lowpasstable
constexpr intptr_t SOUND_CUBIC = -3;   // resample through cubictable

// The step (1/1024 sample of the sound per output frame) of the sound played at freq times its
// own rate, at most 1048576 (1024 samples a frame). 0 when the sound would never advance (a
// rate below 44100 / 1024 Hz after freq, or a freq of 0 or less): startsound refuses those.
int32_t soundstep(const soundclip* clip, float freq);
// Starts a voice on the sound name (a WAVE file, or with sndmemory the address of a WAVE
// image) at volume percent (0 to 100), freq times the sound's own rate, placed at the three
// floats at pos (or none), with the voice flags of mixer.h; pos is also the voice's key. The
// start is mixed at once into the part of the mixing buffer that is queued for playing.
// Nothing happens when soundlock cannot be had within 20 ms, there is no playing mixing
// buffer, or the sound is refused (by the reader, or a step of 0).
void startsound(const char* name, int32_t volume, float freq, const float* pos, uint32_t flags);
// What trystartsound did.
constexpr int32_t SOUNDSTART_MIXED = 1;    // the start is in the ring (a voice unless already over)
constexpr int32_t SOUNDSTART_BUSY = 0;     // soundlock's wait ran out; nothing was done
constexpr int32_t SOUNDSTART_REFUSED = -1; // no playing mixing buffer, or the sound refused
// startsound, telling what it did: a caller that must be heard tries again while BUSY.
int32_t trystartsound(const char* name, int32_t volume, float freq, const float* pos,
                      uint32_t flags);
// Applies code to every voice with this key (key none: every voice), from the last to the first.
void controlsound(const float* key, intptr_t code);
