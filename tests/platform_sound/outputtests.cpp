// The outputs that run on a thread: SDL audio (through SDL's disk driver, which writes the
// output samples to a file) and the silent output.
#include "soundfixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
    const size_t frames = (out.size() - start) / 2;
    ASSERT_GE(frames, ringframes + 1024) << "the output file holds " << out.size() / 2 << " frames";
    for (size_t i = 0; i < frames; i++) {
        const uint32_t frame = static_cast<uint32_t>(i % ringframes);
        ASSERT_EQ(out[start + 2 * i], patternleft(frame)) << "output frame " << i;
        ASSERT_EQ(out[start + 2 * i + 1], patternright(frame)) << "output frame " << i;
    }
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
