// Output choice and test controls of the sound device: the headless output that tests step by
// hand, and failures of chosen operations.
#pragma once
#include "platform/sound/sounddevice.h"

#include <cstdint>

// Outputs. The choice is process-wide and applies to devices created after it.
// Default: headless while the window core runs its headless machine (currentbackend() is
// BACKEND_HEADLESS); else SDL audio, tried only when SDL_AUDIODRIVER names a driver or the
// machine has an audio device or a sound server; else silent, said once on stderr.
constexpr int32_t DSOUTPUT_DEFAULT = 0;
constexpr int32_t DSOUTPUT_SDL = 1;      // SDL audio only; dscreate fails with DSERR_NODRIVER
constexpr int32_t DSOUTPUT_SILENT = 2;   // a thread that mixes into nothing at the real rate
constexpr int32_t DSOUTPUT_HEADLESS = 3; // no thread: dsstepoutput mixes

// 0, or DSERR_INVALIDPARAM for an unknown output.
int32_t dsselectoutput(int32_t output);
// The output a device actually runs on (DSOUTPUT_SDL, _SILENT or _HEADLESS), or -1.
int32_t dsoutputof(dsdevice* device);

// Headless output: mixes frames output frames, advancing the play positions, and stores them
// in out (2 * frames interleaved samples) unless out is none.
// 0, or DSERR_INVALIDPARAM (bad device, frames below 0) or DSERR_INVALIDCALL (not headless).
int32_t dsstepoutput(dsdevice* device, int32_t frames, int16_t* out);
// The primary volume now applied to the output, in hundredths of a decibel.
int32_t dsoutputvolume(dsdevice* device);

// Operations that can be made to fail.
constexpr uint32_t DSOP_CREATE = 0;
constexpr uint32_t DSOP_SETCOOPERATIVELEVEL = 1;
constexpr uint32_t DSOP_CREATEPRIMARY = 2; // dscreatebuffer of the primary buffer
constexpr uint32_t DSOP_CREATEBUFFER = 3;  // dscreatebuffer of a secondary buffer
constexpr uint32_t DSOP_LOCK = 4;
constexpr uint32_t DSOP_PLAY = 5;
constexpr uint32_t DSOP_GETPOSITION = 6;
// The silent output's thread cannot start: dscreate returns DSERR_NODRIVER, as it does when
// the system refuses the thread (the armed code is not used).
constexpr uint32_t DSOP_STARTOUTPUT = 7;
constexpr uint32_t DSOP_COUNT = 8;

// The next count calls of the operation fail with code (negative) and change nothing; count -1
// keeps failing until disarmed. Code 0 or count 0 disarms. 0, or DSERR_INVALIDPARAM for an
// unknown operation, a positive code or a count below -1.
int32_t dstestfail(uint32_t operation, int32_t code, int32_t count);
// Disarms every failure and selects the default output.
void dstestreset();
