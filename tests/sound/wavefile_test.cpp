// The WAVE reader, from memory images and from files: the chunk walk, the sample conversion and
// every kind of sound it refuses.
#include "soundtestsupport.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Checks the WAVE reader by building chunk sequences in memory and comparing the clips, reasons
// and report fields it returns with values worked out by hand. Most cases go through readboth,
// which gives the same bytes to the memory reader and, by way of a temporary file, to the file
// reader, so both routes have to agree. Clips that are accepted are compared with the zero guard
// samples behind their data included. The remaining tests cover opening by path, the length limit,
// memory names and the order of size check and allocation. That last one arms a fault shared by
// the whole process and has to reset it before sounds can load again.
struct readresult {
    clipholder image;
    clipholder file;
    wavereport imagereport;
    wavereport filereport;
};

// Opening has to succeed even for bytes that are no sound at all, because openwavefile judges only
// what kind of file the path names. Refusals of the content come from the two readers, each into
// its own report.
readresult readboth(const std::vector<uint8_t>& bytes) {
    readresult result;
    result.image.reset(readwaveimage(bytes.data(), bytes.size(), &result.imagereport));
    const std::string path = writetempfile("read.wav", bytes);
    // Starts at -1 so that the check below shows openwavefile writes the reason on success too.
    int32_t reason = -1;
    std::FILE* file = openwavefile(path.c_str(), &reason);
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(reason, WAVE_ACCEPTED);
    if (file != nullptr) {
        result.file.reset(readwavefile(file, &result.filereport));
        // Reading leaves the file open, whether it was accepted or refused, so it is closed here.
        std::fclose(file);
    }
    std::remove(path.c_str());
    return result;
}

// Copies the guard samples behind the clip's length as well, so one comparison covers both. The
// clip must not be null; callers assert that first.
std::vector<int16_t> samplesof(soundclip* clip) {
    const int16_t* data = clipsamples(clip);
    return std::vector<int16_t>(data, data + clip->length + SOUNDCLIP_GUARDS);
}

// Five samples make 10 data bytes, so 4 is the last valid loop start and 5 the first one past the
// end. The values cover both signs and the largest 16-bit sample.
const std::vector<int16_t> fivesamples{100, -200, 300, -400, 32767};

std::vector<int16_t> withguards(std::vector<int16_t> samples) {
    samples.insert(samples.end(), SOUNDCLIP_GUARDS, 0);
    return samples;
}

} // namespace

TEST(WaveFile, WalksTheChunksToTheData) {
    const std::vector<uint8_t> data = pcm16bytes(fivesamples);
    // In the hand-written fmt of 17 bytes, 0x22 0x56 is the rate, 0x5622 = 22050, and the byte
    // rate is left at 0, which does not get the sound refused. Its odd size, like that of the
    // 3-byte LIST, makes the walk step over a pad byte to find the next chunk.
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
        {"extensible header carrying plain PCM",
         waveimage({extensiblefmtchunk(1, 22050, 16, 16, 1), wavechunk("data", data)}),
         SOUNDCLIP_NOLOOP},
    };
    for (const auto& c : cases) {
        readresult result = readboth(c.bytes);
        for (soundclip* clip : {result.image.get(), result.file.get()}) {
            // Asserts rather than expects, since the lines below dereference the clip.
            ASSERT_NE(clip, nullptr) << c.what;
            EXPECT_EQ(clip->length, 5) << c.what;
            EXPECT_EQ(clip->usecount, 0) << c.what;
            EXPECT_EQ(clip->loopstart, c.loopstart) << c.what;
            // Exact comparison works here: multiplying by 1024 changes only the exponent of a
            // float, and 22050 fits its mantissa.
            EXPECT_EQ(clip->rate1024, 22050.0f * 1024.0f) << c.what;
            EXPECT_EQ(samplesof(clip), withguards(fivesamples)) << c.what;
        }
        EXPECT_EQ(result.imagereport.reason, WAVE_ACCEPTED) << c.what;
        EXPECT_EQ(result.filereport.reason, WAVE_ACCEPTED) << c.what;
    }
}

