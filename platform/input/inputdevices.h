// Input devices: the input object, the system keyboard and mouse as buffered devices, their
// data formats, cooperative levels, buffer size, acquisition and buffered records.
// Everything runs on the main thread (the thread that pumps the window's messages).
#pragma once
#include "platform/core/wintypes.h"

#include <cstddef>
#include <cstdint>

// Results. Negative values are failures.
constexpr int32_t DI_OK = 0;
constexpr int32_t DI_BUFFEROVERFLOW = 1;                     // records were lost before this read
constexpr int32_t DIERR_INPUTLOST = (int32_t)0x8007001E;     // the window lost the foreground
constexpr int32_t DIERR_INVALIDPARAM = (int32_t)0x80D10001;  // bad handle, record, size or flag
constexpr int32_t DIERR_BADVERSION = (int32_t)0x80D10002;    // version other than DIVERSION
constexpr int32_t DIERR_NODEVICE = (int32_t)0x80D10003;      // unknown device id
constexpr int32_t DIERR_NOROOM = (int32_t)0x80D10004;        // object or device table full
constexpr int32_t DIERR_NOTREADY = (int32_t)0x80D10005;      // no data format or cooperative level
constexpr int32_t DIERR_NOTFOREGROUND = (int32_t)0x80D10006; // cooperative window not in front
constexpr int32_t DIERR_ACQUIRED = (int32_t)0x80D10007;      // setting changed while acquired
constexpr int32_t DIERR_NOTACQUIRED = (int32_t)0x80D10008;   // read from a device not acquired
constexpr int32_t DIERR_NOTBUFFERED = (int32_t)0x80D10009;   // read with buffer size 0
constexpr int32_t DIERR_UNSUPPORTED = (int32_t)0x80D1000A;   // unknown property
constexpr int32_t DIERR_BUSY = (int32_t)0x80D1000B; // another device holds the machine exclusively

constexpr uint32_t DIVERSION = 0x0300;

// Device ids.
constexpr uint32_t DIDEVICE_SYSKEYBOARD = 1;
constexpr uint32_t DIDEVICE_SYSMOUSE = 2;

// Cooperative level flags. A level is one of exclusive/non-exclusive with foreground.
constexpr uint32_t DISCL_EXCLUSIVE = 1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 2;
constexpr uint32_t DISCL_FOREGROUND = 4;

// Properties and the record that carries a 32-bit property value.
constexpr uint32_t DIPROP_BUFFERSIZE = 1;
constexpr uint32_t DIPH_DEVICE = 0;
constexpr uint32_t DIBUFFERMAX = 1024; // largest buffer size in records

struct dipropheader {
    uint32_t size;       // size of the whole record (20 for dipropdword)
    uint32_t headersize; // 16
    uint32_t object;     // 0 with DIPH_DEVICE
    uint32_t how;        // DIPH_DEVICE
};
struct dipropdword {
    dipropheader header;
    uint32_t data;
};
static_assert(sizeof(dipropheader) == 16);
static_assert(sizeof(dipropdword) == 20);

// One buffered record. offset: the key code (set-1 scan code, plus 128 for extended keys) or
// the mouse axis or button offset; data: 0x80 pressed / 0 released, or the signed axis count;
// time in milliseconds; sequence: increasing over all devices, one number per record.
struct diobjectdata {
    uint32_t offset;
    uint32_t data;
    uint32_t timestamp;
    uint32_t sequence;
};
static_assert(sizeof(diobjectdata) == 16);
static_assert(offsetof(diobjectdata, offset) == 0);
static_assert(offsetof(diobjectdata, data) == 4);
static_assert(offsetof(diobjectdata, timestamp) == 8);
static_assert(offsetof(diobjectdata, sequence) == 12);
constexpr uint32_t DIRECORDSIZE = sizeof(diobjectdata);

// Data formats. The device accepts only the two predefined formats below.
constexpr uint32_t DIOBJ_AXIS = 1;
constexpr uint32_t DIOBJ_BUTTON = 2;
constexpr uint32_t DIDF_RELAXIS = 1;

struct diobjectformat {
    uint32_t kind;     // DIOBJ_AXIS or DIOBJ_BUTTON
    uint32_t offset;   // byte offset in the device state, and the offset of its records
    uint32_t instance; // axis number, button number or key code
};
struct didataformat {
    uint32_t flags;    // DIDF_RELAXIS for relative axes
    uint32_t datasize; // bytes of device state
    uint32_t objectcount;
    const diobjectformat* objects;
};

// The keyboard: 256 keys, one byte each, at offset = key code.
extern const didataformat dikeyboardformat;
// The mouse: relative X, Y and wheel axes at 0, 4 and 8; buttons 0-3 at 12-15.
extern const didataformat dimouseformat;
constexpr uint32_t DIMOFS_X = 0;
constexpr uint32_t DIMOFS_Y = 4;
constexpr uint32_t DIMOFS_Z = 8;
constexpr uint32_t DIMOFS_BUTTON0 = 12;

struct diobject;
struct didevice;

// Creates the input object. instance is not examined. *out is null on failure.
int32_t dicreate(instancehandle instance, uint32_t version, diobject** out);
// Releases the object and every device still made from it.
int32_t direlease(diobject* object);

// Creates the keyboard or mouse device. *out is null on failure.
int32_t dicreatedevice(diobject* object, uint32_t deviceid, didevice** out);
// Unacquires and releases the device; its buffered records are gone.
int32_t direleasedevice(didevice* device);

int32_t disetdataformat(didevice* device, const didataformat* format);
int32_t disetcooperativelevel(didevice* device, windowhandle window, uint32_t flags);
// Only DIPROP_BUFFERSIZE with a dipropdword for the whole device; 0 to DIBUFFERMAX records.
int32_t disetproperty(didevice* device, uint32_t property, const dipropheader* header);

// Acquire needs a data format, a cooperative level, and the cooperative window in front.
// Acquiring empties the buffer; acquiring an acquired device changes nothing.
int32_t diacquire(didevice* device);
int32_t diunacquire(didevice* device);

// Moves up to *count records, oldest first, into records and sets *count to the number
// moved. recordsize must be DIRECORDSIZE and flags 0. On failure *count is 0 and the
// device keeps its records.
int32_t digetdevicedata(didevice* device, uint32_t recordsize, diobjectdata* records,
                        uint32_t* count, uint32_t flags);
