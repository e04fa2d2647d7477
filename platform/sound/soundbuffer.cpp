// Buffer operations: create, release, play, stop, status, positions, volume.
#include "platform/sound/internal/soundstate.h"

#include <cstring>
#include <new>

namespace {

// Creates buffers in a device's slot table and changes them under that device's lock, which the
// outputs also hold while mixing. Creation checks the request and claims a free slot; later calls
// go through dsfindbuffer, which returns with the lock held. Play, stop and seek only edit slot
// fields for the next mix to use, while volume belongs to the device. Releasing the last secondary
// buffer after the owner has let go also retires the device.
constexpr uint32_t knownflags =
    DSBCAPS_PRIMARYBUFFER | DSBCAPS_LOCSOFTWARE | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;

// The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs blockalign 4
// and bytespersec 176400. The rate limit keeps the product small, at most 4 * 200000 = 800000.
bool validformat(const dswaveformat& format) {
    if (format.formattag != DSFORMAT_PCM || (format.channels != 1 && format.channels != 2) ||
        (format.bitspersample != 8 && format.bitspersample != 16) || format.samplespersec < 100 ||
        format.samplespersec > 200000) {
        return false;
    }
    const uint32_t align = format.channels * (format.bitspersample / 8u);
    return format.blockalign == align && format.bytespersec == align * format.samplespersec;
}

int32_t createprimary(dsdevicestate* device, dsbuffer** buffer) {
    if (const int32_t failure = systakefault(DSFAULT_CREATEPRIMARY)) {
        return failure;
    }
    std::lock_guard<std::mutex> guard(device->lock);
    // The owner may have released the device after dsfinddevice returned, so the reference is
    // checked again under the lock.
    if (device->ownerref == 0) {
        return DSERR_INVALIDPARAM;
    }
    if (device->primarybuffer == nullptr) {
        for (dsbufferstate& slot : device->buffers) {
            if (!slot.inuse) {
                // The primary buffer takes a slot from the same table but gets no ring and is not
                // counted in livebuffers, so it does not keep the device alive.
                slot.inuse = 1;
                slot.primary = 1;
                slot.device = device;
                device->primarybuffer = &slot;
                break;
            }
        }
        if (device->primarybuffer == nullptr) {
            return DSERR_OUTOFMEMORY;
        }
    }
    *buffer = dsbufferhandle(device->primarybuffer);
    return DS_OK;
}

// Allocates and fills both blocks before taking the lock, so that a large buffer does not hold up
// the mix. The slot owns them on success; every failure after allocation frees them here.
int32_t createsecondary(dsdevicestate* device, const dsbufferdesc& desc, dsbuffer** buffer) {
    const dswaveformat& format = *desc.format;
    // validformat has already limited blockalign to 1, 2 or 4, so the remainder cannot divide by
    // zero.
    if (desc.bufferbytes == 0 || desc.bufferbytes > DSBSIZE_MAX ||
        desc.bufferbytes % format.blockalign != 0) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_CREATEBUFFER)) {
        return failure;
    }
    const uint32_t silence = format.bitspersample == 8 ? 0x80 : 0;
    uint8_t* ring = new (std::nothrow) uint8_t[desc.bufferbytes];
    uint8_t* shadow = new (std::nothrow) uint8_t[desc.bufferbytes];
    if (ring == nullptr || shadow == nullptr) {
        // Either allocation may have failed alone; delete[] on a null pointer does nothing.
        delete[] ring;
        delete[] shadow;
        return DSERR_OUTOFMEMORY;
    }
    std::memset(ring, static_cast<int>(silence), desc.bufferbytes);
    std::memset(shadow, static_cast<int>(silence), desc.bufferbytes);

    std::unique_lock<std::mutex> guard(device->lock);
    // Chosen in advance for the paths that claim no slot: the owner is gone, or the table is full.
    int32_t result = device->ownerref == 0 ? DSERR_INVALIDPARAM : DSERR_OUTOFMEMORY;
    if (device->ownerref != 0) {
        for (dsbufferstate& slot : device->buffers) {
            if (slot.inuse) {
                continue;
            }
            slot.inuse = 1;
            slot.device = device;
            slot.ring = ring;
            slot.shadow = shadow;
            slot.bytes = desc.bufferbytes;
            slot.rate = format.samplespersec;
            slot.channels = format.channels;
            slot.samplebytes = format.bitspersample / 8u;
            slot.blockalign = format.blockalign;
            slot.silence = silence;
            // Widened before the shift to keep the 32 fraction bits. A 22050 Hz buffer gets 2^31,
            // half a source frame per output frame.
            slot.step = (static_cast<uint64_t>(format.samplespersec) << 32) / DSOUTPUT_RATE;
            // Counted under the same lock as the ownerref check, so a concurrent dsreleasedevice
            // either sees this buffer or makes the creation fail.
            device->livebuffers += 1;
            *buffer = dsbufferhandle(&slot);
            return DS_OK;
        }
    }
    guard.unlock();
    delete[] ring;
    delete[] shadow;
    return result;
}

} // namespace