TEST(WaveFile, ConvertsEightBitSamples) {
    for (const std::vector<uint8_t>& fmt :
         {fmtchunk(16, 1, 1, 8000, 8), extensiblefmtchunk(1, 8000, 8, 8, 1)}) {
        readresult result = readboth(waveimage({fmt, wavechunk("data", {0x00, 0x80, 0xFF})}));
        for (soundclip* clip : {result.image.get(), result.file.get()}) {
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->length, 3);
            // Eight-bit samples are unsigned around 0x80 and become (byte - 128) * 256: 0x00 gives
            // -32768, 0x80 gives 0 and 0xFF gives 127 * 256 = 32512, not 32767.
            EXPECT_EQ(samplesof(clip), withguards({-32768, 0, 32512}));
        }
    }
}

TEST(WaveFile, OddSixteenBitDataDropsTheLastByte) {
    readresult result =
        readboth(waveimage({fmtchunk(16, 1, 1, 8000, 16), wavechunk("data", {1, 2, 3})}));
    for (soundclip* clip : {result.image.get(), result.file.get()}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->length, 1);
        // The low byte comes first, so 1, 2 make 0x0201 = 513. The 3 is half a sample and is not
        // counted in the length.
        EXPECT_EQ(samplesof(clip), withguards({0x0201}));
    }
}

TEST(WaveFile, RefusesWhatItCannotPlayWithItsReason) {
    const std::vector<uint8_t> data = pcm16bytes(fivesamples);
    const std::vector<uint8_t> fmt = fmtchunk(16, 1, 1, 22050, 16);
    // Fifteen junk chunks, with fmt put in front and the data behind, make 17 chunks, one more
    // than the walk looks at.
    std::vector<std::vector<uint8_t>> seventeen(15, wavechunk("junk", {1, 2}));
    seventeen.insert(seventeen.begin(), fmt);
    seventeen.push_back(wavechunk("data", data));
    std::vector<uint8_t> notriff = waveimage({fmt, wavechunk("data", data)});
    // Byte 0 is the first letter of "RIFF"; byte 8, changed further down, is the first letter of
    // "WAVE", after the four size bytes.
    notriff[0] = 'X';
    std::vector<uint8_t> notwave = waveimage({fmt, wavechunk("data", data)});
    notwave[8] = 'X';
    std::vector<uint8_t> truncated = waveimage({fmt, wavechunk("data", data)});
    // The data chunk still claims 10 bytes, but only 9 are left.
    truncated.resize(truncated.size() - 1);
    // Several cases fix which reason wins when two could apply: 32-bit floating point is refused
    // for its format, not its bits, and a bad fmt is refused even with a good one after it. The
    // junk size 0xFFFFFFF0 tests the skip: its body starts at 12 + 24 + 8 = 44, and a 32-bit sum
    // would wrap to 28, back inside the file, instead of ending the walk.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t reason;
    } cases[] = {
        {"not RIFF", notriff, WAVE_NOTRIFF},
        {"not WAVE", notwave, WAVE_NOTWAVE},
        {"stereo", waveimage({fmtchunk(16, 1, 2, 22050, 16), wavechunk("data", data)}),
         WAVE_CHANNELS},
        {"compressed", waveimage({fmtchunk(16, 2, 1, 22050, 16), wavechunk("data", data)}),
         WAVE_NOTPCM},
        {"floating point", waveimage({fmtchunk(16, 3, 1, 22050, 32), wavechunk("data", data)}),
         WAVE_NOTPCM},
        {"24 bits", waveimage({fmtchunk(16, 1, 1, 22050, 24), wavechunk("data", data)}), WAVE_BITS},
        {"fmt of size 0", waveimage({wavechunk("fmt ", {}), fmt, wavechunk("data", data)}),
         WAVE_SHORTFORMAT},
        {"fmt of size 14",
         waveimage({wavechunk("fmt ", std::vector<uint8_t>(fmt.begin() + 8, fmt.begin() + 22)),
                    wavechunk("data", data)}),
         WAVE_SHORTFORMAT},
        {"extensible floating point",
         waveimage({extensiblefmtchunk(1, 22050, 32, 32, 3), wavechunk("data", data)}),
         WAVE_SUBFORMATNOTPCM},
        {"extensible with 12 of 16 bits valid",
         waveimage({extensiblefmtchunk(1, 22050, 16, 12, 1), wavechunk("data", data)}),
         WAVE_VALIDBITS},
        {"extensible stereo",
         waveimage({extensiblefmtchunk(2, 22050, 16, 16, 1), wavechunk("data", data)}),
         WAVE_CHANNELS},
        {"extensible 24 bits",
         waveimage({extensiblefmtchunk(1, 22050, 24, 24, 1), wavechunk("data", data)}), WAVE_BITS},
        {"extensible tag without its extension",
         waveimage({fmtchunk(18, 0xFFFE, 1, 22050, 16), wavechunk("data", data)}), WAVE_NOTPCM},
        {"data before fmt", waveimage({wavechunk("data", data), fmt}), WAVE_DATABEFOREFORMAT},
        {"empty data", waveimage({fmt, wavechunk("data", {})}), WAVE_EMPTYDATA},
        {"one byte of 16-bit data", waveimage({fmt, wavechunk("data", {7})}), WAVE_EMPTYDATA},
        {"data larger than the rest", truncated, WAVE_DATATOOLARGE},
        {"data size beyond 4 GB", waveimage({fmt, wavechunksized("data", 0xFFFFFFFF, data)}),
         WAVE_DATATOOLARGE},
        {"no data", waveimage({fmt}), WAVE_ENDSBEFOREDATA},
        {"data as the 17th chunk", waveimage(seventeen), WAVE_NODATA},
        {"fmt cut short", waveimage({wavechunksized("fmt ", 16, {1, 0, 1, 0})}),
         WAVE_ENDSBEFOREDATA},
        {"chunk skip past the end",
         waveimage({fmt, wavechunksized("junk", 0xFFFFFFF0, {}), wavechunk("data", data)}),
         WAVE_ENDSBEFOREDATA},
        {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, WAVE_ENDSBEFOREDATA},
        {"nothing", {}, WAVE_NOTRIFF},
    };
    for (const auto& c : cases) {
        readresult result = readboth(c.bytes);
        EXPECT_EQ(result.image.get(), nullptr) << c.what;
        EXPECT_EQ(result.file.get(), nullptr) << c.what;
        EXPECT_EQ(result.imagereport.reason, c.reason) << c.what;
        EXPECT_EQ(result.filereport.reason, c.reason) << c.what;
    }
    // Sixteen chunk headers are read: fmt, 14 others and the data.
    seventeen.erase(seventeen.begin() + 1);
    readresult sixteen = readboth(waveimage(seventeen));
    EXPECT_NE(sixteen.image.get(), nullptr);
    EXPECT_NE(sixteen.file.get(), nullptr);
}

