// Input devices: the input object, the system keyboard and mouse as buffered devices, their
// data formats, cooperative levels, buffer size, acquisition and buffered records.
// Everything runs on the main thread (the thread that pumps the window's messages).
#pragma once
#include "platform/core/wintypes.h"
#include "platform/kernel/sysfault.h"

#include <cstddef>
#include <cstdint>

// Results. Negative values are failures.
constexpr int32_t DI_OK = 0;
// Records were lost before this read.
constexpr int32_t DI_BUFFEROVERFLOW = 1;
// The window lost the foreground.
constexpr int32_t DIERR_INPUTLOST = static_cast<int32_t>(0x8007001Eu);
// Bad handle (null, released or foreign), record, size or flag.
constexpr int32_t DIERR_INVALIDPARAM = static_cast<int32_t>(0x80D10001u);
// Version other than DIVERSION.
constexpr int32_t DIERR_BADVERSION = static_cast<int32_t>(0x80D10002u);
// Unknown device id.
constexpr int32_t DIERR_NODEVICE = static_cast<int32_t>(0x80D10003u);
// Object or device table full.
constexpr int32_t DIERR_NOROOM = static_cast<int32_t>(0x80D10004u);
// No data format or cooperative level.
constexpr int32_t DIERR_NOTREADY = static_cast<int32_t>(0x80D10005u);
// Cooperative window not in front.
constexpr int32_t DIERR_NOTFOREGROUND = static_cast<int32_t>(0x80D10006u);
// Setting changed while acquired.
constexpr int32_t DIERR_ACQUIRED = static_cast<int32_t>(0x80D10007u);
// Read from a device not acquired.
constexpr int32_t DIERR_NOTACQUIRED = static_cast<int32_t>(0x80D10008u);
// Read with buffer size 0.
constexpr int32_t DIERR_NOTBUFFERED = static_cast<int32_t>(0x80D10009u);
// Unknown property.
constexpr int32_t DIERR_UNSUPPORTED = static_cast<int32_t>(0x80D1000Au);
// Another device holds the machine exclusively.
constexpr int32_t DIERR_BUSY = static_cast<int32_t>(0x80D1000Bu);

// Fault points (platform/kernel/sysfault.h). An armed point makes its operation fail with the
// armed code after the handle check, before anything changes; a failed creation hands out no
// handle and a failed read delivers no records.
constexpr int32_t DIFAULT_CREATE = SYSFAULT_INPUTBASE + 0;
constexpr int32_t DIFAULT_CREATEDEVICE = SYSFAULT_INPUTBASE + 1;
constexpr int32_t DIFAULT_SETDATAFORMAT = SYSFAULT_INPUTBASE + 2;
constexpr int32_t DIFAULT_SETCOOPERATIVELEVEL = SYSFAULT_INPUTBASE + 3;
constexpr int32_t DIFAULT_SETPROPERTY = SYSFAULT_INPUTBASE + 4;
constexpr int32_t DIFAULT_ACQUIRE = SYSFAULT_INPUTBASE + 5;
constexpr int32_t DIFAULT_GETDEVICEDATA = SYSFAULT_INPUTBASE + 6;
// Points from SYSFAULT_INPUTBASE up to here are the input service's.
constexpr int32_t DIFAULT_END = SYSFAULT_INPUTBASE + 7;
static_assert(DIFAULT_END <= SYSFAULT_SOUNDBASE);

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

// What callers put in the size fields of the property records; each equals its sizeof.
constexpr uint32_t DIPROPHEADER_SIZE = 16;
constexpr uint32_t DIPROPDWORD_SIZE = 20;

struct dipropheader {
    uint32_t size;       // size of the whole record: DIPROPDWORD_SIZE
    uint32_t headersize; // DIPROPHEADER_SIZE
    uint32_t object;     // 0 with DIPH_DEVICE
    uint32_t how;        // DIPH_DEVICE
};
struct dipropdword {
    dipropheader header;
    uint32_t data;
};
static_assert(sizeof(dipropheader) == DIPROPHEADER_SIZE);
static_assert(sizeof(dipropdword) == DIPROPDWORD_SIZE);

// One buffered record. offset: the key code (set-1 scan code, plus 128 for extended keys) or
// the mouse axis or button offset; data: 0x80 pressed / 0 released, or the signed axis count;
// time in milliseconds; sequence: increasing over all devices, one number per record.
struct diobjectdata {
    uint32_t offset;
    uint32_t data;
    uint32_t timestamp;
    uint32_t sequence;
};
// The record size a caller passes to digetdevicedata.
constexpr uint32_t DIRECORDSIZE = 16;
static_assert(sizeof(diobjectdata) == DIRECORDSIZE);
static_assert(offsetof(diobjectdata, offset) == 0);
static_assert(offsetof(diobjectdata, data) == 4);
static_assert(offsetof(diobjectdata, timestamp) == 8);
static_assert(offsetof(diobjectdata, sequence) == 12);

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

// Opaque handles. Each carries the generation of the slot it names, so a released handle is
// refused with DIERR_INVALIDPARAM even after its slot was taken by a new object or device.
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
