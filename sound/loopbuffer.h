// Looping buffers that start silent: the mixing buffer and the streams are made the same way.
#pragma once
#include "platform/sound/sounddevice.h"

#include <cstdint>

// Makes a buffer of bytes bytes of PCM (rate, channels, bytespersample) with flags on device,
// fills it with silence and plays it looping from 0. The buffer, or null when it could not be
// made.
dsbuffer* startsilentloop(dsdevice* device, int32_t rate, int32_t channels, int32_t bytespersample,
                          uint32_t flags, uint32_t bytes);
// Fills the two spans of a lock with silence for samples of bytespersample bytes: 0x80 for
// 8-bit samples, 0 for wider ones. A null span is passed over.
void silencespans(void* span1, uint32_t bytes1, void* span2, uint32_t bytes2,
                  int32_t bytespersample);
