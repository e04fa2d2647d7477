// Which output a device gets from the platform setup, one ctest entry per case, each with the
// environment the case needs (tests/platform_sound/CMakeLists.txt).
#include "tests/platform_sound/setup/setupcheck.h"
#include "tests/platform_sound/soundfixture.h"

#include <string>
#include <unistd.h>

namespace {

constexpr int32_t armedcode = static_cast<int32_t>(0x88780078);
constexpr const char* noticestart = "sound: no audio output could be opened (";
constexpr const char* noticeend = "); playing silently\n";

struct opened {
    int32_t result;
    int32_t output;   // dsoutputof, -1 without a device
    std::string said; // on stderr
};

// Creates a device, notes what it runs on and what was said, and releases it.
opened openandrelease() {
    testing::internal::CaptureStderr();
    dsdevice* device = nullptr;
    const int32_t result = dscreate(nullptr, &device);
    const std::string said = testing::internal::GetCapturedStderr();
    const int32_t output = dsoutputof(device);
    if (result == DS_OK) {
        EXPECT_EQ(dsreleasedevice(device), DS_OK);
    } else {
        EXPECT_EQ(device, nullptr);
    }
    return opened{result, output, said};
}

bool isnotice(const std::string& said) {
    return said.rfind(noticestart, 0) == 0 && said.size() > std::strlen(noticeend) &&
           said.compare(said.size() - std::strlen(noticeend), std::string::npos, noticeend) == 0;
}

} // namespace

TEST(SoundOutputChoice, HeadlessMachineGivesTheHeadlessOutputEvenWithADriverNamed) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "headless"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "auto"));
    ASSERT_TRUE(environmentis("SDL_AUDIODRIVER", "dummy"));
    dsdevice* device = nullptr;
    ASSERT_EQ(dscreate(nullptr, &device), DS_OK);
    EXPECT_EQ(dsoutputof(device), DSOUTPUT_HEADLESS);
    EXPECT_EQ(dsstepoutput(device, 16, nullptr), DS_OK);
    EXPECT_EQ(dsreleasedevice(device), DS_OK);
}

TEST(SoundOutputChoice, SilentChoiceHoldsOnTheHeadlessMachine) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "headless"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "silent"));
    dsdevice* device = nullptr;
    ASSERT_EQ(dscreate(nullptr, &device), DS_OK);
    EXPECT_EQ(dsoutputof(device), DSOUTPUT_SILENT);
    EXPECT_EQ(dsstepoutput(device, 16, nullptr), DSERR_INVALIDCALL); // its thread mixes
    EXPECT_EQ(dsreleasedevice(device), DS_OK);
}

// A test program's own choice stands in for the setup's until it is reset.
TEST(SoundOutputChoice, TestChoiceReplacesTheSetupsUntilReset) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "headless"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "auto"));
    ASSERT_EQ(dsselectoutput(DSOUTPUT_SILENT), DS_OK);
    EXPECT_EQ(openandrelease().output, DSOUTPUT_SILENT);
    dstestreset();
    EXPECT_EQ(openandrelease().output, DSOUTPUT_HEADLESS);
    EXPECT_EQ(dsselectoutput(DSOUTPUT_HEADLESS + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsselectoutput(-1), DSERR_INVALIDPARAM);
}

TEST(SoundOutputChoice, NamedDriverGivesSdlAudio) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "sdl"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "auto"));
    ASSERT_TRUE(environmentis("SDL_AUDIODRIVER", "dummy"));
    const opened first = openandrelease();
    EXPECT_EQ(first.result, DS_OK);
    EXPECT_EQ(first.output, DSOUTPUT_SDL);
    EXPECT_EQ(first.said, "");
}

