// quorvex-play end to end: the samples that SDL's disk audio driver writes are the mixer's
// arithmetic applied to the file's samples; refused files and bad arguments get a message.
#include "soundtestsupport.h"
#include "tests/support/waituntil.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the player as a separate process and compares what it writes, sample for sample, with
// values worked out here. runplay passes a command line to the shell and gathers the exit status,
// the text and the raw stereo samples; expectedvoice computes each ear from the clip, and
// checkplayed lines the two up before comparing them. initinterptables has to run before the
// expected voices are computed, because they read the interpolation tables. The signal test uses
// spawnplay instead, since it needs the process id while the player still runs.
struct playrun {
    int32_t status = -1;
    std::string output; // stdout and stderr
    // Interleaved stereo: frame f has its left sample at 2 * f and its right one at 2 * f + 1.
    std::vector<int16_t> samples;
};

// Runs the tool with SDL's disk driver writing the output into a file.
playrun runplay(const std::string& arguments) {
    // The empty file is made up front, so a run that never opens the audio output reads back as no
    // samples, not as an earlier run's sound.
    const std::string diskfile = writetempfile("disk.raw", {});
    // The arguments reach the shell as they stand, so callers must quote paths themselves.
    const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + diskfile + "' '" +
                                QUORVEX_PLAY + "' " + arguments + " 2>&1";
    playrun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 512> buffer;
    // The text is read to its end before pclose closes the pipe; a tool still printing at that
    // point could be ended by SIGPIPE.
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

struct earvalues {
    std::vector<int16_t> left, right;
};

// The frames a voice adds from its start: each ear reads the clip at time x step less its
// delay.
earvalues expectedvoice(const soundclip* clip, int32_t step, int32_t gainl, int32_t gainr,
                        int32_t delayl, int32_t delayr, const int16_t* table) {
    earvalues ears;
    // Positions count in 1/1024 of a source sample, so 12000 samples end at 12288000. At step 1023
    // that takes 12012 frames: frame 12011 reads at 12287253, and the next would be at 12288276,
    // past the end.
    const int64_t end = static_cast<int64_t>(clip->length) * 1024;
    // The step must be above 0, or neither ear would ever reach the end.
    for (int64_t k = 0;; ++k) {
        // Delays use the same 1/1024 units. With step 1023 and a delay of 308398, frame 301 is
        // still at -475 and gives 0, while frame 302 reads at 548, inside the clip's first sample.
        const int64_t pl = k * step - delayl;
        const int64_t pr = k * step - delayr;
        // The ear that ends first is filled with zeros until the other is done, so both lists keep
        // the same length.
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
    // Running off either end counts as a difference, so output that stops before the voice does is
    // reported.
    auto same = [&](size_t k, size_t frame) {
        return k < total && frame < frames && played[2 * frame] == ears.left[k] &&
               played[2 * frame + 1] == ears.right[k];
    };
    size_t start = 0;
    auto matches = [&](size_t k) {
        // A single equal frame could be chance; 64 in a row settle the alignment.
        for (size_t j = 0; j < 64; ++j) {
            if (!same(k + j, first + j)) {
                return false;
            }
        }
        return true;
    };
    // start becomes the voice frame that was heard first. It is above 0 when the voice opens with
    // silence: with a delay of 308398 in the only audible ear it is at least 302.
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
    // Silence is due from here on: with first 1000, total 12012 and start 12, from frame 13000.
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
    const std::vector<int16_t> samples = noisesamples(42, 12000, 25000);
    const std::string path = writetempfile("noise.wav", simplewave(samples));
    clipholder clip = makeclip(samples);
    // referencevalue uses only the upper 16 bits of a gain. full / 2 therefore acts as 16383, not
    // 16384: a filtered value of 1000 becomes 499 with it, and 500 with 16384 << 16.
    const int32_t full = 32767 << 16;
    // In the last case a left gain of 0 silences that ear, yet its longer delay still sets the
    // voice's length: 12400 frames, where the right ear alone would need 12314.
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
            // A wrong exit status ends the test at once; only a mismatch in the samples is tried
            // again.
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
    // 441 samples at 22050 Hz last 20 ms, so half a second takes about 25 rounds of the loop. The
    // level is constant, so a quieter end cannot come from the wave itself.
    const std::string path = writetempfile(
        "loop.wav", waveimage({fmtchunk(20, 1, 1, 22050, 16, 0),
                               wavechunk("data", pcm16bytes(std::vector<int16_t>(441, 8000)))}));
    const playrun run = runplay("--loop 0.5 '" + path + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t frames = run.samples.size() / 2;
    // Starting first past the last frame makes a silent run fail the check after the scan.
    size_t first = frames;
    size_t last = 0;
    for (size_t frame = 0; frame < frames; ++frame) {
        if (run.samples[2 * frame] != 0) {
            first = std::min(first, frame);
            last = frame;
        }
    }
    ASSERT_LT(first, frames);
    // This is 19845 frames; the clip played once would give only about 882.
    EXPECT_GE(last - first, static_cast<size_t>(0.45 * 44100));
    EXPECT_LT(last, frames - 1000); // silence after the fade
    EXPECT_LT(std::abs(run.samples[2 * last]), run.samples[2 * first] / 4);
}

TEST(Play, RefusedFilesAndBadArgumentsExitWithAMessage) {
    const std::vector<uint8_t> data = pcm16bytes({1, 2, 3, 4});
    // Returns the path already quoted for the shell. The table is built before the first run, so
    // the files of all cases exist together and need different names.
    auto file = [](const char* name, const std::vector<uint8_t>& bytes) {
        return "'" + writetempfile(name, bytes) + "'";
    };
    // The header still announces 8 data bytes, but only 6 follow.
    std::vector<uint8_t> truncated = simplewave({1, 2, 3, 4});
    truncated.resize(truncated.size() - 2);
    const std::string good = file("good.wav", simplewave({1, 2, 3}));
    const std::string folder = std::filesystem::path(writetempfile("probe", {})).parent_path();
    const std::string fifo = folder + "/fifo.wav";
    // mkfifo fails on a name that exists, so a pipe left behind has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Status 1 goes with a refused file and 2 with a bad command line; 0 goes with the help and
    // with notes on a file that still plays. In the second rate case 44100 * 0.0009 is 39.69 Hz,
    // below the limit of 43.07.
    const struct {
        std::string arguments;
        int32_t status;
        const char* says;
    } cases[] = {
        {file("stereo.wav", waveimage({fmtchunk(16, 1, 2, 22050, 16), wavechunk("data", data)})), 1,
         "stereo.wav: 2 channels; only mono is played"},
        {file("deep.wav", waveimage({fmtchunk(16, 1, 1, 22050, 24), wavechunk("data", data)})), 1,
         "24 bits per sample; 8 or 16 are played"},
        {file("float.wav", waveimage({fmtchunk(16, 3, 1, 22050, 32), wavechunk("data", data)})), 1,
         "format 3 (floating point); PCM is needed"},
        {file("floatext.wav",
              waveimage({extensiblefmtchunk(1, 22050, 32, 32, 3), wavechunk("data", data)})),
         1, "extensible format of sub-format 3 (floating point); PCM is needed"},
        {file("valid.wav",
              waveimage({extensiblefmtchunk(1, 22050, 16, 12, 1), wavechunk("data", data)})),
         1, "12 valid bits in 16-bit samples; all bits are needed"},
        {file("truncated.wav", truncated), 1, "data chunk larger than the file"},
        {file("fmt0.wav", waveimage({wavechunk("fmt ", {}), wavechunk("data", data)})), 1,
         "format chunk of 0 bytes; 16 or more are needed"},
        {file("onebyte.wav", waveimage({fmtchunk(16, 1, 1, 22050, 16), wavechunk("data", {9})})), 1,
         "data chunk of 1 byte holds no whole sample"},
        {file("empty.wav", waveimage({fmtchunk(16, 1, 1, 22050, 16), wavechunk("data", {})})), 1,
         "data chunk of 0 bytes holds no whole sample"},
        {file("late.wav", waveimage({wavechunk("data", data), fmtchunk(16, 1, 1, 22050, 16)})), 1,
         "data chunk before the format chunk"},
        {file("nodata.wav", waveimage({fmtchunk(16, 1, 1, 22050, 16)})), 1,
         "the file ends before its data chunk"},
        {file("text.wav", {'h', 'e', 'l', 'l', 'o'}), 1, "no RIFF header"},
        {"'" + folder + "'", 1, "not a regular file"},
        {"'" + fifo + "'", 1, "not a regular file"}, // no writer: an open that waited would hang
        {"/nonexistent/quorvex.wav", 1,
         "/nonexistent/quorvex.wav: cannot open: No such file or directory"},
        {file("slow.wav", simplewave({1, 2, 3}, 1)), 1,
         "sample rate 1 Hz at --freq 1 is below 43.07 Hz (44100 / 1024): it would never advance"},
        {"--freq 0.0009 " + good, 1, "sample rate 44100 Hz at --freq 0.0009 is below 43.07 Hz"},
        {"--volume 101 " + good, 2, "usage: quorvex-play"},
        {"--freq x " + good, 2, "--freq needs"},
        {"--at 1 2 " + good, 2, "--at needs three coordinates"},
        {"--loop", 2, "--loop needs a number of seconds above 0 (missing)"},
        {"--bogus " + good, 2, "unknown option: --bogus"},
        {"", 2, "no FILE.wav given"},
        {"a.wav b.wav", 2, "one file only"},
        {"--help", 0,
         "usage: quorvex-play [--volume V] [--freq F] [--lowpass] [--loop SECONDS] "
         "[--at X Y Z] FILE.wav"},
        {"--loop 0.1 " + good, 0,
         "good.wav has no loop start (a 20-byte format chunk carries "
         "one); it plays once"},
        {"--loop 0.1 " + file("farloop.wav", waveimage({fmtchunk(20, 1, 1, 22050, 16, 7),
                                                        wavechunk("data", data)})),
         0, "farloop.wav: loop start 7 is not within its 4 samples; it plays once"},
    };
    for (const auto& c : cases) {
        const playrun run = runplay(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
        // Runs that end with 0 are left out, because the two loop cases do play their samples.
        if (c.status != 0) {
            // Nothing was played: no output, or (a refusal that needs the device's rate) silence.
            EXPECT_EQ(std::count(run.samples.begin(), run.samples.end(), 0),
                      static_cast<std::ptrdiff_t>(run.samples.size()))
                << c.arguments;
        }
    }
    std::remove(fifo.c_str());
}

namespace {

// Starts the player on the disk output and returns its process, or -1.
pid_t spawnplay(const std::string& path, const std::string& diskfile) {
    // The two settings go ahead of the inherited entries, so a lookup that takes the first match
    // finds them even if the caller's environment sets the same names.
    std::vector<std::string> environment{"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + diskfile};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    // Pointers are taken only once the environment is complete: a growing vector can move its
    // strings and leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = QUORVEX_PLAY;
    std::string file = path;
    char* argv[] = {program.data(), file.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn reports failure by a non-zero result. No shell stands in between, so pid is the
    // player's own and signals reach it directly.
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

} // namespace

TEST(Play, QuitSignalsEndItAtOnceWithTheirStatus) {
    // Ten seconds of sound: the player would run that long and more.
    const std::string path =
        writetempfile("long.wav", simplewave(std::vector<int16_t>(441000, 3000)));
    // The statuses follow the shell's convention of 128 plus the signal number: 128 + 2 for
    // SIGINT, 128 + 15 for SIGTERM.
    const struct {
        int signal;
        int32_t status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        const std::string diskfile = writetempfile("signal.raw", {});
        const pid_t pid = spawnplay(path, diskfile);
        ASSERT_GT(pid, 0);
        // Playing once the output has written something; the player watches the signals by then.
        ASSERT_TRUE(waituntil([&] { return std::filesystem::file_size(diskfile) > 0; }));
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(pid, c.signal), 0);
        int status = 0;
        pid_t ended = 0;
        // With WNOHANG, waitpid gives 0 while the player runs, its id once it has ended and -1 on
        // failure; both non-zero answers stop the wait.
        waituntil([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; });
        const double latency =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        // A player that is still running is killed and reaped before the assertion leaves the
        // test, so no process stays behind.
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_EQ(ended, pid) << "still running 30 s after signal " << c.signal;
        // The player has to catch the signal and exit by itself; dying from it does not count as
        // exiting.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        // Reported, not asserted: the time depends on the machine's load.
        std::printf("signal %d: ended %.1f ms after it was sent\n", c.signal, 1000.0 * latency);
        std::remove(diskfile.c_str());
    }
}
