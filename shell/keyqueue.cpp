// The key queue's state and its reader.
#include "shell/keyqueue.h"

#include <cstddef>

// Ring of key words that nextkey reads up to keyqueuepublished, returning 0 once it has caught up.
std::array<uint32_t, KEYQUEUE_SIZE> keyqueue{};
int32_t keyqueuewrite = 0;
int32_t keyqueuepublished = 0;
int32_t keyqueueread = 0;

uint32_t nextkey() {
    if (keyqueueread == keyqueuepublished) {
        return 0;
    }
    const uint32_t word = keyqueue[static_cast<size_t>(keyqueueread)];
    // The mask wraps the index back to the start.
    keyqueueread = (keyqueueread + 1) & KEYQUEUE_MASK;
    return word;
}