// A refused start of SDL audio falls back to the silent output, which says why.
TEST(SoundOutputChoice, RefusedSdlAudioFallsBackToSilent) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "sdl"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "auto"));
    ASSERT_TRUE(environmentis("SDL_AUDIODRIVER", "dummy"));
    ASSERT_EQ(sysarmfault(DSFAULT_STARTOUTPUT, armedcode, 0, 1), 0);
    const opened first = openandrelease();
    EXPECT_EQ(first.result, DS_OK);
    EXPECT_EQ(first.output, DSOUTPUT_SILENT);
    EXPECT_EQ(first.said, std::string(noticestart) + "the output was refused" + noticeend);
    EXPECT_EQ(openandrelease().output, DSOUTPUT_SDL);
    sysresetfaults();
}

TEST(SoundOutputChoice, MissingDriverFallsBackToSilentWithOneNotice) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "sdl"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "auto"));
    ASSERT_TRUE(environmentis("SDL_AUDIODRIVER", "nosuchdriver"));
    const opened first = openandrelease();
    EXPECT_EQ(first.result, DS_OK);
    EXPECT_EQ(first.output, DSOUTPUT_SILENT);
    EXPECT_TRUE(isnotice(first.said)) << first.said;
    const opened second = openandrelease();
    EXPECT_EQ(second.output, DSOUTPUT_SILENT);
    EXPECT_EQ(second.said, "");
}

// When SDL audio fails and the silent output cannot start either, dscreate fails, and a
// failed open gives its device slot back (more tries than the device table holds).
TEST(SoundOutputChoice, RefusedSilentFallbackFailsTheCreate) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "sdl"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "auto"));
    ASSERT_TRUE(environmentis("SDL_AUDIODRIVER", "nosuchdriver"));
    for (int32_t attempt = 0; attempt < 8; attempt++) {
        SCOPED_TRACE(attempt);
        // SDL audio passes the point and fails of itself; the silent output is refused.
        ASSERT_EQ(sysarmfault(DSFAULT_STARTOUTPUT, armedcode, 1, 1), 0);
        const opened refused = openandrelease();
        EXPECT_EQ(refused.result, armedcode);
        EXPECT_EQ(refused.output, -1);
        EXPECT_EQ(sysfaultstaken(DSFAULT_STARTOUTPUT), attempt + 1);
    }
    sysresetfaults();
    EXPECT_EQ(openandrelease().output, DSOUTPUT_SILENT);
}

TEST(SoundOutputChoice, SdlChoiceWithoutADriverFails) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "sdl"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "sdl"));
    ASSERT_TRUE(environmentis("SDL_AUDIODRIVER", "nosuchdriver"));
    for (int32_t attempt = 0; attempt < 8; attempt++) {
        const opened refused = openandrelease();
        EXPECT_EQ(refused.result, DSERR_NODRIVER) << "attempt " << attempt;
        EXPECT_EQ(refused.said, "");
    }
}

// Without a device or sound server the automatic choice goes silent with our one notice, and
// without the errors a driver prints while it probes for a card. The look for a device is
// made to find none, so that this runs on machines that have one too.
TEST(SoundOutputChoice, NoDeviceGivesSilentWithOneNotice) {
    ASSERT_TRUE(environmentis("QUORVEX_PLATFORM", "sdl"));
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "auto"));
    for (const char* name : {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE"}) {
        ASSERT_TRUE(environmentis(name, nullptr));
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr) << runbyctest;
    for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
        ASSERT_NE(access((std::string(runtime) + socket).c_str(), F_OK), 0) << runbyctest;
    }
    ASSERT_EQ(sysarmfault(DSFAULT_PROBEOUTPUT, 1, 0, 2), 0);
    const opened first = openandrelease();
    EXPECT_EQ(first.result, DS_OK);
    EXPECT_EQ(first.output, DSOUTPUT_SILENT);
    EXPECT_EQ(first.said,
              std::string(noticestart) + "no audio device or sound server found" + noticeend);
    EXPECT_EQ(openandrelease().said, "");
    EXPECT_EQ(sysfaultstaken(DSFAULT_PROBEOUTPUT), 2);
    sysresetfaults();
}
