// The input object and the device table: creation, release and handle checks.
#include "platform/input/inputstate.h"
#include "platform/input/inputtestcontrol.h"

std::array<diobject, DIOBJECTMAX> diobjects{};
std::array<didevice, DIDEVICEMAX> didevices{};
uint32_t disequence = 0;
std::array<uint8_t, 256> dikeysdown{};
std::array<int32_t, 8> difailcodes{};

static_assert(DIOP_COUNT <= 8);

int32_t validobject(const diobject* object) {
    for (const diobject& slot : diobjects)
        if (&slot == object)
            return slot.inuse;
    return 0;
}

int32_t validdevice(const didevice* device) {
    for (const didevice& slot : didevices)
        if (&slot == device)
            return slot.inuse;
    return 0;
}

int32_t ditakefailure(uint32_t operation) {
    if (operation >= DIOP_COUNT)
        return 0;
    int32_t code = difailcodes[operation];
    difailcodes[operation] = 0;
    return code;
}

static int32_t objectsinuse() {
    int32_t n = 0;
    for (const diobject& slot : diobjects)
        n += slot.inuse ? 1 : 0;
    return n;
}

int32_t dicreate(instancehandle, uint32_t version, diobject** out) {
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (int32_t code = ditakefailure(DIOP_CREATE))
        return code;
    if (version != DIVERSION)
        return DIERR_BADVERSION;
    for (diobject& slot : diobjects) {
        if (slot.inuse)
            continue;
        // The hooks go in with the first object: no events are routed before one exists.
        if (objectsinuse() == 0)
            registerinputhooks();
        slot.inuse = 1;
        *out = &slot;
        return DI_OK;
    }
    return DIERR_NOROOM;
}

int32_t direlease(diobject* object) {
    if (!validobject(object))
        return DIERR_INVALIDPARAM;
    for (didevice& device : didevices)
        if (device.inuse && device.owner == object)
            direleasedevice(&device);
    object->inuse = 0;
    if (objectsinuse() == 0)
        clearinputhooks();
    return DI_OK;
}

int32_t dicreatedevice(diobject* object, uint32_t deviceid, didevice** out) {
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (!validobject(object))
        return DIERR_INVALIDPARAM;
    if (int32_t code = ditakefailure(DIOP_CREATEDEVICE))
        return code;
    if (deviceid != DIDEVICE_SYSKEYBOARD && deviceid != DIDEVICE_SYSMOUSE)
        return DIERR_NODEVICE;
    for (didevice& slot : didevices) {
        if (slot.inuse)
            continue;
        slot.inuse = 1;
        slot.owner = object;
        slot.deviceid = deviceid;
        slot.format = nullptr;
        slot.window = nullptr;
        slot.cooperation = 0;
        slot.buffersize = 0;
        slot.acquired = 0;
        slot.lost = 0;
        clearbuffer(&slot);
        *out = &slot;
        return DI_OK;
    }
    return DIERR_NOROOM;
}

int32_t direleasedevice(didevice* device) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    dropacquisition(device, 0);
    clearbuffer(device);
    device->inuse = 0;
    device->owner = nullptr;
    return DI_OK;
}
