// quorvex-play end to end: the samples that SDL's disk audio driver writes are the mixer's
// arithmetic applied to the file's samples; refused files and bad arguments get a message.
#include "soundtestsupport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/wait.h>

namespace {

struct playrun {
    int32_t status = -1;
    std::string output; // stdout and stderr
    std::vector<int16_t> samples;
};

// Runs the tool with SDL's disk driver writing the output into a file.
playrun runplay(const std::string& arguments) {
    const std::string diskfile = writetempfile("disk.raw", {});
    const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + diskfile + "' '" +
                                QUORVEX_PLAY + "' " + arguments + " 2>&1";
    playrun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.output += buffer.data();
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(diskfile, std::ios::binary);
    const std::vector<char> raw{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
    run.samples.resize(raw.size() / 2);
    if (!run.samples.empty()) {
        std::memcpy(run.samples.data(), raw.data(), 2 * run.samples.size());
    }
    std::remove(diskfile.c_str());
    return run;
}

std::vector<int16_t> noise(size_t count) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> value(-25000, 25000);
    std::vector<int16_t> samples(count);
    for (int16_t& sample : samples) {
        sample = static_cast<int16_t>(value(random));
    }
    return samples;
}

struct earvalues {
    std::vector<int16_t> left, right;
};

// The frames a voice adds from its start: each ear reads the clip at time x step less its
// delay.
earvalues expectedvoice(const soundclip* clip, int32_t step, int32_t gainl, int32_t gainr,
                        int32_t delayl, int32_t delayr, const int16_t* table) {
    earvalues ears;
    const int64_t end = static_cast<int64_t>(clip->length) * 1024;
    for (int64_t k = 0;; ++k) {
        const int64_t pl = k * step - delayl;
        const int64_t pr = k * step - delayr;
        if (pl >= end && pr >= end) {
            break;
        }
        ears.left.push_back(static_cast<int16_t>(
            pl >= 0 && pl < end ? referencevalue(clip, pl, gainl, table, false) : 0));
        ears.right.push_back(static_cast<int16_t>(
            pr >= 0 && pr < end ? referencevalue(clip, pr, gainr, table, false) : 0));
    }
    return ears;
}

// Finds the voice in what was played and checks every frame of it from where it was first
// heard (the very first frames may have played before the start was mixed) to its end, and
// silence after it. Empty when all holds, else what did not.
std::string checkplayed(const std::vector<int16_t>& played, const earvalues& ears) {
    const size_t frames = played.size() / 2;
    size_t first = 0;
    while (first < frames && played[2 * first] == 0 && played[2 * first + 1] == 0) {
        ++first;
    }
    if (first == frames) {
        return "nothing was heard";
    }
    const size_t total = ears.left.size();
    auto same = [&](size_t k, size_t frame) {
        return k < total && frame < frames && played[2 * frame] == ears.left[k] &&
               played[2 * frame + 1] == ears.right[k];
    };
    size_t start = 0;
    auto matches = [&](size_t k) {
        for (size_t j = 0; j < 64; ++j) {
            if (!same(k + j, first + j)) {
                return false;
            }
        }
        return true;
    };
    while (start < 8192 && !matches(start)) {
        ++start;
    }
    if (start == 8192) {
        return "the voice's first samples were not found";
    }
    for (size_t j = 0; start + j < total; ++j) {
        if (!same(start + j, first + j)) {
            return "voice frame " + std::to_string(start + j) + " differs";
        }
    }
    for (size_t frame = first + total - start; frame < frames; ++frame) {
        if (played[2 * frame] != 0 || played[2 * frame + 1] != 0) {
            return "frame " + std::to_string(frame) + " after the end is not silent";
        }
    }
    return "";
}

} // namespace

