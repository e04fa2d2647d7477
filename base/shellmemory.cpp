/*
 * Wraps malloc and free, asking the fault point first on each allocation.
 */
#include "base/shellmemory.h"

#include <cstdlib>

void* shellalloc(size_t size) {
    if (systakefault(SHELLFAULT_ALLOC) != 0) {
        return nullptr;
    }
    if (size == 0) {
        return nullptr;
    }
    return std::malloc(size);
}

void shellfree(void* block) {
    std::free(block);
}