TEST(WaveFile, ReportCarriesTheFieldsARefusalNames) {
    readresult result = readboth(
        waveimage({extensiblefmtchunk(1, 48000, 24, 20, 1), wavechunk("data", {1, 2, 3})}));
    const wavereport& report = result.filereport;
    // 24 bits would be refused on their own as well, but 20 valid bits out of 24 is the reason
    // that wins.
    EXPECT_EQ(report.reason, WAVE_VALIDBITS);
    EXPECT_EQ(report.formatsize, 40u);
    EXPECT_EQ(report.formattag, WAVE_FORMATEXTENSIBLE);
    EXPECT_EQ(report.channels, 1u);
    EXPECT_EQ(report.samplespersec, 48000u);
    EXPECT_EQ(report.bitspersample, 24u);
    EXPECT_EQ(report.validbits, 20u);
    EXPECT_EQ(report.subformat, 1u);
    // The data size is reported although the format is what was refused.
    EXPECT_EQ(report.datasize, 3u);
    readresult loop =
        readboth(waveimage({fmtchunk(20, 1, 1, 8000, 16, 9), wavechunk("data", {1, 2})}));
    ASSERT_NE(loop.file.get(), nullptr);
    EXPECT_EQ(loop.file->loopstart, SOUNDCLIP_NOLOOP); // 9 is past its one sample
    EXPECT_EQ(loop.filereport.loopfield, 1);
    // The report keeps the loop start as the file states it, while the clip drops it.
    EXPECT_EQ(loop.filereport.loopstart, 9);
}

