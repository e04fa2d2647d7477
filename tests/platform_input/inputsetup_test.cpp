// Creating the object and devices, their settings, acquisition preconditions and injected
// failures of the create and set operations.
#include "didevicefixture.h"

#include <cstddef>
#include <vector>

// A refused version must leave the object pointer null, so a caller can test either the result or
// the pointer. An unknown device number likewise leaves the device pointer null.
TEST(InputObject, OnlyVersion0300Creates) {
    ditestreset();
    diobject* object = nullptr;
    for (uint32_t version : {0x0000u, 0x0200u, 0x0500u, 0x0800u}) {
        EXPECT_EQ(dicreate(nullptr, version, &object), DIERR_BADVERSION) << version;
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(dicreate(nullptr, 0x0300, &object), DI_OK);
    EXPECT_NE(object, nullptr);
    didevice* device = nullptr;
    EXPECT_EQ(dicreatedevice(object, 7, &device), DIERR_NODEVICE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(dicreate(nullptr, DIVERSION, nullptr), DIERR_INVALIDPARAM);
    // These tests do not use the fixture, so no TearDown runs for them: the reset here drops the
    // object that was created above.
    ditestreset();
}

// Releasing the object ends its devices too, so a device handle must not outlive its object. Later
// calls with either stale handle, a second release included, are answered with DIERR_INVALIDPARAM.
TEST(InputObject, ReleasingTheObjectReleasesItsDevices) {
    ditestreset();
    diobject* object = nullptr;
    didevice* device = nullptr;
    ASSERT_EQ(dicreate(nullptr, DIVERSION, &object), DI_OK);
    ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSKEYBOARD, &device), DI_OK);
    EXPECT_EQ(direlease(object), DI_OK);
    EXPECT_EQ(disetdataformat(device, &dikeyboardformat), DIERR_INVALIDPARAM);
    EXPECT_EQ(direleasedevice(device), DIERR_INVALIDPARAM);
    EXPECT_EQ(direlease(object), DIERR_INVALIDPARAM);
    EXPECT_EQ(dicreatedevice(object, DIDEVICE_SYSMOUSE, &device), DIERR_INVALIDPARAM);
}

// An entry's offset is also what a record carries to name its key, axis or button. For the
// keyboard it equals the key code, so key 30 is entry 30.
TEST(InputFormats, PredefinedTablesHoldTheOffsets) {
    ASSERT_EQ(dikeyboardformat.objectcount, 256u);
    EXPECT_EQ(dikeyboardformat.datasize, 256u);
    for (uint32_t key = 0; key < 256; key++) {
        EXPECT_EQ(dikeyboardformat.objects[key].offset, key);
        EXPECT_EQ(dikeyboardformat.objects[key].kind, DIOBJ_BUTTON);
    }
    EXPECT_EQ(dimouseformat.flags, DIDF_RELAXIS);
    ASSERT_EQ(dimouseformat.objectcount, 7u);
    // Three axes of four bytes each sit at 0, 4 and 8, followed by four one-byte buttons at 12 to
    // 15.
    const uint32_t offsets[7] = {0, 4, 8, 12, 13, 14, 15};
    const uint32_t kinds[7] = {DIOBJ_AXIS,   DIOBJ_AXIS,   DIOBJ_AXIS,  DIOBJ_BUTTON,
                               DIOBJ_BUTTON, DIOBJ_BUTTON, DIOBJ_BUTTON};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(dimouseformat.objects[i].offset, offsets[i]);
        EXPECT_EQ(dimouseformat.objects[i].kind, kinds[i]);
    }
}

// Pins the binary layout, because callers pass these structures with their sizes. A record is four
// 32-bit words, and the property is a 16-byte header followed by its value, 20 bytes in all. The
// static asserts stop the build if a field is added or moved.
TEST(InputFormats, RecordLayout) {
    static_assert(sizeof(diobjectdata) == 16 && DIRECORDSIZE == 16);
    static_assert(offsetof(diobjectdata, offset) == 0 && offsetof(diobjectdata, data) == 4 &&
                  offsetof(diobjectdata, timestamp) == 8 && offsetof(diobjectdata, sequence) == 12);
    static_assert(sizeof(dipropdword) == 20 && offsetof(dipropdword, data) == 16);
    // Copying the record into plain words also checks the field order at run time, with a
    // different value in each field so that a swap would show.
    diobjectdata record = {200, 0x80, 1234, 5};
    uint32_t words[4];
    std::memcpy(words, &record, 16);
    EXPECT_EQ(words[0], 200u);
    EXPECT_EQ(words[1], 0x80u);
    EXPECT_EQ(words[2], 1234u);
    EXPECT_EQ(words[3], 5u);
}

