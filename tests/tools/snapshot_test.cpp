#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/daytable.h"
#include "app/keyactions.h"
#include "app/views.h"
#include "platform/input/keycodes.h"
#include "tests/support/testframe.h"

namespace {

struct image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB
};

bool readpng(const std::string& path, image* out) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        return false;
    }
    out->width = png.width;
    out->height = png.height;
    out->pixels.resize(static_cast<size_t>(png.width) * png.height);
    for (size_t i = 0; i < out->pixels.size(); ++i) {
        out->pixels[i] = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    }
    return true;
}

int runsnapshot(const std::string& arguments) {
    const std::string command = std::string(SNAPSHOT_TOOL) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

// The tool's picture equals the one drawn in-process from the same state.
TEST(Snapshot, WritesThePictureOfTheRequestedState) {
    struct state {
        const char* view;
        int32_t day, slot;
    };
    const state states[] = {{"graph", 240, 50}, {"image", 190, 47}, {"image", 1799, 3}};
    const std::string out = testing::TempDir() + "quorvex_snapshot.png";
    for (const state& s : states) {
        std::remove(out.c_str());
        const std::string arguments = std::string("--data ") + SAMPLE_DATA + " --day " +
                                      std::to_string(s.day) + " --slot " + std::to_string(s.slot) +
                                      " --view " + s.view + " --out " + out;
        ASSERT_EQ(runsnapshot(arguments), 0) << arguments;
        image shot;
        ASSERT_TRUE(readpng(out, &shot));
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);

        computepalette();
        ASSERT_EQ(loaddatafile(SAMPLE_DATA), 0);
        curday = s.day;
        curslot = s.slot;
        viewmode = viewgraph;
        if (std::string(s.view) == "image") {
            applykeyaction(DIKEY_ENTER);
        }
        testframe frame;
        locktestframe(frame, 640, 480, 0);
        drawpicture();
        int32_t different = 0;
        for (int32_t y = 0; y < 480; ++y) {
            for (int32_t x = 0; x < 640; ++x) {
                different += shot.pixels[y * 640 + x] != pixelat(frame, x, y);
            }
        }
        EXPECT_EQ(different, 0) << arguments;
    }
}

TEST(Snapshot, RefusesBadArguments) {
    const std::string data = std::string("--data ") + SAMPLE_DATA;
    const std::string out = " --out " + testing::TempDir() + "quorvex_refused.png";
    const char* bad[] = {"--day -1",   "--day 1800",     "--day x", "--slot 96",
                         "--view pie", "--frobnicate 1", "--day"};
    for (const char* arguments : bad) {
        EXPECT_NE(runsnapshot(data + out + " " + arguments), 0) << arguments;
    }
    EXPECT_NE(runsnapshot("--data /nonexistent/quodata.txt" + out), 0);
    EXPECT_NE(runsnapshot(data + " --out /nonexistent/dir/out.png"), 0);
}

} // namespace
