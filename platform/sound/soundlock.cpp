// Lock and unlock of a ring region. The caller writes into the buffer's shadow copy; unlock
// moves the spans into the ring that the output reads, both under the device mutex, so the
// caller's writes between lock and unlock never race with the mixer's reads.
#include "platform/sound/internal/soundstate.h"

#include <cstring>

namespace {

// Offset of span within the shadow when [span, span + bytes) lies inside it, else -1.
int64_t shadowoffset(const dsbufferstate* buffer, const void* span, uint32_t bytes) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(buffer->shadow);
    const uintptr_t address = reinterpret_cast<uintptr_t>(span);
    if (address < first || address - first > buffer->bytes ||
        bytes > buffer->bytes - (address - first)) {
        return -1;
    }
    return static_cast<int64_t>(address - first);
}

} // namespace

int32_t dslock(dsbuffer* buffer, uint32_t offset, uint32_t bytes, void** span1, uint32_t* bytes1,
               void** span2, uint32_t* bytes2, uint32_t flags) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr || span1 == nullptr || bytes1 == nullptr || span2 == nullptr ||
        bytes2 == nullptr || flags != 0) {
        return DSERR_INVALIDPARAM;
    }
    if (found->primary) {
        return DSERR_INVALIDCALL;
    }
    if (offset >= found->bytes || bytes > found->bytes) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_LOCK)) {
        return failure;
    }
    const uint32_t first = bytes < found->bytes - offset ? bytes : found->bytes - offset;
    const uint32_t second = bytes - first;
    std::memcpy(found->shadow + offset, found->ring + offset, first);
    std::memcpy(found->shadow, found->ring, second);
    *span1 = found->shadow + offset;
    *bytes1 = first;
    *span2 = second != 0 ? found->shadow : nullptr;
    *bytes2 = second;
    return DS_OK;
}

int32_t dsunlock(dsbuffer* buffer, void* span1, uint32_t bytes1, void* span2, uint32_t bytes2) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (found->primary) {
        return DSERR_INVALIDCALL;
    }
    const int64_t offset1 = shadowoffset(found, span1, bytes1);
    const bool secondok =
        span2 == nullptr ? bytes2 == 0 : span2 == found->shadow && bytes2 <= found->bytes;
    if (span1 == nullptr || offset1 < 0 || !secondok) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_UNLOCK)) {
        return failure;
    }
    std::memcpy(found->ring + offset1, span1, bytes1);
    if (span2 != nullptr) {
        std::memcpy(found->ring, span2, bytes2);
    }
    return DS_OK;
}
