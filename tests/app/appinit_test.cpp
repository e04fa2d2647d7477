/*
 * Checks the colours computepalette produces and the state appinit leaves behind, once with a
 * one-line data file and once with none. appinitwith prepares a scratch directory, makes it the
 * working directory for the call and hands back appinit's result. The palette and the view,
 * display and input settings are globals shared by the tests, so the tests first set several of
 * them to values that the call has to change.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "household/daytable.h"
#include "input/acquire.h"
#include "shell/apphooks.h"
#include "tests/support/processtemp.h"
#include "views/palette.h"
#include "views/viewstate.h"

namespace {

TEST(Palette, MatchesTheCheckRows) {
    struct row {
        int32_t entry, red, green, blue;
    };
    const row rows[] = {
        {0, 66, 55, 185},     {12, 62, 73, 206},    {16, 60, 80, 212},    {20, 58, 87, 218},
        {24, 57, 94, 223},    {28, 55, 102, 227},   {44, 54, 135, 234},   {64, 64, 178, 223},
        {104, 124, 245, 152}, {108, 132, 248, 144}, {116, 149, 253, 127}, {128, 175, 254, 102},
        {136, 192, 251, 87},  {140, 200, 248, 80},  {148, 215, 240, 67},  {180, 252, 187, 29},
        {192, 254, 161, 20},  {255, 166, 46, 1},
    };
    // Filled with ones so that an entry computepalette leaves unwritten fails the top-byte check
    // below.
    palette.fill(0xffffffff);
    computepalette();
    for (const row& r : rows) {
        // Colours are packed as 0x00RRGGBB: entry 0, with 66, 55, 185, is 0x4237b9.
        EXPECT_EQ(palette[r.entry], static_cast<uint32_t>(r.red << 16 | r.green << 8 | r.blue))
            << "entry " << r.entry;
    }
    for (uint32_t colour : palette) {
        EXPECT_EQ(colour >> 24, 0u);
    }
}

// Runs appinit in a scratch working directory holding `data` as quodata.txt (none if null).
int32_t appinitwith(const char* data) {
    const std::string dir = processtemp() + "quorvex_appinit";
    // The directory is reused between calls, so a data file left by an earlier one must go, or the
    // null case would find it.
    std::remove((dir + "/quodata.txt").c_str());
    std::string mkdir = "mkdir -p '" + dir + "'";
    EXPECT_EQ(std::system(mkdir.c_str()), 0);
    if (data != nullptr) {
        FILE* f = std::fopen((dir + "/quodata.txt").c_str(), "wb");
        std::fputs(data, f);
        std::fclose(f);
    }
    // The working directory belongs to the whole process; it is put back before returning so that
    // other tests do not run in the scratch directory.
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    const int32_t result = appinit(1, nullptr);
    EXPECT_EQ(chdir(previous), 0);
    return result;
}

TEST(AppInit, SetsTheDisplayAndLoadsOneDay) {
    // Each of these four starts at a value other than the one expected below, so the checks show
    // that appinit set them.
    viewmode = viewimage;
    scrolltop = 9;
    mouseacquire = 1;
    keyboardacquire = 0;
    // An assertion, because the checks below mean nothing if the start failed.
    ASSERT_EQ(appinitwith("2003-05-01,0.1\r\n"), 0);
    EXPECT_STREQ(apptitle, "Quorvex by Ladrimon");
    EXPECT_EQ(dispwidth, 640);
    EXPECT_EQ(dispheight, 480);
    EXPECT_EQ(dispbits, 32);
    EXPECT_EQ(dispfullscreen, 0);
    EXPECT_EQ(dispzoom, DISPZOOM_AUTO);
    EXPECT_EQ(daycount, 1);
    EXPECT_EQ(curday, 0);
    EXPECT_EQ(viewmode, viewgraph);
    EXPECT_EQ(scrolltop, 0);
    EXPECT_EQ(mouseacquire, 0);
    EXPECT_EQ(keyboardacquire, 1);
    EXPECT_EQ(palette[0], 0x4237b9u);

    // Quitting leaves the loaded day in place: its count and its reading can still be had
    // afterwards.
    appquit();
    EXPECT_EQ(daycount, 1);
    EXPECT_EQ(reading(0, 0), 249.0f);
}

TEST(AppInit, RefusesToStartWithoutData) {
    keyboardacquire = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(appinitwith(nullptr), -1);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Quorvex by Ladrimon: cannot open quodata.txt"), std::string::npos)
        << shown;
    EXPECT_EQ(keyboardacquire, 0); // nothing after the failed load ran
}

} // namespace
