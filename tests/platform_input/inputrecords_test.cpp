// What the devices deliver: key and mouse records in order, with their codes, data, time
// stamps and sequence numbers, and reads that take them out in parts.
#include "didevicefixture.h"

#include "platform/core/platformhooks.h"

// Six calls give four records, because a key event is stored when it changes the key's state: the
// second release of key 30 and the second press of key 200 change nothing.
TEST_F(InputTest, KeyRecordsInOrder) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestkey(30, 1, 100);  // A down
    ditestkey(200, 1, 105); // cursor up (extended: 72 + 128) down
    ditestkey(30, 0, 110);  // A up
    ditestkey(30, 0, 111);  // no change: not a record
    ditestkey(200, 1, 120); // automatic repeat: not a record
    ditestkey(200, 0, 130);
    readresult r = readdevice(keyboard);
    ASSERT_EQ(r.result, DI_OK);
    ASSERT_EQ(r.count, 4u);
    // The last field of each row stays 0 and is not compared. Sequence numbers have no fixed start
    // here, so the loop checks that each is greater than the one before.
    const diobjectdata expected[4] = {
        {30, 0x80, 100, 0}, {200, 0x80, 105, 0}, {30, 0, 110, 0}, {200, 0, 130, 0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(r.records[i].offset, expected[i].offset) << i;
        EXPECT_EQ(r.records[i].data, expected[i].data) << i;
        EXPECT_EQ(r.records[i].timestamp, expected[i].timestamp) << i;
        if (i > 0) {
            EXPECT_GT(r.records[i].sequence, r.records[i - 1].sequence) << i;
        }
    }
    // Taken out: the next read is empty.
    r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_OK);
    EXPECT_EQ(r.count, 0u);
}

TEST_F(InputTest, ReadsInPartsTouchOnlyWhatTheyDeliver) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    for (uint32_t key = 1; key <= 5; key++) {
        ditestkey(key, 1, key * 10);
    }
    // Room for 2 of the 5 waiting records is no error: the read returns DI_OK, hands out keys 1
    // and 2 and leaves 3 to 5 queued for the next read.
    readresult r = readdevice(keyboard, 2);
    ASSERT_EQ(r.result, DI_OK);
    ASSERT_EQ(r.count, 2u);
    EXPECT_EQ(r.records[0].offset, 1u);
    EXPECT_EQ(r.records[1].offset, 2u);
    EXPECT_EQ(r.records[2].offset, 0xEEEEEEEEu); // not written past the room given
    r = readdevice(keyboard);
    ASSERT_EQ(r.count, 3u);
    EXPECT_EQ(r.records[0].offset, 3u);
    EXPECT_EQ(r.records[2].offset, 5u);
    EXPECT_EQ(r.records[2].timestamp, 50u);
}

// Both devices draw their sequence numbers from one counter. The mouse record, made between the
// key's press and release, must therefore fall between them, and a caller that reads the devices
// separately can still merge their records in the order of the events.
TEST_F(InputTest, SequenceRunsOverBothDevices) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ASSERT_EQ(diacquire(mouse), DI_OK);
    ditestkey(1, 1, 10);
    ditestmousemotion(3, 0, 11);
    ditestkey(1, 0, 12);
    readresult k = readdevice(keyboard);
    readresult m = readdevice(mouse);
    ASSERT_EQ(k.count, 2u);
    ASSERT_EQ(m.count, 1u);
    EXPECT_LT(k.records[0].sequence, m.records[0].sequence);
    EXPECT_LT(m.records[0].sequence, k.records[1].sequence);
}

