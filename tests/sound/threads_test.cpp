// The shell's sound thread mixing on the silent output (a real-time output thread) while the
// main thread starts, controls and stops voices, opens, services and closes streams, moves the
// listener and followed positions, and sets the mixing buffer up again.
#include "base/cpufeatures.h"
#include "shell/shell.h"
#include "soundtestsupport.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<int32_t> streambytes{0};

void fillstream(void* address, int32_t bytes) {
    std::memset(address, 0x40, static_cast<size_t>(bytes));
    streambytes.fetch_add(bytes);
}

int32_t lockedvoicecount() {
    EXPECT_EQ(syswaitmutex(soundlock, SYSWAIT_INFINITE), SYSWAIT_OBJECT0);
    const int32_t count = voicecount;
    sysreleasemutex(soundlock);
    return count;
}

} // namespace

TEST(SoundThread, MixesWhileTheMainThreadChangesEverything) {
    usetestmachine(SYSSOUND_SILENT);
    mainwindow = testwindow();
    ASSERT_NE(mainwindow, nullptr);
    cpufeatures = detectcpu();
    ASSERT_EQ(initdirectsound(mainwindow), 1);
    soundlock = syscreatemutex();
    ASSERT_NE(soundlock, nullptr);
    quitstate.store(0);
    systhread thread = sysstartthread(soundthread, nullptr);
    ASSERT_NE(thread, nullptr);

    const std::vector<uint8_t> looping =
        waveimage({fmtchunk(20, 1, 1, 22050, 16, 100),
                   wavechunk("data", pcm16bytes(std::vector<int16_t>(3000, 9000)))});
    const std::vector<uint8_t> once = simplewave(std::vector<int16_t>(4000, -7000), 11025);
    std::array<float, 3> followed{40.0f, 0.0f, 10.0f};
    std::array<float, 3> other{-20.0f, 5.0f, 0.0f};
    std::array<int32_t, 8> streams{};
    int32_t open = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t round = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(2);
         ++round) {
        startsound(reinterpret_cast<const char*>(looping.data()), 80, 1.0f + 0.01f * (round % 7),
                   followed.data(), sndmemory | sndloop | sndfollow);
        startsound(reinterpret_cast<const char*>(once.data()), 60, 1.5f, nullptr, sndmemory);
        startsound(reinterpret_cast<const char*>(looping.data()), 50, 0.7f, other.data(),
                   sndmemory | sndloop | sndpositioned | sndlowpass);
        controlsound(followed.data(), round % 2 == 0 ? SOUND_LOWPASS : SOUND_CUBIC);
        controlsound(other.data(), round % 3 == 0 ? SOUND_STOP : SOUND_DETACH);
        if (round % 5 == 0) {
            controlsound(nullptr, SOUND_STOP);
        }
        // The followed floats are read by every pass: they change under soundlock.
        ASSERT_EQ(syswaitmutex(soundlock, SYSWAIT_INFINITE), SYSWAIT_OBJECT0);
        followed[0] = -followed[0];
        followed[2] += 1.0f;
        sysreleasemutex(soundlock);
        setlistener(static_cast<float>(round % 13), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                    round % 11 == 0 ? 0.0f : 1.0f, 0.0f);
        if (open < static_cast<int32_t>(streams.size())) {
            streams[static_cast<size_t>(open)] = addstream(fillstream, 22050, 1 + round % 2, 2);
            open += streams[static_cast<size_t>(open)] >= 0 ? 1 : 0;
        } else {
            removestream(static_cast<uint32_t>(round % open));
            --open;
        }
        if (round % 40 == 39) {
            ASSERT_EQ(initmixbuffer(sounddevice, 44100, 2, 2), 0);
        }
        pumpmessages();
        syssleep(3);
    }
    // Every stopped voice fades out within one pass, and only the sound thread mixes now. A
    // stop whose 20 ms wait for the lock ran out gave up, so it is asked again.
    for (int32_t wait = 0; wait < 100 && lockedvoicecount() != 0; ++wait) {
        controlsound(nullptr, SOUND_STOP);
        syssleep(20);
    }
    EXPECT_EQ(lockedvoicecount(), 0);
    EXPECT_GT(streambytes.load(), 0);

    quitstate.store(1);
    while (quitstate.load() != 2) {
        syssleep(5);
    }
    EXPECT_EQ(sysjointhread(thread), 0);
    uninitdirectsound();
    EXPECT_EQ(streamcount, 0);
    EXPECT_EQ(sysclosemutex(soundlock), 0);
    soundlock = nullptr;
}
