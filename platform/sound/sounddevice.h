// The sound device: one output of 44100 Hz 16-bit stereo into which every playing secondary
// buffer (a looping ring of PCM data) is mixed, with a primary buffer that carries the output
// volume. Any thread may call these operations; each device guards its state with a mutex of
// its own, which its output (a thread of SDL's or of ours) also takes while it mixes.
#pragma once
#include "platform/core/wintypes.h"
#include "platform/kernel/sysfault.h"

#include <cstdint>

// Results. Negative values are failures.
constexpr int32_t DS_OK = 0;
// Bad handle, record, size or flag.
constexpr int32_t DSERR_INVALIDPARAM = static_cast<int32_t>(0x80D20001);
// Not offered on this buffer.
constexpr int32_t DSERR_INVALIDCALL = static_cast<int32_t>(0x80D20002);
// Allocation failed or a table is full.
constexpr int32_t DSERR_OUTOFMEMORY = static_cast<int32_t>(0x80D20003);
// The chosen output cannot open.
constexpr int32_t DSERR_NODRIVER = static_cast<int32_t>(0x80D20004);

// Cooperative level.
constexpr uint32_t DSSCL_PRIORITY = 2;

// Buffer descriptor flags.
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

// Play flags and status bits.
constexpr uint32_t DSBPLAY_LOOPING = 1;
constexpr uint32_t DSBSTATUS_PLAYING = 1;
constexpr uint32_t DSBSTATUS_LOOPING = 4;

// Volume of the primary buffer in hundredths of a decibel.
constexpr int32_t DSBVOLUME_MIN = -10000; // silence
constexpr int32_t DSBVOLUME_MAX = 0;

constexpr uint16_t DSFORMAT_PCM = 1;
constexpr uint32_t DSBSIZE_MAX = 16u << 20; // largest secondary buffer in bytes

// The output every device mixes to.
constexpr int32_t DSOUTPUT_RATE = 44100;
constexpr int32_t DSOUTPUT_CHANNELS = 2;

// PCM format of a secondary buffer: 8-bit unsigned or 16-bit signed little-endian samples,
// channels interleaved (left first).
struct dswaveformat {
    uint16_t formattag;     // DSFORMAT_PCM
    uint16_t channels;      // 1 or 2
    uint32_t samplespersec; // 100 to 200000
    uint16_t blockalign;    // channels * bitspersample / 8
    uint32_t bytespersec;   // blockalign * samplespersec
    uint16_t bitspersample; // 8 or 16
    uint16_t extrasize;     // 0; not examined
};

// The value callers put in dsbufferdesc::size: the record's size with a 32-bit pointer, as the
// sound code has always passed it. Never write sizeof(dsbufferdesc) there: with 64-bit
// pointers the record takes 24 bytes, and dscreatebuffer refuses any size but this one.
constexpr uint32_t DSBUFFERDESC_SIZE = 20;

struct dsbufferdesc {
    uint32_t size;              // DSBUFFERDESC_SIZE, not sizeof
    uint32_t flags;             // DSBCAPS_*
    uint32_t bufferbytes;       // 0 for the primary buffer
    uint32_t reserved;          // 0
    const dswaveformat* format; // none for the primary buffer
};
// Holds the comment above true: a change to the record must look at the constant again.
static_assert(sizeof(dsbufferdesc) == (sizeof(void*) == 8 ? 24 : DSBUFFERDESC_SIZE),
              "dsbufferdesc changed: check DSBUFFERDESC_SIZE");

// Opaque handles; nothing reads through them. A released handle is refused with
// DSERR_INVALIDPARAM, also after its table slot has taken a new device or buffer.
struct dsdevice;
struct dsbuffer;

