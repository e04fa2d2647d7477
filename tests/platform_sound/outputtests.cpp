// The outputs that run on a thread: SDL audio (through SDL's disk driver, which writes the
// output samples to a file) and the silent output; which output a device gets.
#include "platform/core/testing/coretesting.h"
#include "soundfixture.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint32_t ringframes = 4096;

// Left and right each take a different value in every frame of the ring, and neither side
// is ever 0 together with the other, so the first frame cannot be mistaken for silence.
int16_t patternleft(uint32_t frame) {
    return static_cast<int16_t>(frame * 7 - 14336);
}
int16_t patternright(uint32_t frame) {
    return static_cast<int16_t>(3000 - static_cast<int32_t>(frame) * 5);
}

struct openeddevice {
    dsdevice* device = nullptr;
    dsbuffer* buffer = nullptr;
};

// A device on the given output with a playing looping 16-bit stereo buffer.
openeddevice openplaying(int32_t output, uint32_t bytes, bool pattern) {
    openeddevice opened;
    EXPECT_EQ(dsselectoutput(output), DS_OK);
    EXPECT_EQ(dscreate(nullptr, &opened.device), DS_OK);
    if (opened.device == nullptr) {
        return opened;
    }
    EXPECT_EQ(dsoutputof(opened.device), output);
    EXPECT_EQ(dssetcooperativelevel(opened.device, testwindow(), DSSCL_PRIORITY), DS_OK);
    const dswaveformat format = pcmformat(2, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, bytes);
    EXPECT_EQ(dscreatebuffer(opened.device, &desc, &opened.buffer), DS_OK);
    if (pattern) {
        std::vector<int16_t> samples(bytes / 2);
        for (uint32_t frame = 0; frame < bytes / 4; frame++) {
            samples[2 * frame] = patternleft(frame % ringframes);
            samples[2 * frame + 1] = patternright(frame % ringframes);
        }
        writering(opened.buffer, 0, samples.data(), bytes);
    }
    EXPECT_EQ(dsplay(opened.buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    return opened;
}

void closeplaying(openeddevice& opened) {
    EXPECT_EQ(dsreleasebuffer(opened.buffer), DS_OK);
    EXPECT_EQ(dsreleasedevice(opened.device), DS_OK);
    dstestreset();
}

} // namespace

TEST(soundoutput, sdlPlaysALoopingBufferAsWritten) {
    char path[] = "/tmp/quorvex-diskaudio-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path, 1);

    openeddevice opened = openplaying(DSOUTPUT_SDL, ringframes * 4, true);
    ASSERT_NE(opened.buffer, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Until the device closes, SDL goes on writing silence; the stop marks where play ended.
    EXPECT_EQ(dsstop(opened.buffer), DS_OK);
    const uint32_t stopframe = playposition(opened.buffer) / 4;
    closeplaying(opened); // closing the SDL device closes the file
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream file(path, std::ios::binary);
    const std::vector<char> raw((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    std::remove(path);
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);

    // Before play started the output carried silence; playing starts at ring frame 0.
    size_t start = 0;
    while (start + 1 < out.size() &&
           (out[start] != patternleft(0) || out[start + 1] != patternright(0))) {
        start += 2;
    }
    // After the stop only silence follows (no frame of the pattern is silent on both sides).
    size_t frames = (out.size() - start) / 2;
    while (frames > 0 && out[start + 2 * frames - 2] == 0 && out[start + 2 * frames - 1] == 0) {
        frames--;
    }
    ASSERT_GE(frames, ringframes + 1024) << "the output file holds " << out.size() / 2 << " frames";
    EXPECT_EQ(frames % ringframes, stopframe) << frames << " frames played";
    for (size_t i = 0; i < frames; i++) {
        const uint32_t frame = static_cast<uint32_t>(i % ringframes);
        ASSERT_EQ(out[start + 2 * i], patternleft(frame)) << "output frame " << i;
        ASSERT_EQ(out[start + 2 * i + 1], patternright(frame)) << "output frame " << i;
    }
}

// Without a device or sound server the default output goes silent with our one notice, and
// without the errors a driver prints while it probes for a card.
TEST(soundoutput, defaultWithoutDeviceIsSilentWithOneNotice) {
    if (access("/dev/snd", F_OK) == 0 || access("/dev/dsp", F_OK) == 0 ||
        access("/run/pulse/native", F_OK) == 0) {
        GTEST_SKIP() << "this machine has an audio device or a sound server";
    }
    char runtime[] = "/tmp/quorvex-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const bool hadxdg = xdg != nullptr;
    const std::string savedxdg = hadxdg ? xdg : "";
    setenv("XDG_RUNTIME_DIR", runtime, 1); // no server sockets in there
    for (const char* name : {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE"}) {
        unsetenv(name);
    }
    ASSERT_EQ(selectbackend(BACKEND_SDL), 0);
    ASSERT_EQ(dsselectoutput(DSOUTPUT_DEFAULT), DS_OK);

    testing::internal::CaptureStderr();
    dsdevice* device = nullptr;
    const int32_t result = dscreate(nullptr, &device);
    const std::string said = testing::internal::GetCapturedStderr();
    const int32_t output = dsoutputof(device);
    const int32_t released = dsreleasedevice(device);
    if (hadxdg) {
        setenv("XDG_RUNTIME_DIR", savedxdg.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    // A sound server's client library makes its folder there when it is probed.
    rmdir((std::string(runtime) + "/pulse").c_str());
    rmdir(runtime);
    dstestreset();

    EXPECT_EQ(result, DS_OK);
    EXPECT_EQ(output, DSOUTPUT_SILENT);
    EXPECT_EQ(released, DS_OK);
    // The notice is given once a process, so a test run before this one may have taken it.
    EXPECT_TRUE(said.empty() || said == "sound: no audio output could be opened (no audio device "
                                        "or sound server found); playing silently\n")
        << said;
}

TEST(soundoutput, choiceFollowsTheCoreMachineAndFailsWithoutAThread) {
    struct choicecase {
        const char* name;
        int32_t backend;
        int32_t output;     // dsselectoutput
        const char* driver; // SDL_AUDIODRIVER, none: unset
        bool threadrefused; // the silent output's thread cannot start
        int32_t result;
        int32_t runson; // dsoutputof when opened
    };
    constexpr int32_t armedcode = static_cast<int32_t>(0x88780078);
    const std::array<choicecase, 8> cases{{
        {"headless machine", BACKEND_HEADLESS, DSOUTPUT_DEFAULT, nullptr, false, DS_OK,
         DSOUTPUT_HEADLESS},
        {"headless machine, driver named", BACKEND_HEADLESS, DSOUTPUT_DEFAULT, "dummy", false,
         DS_OK, DSOUTPUT_HEADLESS},
        {"headless machine, silent chosen", BACKEND_HEADLESS, DSOUTPUT_SILENT, nullptr, false,
         DS_OK, DSOUTPUT_SILENT},
        {"sdl machine, driver named", BACKEND_SDL, DSOUTPUT_DEFAULT, "dummy", false, DS_OK,
         DSOUTPUT_SDL},
        {"sdl machine, driver missing", BACKEND_SDL, DSOUTPUT_DEFAULT, "nosuchdriver", false, DS_OK,
         DSOUTPUT_SILENT},
        {"sdl machine, driver missing, no thread", BACKEND_SDL, DSOUTPUT_DEFAULT, "nosuchdriver",
         true, armedcode, -1},
        {"silent chosen, no thread", BACKEND_SDL, DSOUTPUT_SILENT, nullptr, true, armedcode, -1},
        {"sdl chosen, driver missing", BACKEND_SDL, DSOUTPUT_SDL, "nosuchdriver", false,
         DSERR_NODRIVER, -1},
    }};
    for (const choicecase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(selectbackend(c.backend), 0);
        if (c.driver != nullptr) {
            setenv("SDL_AUDIODRIVER", c.driver, 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        ASSERT_EQ(dsselectoutput(c.output), DS_OK);
        ASSERT_EQ(sysarmfault(DSFAULT_STARTOUTPUT, c.threadrefused ? armedcode : 0, 0, -1), 0);
        if (c.result != DS_OK) {
            // More tries than the device table holds: a failed open gives its slot back.
            for (int32_t attempt = 0; attempt < 8; attempt++) {
                dsdevice* device = nullptr;
                ASSERT_EQ(dscreate(nullptr, &device), c.result) << "attempt " << attempt;
                EXPECT_EQ(device, nullptr);
            }
            continue;
        }
        dsdevice* device = nullptr;
        ASSERT_EQ(dscreate(nullptr, &device), DS_OK);
        EXPECT_EQ(dsoutputof(device), c.runson);
        EXPECT_EQ(dsstepoutput(device, 16, nullptr),
                  c.runson == DSOUTPUT_HEADLESS ? DS_OK : DSERR_INVALIDCALL);
        EXPECT_EQ(dsreleasedevice(device), DS_OK);
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(selectbackend(BACKEND_SDL), 0);
    sysresetfaults();
    dstestreset();
}

TEST(soundoutput, silentOutputConsumesAtTheRealRate) {
    // 2^18 frames: about 6 s before the position wraps.
    openeddevice opened = openplaying(DSOUTPUT_SILENT, 4u << 18, false);
    ASSERT_NE(opened.buffer, nullptr);
    const auto before = std::chrono::steady_clock::now();
    const uint32_t first = playposition(opened.buffer) / 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const uint32_t last = playposition(opened.buffer) / 4;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    closeplaying(opened);

    // At least 90 ms worth; at most what the measured time allows, with 100 ms to spare.
    const uint32_t moved = last - first;
    EXPECT_GE(moved, 4000u);
    EXPECT_LE(moved, static_cast<uint32_t>((seconds + 0.1) * 44100));
}

TEST(soundoutput, locksWhileTheOutputMixesKeepWhatWasWritten) {
    openeddevice opened = openplaying(DSOUTPUT_SILENT, 16384, false);
    ASSERT_NE(opened.buffer, nullptr);
    constexpr uint32_t regions = 16;
    constexpr uint32_t regionbytes = 16384 / regions;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    uint8_t round = 0;
    while (std::chrono::steady_clock::now() < until) {
        round++;
        for (uint32_t region = 0; region < regions; region++) {
            // Odd regions straddle the ring end half of the time.
            const uint32_t offset = (region * regionbytes + (round & 1) * 512) % 16384;
            std::vector<uint8_t> data(regionbytes, static_cast<uint8_t>(round + region));
            writering(opened.buffer, offset, data.data(), regionbytes);
        }
    }
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(dslock(opened.buffer, 0, 16384, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    const uint8_t* ring = static_cast<const uint8_t*>(span1);
    const uint32_t shift = (round & 1) * 512;
    for (uint32_t byte = 0; byte < 16384; byte++) {
        const uint32_t region = ((byte + 16384 - shift) % 16384) / regionbytes;
        ASSERT_EQ(ring[byte], static_cast<uint8_t>(round + region)) << "byte " << byte;
    }
    ASSERT_EQ(dsunlock(opened.buffer, span1, bytes1, span2, bytes2), DS_OK);
    closeplaying(opened);
}
