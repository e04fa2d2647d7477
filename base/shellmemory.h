// The shell's allocation seam: every block the shell and the video layer allocate (memory
// frame, clip list) comes from here, so that a test can make an allocation fail by arming
// SHELLFAULT_ALLOC.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/kernel/sysfault.h"

constexpr int32_t SHELLFAULT_ALLOC = SYSFAULT_SHELLBASE + 0;

// A block of size bytes (at least 16-byte aligned), or null when out of memory or the fault
// point is armed. Size 0 gives null.
void* shellalloc(size_t size);
// Frees a block from shellalloc; null is ignored.
void shellfree(void* block);