int32_t dscreatebuffer(dsdevice* device, const dsbufferdesc* desc, dsbuffer** buffer) {
    dsdevicestate* found = dsfinddevice(device);
    if (found == nullptr || desc == nullptr || buffer == nullptr ||
        desc->size != DSBUFFERDESC_SIZE || desc->reserved != 0 || (desc->flags & ~knownflags)) {
        return DSERR_INVALIDPARAM;
    }
    // This flag alone selects the kind of buffer; the other known flags are accepted but change
    // nothing here.
    if (desc->flags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->bufferbytes != 0 || desc->format != nullptr) {
            return DSERR_INVALIDPARAM;
        }
        return createprimary(found, buffer);
    }
    if (desc->format == nullptr || !validformat(*desc->format)) {
        return DSERR_INVALIDPARAM;
    }
    return createsecondary(found, *desc, buffer);
}

int32_t dsreleasebuffer(dsbuffer* buffer) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // Read before dsfreebuffer empties the slot; the device is still needed afterwards.
    dsdevicestate* device = found->device;
    if (found->primary) {
        dsfreebuffer(found);
        device->primarybuffer = nullptr;
        // Volume is kept on the device, so it must be reset here or the next primary buffer would
        // inherit it.
        device->volume = 0;
        device->gain = dsvolumegain(0);
        return DS_OK;
    }
    // The pointers are saved because the slot is emptied under the lock, while the memory is freed
    // only after unlocking, when the mix can no longer reach it.
    uint8_t* ring = found->ring;
    uint8_t* shadow = found->shadow;
    dsfreebuffer(found);
    device->livebuffers -= 1;
    // True for the last secondary buffer once the owner has let go. Setting retiring under the
    // lock leaves the retirement to a single caller.
    const bool retire = device->ownerref == 0 && device->livebuffers == 0 && !device->retiring;
    if (retire) {
        device->retiring = 1;
    }
    // The lock must be dropped before dsretiredevice, which stops the output and takes this lock
    // itself; a mix in progress needs it to finish.
    guard.unlock();
    delete[] ring;
    delete[] shadow;
    if (retire) {
        dsretiredevice(device);
    }
    return DS_OK;
}

int32_t dsplay(dsbuffer* buffer, uint32_t reserved, uint32_t priority, uint32_t flags) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr || reserved != 0 || priority != 0 || flags != DSBPLAY_LOOPING) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_PLAY)) {
        return failure;
    }
    // The position is left alone, so playback resumes where dsstop left it.
    found->playing = 1;
    return DS_OK;
}

int32_t dsstop(dsbuffer* buffer) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_STOP)) {
        return failure;
    }
    found->playing = 0;
    return DS_OK;
}

// Looping is reported along with playing because dsplay accepts no other mode.
int32_t dsgetstatus(dsbuffer* buffer, uint32_t* status) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr || status == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_GETSTATUS)) {
        return failure;
    }
    *status = found->playing ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
}

int32_t dsgetcurrentposition(dsbuffer* buffer, uint32_t* play, uint32_t* write) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    // createprimary sets no ring or block alignment, so there is no byte position to give.
    if (found->primary) {
        return DSERR_INVALIDCALL;
    }
    if (const int32_t failure = systakefault(DSFAULT_GETPOSITION)) {
        return failure;
    }
    // Frame 1000 of a 16-bit stereo buffer is byte 4000; the fraction in phase is not reported.
    const uint32_t position = found->frame * found->blockalign;
    if (play != nullptr) {
        *play = position;
    }
    if (write != nullptr) {
        *write = position;
    }
    return DS_OK;
}

int32_t dssetcurrentposition(dsbuffer* buffer, uint32_t position) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (found->primary) {
        return DSERR_INVALIDCALL;
    }
    if (position >= found->bytes) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_SETPOSITION)) {
        return failure;
    }
    // With blockalign 4, position 4003 becomes frame 1000. Clearing phase drops the fraction left
    // from the old position.
    found->frame = position / found->blockalign;
    found->phase = 0;
    return DS_OK;
}

int32_t dssetvolume(dsbuffer* buffer, int32_t volume) {
    std::unique_lock<std::mutex> guard;
    dsbufferstate* found = dsfindbuffer(buffer, guard);
    if (found == nullptr || volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) {
        return DSERR_INVALIDPARAM;
    }
    if (!found->primary) {
        return DSERR_INVALIDCALL;
    }
    if (const int32_t failure = systakefault(DSFAULT_SETVOLUME)) {
        return failure;
    }
    found->device->volume = volume;
    // The gain is worked out once here and kept beside the volume; -2000, or -20 dB, gives about
    // 6554 of 65536.
    found->device->gain = dsvolumegain(volume);
    return DS_OK;
}
