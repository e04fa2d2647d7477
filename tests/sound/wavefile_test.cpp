// The WAVE reader, from memory images and from files: the chunk walk, the sample conversion and
// every kind of sound it refuses.
#include "soundtestsupport.h"

#include <cstdio>

namespace {

struct readresult {
    clipholder image;
    clipholder file;
};

readresult readboth(const std::vector<uint8_t>& bytes) {
    readresult result;
    result.image.reset(readwaveimage(bytes.data(), bytes.size(), nullptr));
    const std::string path = writetempfile("read.wav", bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    result.file.reset(readwavefile(file, nullptr));
    std::fclose(file);
    std::remove(path.c_str());
    return result;
}

std::vector<int16_t> samplesof(soundclip* clip) {
    const int16_t* data = clipsamples(clip);
    return std::vector<int16_t>(data, data + clip->length + SOUNDCLIP_GUARDS);
}

const std::vector<int16_t> fivesamples{100, -200, 300, -400, 32767};

std::vector<int16_t> withguards(std::vector<int16_t> samples) {
    samples.insert(samples.end(), SOUNDCLIP_GUARDS, 0);
    return samples;
}

} // namespace

TEST(WaveFile, WalksTheChunksToTheData) {
    const std::vector<uint8_t> data = pcm16bytes(fivesamples);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t loopstart;
    } cases[] = {
        {"fmt 16", waveimage({fmtchunk(16, 1, 1, 22050, 16), wavechunk("data", data)}),
         SOUNDCLIP_NOLOOP},
        {"fmt 18", waveimage({fmtchunk(18, 1, 1, 22050, 16), wavechunk("data", data)}),
         SOUNDCLIP_NOLOOP},
        {"fmt 20", waveimage({fmtchunk(20, 1, 1, 22050, 16, 3), wavechunk("data", data)}), 3},
        {"odd chunk before fmt",
         waveimage({wavechunk("LIST", {1, 2, 3}), fmtchunk(16, 1, 1, 22050, 16),
                    wavechunk("data", data)}),
         SOUNDCLIP_NOLOOP},
        {"odd fmt of 17",
         waveimage({wavechunk("fmt ", {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0, 9}),
                    wavechunk("data", data)}),
         SOUNDCLIP_NOLOOP},
        {"chunks after the data are never read",
         waveimage({fmtchunk(16, 1, 1, 22050, 16), wavechunk("data", data),
                    wavechunksized("junk", 0xFFFFFFFF, {})}),
         SOUNDCLIP_NOLOOP},
        {"loop start at the last sample",
         waveimage({fmtchunk(20, 1, 1, 22050, 16, 4), wavechunk("data", data)}), 4},
        {"loop start past the end: no loop",
         waveimage({fmtchunk(20, 1, 1, 22050, 16, 5), wavechunk("data", data)}), SOUNDCLIP_NOLOOP},
        {"negative loop start: no loop",
         waveimage({fmtchunk(20, 1, 1, 22050, 16, -1), wavechunk("data", data)}), SOUNDCLIP_NOLOOP},
    };
    for (const auto& c : cases) {
        readresult result = readboth(c.bytes);
        for (soundclip* clip : {result.image.get(), result.file.get()}) {
            ASSERT_NE(clip, nullptr) << c.what;
            EXPECT_EQ(clip->length, 5) << c.what;
            EXPECT_EQ(clip->usecount, 0) << c.what;
            EXPECT_EQ(clip->loopstart, c.loopstart) << c.what;
            EXPECT_EQ(clip->rate1024, 22050.0f * 1024.0f) << c.what;
            EXPECT_EQ(samplesof(clip), withguards(fivesamples)) << c.what;
        }
    }
}

TEST(WaveFile, ConvertsEightBitSamples) {
    readresult result =
        readboth(waveimage({fmtchunk(16, 1, 1, 8000, 8), wavechunk("data", {0x00, 0x80, 0xFF})}));
    for (soundclip* clip : {result.image.get(), result.file.get()}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->length, 3);
        EXPECT_EQ(samplesof(clip), withguards({-32768, 0, 32512}));
    }
}

TEST(WaveFile, OddSixteenBitDataDropsTheLastByte) {
    readresult result =
        readboth(waveimage({fmtchunk(16, 1, 1, 8000, 16), wavechunk("data", {1, 2, 3})}));
    for (soundclip* clip : {result.image.get(), result.file.get()}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->length, 1);
        EXPECT_EQ(samplesof(clip), withguards({0x0201}));
    }
}

