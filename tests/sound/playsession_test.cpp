// The player's session on the headless output, which its idle turns step by hand: whatever the
// sound lock does at the start, the voice is mixed to its end and played out before the session
// ends. The wait is bounded by the turns the output may take.
#include "platform/sound/testing/soundtesting.h"
#include "soundtestsupport.h"
#include "tools/play/playsession.h"

namespace {

using PlaySession = soundfixture;

constexpr int32_t TURNFRAMES = 220; // 5 ms of output a turn
constexpr int32_t MAXTURNS = 4000;  // 20 s of output

std::vector<int16_t> played;
int32_t turns = 0;

bool stepdevice() {
    std::vector<int16_t> out(2 * TURNFRAMES);
    EXPECT_EQ(dsstepoutput(sounddevice, TURNFRAMES, out.data()), DS_OK);
    played.insert(played.end(), out.begin(), out.end());
    return ++turns < MAXTURNS;
}

} // namespace

// 500,000 samples at 1024 times their rate last 489 frames (11 ms), less than one mixing pass.
TEST_F(PlaySession, VoiceStartedWhileTheLockIsBusyIsPlayedToItsEnd) {
    const struct {
        size_t samples;
        float freq;
        int32_t busy; // timed waits for soundlock that run out first
    } cases[] = {{500000, 1024.0f, 0}, {500000, 1024.0f, 3}, {12000, 1.0f, 2}};
    for (const auto& c : cases) {
        const std::vector<int16_t> samples = noisesamples(7, c.samples, 20000);
        const std::string path = writetempfile("session.wav", simplewave(samples));
        const clipholder clip = makeclip(samples);
        const int32_t step = soundstep(clip.get(), c.freq);
        ASSERT_GT(step, 0);
        sysresetfaults();
        ASSERT_EQ(sysarmfault(SYSFAULT_WAITMUTEX, SYSWAIT_TIMEOUT, 0, c.busy), 0);
        played.clear();
        turns = 0;
        playargs args;
        args.file = path.c_str();
        args.freq = c.freq;
        EXPECT_EQ(playsession(args, stepdevice), PLAYSESSION_PLAYED) << c.samples;
        EXPECT_EQ(sysfaultstaken(SYSFAULT_WAITMUTEX), c.busy) << c.samples;
        // Heard from the first frame the output played, sample for sample, then silence.
        const int64_t end = static_cast<int64_t>(c.samples) * 1024;
        const size_t frames = static_cast<size_t>((end + step - 1) / step);
        ASSERT_GT(played.size() / 2, frames) << c.samples; // the voice was played out whole
        for (size_t frame = 0; frame < played.size() / 2; ++frame) {
            const int32_t expected =
                frame < frames ? referencevalue(clip.get(), static_cast<int64_t>(frame) * step,
                                                32767 << 16, cubictable.data(), false)
                               : 0;
            ASSERT_EQ(played[2 * frame], expected) << "frame " << frame << " of " << c.samples;
            ASSERT_EQ(played[2 * frame + 1], expected) << "frame " << frame << " of " << c.samples;
        }
        ASSERT_EQ(initdirectsound(mainwindow), 1); // a fresh ring for the next case
        mixcursor = 0;
        std::remove(path.c_str());
    }
}