TEST(Play, OutputIsTheMixersArithmetic) {
    initinterptables();
    const std::vector<int16_t> samples = noise(12000);
    const std::string path = writetempfile("noise.wav", simplewave(samples));
    clipholder clip = makeclip(samples);
    const int32_t full = 32767 << 16;
    const struct {
        const char* arguments;
        earvalues ears;
    } cases[] = {
        {"", expectedvoice(clip.get(), 1023, full, full, 0, 0, cubictable.data())},
        {"--volume 50 --freq 0.5 --lowpass",
         expectedvoice(clip.get(), 511, 16384 << 16, 16384 << 16, 0, 0, lowpasstable.data())},
        // 64 units to the right: the left ear hears nothing, the right half, both late.
        {"--at 64 0 0",
         expectedvoice(clip.get(), 1023, 0, full / 2, 396512, 308398, cubictable.data())},
    };
    // The output runs in real time: a run starved of the processor for longer than the ring
    // lasts (93 ms) plays stale data, so a mismatch is tried again up to twice.
    for (const auto& c : cases) {
        std::string mismatch;
        for (int32_t attempt = 0; attempt < 3; ++attempt) {
            const playrun run = runplay(std::string(c.arguments) + " '" + path + "'");
            ASSERT_EQ(run.status, 0) << c.arguments << ": " << run.output;
            mismatch = checkplayed(run.samples, c.ears);
            if (mismatch.empty()) {
                break;
            }
            std::printf("run %d of \"%s\": %s\n", attempt + 1, c.arguments, mismatch.c_str());
        }
        EXPECT_EQ(mismatch, "") << c.arguments;
    }
}

TEST(Play, LoopPlaysForItsTimeThenFades) {
    const std::string path = writetempfile(
        "loop.wav", waveimage({fmtchunk(20, 1, 1, 22050, 16, 0),
                               wavechunk("data", pcm16bytes(std::vector<int16_t>(441, 8000)))}));
    const playrun run = runplay("--loop 0.5 '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t frames = run.samples.size() / 2;
    size_t first = frames;
    size_t last = 0;
    for (size_t frame = 0; frame < frames; ++frame) {
        if (run.samples[2 * frame] != 0) {
            first = std::min(first, frame);
            last = frame;
        }
    }
    ASSERT_LT(first, frames);
    EXPECT_GE(last - first, static_cast<size_t>(0.45 * 44100));
    EXPECT_LT(last, frames - 1000); // silence after the fade
    EXPECT_LT(std::abs(run.samples[2 * last]), run.samples[2 * first] / 4);
}

TEST(Play, RefusedFilesAndBadArgumentsExitWithAMessage) {
    const std::string stereo = writetempfile(
        "stereo.wav", waveimage({fmtchunk(16, 1, 2, 22050, 16), wavechunk("data", {1, 2, 3, 4})}));
    const std::string good = writetempfile("good.wav", simplewave({1, 2, 3}));
    const struct {
        std::string arguments;
        int32_t status;
        const char* says;
    } cases[] = {
        {"'" + stereo + "'", 1, "is not a sound this system plays"},
        {"/nonexistent/quorvex.wav", 1, "cannot open /nonexistent/quorvex.wav"},
        {"--volume 101 '" + good + "'", 1, "usage: quorvex-play"},
        {"--freq x '" + good + "'", 1, "--freq needs"},
        {"--at 1 2 '" + good + "'", 1, "--at needs three coordinates"},
        {"--loop", 1, "--loop needs a number of seconds above 0 (missing)"},
        {"--bogus '" + good + "'", 1, "unknown option: --bogus"},
        {"", 1, "no FILE.wav given"},
        {"a.wav b.wav", 1, "one file only"},
        {"--help", 0,
         "usage: quorvex-play [--volume V] [--freq F] [--lowpass] [--loop SECONDS] "
         "[--at X Y Z] FILE.wav"},
    };
    for (const auto& c : cases) {
        const playrun run = runplay(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
        EXPECT_TRUE(run.samples.empty()) << c.arguments;
    }
}
