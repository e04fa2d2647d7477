// Test controls of the sound device: the output a test program chooses, the headless output
// that tests step by hand, and what a device applies. Linked only into test programs
// (quorvex_platform_testing).
#pragma once
#include "platform/kernel/syssetup.h"
#include "platform/sound/sounddevice.h"

#include <cstdint>

// Outputs, as the platform setup names them (sysplatformsetup().soundoutput). A test program
// may choose one here for the devices it creates after the call, in place of the setup's.
// DSOUTPUT_DEFAULT follows the setup again: its automatic choice is the headless output on
// the headless machine; else SDL audio, tried only when SDL_AUDIODRIVER names a driver or the
// machine has an audio device or a sound server; else silent, said once on stderr.
constexpr int32_t DSOUTPUT_DEFAULT = SYSSOUND_AUTO;
constexpr int32_t DSOUTPUT_SDL = SYSSOUND_SDL; // SDL audio only; else dscreate: DSERR_NODRIVER
constexpr int32_t DSOUTPUT_SILENT = SYSSOUND_SILENT;     // mixes into nothing at the real rate
constexpr int32_t DSOUTPUT_HEADLESS = SYSSOUND_HEADLESS; // no thread: dsstepoutput mixes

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

// Selects the default output. Fault points are cleared with sysresetfaults
// (platform/kernel/testing/kerneltesting.h).
void dstestreset();
