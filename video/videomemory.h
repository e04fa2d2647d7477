// The video layer's allocation seam: every block it allocates (memory frame, clip list) comes
// from here, so that a test can make an allocation fail by arming
// VIDEOFAULT_ALLOC.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/kernel/sysfault.h"

constexpr int32_t VIDEOFAULT_ALLOC = SYSFAULT_SHELLBASE + 0;

// A block of size bytes (at least 16-byte aligned), or null when out of memory or the fault
// point is armed. Size 0 gives null.
void* videoalloc(size_t size);
// Frees a block from videoalloc; null is ignored.
void videofree(void* block);
