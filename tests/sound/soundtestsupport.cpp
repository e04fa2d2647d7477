// Test machine, device fixture and WAVE builders for the sound tests.
#include "soundtestsupport.h"

#include "platform/sound/testing/soundtesting.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

// Supplies the sound tests with a headless machine, clips, reference arithmetic and WAVE files.
// soundfixture selects the machine, then sets up the window, the lock and the sound device that
// the ring helpers work on through globals, so those helpers need a fixture that is set up.
// makeclip builds a clip in memory, and referencevalue computes what one voice should add at a
// given position. The WAVE builders nest: fields go into chunks, waveimage joins the chunks, and
// writetempfile stores the result.
int32_t ignoremessages(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    return defaultwindowproc(window, message, wparam, lparam);
}

// Low byte first, as RIFF requires, whatever the host's own order: 0x12345678 becomes 78 56 34 12.
void append32(std::vector<uint8_t>& out, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void append16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

// A failed ASSERT leaves only this function; the caller carries on unless it checks for failure
// itself.
void usetestmachine(int32_t soundoutput) {
    const syssetup setup{SYSMACHINE_HEADLESS, soundoutput, 0, SYSCLOCK_AUTO};
    ASSERT_EQ(syssetplatform(setup), 0);
    ASSERT_EQ(dsselectoutput(DSOUTPUT_DEFAULT), DS_OK);
}

windowhandle testwindow() {
    static windowhandle window = nullptr;
    // The window is shared between tests and made again only if it has been destroyed since.
    if (window == nullptr || iswindow(window) == 0) {
        static const windowclass cls{0,         ignoremessages, nullptr, IDI_APPLICATION,
                                     IDC_ARROW, "soundtest"};
        registerwindowclass(&cls);
        window = createwindow(0, "soundtest", "sound test", WS_POPUP, 0, 0, 64, 64, nullptr);
    }
    return window;
}

void stepoutput(int32_t frames) {
    ASSERT_EQ(dsstepoutput(sounddevice, frames, nullptr), DS_OK);
}

// A range that crosses the end of the ring comes back as two spans: 300 bytes from MIXBUFFER_BYTES
// - 100 give 100 bytes at the end and 200 from the start. Joined, they read as one run.
std::vector<uint8_t> readring(uint32_t offset, uint32_t bytes) {
    std::vector<uint8_t> out(bytes);
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    EXPECT_EQ(dslock(mixbuffer, offset, bytes, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    std::memcpy(out.data(), span1, bytes1);
    if (span2 != nullptr) {
        std::memcpy(out.data() + bytes1, span2, bytes2);
    }
    EXPECT_EQ(dsunlock(mixbuffer, span1, bytes1, span2, bytes2), DS_OK);
    return out;
}

// Locking the whole ring from offset 0 never wraps, so filling the first span is enough.
void fillring(uint8_t value) {
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    ASSERT_EQ(dslock(mixbuffer, 0, MIXBUFFER_BYTES, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    std::memset(span1, value, bytes1);
    ASSERT_EQ(dsunlock(mixbuffer, span1, bytes1, span2, bytes2), DS_OK);
}

uint32_t ringplay() {
    uint32_t play = 0;
    EXPECT_EQ(dsgetcurrentposition(mixbuffer, &play, nullptr), DS_OK);
    return play;
}

// The order matters: the machine is chosen before the window and the mutex are made on it, and the
// device comes last because it needs the window. The globals get fixed values, so nothing carries
// over from the test before.
void soundfixture::SetUp() {
    sysresetfaults();
    usetestmachine(SYSSOUND_HEADLESS);
    mainwindow = testwindow();
    ASSERT_NE(mainwindow, nullptr);
    soundlock = syscreatemutex();
    ASSERT_NE(soundlock, nullptr);
    cpufeatures = CPU_MMX | CPU_MMXEXT;
    mixcursor = 0;
    listenerpos = {0.0f, 0.0f, 0.0f};
    listenerright = {0.0f, 0.0f, 0.0f};
    ASSERT_EQ(initdirectsound(mainwindow), 1);
}

// Faults are cleared first so that none hits the shutdown, and the lock is closed only after the
// device is down.
void soundfixture::TearDown() {
    sysresetfaults();
    uninitdirectsound();
    sysclosemutex(soundlock);
    soundlock = nullptr;
    mastervolume = 100;
}

// The level must fit 16 bits. A seed repeats its samples within one standard library, but the
// distribution may differ between libraries, so tests should compare with the returned samples,
// not with stored numbers.
std::vector<int16_t> noisesamples(uint32_t seed, size_t count, int32_t level) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> value(-level, level);
    std::vector<int16_t> samples(count);
    for (int16_t& sample : samples) {
        sample = static_cast<int16_t>(value(random));
    }
    return samples;
}

clipholder makeclip(const std::vector<int16_t>& samples, int32_t loopstart, int32_t rate) {
    // Header and samples share one block. Four zero samples follow the last one, because a
    // four-tap filter placed on the last sample reads three beyond it.
    const size_t bytes = sizeof(soundclip) + sizeof(int16_t) * (samples.size() + 4);
    clipholder clip(static_cast<soundclip*>(std::malloc(bytes)));
    clip->usecount = 0;
    clip->loopstart = loopstart;
    clip->length = static_cast<int32_t>(samples.size());
    clip->rate1024 = static_cast<float>(rate) * 1024.0f;
    int16_t* data = clipsamples(clip.get());
    std::memcpy(data, samples.data(), sizeof(int16_t) * samples.size());
    std::memset(data + samples.size(), 0, 4 * sizeof(int16_t));
    return clip;
}

// Reads the clip as if its loop were laid out end to end. With length 10 and loop start 4,
// position 10 gives sample 4 and position 17 gives 4 + 7 % 6 = 5. The loop start must be below the
// length, or the remainder would divide by zero.
int32_t unrolledsample(const soundclip* clip, int64_t m) {
    const int16_t* data = clipsamples(const_cast<soundclip*>(clip));
    if (m < clip->length) {
        return data[m];
    }
    if (clip->loopstart == SOUNDCLIP_NOLOOP) {
        return 0;
    }
    return data[clip->loopstart + (m - clip->length) % (clip->length - clip->loopstart)];
}

// The upper part of p picks the sample and its low 10 bits pick one of 32 rows of four taps: p =
// 5115 gives sample 4 and row 1019 >> 5 = 31. The shifts round down, so at gain 32767 << 16 a
// filtered 1000 becomes 999 but -1000 stays -1000. Without loop, taps beyond the end read 0 even
// if the clip has a loop start.
int32_t referencevalue(const soundclip* clip, int64_t p, int32_t g, const int16_t* table,
                       bool loop) {
    const int64_t n = p >> 10;
    const int16_t* taps = table + 4 * ((p & 1023) >> 5);
    int32_t dot = 0;
    for (int32_t t = 0; t < 4; ++t) {
        const int32_t sample = loop || n + t < clip->length ? unrolledsample(clip, n + t) : 0;
        dot += sample * taps[t];
    }
    return ((dot >> 16) * (g >> 16)) >> 15;
}

// The size is written as given and not checked against the data, so a chunk can announce more or
// less than it holds; no pad byte is added.
std::vector<uint8_t> wavechunksized(const char* tag, uint32_t size,
                                    const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(tag, tag + 4);
    append32(out, size);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> wavechunk(const char* tag, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = wavechunksized(tag, static_cast<uint32_t>(data.size()), data);
    // RIFF chunks start at even offsets, and the announced size leaves the pad out: one byte 9 is
    // stored with size 1, then 09 EE.
    if (data.size() % 2 != 0) {
        out.push_back(0xEE); // the pad byte
    }
    return out;
}

// Only 18 and 20 add anything to the 16 basic bytes; other sizes give a 16-byte chunk. Mono 16-bit
// at 22050 Hz yields 44100 bytes a second and 2 bytes a frame.
std::vector<uint8_t> fmtchunk(uint32_t size, uint16_t formattag, uint16_t channels, uint32_t rate,
                              uint16_t bits, int32_t loopstart) {
    std::vector<uint8_t> fields;
    append16(fields, formattag);
    append16(fields, channels);
    append32(fields, rate);
    append32(fields, rate * channels * bits / 8);
    append16(fields, static_cast<uint16_t>(channels * bits / 8));
    append16(fields, bits);
    if (size == 18) {
        append16(fields, 0xABCD);
    } else if (size == 20) {
        append32(fields, static_cast<uint32_t>(loopstart));
    }
    return wavechunk("fmt ", fields);
}

std::vector<uint8_t> extensiblefmtchunk(uint16_t channels, uint32_t rate, uint16_t bits,
                                        uint16_t validbits, uint16_t subformat) {
    std::vector<uint8_t> fields;
    append16(fields, 0xFFFE);
    append16(fields, channels);
    append32(fields, rate);
    append32(fields, rate * channels * bits / 8);
    append16(fields, static_cast<uint16_t>(channels * bits / 8));
    append16(fields, bits);
    // Counts the bytes that follow: 2 for the valid bits, 4 for the speakers, 2 for the sub-format
    // and the 14 below, which makes the chunk 40 bytes long.
    append16(fields, 22);
    append16(fields, validbits);
    append32(fields, channels == 1 ? 4 : 3); // the speakers
    append16(fields, subformat);
    for (uint8_t byte :
         {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
        fields.push_back(byte);
    }
    return wavechunk("fmt ", fields);
}

std::vector<uint8_t> pcm16bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t sample : samples) {
        append16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

// Chunks are joined in the order given, unchecked, so faulty files can be built too. The RIFF size
// leaves out its own 8 header bytes: three 16-bit samples after a 16-byte format chunk give 42 in
// a 50-byte file.
std::vector<uint8_t> waveimage(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
    for (const std::vector<uint8_t>& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    append32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> simplewave(const std::vector<int16_t>& samples, uint32_t rate) {
    return waveimage({fmtchunk(16, 1, 1, rate, 16), wavechunk("data", pcm16bytes(samples))});
}

// The folder carries the process id, so test programs running side by side do not overwrite each
// other's files. The name may contain folders of its own, and an existing file is replaced.
std::string writetempfile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quorvex-sound-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        if (!bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        }
        std::fclose(file);
    }
    return path.string();
}