TEST(WaveFile, OpensOnlyRegularFilesWithoutWaiting) {
    // The empty probe file is written only to learn which folder writetempfile uses.
    const std::string folder = std::filesystem::path(writetempfile("probe.wav", {})).parent_path();
    const std::string fifo = folder + "/fifo.wav";
    // mkfifo fails if the name exists, so one left by an interrupted run goes first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int32_t reason;
    } cases[] = {
        {folder, WAVE_NOTREGULAR},
        {fifo, WAVE_NOTREGULAR}, // no writer: an open that waited would never return
        {"/dev/null", WAVE_NOTREGULAR},
        {folder + "/missing.wav", WAVE_CANNOTOPEN},
    };
    for (const auto& c : cases) {
        int32_t reason = -1;
        std::FILE* file = openwavefile(c.path.c_str(), &reason);
        EXPECT_EQ(file, nullptr) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    // The cache's loader opens the same way: the FIFO is refused, not waited on.
    EXPECT_EQ(loadwave(fifo.c_str()), nullptr);
    std::remove(fifo.c_str());
    // A directory opened by other means reads as a failure, not as the end of a file.
    std::FILE* directory = std::fopen(folder.c_str(), "rb");
    // On Linux, fopen with "rb" succeeds on a directory and only the first read fails, which is
    // what brings readwavefile to its error path.
    ASSERT_NE(directory, nullptr);
    wavereport report{};
    EXPECT_EQ(readwavefile(directory, &report), nullptr);
    EXPECT_EQ(report.reason, WAVE_READFAILED);
    std::fclose(directory);
}

TEST(WaveFile, LengthLimitIsTwoToThe21stSamples) {
    // 2097151 samples are the most accepted; 2097152 are refused.
    for (uint32_t length : {(1u << 21) - 1, 1u << 21}) {
        const std::vector<uint8_t> bytes =
            waveimage({fmtchunk(16, 1, 1, 44100, 16),
                       wavechunk("data", std::vector<uint8_t>(2 * length, 7))});
        wavereport report{};
        clipholder image(readwaveimage(bytes.data(), bytes.size(), &report));
        const bool accepted = length < (1u << 21);
        EXPECT_EQ(image != nullptr, accepted) << length;
        EXPECT_EQ(report.reason, accepted ? WAVE_ACCEPTED : WAVE_TOOLONG) << length;
        // The same sample count in half the bytes has the same outcome, so the limit counts
        // samples, not bytes.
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
    // The name is '<' and a fixed number of digits that spell the image's address, so it converts
    // back to the same pointer. A name with too few digits gives null.
    EXPECT_EQ(memorynameaddress(name), image);
    EXPECT_EQ(memorynameaddress("<ABC"), nullptr);
    // A RIFF size that cuts into the data refuses the image.
    bytes[4] = static_cast<uint8_t>(bytes[4] - 2);
    EXPECT_EQ(readwaveimage(bytes.data(), waveimagesize(bytes.data()), nullptr), nullptr);
}

// A 16-bit data chunk that claims several MiB, while the file holds more than half of them
// (so more bytes than its sample count): refused by its size before the claimed size is
// allocated. The armed allocation shows whether the reader got that far.
TEST(WaveFile, DataLargerThanTheFileIsRefusedBeforeItsAllocation) {
    constexpr uint32_t claimed = 3u << 20; // 1.5 Mi samples: within the length limit
    // 2097152 bytes held are fewer than the 3145728 claimed but more than the 1572864 samples
    // these make, so comparing the bytes held with the sample count would let the sound through.
    constexpr uint32_t held = 2u << 20;
    const std::vector<uint8_t> fmt = fmtchunk(16, 1, 1, 44100, 16);
    const std::vector<uint8_t> large =
        waveimage({fmt, wavechunksized("data", claimed, std::vector<uint8_t>(held, 7))});
    const std::vector<uint8_t> small = waveimage({fmt, wavechunk("data", {1, 2})});
    sysresetfaults();
    // The armed fault makes the sample allocation fail in both readers until it is reset.
    ASSERT_EQ(sysarmfault(SOUNDFAULT_READSAMPLES, 1, 0, -1), 0);
    readresult refused = readboth(large);
    EXPECT_EQ(refused.imagereport.reason, WAVE_DATATOOLARGE);
    EXPECT_EQ(refused.filereport.reason, WAVE_DATATOOLARGE);
    EXPECT_EQ(refused.filereport.datasize, claimed);
    EXPECT_EQ(sysfaultstaken(SOUNDFAULT_READSAMPLES), 0);
    // The point does sit on the allocation: a sound that fits reaches it.
    readresult fits = readboth(small);
    EXPECT_EQ(fits.filereport.reason, WAVE_NOMEMORY);
    // One from the memory image and one from the file.
    EXPECT_EQ(sysfaultstaken(SOUNDFAULT_READSAMPLES), 2);
    // Without this reset the last read would fail for want of memory as well.
    sysresetfaults();
    readresult accepted = readboth(small);
    EXPECT_NE(accepted.file.get(), nullptr);
}