TEST_F(InputTest, DataFormatMustBeTheDevicesOwn) {
    EXPECT_EQ(disetdataformat(keyboard, &dimouseformat), DIERR_INVALIDPARAM);
    EXPECT_EQ(disetdataformat(mouse, &dikeyboardformat), DIERR_INVALIDPARAM);
    EXPECT_EQ(disetdataformat(mouse, nullptr), DIERR_INVALIDPARAM);

    // A copy at another address with the same contents is accepted, so the format is judged by
    // what it holds and not by which table the pointer names.
    std::array<diobjectformat, 7> objects;
    std::memcpy(objects.data(), dimouseformat.objects, sizeof(objects));
    didataformat copy = {dimouseformat.flags, dimouseformat.datasize, 7, objects.data()};
    EXPECT_EQ(disetdataformat(mouse, &copy), DI_OK);
    // One thing is changed at a time and put back before the next, so each refusal has a single
    // cause: first the Z axis at offset 20, then the missing relative-axis flag, then six objects
    // instead of seven.
    objects[2].offset = 20;
    EXPECT_EQ(disetdataformat(mouse, &copy), DIERR_INVALIDPARAM);
    objects[2].offset = DIMOFS_Z;
    copy.flags = 0;
    EXPECT_EQ(disetdataformat(mouse, &copy), DIERR_INVALIDPARAM);
    copy.flags = DIDF_RELAXIS;
    copy.objectcount = 6;
    EXPECT_EQ(disetdataformat(mouse, &copy), DIERR_INVALIDPARAM);
}