// Eight calls give seven records. The first motion makes two, one for each axis that moved, the
// next five calls make one each, and the last two make none.
TEST_F(InputTest, MouseRecords) {
    ASSERT_EQ(diacquire(mouse), DI_OK);
    ditestmousemotion(5, -3, 200); // one report: X and Y with one stamp
    ditestmousemotion(0, 7, 208);  // only Y moved
    ditestmousewheel(-120, 210);
    ditestmousebutton(0, 1, 215);
    ditestmousebutton(3, 1, 216);
    ditestmousebutton(0, 0, 220);
    ditestmousebutton(4, 1, 221); // no such button
    ditestmousemotion(0, 0, 222); // no motion
    readresult r = readdevice(mouse);
    ASSERT_EQ(r.result, DI_OK);
    // The data field is unsigned, so negative motion is stored as its 32-bit two's complement: -3
    // becomes 0xFFFFFFFD. A reader has to cast it back to a signed type, as the last check does.
    const diobjectdata expected[] = {
        {DIMOFS_X, 5, 200, 0},          {DIMOFS_Y, static_cast<uint32_t>(-3), 200, 0},
        {DIMOFS_Y, 7, 208, 0},          {DIMOFS_Z, static_cast<uint32_t>(-120), 210, 0},
        {DIMOFS_BUTTON0, 0x80, 215, 0}, {DIMOFS_BUTTON0 + 3, 0x80, 216, 0},
        {DIMOFS_BUTTON0, 0, 220, 0},
    };
    // The count is asserted before the loop, since entries past it hold the 0xEE pattern instead
    // of records.
    ASSERT_EQ(r.count, std::size(expected));
    for (size_t i = 0; i < std::size(expected); i++) {
        EXPECT_EQ(r.records[i].offset, expected[i].offset) << i;
        EXPECT_EQ(r.records[i].data, expected[i].data) << i;
        EXPECT_EQ(r.records[i].timestamp, expected[i].timestamp) << i;
    }
    EXPECT_EQ(static_cast<int32_t>(r.records[1].data), -3);
}

TEST_F(InputTest, EventsGoOnlyToTheirOwnAcquiredDevice) {
    ASSERT_EQ(diacquire(mouse), DI_OK);
    // This press is dropped, not kept for later: the keyboard is acquired on the next line and its
    // read still finds nothing.
    ditestkey(30, 1, 1); // keyboard not acquired
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestmousebutton(1, 1, 2);
    readresult k = readdevice(keyboard);
    EXPECT_EQ(k.result, DI_OK);
    EXPECT_EQ(k.count, 0u);
    readresult m = readdevice(mouse);
    ASSERT_EQ(m.count, 1u);
    EXPECT_EQ(m.records[0].offset, DIMOFS_BUTTON0 + 1);
}

// The result code tells two empty reads apart: DIERR_NOTACQUIRED when the device is not acquired,
// and DI_OK with a count of 0 when it is acquired but nothing has happened.
TEST_F(InputTest, NotAcquiredReadDeliversNothing) {
    ditestkey(30, 1, 1);
    readresult r = readdevice(keyboard);
    EXPECT_EQ(r.result, DIERR_NOTACQUIRED);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(r.records[0].offset, 0xEEEEEEEEu);

    // Acquired then given back: records left in the buffer are not handed out.
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    // Key 31 is stored while the keyboard is acquired and not read before it is given back, so the
    // two reads below would show it if the buffer outlived the acquisition.
    ditestkey(31, 1, 2);
    ASSERT_EQ(diunacquire(keyboard), DI_OK);
    r = readdevice(keyboard);
    EXPECT_EQ(r.result, DIERR_NOTACQUIRED);
    EXPECT_EQ(r.count, 0u);
    // Nor after acquiring again: they describe input from before.
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_OK);
    EXPECT_EQ(r.count, 0u);
}

