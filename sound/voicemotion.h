// How a voice moves through its sound: the advance after each span, the loop's wrap, and the
// end. Shared by the mixing pass and by startsound's mix into the queued ring. Internal to the
// mixer and the voices.
#pragma once
#include "sound/mixer.h"

#include <cstdint>

// A position of a looping voice reduced below the sound's end (end = length x 1024).
int32_t wrapintoloop(int32_t position, int32_t end, int32_t looplength);
// Moves the voice's time (at its step) and its ears (at stepl and stepr) on by frames frames,
// in 64 bits; a looping voice whose ears are both past the end goes back by whole loops. The
// results are held within 32 bits, never wrapped.
void advancevoice(voice& v, int32_t stepl, int32_t stepr, int32_t frames);
// Whether a voice without loop is over: both ears past the end of its sound, or its time at
// the end of the position range (an ear held back by an enormous delay would never get there).
bool voiceover(const voice& v);
