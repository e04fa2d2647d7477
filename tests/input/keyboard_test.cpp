// The keyboard poll: keyheld and keyhit from the buffered records, lost input, lost records
// and failed reads.
#include "inputlayerfixture.h"

namespace {

class KeyboardPoll : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(initdirectinput(window), 1);
        ASSERT_EQ(initkeyboard(window), 1);
    }
};

TEST_F(KeyboardPoll, KeyHeldAcrossFramesThenReleased) {
    ditestkey(30, 1, 10);
    readkeyboard();
    EXPECT_EQ(keyheld[30], 1);
    EXPECT_EQ(keyhit[30], 3);
    // Nothing new: the key stays down.
    readkeyboard();
    readkeyboard();
    EXPECT_EQ(keyheld[30], 1);
    EXPECT_EQ(keyhit[30], 3);
    ditestkey(30, 0, 40);
    readkeyboard();
    EXPECT_EQ(keyheld[30], 0);
    EXPECT_EQ(keyhit[30], 2);
    // Pressed again: 3 again; the application alone clears bit 1.
    ditestkey(30, 1, 50);
    readkeyboard();
    EXPECT_EQ(keyhit[30], 3);
}

TEST_F(KeyboardPoll, PressAndReleaseWithinOneFrame) {
    ditestkey(200, 1, 10); // cursor up, an extended key
    ditestkey(200, 0, 12);
    ditestkey(1, 1, 14);
    readkeyboard();
    EXPECT_EQ(keyheld[200], 0);
    EXPECT_EQ(keyhit[200], 2);
    EXPECT_EQ(keyheld[1], 1);
    EXPECT_EQ(keyhit[1], 3);
    EXPECT_EQ(keyhit[72], 0); // the same scan code without the extended flag
}

TEST_F(KeyboardPoll, LostInputAcquiresAgainAndClearsShiftState) {
    ditestkey(30, 1, 10);
    readkeyboard();
    ASSERT_EQ(keyheld[30], 1);
    ASSERT_EQ(ditestloseinput(keyboarddevice), DI_OK);
    shiftstate = SHIFT_LEFTSHIFT | SHIFT_RIGHTALT;

    readkeyboard();
    EXPECT_EQ(shiftstate, 0u);
    // The poll that met the loss delivers nothing: the arrays keep their state.
    EXPECT_EQ(keyheld[30], 1);
    EXPECT_EQ(keyhit[30], 3);

    // Acquired again: the next key reaches the next poll.
    ditestkey(31, 1, 20);
    readkeyboard();
    EXPECT_EQ(keyheld[31], 1);
    EXPECT_EQ(keyhit[31], 3);
}

TEST_F(KeyboardPoll, LostInputWhileAnotherWindowIsInFrontStaysUnacquired) {
    windowhandle other =
        createwindow(0, "inputtest", "other", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr);
    ASSERT_NE(other, nullptr);
    ditestkey(30, 1, 10);
    readkeyboard();
    ASSERT_EQ(keyheld[30], 1);
    scriptfocus(window, 0);
    scriptfocus(other, 1);
    pumpmessages();
    ASSERT_EQ(getforegroundwindow(), other);
    ditestkey(31, 1, 20); // typed into the other window

    // The loss is met, acquiring fails; later polls fail quietly and change nothing.
    readkeyboard();
    readkeyboard();
    EXPECT_EQ(keyheld[30], 1);
    EXPECT_EQ(keyheld[31], 0);
    EXPECT_EQ(keyhit[31], 0);
}

TEST_F(KeyboardPoll, LostRecordsStillApplyTheDeliveredOnes) {
    // 70 key-downs into a 64-record buffer: the 6 oldest are lost, the rest apply.
    for (uint32_t key = 1; key <= 70; key++) {
        ditestkey(key, 1, 100 + key);
    }
    readkeyboard();
    for (uint32_t key = 1; key <= 70; key++) {
        EXPECT_EQ(keyheld[key], key > 6 ? 1 : 0) << key;
    }
}

TEST_F(KeyboardPoll, FailedReadLeavesTheArraysAndTheRecords) {
    ditestkey(30, 1, 10);
    ASSERT_EQ(sysarmfault(DIFAULT_GETDEVICEDATA, DIERR_NOTACQUIRED, 0, 1), 0);
    readkeyboard();
    EXPECT_EQ(keyheld[30], 0);
    EXPECT_EQ(keyhit[30], 0);
    // The device kept the record for the next poll.
    readkeyboard();
    EXPECT_EQ(keyheld[30], 1);
}

} // namespace
