// Bringing up and closing the input object and devices: each set-up failure gives its text
// under "ERROR" and leaves nothing behind; the acquire flags decide what is acquired.
#include "inputlayerfixture.h"

#include <ostream>
#include <string>

namespace {

// Brings the input object, keyboard and mouse up and down, and checks the device pointers, acquire
// flags and message boxes they leave. InputSetup arms a fault in one set-up step, repeats the
// failing call, then clears the fault and expects the same call to succeed. The InputDevices tests
// follow setacquire before the devices exist, while the application is active and while it is not,
// and then closing. The object has to come up before its devices. FAILCODE is what an armed step
// returns, and its hex digits end the expected box text.
constexpr int32_t FAILCODE = static_cast<int32_t>(0x80004005u);
// More than the platform has room for objects or devices: a leak would make set-up fail.
constexpr int32_t REPEATS = 16;

// Both bringup and reference switch on this, so a new stage needs a case in each.
enum class stage { object, keyboard, mouse };

// One failing step: point is the fault to arm and text the whole box text, line break included.
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct setupcase {
    const char* name;
    stage what;
    int32_t point;
    const char* text;
};

// Keyboard and mouse cases arm the same four fault points; what is under test depends on which
// device is brought up after arming.
const setupcase setupcases[] = {
    {"Object", stage::object, DIFAULT_CREATE, "initdirectinput failed: 80004005\n"},
    {"KeyboardCreate", stage::keyboard, DIFAULT_CREATEDEVICE,
     "initdirectinput(keyboard) failed: 80004005\n"},
    {"KeyboardFormat", stage::keyboard, DIFAULT_SETDATAFORMAT,
     "initdirectinput(keyboard) failed: 80004005\n"},
    {"KeyboardCooperation", stage::keyboard, DIFAULT_SETCOOPERATIVELEVEL,
     "initdirectinput(keyboard) failed: 80004005\n"},
    {"KeyboardBufferSize", stage::keyboard, DIFAULT_SETPROPERTY,
     "initdirectinput(keyboard) failed: 80004005\n"},
    {"MouseCreate", stage::mouse, DIFAULT_CREATEDEVICE,
     "initdirectinput(mouse) failed: 80004005\n"},
    {"MouseFormat", stage::mouse, DIFAULT_SETDATAFORMAT,
     "initdirectinput(mouse) failed: 80004005\n"},
    {"MouseCooperation", stage::mouse, DIFAULT_SETCOOPERATIVELEVEL,
     "initdirectinput(mouse) failed: 80004005\n"},
    {"MouseBufferSize", stage::mouse, DIFAULT_SETPROPERTY,
     "initdirectinput(mouse) failed: 80004005\n"},
};

// Cases print as their names (in test output and CTest's test list).
void PrintTo(const setupcase& c, std::ostream* os) {
    *os << c.name;
}

// Set-up gives 1 for success and 0 for failure, so the -1 at the end matches neither expectation.
int32_t bringup(stage what, windowhandle window) {
    switch (what) {
    case stage::object:
        return initdirectinput(window);
    case stage::keyboard:
        return initkeyboard(window);
    case stage::mouse:
        return initmouse(window);
    }
    return -1;
}

// Reads the global at the moment of the call; the common pointer type lets one check serve all
// three stages.
const void* reference(stage what) {
    switch (what) {
    case stage::object:
        return inputobject;
    case stage::keyboard:
        return keyboarddevice;
    case stage::mouse:
        return mousedevice;
    }
    return nullptr;
}

using InputDevices = InputTest;

class InputSetup : public InputTest, public ::testing::WithParamInterface<setupcase> {};

TEST_P(InputSetup, FailureShowsItsTextAndLeavesNothing) {
    const setupcase& c = GetParam();
    // Whatever the stage depends on comes up before the fault is armed, so the fault meets only
    // the step under test.
    if (c.what != stage::object) {
        ASSERT_EQ(initdirectinput(window), 1);
    }
    if (c.what == stage::mouse) {
        ASSERT_EQ(initkeyboard(window), 1);
    }
    // The expected count is relative to this one, so only boxes shown from here on matter.
    const int32_t boxes = lastbox().count;
    // The last argument keeps the fault armed for all 16 rounds; with a 1 there, only the first
    // call would fail.
    ASSERT_EQ(sysarmfault(c.point, FAILCODE, 0, -1), 0);
    for (int32_t i = 0; i < REPEATS; i++) {
        ASSERT_EQ(bringup(c.what, window), 0) << i;
        EXPECT_EQ(reference(c.what), nullptr) << i;
    }
    const headlessbox box = lastbox();
    EXPECT_EQ(box.count, boxes + REPEATS);
    EXPECT_EQ(box.owner, window);
    EXPECT_EQ(std::string(box.caption), "ERROR");
    EXPECT_EQ(std::string(box.text), c.text);

    // Nothing was left in the platform's tables: set-up now succeeds.
    sysresetfaults();
    EXPECT_EQ(bringup(c.what, window), 1);
    EXPECT_NE(reference(c.what), nullptr);
    EXPECT_EQ(lastbox().count, boxes + REPEATS);
}

INSTANTIATE_TEST_SUITE_P(EachStep, InputSetup, ::testing::ValuesIn(setupcases),
                         [](const ::testing::TestParamInfo<setupcase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(InputDevices, FlagsSetBeforeTheDevicesDecideWhatIsAcquired) {
    // No device exists yet, so this only records the flags that the set-up calls below go by.
    setacquire(0, 1);
    EXPECT_EQ(mouseacquire, 0);
    EXPECT_EQ(keyboardacquire, 1);
    ASSERT_EQ(initdirectinput(window), 1);
    // A stale modifier: acquiring the keyboard during set-up has to clear it.
    shiftstate = SHIFT_LEFTCTRL;
    ASSERT_EQ(initkeyboard(window), 1);
    EXPECT_EQ(shiftstate, 0u);
    ASSERT_EQ(initmouse(window), 1);
    EXPECT_EQ(headlessrelativemouse(), 0);

    ditestkey(30, 1, 10);
    readkeyboard();
    EXPECT_EQ(keyheld[30], 1);
    // The mouse was never acquired: with the flag raised behind its back it still reads nothing.
    ditestmousemotion(5, 5, 10);
    mouseacquire = 1;
    // Values readmouse would not give here, so the zeros below prove that it wrote all three.
    float x = -1.0f;
    float y = -1.0f;
    int32_t buttons = -1;
    readmouse(&x, &y, &buttons);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(buttons, 0);
}

TEST_F(InputDevices, SetAcquireWhileActiveTakesAndLetsGoAtOnce) {
    ASSERT_EQ(initdirectinput(window), 1);
    ASSERT_EQ(initkeyboard(window), 1);
    ASSERT_EQ(initmouse(window), 1);
    // The fixture set appactive to 1, so the devices are let go within this call and key 30 is not
    // recorded.
    setacquire(0, 0);
    EXPECT_EQ(headlessrelativemouse(), 0);
    ditestkey(30, 1, 10);
    readkeyboard();
    EXPECT_EQ(keyheld[30], 0);

    // Stale state again, which acquiring both devices has to reset.
    shiftstate = SHIFT_LEFTALT;
    mousebuttons = 5;
    setacquire(1, 1);
    EXPECT_EQ(headlessrelativemouse(), 1);
    EXPECT_EQ(shiftstate, 0u);
    EXPECT_EQ(mousebuttons, 0);
    ditestkey(31, 1, 20);
    readkeyboard();
    EXPECT_EQ(keyheld[31], 1);

    // The flags already hold these values: nothing is acquired again.
    shiftstate = SHIFT_LEFTALT;
    // Here the stale values serve as markers: acquiring again would have zeroed them.
    mousebuttons = 5;
    setacquire(1, 1);
    EXPECT_EQ(shiftstate, SHIFT_LEFTALT);
    EXPECT_EQ(mousebuttons, 5);
}

TEST_F(InputDevices, SetAcquireWhileInactiveChangesOnlyTheFlags) {
    ASSERT_EQ(initdirectinput(window), 1);
    ASSERT_EQ(initkeyboard(window), 1);
    ASSERT_EQ(initmouse(window), 1);
    appactive = 0;
    setacquire(0, 0);
    EXPECT_EQ(mouseacquire, 0);
    EXPECT_EQ(keyboardacquire, 0);
    // The flag is 0 but the device is still held, as setacquire leaves devices alone while
    // appactive is 0.
    EXPECT_EQ(headlessrelativemouse(), 1);
    ditestkey(30, 1, 10);
    readkeyboard();
    // The keyboard poll goes by the device and not by keyboardacquire, so the key still arrives.
    EXPECT_EQ(keyheld[30], 1);
}

TEST_F(InputDevices, MouseAcquiredAtSetUpHoldsTheMachineMouse) {
    ASSERT_EQ(initdirectinput(window), 1);
    mousebuttons = 5;
    ASSERT_EQ(initmouse(window), 1);
    EXPECT_EQ(headlessrelativemouse(), 1);
    EXPECT_EQ(mousebuttons, 0);
    closemouse();
    EXPECT_EQ(mousedevice, nullptr);
    EXPECT_EQ(headlessrelativemouse(), 0);
}

TEST_F(InputDevices, ClosingTheObjectClosesItsDevices) {
    ASSERT_EQ(initdirectinput(window), 1);
    ASSERT_EQ(initkeyboard(window), 1);
    ASSERT_EQ(initmouse(window), 1);
    // Closing the object alone is enough; the devices need not be closed first.
    closedirectinput();
    EXPECT_EQ(inputobject, nullptr);
    EXPECT_EQ(keyboarddevice, nullptr);
    EXPECT_EQ(mousedevice, nullptr);
    // Every close again is harmless, and the whole set-up works again.
    closemouse();
    closekeyboard();
    closedirectinput();
    EXPECT_EQ(initdirectinput(window), 1);
    EXPECT_EQ(initkeyboard(window), 1);
    EXPECT_EQ(initmouse(window), 1);
}

} // namespace
