// The software mixer's cost: 256 looping voices (mixed rates, half of them placed in space)
// mixed through full passes, reported as the share of one core that mixing 44100 frames a
// second takes (core_share). Baselines in the same run: SDL_MixAudioFormat adding 256
// already-converted 44100 Hz streams over the same span, and a plain copy of the bytes that
// clipmix writes. Each runs on the portable path (0) and the SIMD path (1).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <cstring>
#include <vector>

#include "base/cpufeatures.h"
#include "platform/core/wintypes.h"
#include "platform/kernel/syssetup.h"
#include "sound/sound.h"

namespace {

constexpr int32_t VOICES = 256;
constexpr int32_t PASSFRAMES = 2048; // the sound thread's step: half the ring
const std::array<uint32_t, 4> rates{11025, 22050, 44100, 48000};

std::vector<std::vector<uint8_t>> images;
std::array<std::array<float, 3>, VOICES> positions;

int32_t passivewindow(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    return defaultwindowproc(window, message, wparam, lparam);
}

void append32(std::vector<uint8_t>& out, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A looping mono 16-bit image of a second of a tone at rate.
std::vector<uint8_t> toneimage(uint32_t rate, int32_t pitch) {
    std::vector<uint8_t> out{'R', 'I', 'F', 'F', 0,   0,   0,   0,
                             'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    append32(out, 20);
    append32(out, 1 | 1 << 16); // PCM, mono
    append32(out, rate);
    append32(out, 2 * rate);
    append32(out, 2 | 16 << 16); // block alignment 2, 16 bits
    append32(out, 0);            // loop start
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    append32(out, 2 * rate);
    for (uint32_t i = 0; i < rate; ++i) {
        const int32_t value =
            static_cast<int32_t>((i * static_cast<uint32_t>(pitch)) % 20000) - 10000;
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }
    const uint32_t riffsize = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffsize, 4);
    return out;
}

// The device on the headless output, where nothing plays by itself: each pass moves the play
// position on by hand. 256 voices play.
void bringup() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    syssetplatform(syssetup{SYSMACHINE_HEADLESS, SYSSOUND_HEADLESS, 0, SYSCLOCK_AUTO});
    static const windowclass cls{0, passivewindow, nullptr, IDI_APPLICATION, IDC_ARROW, "bench"};
    registerwindowclass(&cls);
    initdirectsound(createwindow(0, "bench", "bench", WS_POPUP, 0, 0, 1, 1, nullptr));
    opensoundlock();
    setlistener(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    for (size_t i = 0; i < rates.size(); ++i) {
        images.push_back(toneimage(rates[i], 37 + 11 * static_cast<int32_t>(i)));
    }
    for (int32_t v = 0; v < VOICES; ++v) {
        const size_t at = static_cast<size_t>(v);
        positions[at] = {static_cast<float>((v * 37) % 200 - 100), 0.0f,
                         static_cast<float>((v * 53) % 160 - 80)};
        const uint32_t flags = sndmemory | sndloop | (v % 2 == 0 ? sndpositioned : 0u) |
                               (v % 3 == 0 ? sndlowpass : 0u);
        startsound(reinterpret_cast<const char*>(images[at % images.size()].data()), 30,
                   0.8f + 0.003f * static_cast<float>(v), positions[at].data(), flags);
    }
}

void selectpath(const benchmark::State& state) {
    setcpufeatures(state.range(0) != 0 ? (CPU_MMX | CPU_MMXEXT) : 0);
}

void mixer256voices(benchmark::State& state) {
    bringup();
    selectpath(state);
    if (voicecount != VOICES) {
        state.SkipWithError("the voices did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        uint32_t play = 0;
        dsgetcurrentposition(mixbuffer, &play, nullptr);
        dssetcurrentposition(mixbuffer, (play + 4 * PASSFRAMES) & MIXBUFFER_MASK);
        state.ResumeTiming();
        mixsound(4 * PASSFRAMES);
    }
    benchmark::DoNotOptimize(mixaccum.data());
    // Seconds of sound mixed: as an inverted rate, the processor seconds each takes.
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * PASSFRAMES / 44100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void sdlmix256streams(benchmark::State& state) {
    std::vector<std::vector<int16_t>> streams(VOICES, std::vector<int16_t>(2 * PASSFRAMES));
    for (int32_t v = 0; v < VOICES; ++v) {
        for (size_t i = 0; i < streams[static_cast<size_t>(v)].size(); ++i) {
            streams[static_cast<size_t>(v)][i] = static_cast<int16_t>((i * (v + 3)) % 4000 - 2000);
        }
    }
    std::vector<int16_t> out(2 * PASSFRAMES);
    for (auto _ : state) {
        std::memset(out.data(), 0, 4 * PASSFRAMES);
        for (const std::vector<int16_t>& stream : streams) {
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(stream.data()), AUDIO_S16SYS,
                               4 * PASSFRAMES, SDL_MIX_MAXVOLUME);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * PASSFRAMES / 44100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<int32_t> loudaccum() {
    std::vector<int32_t> accum(2 * PASSFRAMES);
    for (size_t i = 0; i < accum.size(); ++i) {
        accum[i] = static_cast<int32_t>((i * 7919) % 120000) - 60000;
    }
    return accum;
}

void clipmixspan(benchmark::State& state) {
    selectpath(state);
    const std::vector<int32_t> accum = loudaccum();
    std::vector<int16_t> out(2 * PASSFRAMES);
    for (auto _ : state) {
        clipmix(accum.data(), out.data(), PASSFRAMES);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 4 * PASSFRAMES);
}

void copyspan(benchmark::State& state) {
    std::vector<int16_t> from(2 * PASSFRAMES, 1234);
    std::vector<int16_t> out(2 * PASSFRAMES);
    for (auto _ : state) {
        std::memcpy(out.data(), from.data(), 4 * PASSFRAMES);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 4 * PASSFRAMES);
}

} // namespace

BENCHMARK(mixer256voices)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(sdlmix256streams)->Unit(benchmark::kMicrosecond);
BENCHMARK(clipmixspan)->Arg(0)->Arg(1);
BENCHMARK(copyspan);

BENCHMARK_MAIN();
