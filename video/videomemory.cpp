/*
 * Puts the fault point in front of malloc, asking it before the size check.
 */
#include "video/videomemory.h"

#include <cstdlib>

void* videoalloc(size_t size) {
    if (systakefault(VIDEOFAULT_ALLOC) != 0) {
        return nullptr;
    }
    if (size == 0) {
        return nullptr;
    }
    return std::malloc(size);
}

void videofree(void* block) {
    std::free(block);
}
