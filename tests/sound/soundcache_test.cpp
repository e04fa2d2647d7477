// The sound cache: folded names, the hash, one read per sound, and the arena growing (or not).
#include "soundtestsupport.h"

namespace {

// Checks that names differing only in case or slash direction lead to one cached clip, and that
// the arena holding the clips survives both growth and a failed attempt to grow. The cache lives
// in globals (soundcache, cachesize, cacheused), so the fixture frees it after each test and the
// next one starts empty. Armed faults are cleared first, so none is left over for later code.
class SoundCache : public ::testing::Test {
  protected:
    void SetUp() override { sysresetfaults(); }
    void TearDown() override {
        sysresetfaults();
        freesoundcache();
    }
};

// The image must outlive the first load of its name, since the name is made from a pointer into it
// and no copy is handed over.
std::string memoryname(const std::vector<uint8_t>& image) {
    char name[MEMORYNAME_BYTES];
    makememoryname(image.data(), name);
    return name;
}

} // namespace

TEST(SoundName, HashFoldsCaseAndSlashes) {
    const struct {
        const char* name;
        int32_t hash;
    } cases[] = {{"a", 65},          {"A", 65},           {"a.wav", 89}, {"A.WAV", 89},
                 {"snd/a.wav", 130}, {"SND\\A.WAV", 130}, {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(hashsoundname(c.name), c.hash) << c.name;
    }
}

// 0 means the same name and -1 a different one. "[" and "{" are 32 apart, just like "A" and "a",
// so this pair shows that folding touches letters only.
TEST(SoundName, SameNamesAfterFolding) {
    const struct {
        const char* a;
        const char* b;
        int32_t same;
    } cases[] = {{"snd/a.wav", "SND\\A.WAV", 0}, {"a.wav", "A.wav", 0}, {"a.wav", "a.wa", -1},
                 {"a.wav", "b.wav", -1},         {"[", "{", -1},        {"", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(samesoundname(c.a, c.b), c.same) << c.a << " " << c.b;
    }
}

TEST_F(SoundCache, FoldedNameFindsTheLoadedSoundWithoutReading) {
    const std::string folded = writetempfile("snd/a.wav", simplewave({1, 2, 3}));
    const std::string other = writetempfile("a.wav", simplewave({4, 5}));
    soundclip* first = loadwave(folded.c_str());
    ASSERT_NE(first, nullptr);
    // With the file gone, the loads below can succeed only from the cache.
    std::remove(folded.c_str());
    std::string shouted = folded;
    for (char& ch : shouted) {
        ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(loadwave(shouted.c_str()), first);
    EXPECT_EQ(loadwave(folded.c_str()), first);
    soundclip* second = loadwave(other.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->length, 2);
    EXPECT_EQ(loadwave("/nonexistent/quorvex.wav"), nullptr);
}

TEST_F(SoundCache, ArenaGrowsAndKeepsItsEntries) {
    std::vector<std::vector<uint8_t>> images;
    for (int16_t i = 0; i < 300; ++i) {
        images.push_back(simplewave({i, i, i}));
    }
    std::vector<soundclip*> clips;
    for (const auto& image : images) {
        clips.push_back(loadwave(memoryname(image).c_str()));
        ASSERT_NE(clips.back(), nullptr);
    }
    // All names have the same length here, so the entries are equally large and the used size is a
    // plain multiple.
    const int32_t entry = SOUNDCACHE_ENTRYHEADER + MEMORYNAME_DIGITS + 2;
    EXPECT_EQ(cacheused, 300 * entry);
    EXPECT_EQ(cachesize, 16384);
    for (size_t i = 0; i < images.size(); ++i) {
        ASSERT_EQ(loadwave(memoryname(images[i]).c_str()), clips[i]) << i;
    }
    // A memory image is read once: later calls find the clip whatever it holds by then.
    images[7][44] = 99;
    EXPECT_EQ(clipsamples(loadwave(memoryname(images[7]).c_str()))[0], 7);
}

TEST_F(SoundCache, ArenaThatCannotGrowKeepsWhatItHolds) {
    std::vector<std::vector<uint8_t>> images;
    const int32_t entry = SOUNDCACHE_ENTRYHEADER + MEMORYNAME_DIGITS + 2;
    const int32_t fits = SOUNDCACHE_INITIAL / entry;
    // One image more than fits: the loads up to fits fill the arena, and the last one forces it to
    // grow.
    for (int32_t i = 0; i <= fits; ++i) {
        images.push_back(simplewave({static_cast<int16_t>(i)}));
    }
    for (int32_t i = 0; i < fits; ++i) {
        ASSERT_NE(loadwave(memoryname(images[static_cast<size_t>(i)]).c_str()), nullptr);
    }
    const int32_t used = cacheused;
    // One failure is armed, so the first attempt to grow fails and the retry at the end goes
    // through.
    sysarmfault(SOUNDFAULT_GROWCACHE, 1, 0, 1);
    EXPECT_EQ(loadwave(memoryname(images.back()).c_str()), nullptr);
    EXPECT_EQ(cachesize, SOUNDCACHE_INITIAL);
    EXPECT_EQ(cacheused, used);
    for (int32_t i = 0; i < fits; ++i) {
        soundclip* clip = loadwave(memoryname(images[static_cast<size_t>(i)]).c_str());
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clipsamples(clip)[0], i);
    }
    // The next try grows the arena.
    EXPECT_NE(loadwave(memoryname(images.back()).c_str()), nullptr);
    EXPECT_EQ(cachesize, 2 * SOUNDCACHE_INITIAL);
}

TEST_F(SoundCache, ArenaThatCannotBeMadeLoadsNothing) {
    // The first load has to create the arena, so the fault strikes there and soundcache stays
    // null; the second load starts over.
    sysarmfault(SOUNDFAULT_GROWCACHE, 1, 0, 1);
    const std::vector<uint8_t> image = simplewave({1, 2});
    EXPECT_EQ(loadwave(memoryname(image).c_str()), nullptr);
    EXPECT_EQ(soundcache, nullptr);
    EXPECT_NE(loadwave(memoryname(image).c_str()), nullptr);
    EXPECT_EQ(cachesize, SOUNDCACHE_INITIAL);
}