// Fault points (platform/kernel/sysfault.h). An armed point makes the operation return the
// armed code and change nothing; arguments are checked first, so a refused call does not use
// up the point.
constexpr int32_t DSFAULT_CREATE = SYSFAULT_SOUNDBASE + 0;              // dscreate
constexpr int32_t DSFAULT_SETCOOPERATIVELEVEL = SYSFAULT_SOUNDBASE + 1; // dssetcooperativelevel
constexpr int32_t DSFAULT_CREATEPRIMARY = SYSFAULT_SOUNDBASE + 2;       // dscreatebuffer, primary
constexpr int32_t DSFAULT_CREATEBUFFER = SYSFAULT_SOUNDBASE + 3;        // dscreatebuffer, secondary
constexpr int32_t DSFAULT_LOCK = SYSFAULT_SOUNDBASE + 4;
constexpr int32_t DSFAULT_UNLOCK = SYSFAULT_SOUNDBASE + 5; // the spans do not reach the ring
constexpr int32_t DSFAULT_PLAY = SYSFAULT_SOUNDBASE + 6;
constexpr int32_t DSFAULT_STOP = SYSFAULT_SOUNDBASE + 7;
constexpr int32_t DSFAULT_GETSTATUS = SYSFAULT_SOUNDBASE + 8;
constexpr int32_t DSFAULT_GETPOSITION = SYSFAULT_SOUNDBASE + 9;  // dsgetcurrentposition
constexpr int32_t DSFAULT_SETPOSITION = SYSFAULT_SOUNDBASE + 10; // dssetcurrentposition
constexpr int32_t DSFAULT_SETVOLUME = SYSFAULT_SOUNDBASE + 11;
// The output of a new device cannot start (asked by every output as dscreate opens it; where
// the choice falls back from SDL audio to the silent output, asked again by that one). When no
// output opens, dscreate returns the armed code; DSERR_NODRIVER is what a real refusal gives.
constexpr int32_t DSFAULT_STARTOUTPUT = SYSFAULT_SOUNDBASE + 12;
// The automatic choice's look for an audio device or a sound server finds none, whatever the
// machine has (the code armed is not returned: the choice goes on to the silent output).
constexpr int32_t DSFAULT_PROBEOUTPUT = SYSFAULT_SOUNDBASE + 13;

// Opens the default device (deviceid none) on the output the platform setup chooses
// (platform/kernel/syssetup.h, QUORVEX_SOUND): SDL audio, a silent output that consumes at the
// real rate, or the headless output that test programs step; the automatic choice is headless
// on the headless machine, else SDL audio where a device or sound server exists, else silent.
// 0 and *device, or DSERR_INVALIDPARAM, DSERR_OUTOFMEMORY, DSERR_NODRIVER.
int32_t dscreate(const void* deviceid, dsdevice** device);
// Records the window and level; only DSSCL_PRIORITY is offered. 0 or DSERR_INVALIDPARAM.
int32_t dssetcooperativelevel(dsdevice* device, windowhandle window, uint32_t level);
// Drops the caller's reference and the primary buffer. Secondary buffers that are still
// alive keep the device and its output running until they are released too.
int32_t dsreleasedevice(dsdevice* device);

// Creates the primary buffer (DSBCAPS_PRIMARYBUFFER, 0 bytes, no format; a second request
// returns the same buffer) or a secondary buffer (a PCM format and a size that is a positive
// multiple of its block alignment, at most DSBSIZE_MAX). The new secondary buffer is silent
// (0x80 for 8-bit, 0 for 16-bit), stopped, at position 0.
// 0 and *buffer, or DSERR_INVALIDPARAM, DSERR_OUTOFMEMORY.
int32_t dscreatebuffer(dsdevice* device, const dsbufferdesc* desc, dsbuffer** buffer);
// Stops and frees a secondary buffer, or drops the primary buffer (its volume returns to 0).
int32_t dsreleasebuffer(dsbuffer* buffer);

// Starts looped playback from the current position; reserved and priority must be 0 and flags
// DSBPLAY_LOOPING (playing once is not offered). Playing the primary buffer only marks it
// playing: the output runs while the device is open.
int32_t dsplay(dsbuffer* buffer, uint32_t reserved, uint32_t priority, uint32_t flags);
int32_t dsstop(dsbuffer* buffer);
// DSBSTATUS_PLAYING | DSBSTATUS_LOOPING while playing, else 0.
int32_t dsgetstatus(dsbuffer* buffer, uint32_t* status);
// Byte positions in the ring: play is the next byte the output will take; everything the
// output has taken is gone, so the write position equals the play position. Either pointer
// may be none. Secondary buffers only.
int32_t dsgetcurrentposition(dsbuffer* buffer, uint32_t* play, uint32_t* write);
// position below the buffer size; it is rounded down to a whole frame.
int32_t dssetcurrentposition(dsbuffer* buffer, uint32_t position);
// Primary buffer only: -10000 (silence) to 0 (the samples as mixed).
int32_t dssetvolume(dsbuffer* buffer, int32_t volume);

// Grants bytes of the ring from offset: span 1 up to the ring end, span 2 from byte 0 when the
// region wraps (else none and 0). offset below the size, bytes at most the size (0 gives an
// empty span 1), flags 0. The spans hold the ring's current data; what is written there reaches
// the output at dsunlock, which takes the same spans back.
int32_t dslock(dsbuffer* buffer, uint32_t offset, uint32_t bytes, void** span1, uint32_t* bytes1,
               void** span2, uint32_t* bytes2, uint32_t flags);
int32_t dsunlock(dsbuffer* buffer, void* span1, uint32_t bytes1, void* span2, uint32_t bytes2);
