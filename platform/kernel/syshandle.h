// Handles of the platform's services: the pointer-sized value a caller holds names a slot of
// a fixed table, the kind of object the table holds and the use of the slot it was made for.
// A handle is never null, a handle kept after its release is refused even once the slot is in
// use again (until the slot's generation wraps), and a handle of one kind is refused where
// another is asked for. Nothing ever reads through a handle; it is only decoded.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Bits 0 to 10: the slot number plus 1; bits 11 to 15: the kind; the bits above: the slot's
// generation, as many of its low bits as fit.
constexpr uintptr_t SYSHANDLE_SLOTBITS = 11;
constexpr uintptr_t SYSHANDLE_SLOTMASK = (uintptr_t{1} << SYSHANDLE_SLOTBITS) - 1;
constexpr uintptr_t SYSHANDLE_KINDMASK = uintptr_t{0x1F} << SYSHANDLE_SLOTBITS;
constexpr uintptr_t SYSHANDLE_GENERATIONSHIFT = 16;
constexpr uintptr_t SYSHANDLE_GENERATIONMASK = ~uintptr_t{0} >> SYSHANDLE_GENERATIONSHIFT;

// The kinds, one per table of every service, so that no handle passes for another's.
constexpr uint32_t SYSHANDLE_DDDEVICE = 0x01;
constexpr uint32_t SYSHANDLE_DDSURFACE = 0x02;
constexpr uint32_t SYSHANDLE_DDCLIPPER = 0x03;
constexpr uint32_t SYSHANDLE_DDPALETTE = 0x04;
constexpr uint32_t SYSHANDLE_DIOBJECT = 0x05;
constexpr uint32_t SYSHANDLE_DIDEVICE = 0x06;
constexpr uint32_t SYSHANDLE_DSDEVICE = 0x0D;
constexpr uint32_t SYSHANDLE_DSBUFFER = 0x15;

// The handle value of slot (counted from 0) of a table of kind, in the slot's generation.
constexpr uintptr_t syshandlemake(uint32_t kind, size_t slot, uint32_t generation) {
    return ((uintptr_t{generation} & SYSHANDLE_GENERATIONMASK) << SYSHANDLE_GENERATIONSHIFT) |
           (uintptr_t{kind} << SYSHANDLE_SLOTBITS) | (slot + 1);
}

// The slot a handle value names in a table of kind with slots entries, or -1.
constexpr int64_t syshandleslot(uintptr_t handle, uint32_t kind, size_t slots) {
    const uintptr_t slot = handle & SYSHANDLE_SLOTMASK;
    if ((handle & SYSHANDLE_KINDMASK) != uintptr_t{kind} << SYSHANDLE_SLOTBITS || slot == 0 ||
        slot > slots) {
        return -1;
    }
    return static_cast<int64_t>(slot - 1);
}

// Whether a handle value was made in this generation of its slot.
constexpr bool syshandlecurrent(uintptr_t handle, uint32_t generation) {
    return handle >> SYSHANDLE_GENERATIONSHIFT == (generation & SYSHANDLE_GENERATIONMASK);
}

// For a table of plain slot records with `inuse` and `generation` fields: the handle of a live
// slot, and the live slot a handle names (null for a null, released, stale, foreign or
// other-kind handle). Only the handle's value is looked at, so any pointer can be checked.
template <typename Handle, typename Slot, size_t N>
Handle* syshandleof(const std::array<Slot, N>& table, const Slot* slot, uint32_t kind) {
    static_assert(N < SYSHANDLE_SLOTMASK, "every slot needs a number");
    const auto index = static_cast<size_t>(slot - table.data());
    return reinterpret_cast<Handle*>(syshandlemake(kind, index, slot->generation));
}

template <typename Handle, typename Slot, size_t N>
Slot* sysfindslot(std::array<Slot, N>& table, const Handle* handle, uint32_t kind) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    const int64_t index = syshandleslot(value, kind, N);
    if (index < 0) {
        return nullptr;
    }
    Slot* slot = &table[static_cast<size_t>(index)];
    if (!slot->inuse || !syshandlecurrent(value, slot->generation)) {
        return nullptr;
    }
    return slot;
}