TEST(WaveFile, RefusesWhatItCannotPlay) {
    const std::vector<uint8_t> data = pcm16bytes(fivesamples);
    const std::vector<uint8_t> fmt = fmtchunk(16, 1, 1, 22050, 16);
    std::vector<std::vector<uint8_t>> seventeen(15, wavechunk("junk", {1, 2}));
    seventeen.insert(seventeen.begin(), fmt);
    seventeen.push_back(wavechunk("data", data));
    std::vector<uint8_t> notriff = waveimage({fmt, wavechunk("data", data)});
    notriff[0] = 'X';
    std::vector<uint8_t> notwave = waveimage({fmt, wavechunk("data", data)});
    notwave[8] = 'X';
    std::vector<uint8_t> truncated = waveimage({fmt, wavechunk("data", data)});
    truncated.resize(truncated.size() - 1);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"not RIFF", notriff},
        {"not WAVE", notwave},
        {"stereo", waveimage({fmtchunk(16, 1, 2, 22050, 16), wavechunk("data", data)})},
        {"compressed", waveimage({fmtchunk(16, 2, 1, 22050, 16), wavechunk("data", data)})},
        {"24 bits", waveimage({fmtchunk(16, 1, 1, 22050, 24), wavechunk("data", data)})},
        {"data before fmt", waveimage({wavechunk("data", data), fmt})},
        {"empty data", waveimage({fmt, wavechunk("data", {})})},
        {"data larger than the rest", truncated},
        {"data size beyond 4 GB", waveimage({fmt, wavechunksized("data", 0xFFFFFFFF, data)})},
        {"no data", waveimage({fmt})},
        {"data as the 17th chunk", waveimage(seventeen)},
        {"fmt cut short", waveimage({wavechunksized("fmt ", 16, {1, 0, 1, 0})})},
        {"chunk skip past the end",
         waveimage({fmt, wavechunksized("junk", 0xFFFFFFF0, {}), wavechunk("data", data)})},
        {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        readresult result = readboth(c.bytes);
        EXPECT_EQ(result.image.get(), nullptr) << c.what;
        EXPECT_EQ(result.file.get(), nullptr) << c.what;
    }
    // Sixteen chunk headers are read: fmt, 14 others and the data.
    seventeen.erase(seventeen.begin() + 1);
    readresult sixteen = readboth(waveimage(seventeen));
    EXPECT_NE(sixteen.image.get(), nullptr);
    EXPECT_NE(sixteen.file.get(), nullptr);
}

TEST(WaveFile, LengthLimitIsTwoToThe21stSamples) {
    for (uint32_t length : {(1u << 21) - 1, 1u << 21}) {
        const std::vector<uint8_t> bytes =
            waveimage({fmtchunk(16, 1, 1, 44100, 16),
                       wavechunk("data", std::vector<uint8_t>(2 * length, 7))});
        clipholder image(readwaveimage(bytes.data(), bytes.size(), nullptr));
        const bool accepted = length < (1u << 21);
        EXPECT_EQ(image != nullptr, accepted) << length;
        const std::vector<uint8_t> eightbit = waveimage(
            {fmtchunk(16, 1, 1, 44100, 8), wavechunk("data", std::vector<uint8_t>(length, 7))});
        clipholder small(readwaveimage(eightbit.data(), eightbit.size(), nullptr));
        EXPECT_EQ(small != nullptr, accepted) << length;
    }
}

TEST(WaveFile, MemoryImageEndsWhereItsRiffSizeSays) {
    std::vector<uint8_t> bytes = simplewave(fivesamples);
    const uint8_t* image = bytes.data();
    EXPECT_EQ(waveimagesize(image), bytes.size());
    char name[MEMORYNAME_BYTES];
    makememoryname(image, name);
    EXPECT_EQ(name[0], '<');
    EXPECT_EQ(std::strlen(name), static_cast<size_t>(MEMORYNAME_DIGITS + 1));
    EXPECT_EQ(memorynameaddress(name), image);
    EXPECT_EQ(memorynameaddress("<ABC"), nullptr);
    // A RIFF size that cuts into the data refuses the image.
    bytes[4] = static_cast<uint8_t>(bytes[4] - 2);
    EXPECT_EQ(readwaveimage(bytes.data(), waveimagesize(bytes.data()), nullptr), nullptr);
}
