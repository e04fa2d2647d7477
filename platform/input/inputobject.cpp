// The input object and the device table: creation, release and handles.
#include "platform/input/internal/inputstate.h"

#include <cstddef>

#include "platform/kernel/syshandle.h"

// Keeps input objects and their devices in two fixed tables and gives callers handles instead of
// slot pointers. Calls that take a handle look up its slot, and a handle that finds none ends in
// DIERR_INVALIDPARAM. Each device points to its owning object, so releasing an object drops its
// devices too. The machine-event hooks are registered with the first object and cleared with the
// last.
std::array<diobjectslot, DIOBJECTMAX> diobjects{};
std::array<dideviceslot, DIDEVICEMAX> didevices{};
uint32_t disequence = 0;
std::array<uint8_t, 256> dikeysdown{};

namespace {

int32_t objectsinuse() {
    int32_t n = 0;
    for (const diobjectslot& slot : diobjects) {
        n += slot.inuse ? 1 : 0;
    }
    return n;
}

// Devices go before their object, so none is left with an owner whose slot is free for reuse.
void dropobject(diobjectslot* object) {
    for (dideviceslot& device : didevices) {
        if (device.inuse && device.owner == object) {
            didropdevice(&device);
        }
    }
    // Freed before counting, so the last object's release finds 0 in use and clears the hooks.
    object->inuse = 0;
    if (objectsinuse() == 0) {
        diclearhooks();
    }
}

} // namespace

diobjectslot* difindobject(const diobject* handle) {
    return sysfindslot(diobjects, handle, SYSHANDLE_DIOBJECT);
}
dideviceslot* difinddevice(const didevice* handle) {
    return sysfindslot(didevices, handle, SYSHANDLE_DIDEVICE);
}
diobject* diobjecthandle(const diobjectslot* slot) {
    return syshandleof<diobject>(diobjects, slot, SYSHANDLE_DIOBJECT);
}
didevice* didevicehandle(const dideviceslot* slot) {
    return syshandleof<didevice>(didevices, slot, SYSHANDLE_DIDEVICE);
}

int32_t dicreate(instancehandle, uint32_t version, diobject** out) {
    if (!out) {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    // Taken before the version check, so an armed fault is reported even for a call with a bad
    // version.
    if (const int32_t fault = systakefault(DIFAULT_CREATE)) {
        return fault;
    }
    if (version != DIVERSION) {
        return DIERR_BADVERSION;
    }
    for (diobjectslot& slot : diobjects) {
        if (slot.inuse) {
            continue;
        }
        // The hooks go in with the first object: no events are routed before one exists.
        if (objectsinuse() == 0) {
            diregisterhooks();
        }
        slot.inuse = 1;
        // The new generation makes handles from the slot's earlier use stale, so they cannot reach
        // the new object.
        ++slot.generation;
        *out = diobjecthandle(&slot);
        return DI_OK;
    }
    return DIERR_NOROOM;
}

int32_t direlease(diobject* handle) {
    diobjectslot* object = difindobject(handle);
    if (!object) {
        return DIERR_INVALIDPARAM;
    }
    dropobject(object);
    return DI_OK;
}

void didropallobjects() {
    for (diobjectslot& object : diobjects) {
        if (object.inuse) {
            dropobject(&object);
        }
    }
}

int32_t dicreatedevice(diobject* handle, uint32_t deviceid, didevice** out) {
    if (!out) {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    diobjectslot* object = difindobject(handle);
    if (!object) {
        return DIERR_INVALIDPARAM;
    }
    if (const int32_t fault = systakefault(DIFAULT_CREATEDEVICE)) {
        return fault;
    }
    if (deviceid != DIDEVICE_SYSKEYBOARD && deviceid != DIDEVICE_SYSMOUSE) {
        return DIERR_NODEVICE;
    }
    // The eight slots are shared by all objects, so one object can use them up and leave
    // DIERR_NOROOM for the rest.
    for (dideviceslot& slot : didevices) {
        if (slot.inuse) {
            continue;
        }
        slot.inuse = 1;
        ++slot.generation;
        slot.owner = object;
        slot.deviceid = deviceid;
        // A reused slot still holds the previous device's settings, so each is put back to its
        // unset value before the handle goes out.
        slot.format = nullptr;
        slot.window = nullptr;
        slot.cooperation = 0;
        slot.buffersize = 0;
        slot.acquired = 0;
        slot.lost = 0;
        diclearbuffer(&slot);
        *out = didevicehandle(&slot);
        return DI_OK;
    }
    return DIERR_NOROOM;
}

// Leaves the settings and the generation in the freed slot; dicreatedevice resets the former and
// advances the latter on reuse.
void didropdevice(dideviceslot* device) {
    didropacquisition(device, 0);
    diclearbuffer(device);
    device->inuse = 0;
    device->owner = nullptr;
}

int32_t direleasedevice(didevice* handle) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    didropdevice(device);
    return DI_OK;
}