// Each refused read gets one bad argument, while key 30 waits in the buffer. The final read shows
// that none of the refusals took it out.
TEST_F(InputTest, BadReadArgumentsAreRefusedAndLoseNothing) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestkey(30, 1, 1);
    std::array<diobjectdata, 4> records{};
    uint32_t count = 4;
    // Record sizes 20 and 12 lie on either side of the accepted 16. A refused read also sets the
    // count to 0, which is why it is put back to 4 before the next call that passes it.
    EXPECT_EQ(digetdevicedata(keyboard, 20, records.data(), &count, 0), DIERR_INVALIDPARAM);
    EXPECT_EQ(count, 0u);
    count = 4;
    EXPECT_EQ(digetdevicedata(keyboard, 12, records.data(), &count, 0), DIERR_INVALIDPARAM);
    count = 4;
    // The last argument holds the flags. A value of 1 is refused here, where the fixture's reads
    // pass 0.
    EXPECT_EQ(digetdevicedata(keyboard, DIRECORDSIZE, records.data(), &count, 1),
              DIERR_INVALIDPARAM);
    count = 4;
    EXPECT_EQ(digetdevicedata(keyboard, DIRECORDSIZE, nullptr, &count, 0), DIERR_INVALIDPARAM);
    EXPECT_EQ(digetdevicedata(keyboard, DIRECORDSIZE, records.data(), nullptr, 0),
              DIERR_INVALIDPARAM);
    count = 4;
    EXPECT_EQ(digetdevicedata(nullptr, DIRECORDSIZE, records.data(), &count, 0),
              DIERR_INVALIDPARAM);
    readresult r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_OK);
    ASSERT_EQ(r.count, 1u);
    EXPECT_EQ(r.records[0].offset, 30u);
}

