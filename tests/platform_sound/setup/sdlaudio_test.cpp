// SDL audio as the setup's output, through SDL's disk driver, which writes the output samples
// to a file. Run by ctest with QUORVEX_SOUND=sdl, SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE.
#include "tests/platform_sound/setup/setupcheck.h"
#include "tests/platform_sound/soundfixture.h"
#include "tests/support/waituntil.h"

#include <cstdio>
#include <fstream>
#include <iterator>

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

} // namespace

TEST(SoundOutputSdl, PlaysALoopingBufferAsWritten) {
    ASSERT_TRUE(environmentis("QUORVEX_SOUND", "sdl"));
    ASSERT_TRUE(environmentis("SDL_AUDIODRIVER", "disk"));
    const char* path = std::getenv("SDL_DISKAUDIOFILE");
    ASSERT_NE(path, nullptr) << runbyctest;
    std::remove(path);

    dsdevice* device = nullptr;
    ASSERT_EQ(dscreate(nullptr, &device), DS_OK);
    EXPECT_EQ(dsoutputof(device), DSOUTPUT_SDL);
    ASSERT_EQ(dssetcooperativelevel(device, testwindow(), DSSCL_PRIORITY), DS_OK);
    const dswaveformat format = pcmformat(2, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, ringframes * 4);
    dsbuffer* buffer = nullptr;
    ASSERT_EQ(dscreatebuffer(device, &desc, &buffer), DS_OK);
    std::vector<int16_t> samples(ringframes * 2);
    for (uint32_t frame = 0; frame < ringframes; frame++) {
        samples[2 * frame] = patternleft(frame);
        samples[2 * frame + 1] = patternright(frame);
    }
    writering(buffer, 0, samples.data(), ringframes * 4);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    // Until more than one round of the ring has played, however long the machine takes: the
    // play position is followed forward across its wraps.
    uint32_t played = 0;
    uint32_t position = playposition(buffer) / 4;
    EXPECT_TRUE(waituntil([&] {
        const uint32_t now = playposition(buffer) / 4;
        played += (now + ringframes - position) % ringframes;
        position = now;
        return played >= ringframes + 2048;
    })) << played
        << " frames played";
    // Until the device closes, SDL goes on writing silence; the stop marks where play ended.
    EXPECT_EQ(dsstop(buffer), DS_OK);
    const uint32_t stopframe = playposition(buffer) / 4;
    EXPECT_EQ(dsreleasebuffer(buffer), DS_OK);
    EXPECT_EQ(dsreleasedevice(device), DS_OK); // closing the SDL device closes the file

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
