// Shared by the sound tests: the headless machine with a window and soundlock, the sound device
// brought up on it, WAVE images built in memory, and clips made by hand.
#pragma once
#include "base/cpufeatures.h"
#include "base/process.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Chooses the headless machine with the given sound output (SYSSOUND_*) for this program.
void usetestmachine(int32_t soundoutput);
// A window of the headless machine, made once.
windowhandle testwindow();
// Runs the headless output frames frames further (the play positions advance).
void stepoutput(int32_t frames);
// bytes bytes of the mixing buffer's ring from offset.
std::vector<uint8_t> readring(uint32_t offset, uint32_t bytes);
// Writes value into every byte of the mixing buffer's ring.
void fillring(uint8_t value);
// The ring's play position in bytes.
uint32_t ringplay();

// The device as the shell brings it up, on the headless output, with a soundlock of its own.
class soundfixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// A clip made by hand, freed with std::free.
struct clipdeleter {
    void operator()(soundclip* clip) const { std::free(clip); }
};
using clipholder = std::unique_ptr<soundclip, clipdeleter>;
clipholder makeclip(const std::vector<int16_t>& samples, int32_t loopstart = SOUNDCLIP_NOLOOP,
                    int32_t rate = 44100);

// count samples drawn evenly from -level to level, the same for the same seed.
std::vector<int16_t> noisesamples(uint32_t seed, size_t count, int32_t level);
// Sample m of a clip played on through its loop (without a loop: 0 past the end).
int32_t unrolledsample(const soundclip* clip, int64_t m);
// What the mixer adds for a clip at position p (0 or more) with gain g: the 4-tap dot product
// of the samples from p's sample on with p's table row, times the gain, in fixed point.
int32_t referencevalue(const soundclip* clip, int64_t p, int32_t g, const int16_t* table,
                       bool loop);

// WAVE images.
std::vector<uint8_t> wavechunk(const char* tag, const std::vector<uint8_t>& data);
// A chunk whose size field says size, whatever the data holds.
std::vector<uint8_t> wavechunksized(const char* tag, uint32_t size,
                                    const std::vector<uint8_t>& data);
// "fmt " of size 16, 18 (2 extra bytes) or 20 (loopstart).
std::vector<uint8_t> fmtchunk(uint32_t size, uint16_t formattag, uint16_t channels, uint32_t rate,
                              uint16_t bits, int32_t loopstart = 0);
// An extensible "fmt " of size 40: the sub-format is the given format tag in the platform's base
// identifier (1 is PCM).
std::vector<uint8_t> extensiblefmtchunk(uint16_t channels, uint32_t rate, uint16_t bits,
                                        uint16_t validbits, uint16_t subformat);
std::vector<uint8_t> pcm16bytes(const std::vector<int16_t>& samples);
// "RIFF", its size, "WAVE" and the chunks.
std::vector<uint8_t> waveimage(const std::vector<std::vector<uint8_t>>& chunks);
// A mono 16-bit WAVE image of the samples.
std::vector<uint8_t> simplewave(const std::vector<int16_t>& samples, uint32_t rate = 44100);
// Writes bytes to a new file under the test's temporary folder; returns its path.
std::string writetempfile(const std::string& name, const std::vector<uint8_t>& bytes);