TEST_F(InputTest, ExclusiveMouseHoldsRelativeModeWhileAcquired) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    EXPECT_EQ(headlessrelativemouse(), 0); // not for a keyboard
    ASSERT_EQ(diacquire(mouse), DI_OK);
    EXPECT_EQ(headlessrelativemouse(), 1);
    ASSERT_EQ(diunacquire(mouse), DI_OK);
    EXPECT_EQ(headlessrelativemouse(), 0);
    // This time the mouse is released while still acquired. The release itself has to end relative
    // mode, since no diunacquire follows and the cursor would otherwise stay captured.
    ASSERT_EQ(diacquire(mouse), DI_OK);
    ASSERT_EQ(direleasedevice(mouse), DI_OK);
    EXPECT_EQ(headlessrelativemouse(), 0);

    didevice* shared = nullptr;
    ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSMOUSE, &shared), DI_OK);
    ASSERT_EQ(disetdataformat(shared, &dimouseformat), DI_OK);
    ASSERT_EQ(disetcooperativelevel(shared, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(diacquire(shared), DI_OK);
    EXPECT_EQ(headlessrelativemouse(), 0); // a non-exclusive mouse leaves the cursor alone
}

// The hooks are the table through which the window core passes its events to the input service.
// Calling the entries directly checks that each one reaches the right device without any window
// message in between.
TEST_F(InputTest, HooksRouteWhileAnObjectExists) {
    ASSERT_NE(activeinputhooks.key, nullptr);
    ASSERT_NE(activeinputhooks.mousemotion, nullptr);
    ASSERT_NE(activeinputhooks.mousewheel, nullptr);
    ASSERT_NE(activeinputhooks.mousebutton, nullptr);
    ASSERT_NE(activeinputhooks.focuslost, nullptr);
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ASSERT_EQ(diacquire(mouse), DI_OK);
    activeinputhooks.key(57, 1, 40);
    activeinputhooks.mousemotion(2, 0, 41);
    activeinputhooks.mousewheel(120, 42);
    activeinputhooks.mousebutton(2, 1, 43);
    readresult k = readdevice(keyboard);
    ASSERT_EQ(k.count, 1u);
    EXPECT_EQ(k.records[0].offset, 57u);
    readresult m = readdevice(mouse);
    // Three records, not four: the motion of (2, 0) stores X alone, followed by the wheel and the
    // button.
    ASSERT_EQ(m.count, 3u);
    EXPECT_EQ(m.records[1].offset, DIMOFS_Z);
    EXPECT_EQ(m.records[2].offset, DIMOFS_BUTTON0 + 2);
    // The hook by itself makes acquired devices lose their input, although our window is still in
    // front.
    activeinputhooks.focuslost();
    EXPECT_EQ(readdevice(keyboard).result, DIERR_INPUTLOST);

    // A second object keeps them; releasing the last clears them.
    diobject* second = nullptr;
    ASSERT_EQ(dicreate(nullptr, DIVERSION, &second), DI_OK);
    // Releasing the first object takes its keyboard and mouse with it, so the fixture's device
    // pointers must not be used from here on.
    ASSERT_EQ(direlease(object), DI_OK);
    EXPECT_NE(activeinputhooks.key, nullptr);
    ASSERT_EQ(direlease(second), DI_OK);
    EXPECT_EQ(activeinputhooks.key, nullptr);
    EXPECT_EQ(activeinputhooks.focuslost, nullptr);
}

// Runs the whole path from scripted machine events through the message pump and the hooks to the
// device records. The two batches have their own clock times, 5000 and 5016, so the stamps show
// which batch a record came from.
TEST_F(InputTest, MachineEventsReachTheDevicesThroughTheCore) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ASSERT_EQ(diacquire(mouse), DI_OK);
    setheadlesstime(5000);
    // Scan code 0x48 is 72, and the extended flag after it adds 128, which gives the key code 200
    // expected below. The next argument is 1 for down and 0 for up.
    ASSERT_EQ(scriptkey(window, 0x48, 1, 1, 0), 0); // cursor up
    ASSERT_EQ(scriptkey(window, 0x48, 1, 1, 0), 0); // held: automatic repeat
    // The window position (10, 10) does not show up in the records. The mouse device reports the
    // relative motion, 6 and -2.
    ASSERT_EQ(scriptmousemove(window, 10, 10, 6, -2), 0);
    // The first batch is pumped before the clock moves on, so that its records carry 5000.
    pumpmessages();
    setheadlesstime(5016);
    ASSERT_EQ(scriptkey(window, 0x48, 1, 0, 0), 0);
    // One wheel step arrives as 120 in the Z record.
    ASSERT_EQ(scriptmousewheel(window, 1), 0);
    ASSERT_EQ(scriptmousebutton(window, 1, 1), 0);
    pumpmessages();

    readresult k = readdevice(keyboard);
    ASSERT_EQ(k.result, DI_OK);
    ASSERT_EQ(k.count, 2u);
    EXPECT_EQ(k.records[0].offset, 200u);
    EXPECT_EQ(k.records[0].data, 0x80u);
    EXPECT_EQ(k.records[0].timestamp, 5000u);
    EXPECT_EQ(k.records[1].offset, 200u);
    EXPECT_EQ(k.records[1].data, 0u);
    EXPECT_EQ(k.records[1].timestamp, 5016u);

    readresult m = readdevice(mouse);
    ASSERT_EQ(m.result, DI_OK);
    ASSERT_EQ(m.count, 4u);
    EXPECT_EQ(m.records[0].offset, DIMOFS_X);
    EXPECT_EQ(m.records[0].data, 6u);
    EXPECT_EQ(m.records[1].offset, DIMOFS_Y);
    EXPECT_EQ(static_cast<int32_t>(m.records[1].data), -2);
    EXPECT_EQ(m.records[0].timestamp, 5000u);
    EXPECT_EQ(m.records[1].timestamp, 5000u);
    EXPECT_EQ(m.records[2].offset, DIMOFS_Z);
    EXPECT_EQ(m.records[2].data, 120u);
    EXPECT_EQ(m.records[3].offset, DIMOFS_BUTTON0 + 1);
    EXPECT_EQ(m.records[3].data, 0x80u);
    EXPECT_EQ(m.records[3].timestamp, 5016u);
}
