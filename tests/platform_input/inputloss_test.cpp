// Lost records and lost input: DI_BUFFEROVERFLOW and DIERR_INPUTLOST, from real event
// traffic and from the test controls.
#include "didevicefixture.h"

TEST_F(InputTest, OverflowKeepsTheNewestRecords) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    // 70 key-downs into a 64-record buffer: the 6 oldest are lost.
    for (uint32_t key = 1; key <= 70; key++) {
        ditestkey(key, 1, 1000 + key);
    }
    readresult r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_BUFFEROVERFLOW);
    ASSERT_EQ(r.count, 64u);
    for (uint32_t i = 0; i < 64; i++) {
        EXPECT_EQ(r.records[i].offset, 7 + i) << i;
        EXPECT_EQ(r.records[i].timestamp, 1007 + i) << i;
    }
    // Reported once.
    ditestkey(1, 0, 2000);
    r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_OK);
    EXPECT_EQ(r.count, 1u);
}

TEST_F(InputTest, ExactlyAFullBufferIsNoOverflow) {
    ASSERT_EQ(diacquire(mouse), DI_OK);
    for (int32_t i = 1; i <= 32; i++) {
        ditestmousemotion(i, -i, static_cast<uint32_t>(i));
    }
    readresult r = readdevice(mouse);
    EXPECT_EQ(r.result, DI_OK);
    ASSERT_EQ(r.count, 64u);
    EXPECT_EQ(r.records[0].data, 1u);
    EXPECT_EQ(static_cast<int32_t>(r.records[63].data), -32);
    // One record more than the buffer holds: the oldest X goes, its Y stays.
    for (int32_t i = 1; i <= 32; i++) {
        ditestmousemotion(i, -i, static_cast<uint32_t>(i));
    }
    ditestmousemotion(100, 0, 99);
    r = readdevice(mouse);
    EXPECT_EQ(r.result, DI_BUFFEROVERFLOW);
    ASSERT_EQ(r.count, 64u);
    EXPECT_EQ(r.records[0].offset, DIMOFS_Y);
    EXPECT_EQ(static_cast<int32_t>(r.records[0].data), -1);
    EXPECT_EQ(r.records[63].data, 100u);
}

TEST_F(InputTest, ForcedOverflowIsReportedWithTheRecords) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestkey(44, 1, 5);
    ASSERT_EQ(ditestoverflow(keyboard), DI_OK);
    readresult r = readdevice(keyboard);
    EXPECT_EQ(r.result, DI_BUFFEROVERFLOW);
    ASSERT_EQ(r.count, 1u);
    EXPECT_EQ(r.records[0].offset, 44u);
    EXPECT_EQ(readdevice(keyboard).result, DI_OK);
    EXPECT_EQ(ditestoverflow(nullptr), DIERR_INVALIDPARAM);
}

TEST_F(InputTest, FocusLossLosesInputUntilAcquiredAgain) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ASSERT_EQ(diacquire(mouse), DI_OK);
    ASSERT_EQ(headlessrelativemouse(), 1);
    ditestkey(30, 1, 10);
    ditestmousemotion(1, 1, 10);
    losefocus();
    EXPECT_EQ(headlessrelativemouse(), 0);
    focus(other);
    ditestkey(31, 1, 11); // typed into another window

    for (didevice* device : {keyboard, mouse}) {
        readresult r = readdevice(device);
        EXPECT_EQ(r.result, DIERR_INPUTLOST);
        EXPECT_EQ(r.count, 0u);
        EXPECT_EQ(r.records[0].offset, 0xEEEEEEEEu);
        // Then simply not acquired; acquiring fails while the other window is in front.
        EXPECT_EQ(readdevice(device).result, DIERR_NOTACQUIRED);
        EXPECT_EQ(diacquire(device), DIERR_NOTFOREGROUND);
    }

    focus(window);
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ASSERT_EQ(diacquire(mouse), DI_OK);
    EXPECT_EQ(headlessrelativemouse(), 1);
    ditestkey(31, 0, 20); // released here: the up record arrives
    ditestkey(30, 1, 21); // its release was missed, so this is a new press
    ditestmousemotion(4, 0, 22);
    readresult k = readdevice(keyboard);
    EXPECT_EQ(k.result, DI_OK);
    ASSERT_EQ(k.count, 2u);
    EXPECT_EQ(k.records[0].offset, 31u);
    EXPECT_EQ(k.records[0].data, 0u);
    EXPECT_EQ(k.records[1].offset, 30u);
    EXPECT_EQ(k.records[1].data, 0x80u);
    readresult m = readdevice(mouse);
    EXPECT_EQ(m.result, DI_OK);
    ASSERT_EQ(m.count, 1u);
    EXPECT_EQ(m.records[0].data, 4u);
}

TEST_F(InputTest, RecoveryAsTheKeyboardPollDoesIt) {
    // Lost input: acquire again at once and read a second time with the count the first
    // read left.
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ditestkey(2, 1, 1);
    ASSERT_EQ(ditestloseinput(keyboard), DI_OK);
    std::array<diobjectdata, 64> records;
    uint32_t count = 64;
    EXPECT_EQ(digetdevicedata(keyboard, DIRECORDSIZE, records.data(), &count, 0), DIERR_INPUTLOST);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(diacquire(keyboard), DI_OK);
    EXPECT_EQ(digetdevicedata(keyboard, DIRECORDSIZE, records.data(), &count, 0), DI_OK);
    EXPECT_EQ(count, 0u);
    ditestkey(3, 1, 2);
    readresult r = readdevice(keyboard);
    ASSERT_EQ(r.count, 1u);
    EXPECT_EQ(r.records[0].offset, 3u);
}

TEST_F(InputTest, LossOnlyHitsAcquiredDevices) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ASSERT_EQ(ditestloseinput(mouse), DI_OK); // not acquired: nothing to lose
    losefocus();
    EXPECT_EQ(readdevice(keyboard).result, DIERR_INPUTLOST);
    EXPECT_EQ(readdevice(mouse).result, DIERR_NOTACQUIRED);
    // Giving the device back after the loss clears the loss.
    focus(window);
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    losefocus();
    ASSERT_EQ(diunacquire(keyboard), DI_OK);
    EXPECT_EQ(readdevice(keyboard).result, DIERR_NOTACQUIRED);
}

TEST_F(InputTest, FocusMovingStraightToAnotherWindowLosesInput) {
    ASSERT_EQ(diacquire(keyboard), DI_OK);
    ASSERT_EQ(diacquire(mouse), DI_OK);
    ditestkey(30, 1, 1);
    focus(other);
    ASSERT_EQ(getforegroundwindow(), other);
    ditestmousemotion(5, 5, 2); // meant for the other window
    EXPECT_EQ(headlessrelativemouse(), 0);
    for (didevice* device : {keyboard, mouse}) {
        readresult r = readdevice(device);
        EXPECT_EQ(r.result, DIERR_INPUTLOST);
        EXPECT_EQ(r.count, 0u);
    }
}