// A level is valid when it has exactly one of the exclusive and non-exclusive flags together with
// the foreground flag, and no further bits. Keyboard and mouse follow the same rule, and the
// window must not be null.
TEST_F(InputTest, CooperativeLevels) {
    struct levelcase {
        uint32_t flags;
        int32_t keyboardresult, mouseresult;
    };
    const levelcase cases[] = {
        {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DI_OK, DI_OK},
        {DISCL_EXCLUSIVE | DISCL_FOREGROUND, DI_OK, DI_OK},
        {0, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {DISCL_EXCLUSIVE, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {DISCL_FOREGROUND, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM,
         DIERR_INVALIDPARAM},
        {DISCL_NONEXCLUSIVE | 8, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {DISCL_EXCLUSIVE | DISCL_FOREGROUND | 16, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
    };
    // Neither device is acquired here, so the level may be set again and again. Once a device is
    // acquired, the same call is refused with DIERR_ACQUIRED.
    for (const levelcase& c : cases) {
        EXPECT_EQ(disetcooperativelevel(keyboard, window, c.flags), c.keyboardresult) << c.flags;
        EXPECT_EQ(disetcooperativelevel(mouse, window, c.flags), c.mouseresult) << c.flags;
    }
    EXPECT_EQ(disetcooperativelevel(mouse, nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
}

TEST_F(InputTest, BufferSizePropertyRecordIsChecked) {
    struct propcase {
        uint32_t property, size, headersize, object, how, value;
        int32_t result;
    };
    // The first row is a valid record, and each later row differs from it in one field, so a wrong
    // result points at the check for that field. The limits are inclusive: 0 and DIBUFFERMAX pass,
    // DIBUFFERMAX + 1 does not. An unknown property gives DIERR_UNSUPPORTED, unlike a malformed
    // record.
    const propcase cases[] = {
        {DIPROP_BUFFERSIZE, 20, 16, 0, DIPH_DEVICE, 64, DI_OK},
        {DIPROP_BUFFERSIZE, 20, 16, 0, DIPH_DEVICE, 0, DI_OK},
        {DIPROP_BUFFERSIZE, 20, 16, 0, DIPH_DEVICE, DIBUFFERMAX, DI_OK},
        {DIPROP_BUFFERSIZE, 20, 16, 0, DIPH_DEVICE, DIBUFFERMAX + 1, DIERR_INVALIDPARAM},
        {DIPROP_BUFFERSIZE, 24, 16, 0, DIPH_DEVICE, 64, DIERR_INVALIDPARAM},
        {DIPROP_BUFFERSIZE, 16, 16, 0, DIPH_DEVICE, 64, DIERR_INVALIDPARAM},
        {DIPROP_BUFFERSIZE, 20, 20, 0, DIPH_DEVICE, 64, DIERR_INVALIDPARAM},
        {DIPROP_BUFFERSIZE, 20, 16, 4, DIPH_DEVICE, 64, DIERR_INVALIDPARAM},
        {DIPROP_BUFFERSIZE, 20, 16, 0, 1, 64, DIERR_INVALIDPARAM},
        {2, 20, 16, 0, DIPH_DEVICE, 64, DIERR_UNSUPPORTED},
    };
    for (const propcase& c : cases) {
        dipropdword prop = {{c.size, c.headersize, c.object, c.how}, c.value};
        EXPECT_EQ(disetproperty(keyboard, c.property, &prop.header), c.result)
            << c.size << " " << c.headersize << " " << c.object << " " << c.how << " " << c.value;
    }
    EXPECT_EQ(disetproperty(keyboard, DIPROP_BUFFERSIZE, nullptr), DIERR_INVALIDPARAM);
}

TEST_F(InputTest, BufferSizeSetsTheBuffering) {
    // A rejected record leaves the size as it was.
    ASSERT_EQ(setbuffersize(keyboard, 2), DI_OK);
    // The fourth header field is 1 instead of DIPH_DEVICE, which makes the record invalid. Had its
    // 500 been stored all the same, the three presses below would fit and the read would report no
    // overflow.
    dipropdword bad = {{20, 16, 0, 1}, 500};
    EXPECT_EQ(disetproperty(keyboard, DIPROP_BUFFERSIZE, &bad.header), DIERR_INVALIDPARAM);
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    for (uint32_t key = 2; key < 5; key++) {
        ditestkey(key, 1, key);
    }
    readresult r = readdevice(keyboard);
    // Keys 2, 3 and 4 go into two places, so key 2 is lost and key 3 comes first.
    EXPECT_EQ(r.result, DI_BUFFEROVERFLOW);
    ASSERT_EQ(r.count, 2u);
    EXPECT_EQ(r.records[0].offset, 3u);

    // The device has to be given back first, since the buffer size cannot change while it is
    // acquired.
    ASSERT_EQ(diunacquire(keyboard), DI_OK);
    // Size 0 is a valid setting that turns buffering off. The device can still be acquired, but a
    // buffered read then returns DIERR_NOTBUFFERED.
    ASSERT_EQ(setbuffersize(keyboard, 0), DI_OK);
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestkey(10, 1, 10);
    r = readdevice(keyboard);
    EXPECT_EQ(r.result, DIERR_NOTBUFFERED);
    EXPECT_EQ(r.count, 0u);
}

TEST_F(InputTest, SettingsAreRefusedWhileAcquired) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    // Size 8 is chosen because ten presses follow: had it taken effect, the read would report an
    // overflow and 8 records instead of 10.
    EXPECT_EQ(setbuffersize(keyboard, 8), DIERR_ACQUIRED);
    EXPECT_EQ(disetdataformat(keyboard, &dikeyboardformat), DIERR_ACQUIRED);
    EXPECT_EQ(disetcooperativelevel(keyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_ACQUIRED);
    // Still the old 64-record buffer.
    for (uint32_t key = 1; key <= 10; key++) {
        ditestkey(key, 1, key);
    }
    readresult r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_OK);
    EXPECT_EQ(r.count, 10u);
}

TEST_F(InputTest, AcquireNeedsFormatAndForegroundWindow) {
    // A fresh device is needed, because the fixture's keyboard already has its format and level.
    didevice* bare = nullptr;
    ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSKEYBOARD, &bare), DI_OK);
    EXPECT_EQ(diacquire(bare), DIERR_NOTREADY);
    ASSERT_EQ(disetcooperativelevel(bare, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    // The level alone is not enough. The device stays not ready until the data format is set as
    // well.
    EXPECT_EQ(diacquire(bare), DIERR_NOTREADY);
    ASSERT_EQ(disetdataformat(bare, &dikeyboardformat), DI_OK);

    // The window can fail to be in front in two ways, and both are refused: no window has the
    // focus, or another one has it.
    losefocus();
    ASSERT_EQ(getforegroundwindow(), nullptr);
    EXPECT_EQ(diacquire(bare), DIERR_NOTFOREGROUND);
    focus(other);
    EXPECT_EQ(diacquire(bare), DIERR_NOTFOREGROUND);
    // A device that failed to acquire stores nothing.
    ditestkey(30, 1, 5);
    readresult r = readdevice(bare);
    EXPECT_EQ(r.result, DIERR_NOTACQUIRED);
    EXPECT_EQ(r.count, 0u);

    focus(window);
    EXPECT_EQ(diacquire(bare), DI_OK);
    // Acquiring a device that is already acquired returns DI_OK, so a caller need not keep track
    // of it.
    EXPECT_EQ(diacquire(bare), DI_OK);
}

// Two exclusive mice compete even when they belong to the same object and the same window. The
// second gets DIERR_BUSY until the first is given back, and can then be acquired without being set
// up again.
TEST_F(InputTest, OnlyOneExclusiveMouseIsAcquired) {
    didevice* second = nullptr;
    ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSMOUSE, &second), DI_OK);
    ASSERT_EQ(disetdataformat(second, &dimouseformat), DI_OK);
    ASSERT_EQ(disetcooperativelevel(second, window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(diacquire(mouse), DI_OK);
    EXPECT_EQ(diacquire(second), DIERR_BUSY);
    ASSERT_EQ(diunacquire(mouse), DI_OK);
    EXPECT_EQ(diacquire(second), DI_OK);
}

TEST_F(InputTest, EachFaultPointFailsItsOperationOnTheChosenCalls) {
    // An arbitrary negative result. The operation has to return exactly this value and not
    // translate it into one of its own codes.
    constexpr int32_t code = static_cast<int32_t>(0x80001234u);
    diobject* newobject = nullptr;
    didevice* newdevice = nullptr;
    // Each call undoes what it made when it succeeds, so it can run again.
    auto call = [&](int32_t point) {
        switch (point) {
        case DIFAULT_CREATE: {
            // The pointer starts out non-null, so the check after the call shows that a failed
            // create overwrites it with null. The device case below does the same with the
            // keyboard's handle.
            newobject = object;
            const int32_t result = dicreate(nullptr, DIVERSION, &newobject);
            EXPECT_EQ(newobject != nullptr, result == DI_OK);
            return result == DI_OK ? direlease(newobject) : result;
        }
        case DIFAULT_CREATEDEVICE: {
            newdevice = keyboard;
            const int32_t result = dicreatedevice(object, DIDEVICE_SYSMOUSE, &newdevice);
            EXPECT_EQ(newdevice != nullptr, result == DI_OK);
            return result == DI_OK ? direleasedevice(newdevice) : result;
        }
        case DIFAULT_SETDATAFORMAT:
            return disetdataformat(keyboard, &dikeyboardformat);
        case DIFAULT_SETCOOPERATIVELEVEL:
            return disetcooperativelevel(keyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
        case DIFAULT_SETPROPERTY:
            return setbuffersize(keyboard, 64);
        case DIFAULT_ACQUIRE: {
            const int32_t result = diacquire(keyboard);
            // Given back whatever the result was, because the settings of the keyboard can be
            // changed only while it is not acquired.
            diunacquire(keyboard);
            return result;
        }
        default: {
            // Catches a fault point added to the range without a case of its own, which would
            // otherwise be tested as a read without anyone noticing.
            EXPECT_EQ(point, DIFAULT_GETDEVICEDATA);
            diacquire(keyboard);
            readresult r = readdevice(keyboard);
            diunacquire(keyboard);
            return r.result;
        }
        }
    };
    // Walks the whole range of input fault points and starts each with an unarmed call, so that a
    // failure of the operation itself is not taken for an injected one.
    for (int32_t point = SYSFAULT_INPUTBASE; point < DIFAULT_END; point++) {
        SCOPED_TRACE(point - SYSFAULT_INPUTBASE);
        ASSERT_EQ(call(point), DI_OK);
        // Once, after one good call.
        ASSERT_EQ(sysarmfault(point, code, 1, 1), 0);
        EXPECT_EQ(call(point), DI_OK);
        EXPECT_EQ(call(point), code);
        EXPECT_EQ(call(point), DI_OK);
        // Every call until disarmed.
        ASSERT_EQ(sysarmfault(point, code, 0, -1), 0);
        EXPECT_EQ(call(point), code);
        EXPECT_EQ(call(point), code);
        ASSERT_EQ(sysarmfault(point, 0, 0, 0), 0);
        EXPECT_EQ(call(point), DI_OK);
    }
}

TEST_F(InputTest, FailedSettingsAndReadsChangeNothing) {
    constexpr int32_t code = static_cast<int32_t>(0x80004005u);
    // A refused buffer size keeps the 64-record buffer; a refused level keeps the window.
    ASSERT_EQ(sysarmfault(DIFAULT_SETPROPERTY, code, 0, 1), 0);
    // Two keys follow, so a buffer of 1 would overflow if this refused size had been stored.
    EXPECT_EQ(setbuffersize(keyboard, 1), code);
    ASSERT_EQ(sysarmfault(DIFAULT_SETCOOPERATIVELEVEL, code, 0, 1), 0);
    // The refused call names the other window. Since our window is in front, the diacquire below
    // would fail with DIERR_NOTFOREGROUND if that window had been stored.
    EXPECT_EQ(disetcooperativelevel(keyboard, other, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), code);
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestkey(30, 1, 1);
    ditestkey(31, 1, 2);
    // A failed read delivers nothing and keeps the records for the next one.
    ASSERT_EQ(sysarmfault(DIFAULT_GETDEVICEDATA, code, 0, 1), 0);
    readresult r = readdevice(keyboard);
    EXPECT_EQ(r.result, code);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(r.records[0].offset, 0xEEEEEEEEu);
    r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_OK);
    ASSERT_EQ(r.count, 2u);
    EXPECT_EQ(r.records[1].offset, 31u);
}

namespace {

// The shell's set-up: object, then keyboard, then mouse, each with format, level and buffer.
int32_t setupdevice(diobject* object, uint32_t deviceid, windowhandle window, didevice** out) {
    // Each step runs only while the result is not negative, so the first failure skips the rest
    // and is returned. A device that was already created then stays in *out, half set up, and goes
    // away when the caller releases the object.
    int32_t result = dicreatedevice(object, deviceid, out);
    if (result >= 0) {
        result = disetdataformat(*out, deviceid == DIDEVICE_SYSKEYBOARD ? &dikeyboardformat
                                                                        : &dimouseformat);
    }
    if (result >= 0) {
        const uint32_t level = deviceid == DIDEVICE_SYSKEYBOARD
                                   ? DISCL_NONEXCLUSIVE | DISCL_FOREGROUND
                                   : DISCL_EXCLUSIVE | DISCL_FOREGROUND;
        result = disetcooperativelevel(*out, window, level);
    }
    if (result >= 0) {
        result = setbuffersize(*out, 64);
    }
    return result;
}

} // namespace

TEST_F(InputTest, SetUpCanFailOnTheSecondDevice) {
    constexpr int32_t code = static_cast<int32_t>(0x80070005u);
    const int32_t points[] = {DIFAULT_CREATEDEVICE, DIFAULT_SETDATAFORMAT,
                              DIFAULT_SETCOOPERATIVELEVEL, DIFAULT_SETPROPERTY};
    for (const int32_t point : points) {
        SCOPED_TRACE(point - SYSFAULT_INPUTBASE);
        diobject* shellobject = nullptr;
        // The object is made before the fault is armed, and it is a new one each round, so that a
        // half-made mouse does not carry over to the next point.
        ASSERT_EQ(dicreate(nullptr, DIVERSION, &shellobject), DI_OK);
        // Skip the keyboard's call: the mouse's fails.
        ASSERT_EQ(sysarmfault(point, code, 1, 1), 0);
        didevice* shellkeyboard = nullptr;
        didevice* shellmouse = nullptr;
        EXPECT_EQ(setupdevice(shellobject, DIDEVICE_SYSKEYBOARD, window, &shellkeyboard), DI_OK);
        EXPECT_EQ(setupdevice(shellobject, DIDEVICE_SYSMOUSE, window, &shellmouse), code);
        // Exactly one fault was taken, which shows that the mouse's error came from the armed
        // point.
        EXPECT_EQ(sysfaultstaken(point), 1);
        if (point == DIFAULT_CREATEDEVICE) {
            EXPECT_EQ(shellmouse, nullptr);
        }
        // The keyboard works on.
        ASSERT_EQ(diacquire(shellkeyboard), DI_OK);
        ditestkey(44, 1, 7);
        readresult r = readdevice(shellkeyboard);
        EXPECT_EQ(r.result, DI_OK);
        ASSERT_EQ(r.count, 1u);
        EXPECT_EQ(r.records[0].offset, 44u);
        // The key is let up again so that no round leaves it held down for the next.
        ditestkey(44, 0, 8);
        // Releases both devices with the object, including the mouse whose set-up stopped halfway.
        ASSERT_EQ(direlease(shellobject), DI_OK);
        sysresetfaults();
    }
}

TEST_F(InputTest, ReleasedHandlesAreRefusedAfterTheirSlotIsReused) {
    // Fill the device table, release one device and make a new one: it takes that slot.
    std::vector<didevice*> made;
    for (;;) {
        didevice* device = nullptr;
        const int32_t result = dicreatedevice(object, DIDEVICE_SYSKEYBOARD, &device);
        if (result == DIERR_NOROOM) {
            break;
        }
        ASSERT_EQ(result, DI_OK);
        made.push_back(device);
        // Ends the loop with a failure if the table never reports that it is full.
        ASSERT_LT(made.size(), 1000u);
    }
    ASSERT_FALSE(made.empty());
    didevice* old = made.back();
    ASSERT_EQ(direleasedevice(old), DI_OK);
    didevice* taker = nullptr;
    ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSKEYBOARD, &taker), DI_OK);
    // With the table full, the freed slot is the one place left for the new device. Its handle
    // must still differ from the old one, or a stale pointer would act on a device that belongs to
    // someone else.
    EXPECT_NE(taker, old);
    EXPECT_EQ(disetdataformat(old, &dikeyboardformat), DIERR_INVALIDPARAM);
    EXPECT_EQ(ditestoverflow(old), DIERR_INVALIDPARAM);
    EXPECT_EQ(direleasedevice(old), DIERR_INVALIDPARAM);
    // The refused calls with the old handle did no harm to the new device: it still takes its
    // format and can be released.
    EXPECT_EQ(disetdataformat(taker, &dikeyboardformat), DI_OK);
    EXPECT_EQ(direleasedevice(taker), DI_OK);

    // The same for objects: a stale object neither makes devices nor releases the new one.
    std::vector<diobject*> objects;
    for (;;) {
        diobject* made = nullptr;
        const int32_t result = dicreate(nullptr, DIVERSION, &made);
        if (result == DIERR_NOROOM) {
            break;
        }
        ASSERT_EQ(result, DI_OK);
        objects.push_back(made);
        ASSERT_LT(objects.size(), 1000u);
    }
    ASSERT_FALSE(objects.empty());
    diobject* oldobject = objects.back();
    // The object table is full as well, so the next dicreate has to reuse the place given up here.
    ASSERT_EQ(direlease(oldobject), DI_OK);
    diobject* newobject = nullptr;
    ASSERT_EQ(dicreate(nullptr, DIVERSION, &newobject), DI_OK);
    EXPECT_NE(newobject, oldobject);
    didevice* device = nullptr;
    EXPECT_EQ(dicreatedevice(oldobject, DIDEVICE_SYSMOUSE, &device), DIERR_INVALIDPARAM);
    EXPECT_EQ(direlease(oldobject), DIERR_INVALIDPARAM);
    // The new object works although the stale handle was just used to try to release it. The
    // objects still in the vector are left to the reset in TearDown.
    EXPECT_EQ(dicreatedevice(newobject, DIDEVICE_SYSMOUSE, &device), DI_OK);
    EXPECT_EQ(direlease(newobject), DI_OK);
}

// The keyboard is released while acquired and with a record waiting, and the release succeeds
// without a diunacquire. The read then gives DIERR_INVALIDPARAM, not DIERR_NOTACQUIRED: the handle
// no longer names a device at all.
TEST_F(InputTest, ReleasedDeviceIsGone) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestkey(30, 1, 1);
    ASSERT_EQ(direleasedevice(keyboard), DI_OK);
    readresult r = readdevice(keyboard);
    EXPECT_EQ(r.result, DIERR_INVALIDPARAM);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(diacquire(keyboard), DIERR_INVALIDPARAM);
    EXPECT_EQ(diunacquire(keyboard), DIERR_INVALIDPARAM);
    EXPECT_EQ(direleasedevice(keyboard), DIERR_INVALIDPARAM);
}
