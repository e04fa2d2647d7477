#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/loadlog.h"
#include "household/scales.h"
#include "tests/support/testfiles.h"
#include "tests/support/testframe.h"
#include "tests/tools/pngread.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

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
    const std::string out = processtemp() + "quorvex_snapshot.png";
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
        loadproblem problem{};
        ASSERT_GE(loadlog(SAMPLE_DATA, &problem), 0); // with its settings and meter file
        curday = s.day;
        curslot = s.slot;
        viewmode = viewgraph;
        if (std::string(s.view) == "image") {
            switchview(); // as Enter does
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

// The README shows the sample's first pictures, the middle day in both views: they are what the
// tool draws from the shipped sample now.
TEST(Snapshot, ReadmePicturesAreTheSamples) {
    for (const char* view : {"graph", "image"}) {
        const std::string shown = std::string(DOCS_DIR) + "/" +
                                  (std::string(view) == "graph" ? "day-graph" : "image") + ".png";
        const std::string out = processtemp() + "quorvex_readme.png";
        ASSERT_EQ(runsnapshot(std::string("--data ") + SAMPLE_DATA + " --view " + view +
                              " --out " + out),
                  0);
        image drawn;
        image readme;
        ASSERT_TRUE(readpng(out, &drawn));
        ASSERT_TRUE(readpng(shown, &readme)) << shown;
        EXPECT_TRUE(drawn.width == readme.width && drawn.height == readme.height &&
                    drawn.pixels == readme.pixels)
            << shown << " is not the sample's picture: redraw it with quorvex-snapshot --data "
            << "sample/quodata.txt --view " << view << " --out " << shown;
    }
}

TEST(Snapshot, RefusesBadArguments) {
    const std::string data = std::string("--data ") + SAMPLE_DATA;
    const std::string out = " --out " + processtemp() + "quorvex_refused.png";
    const char* bad[] = {"--day -1",   "--day 1800",     "--day x", "--slot 96",
                         "--view pie", "--frobnicate 1", "--day"};
    for (const char* arguments : bad) {
        EXPECT_NE(runsnapshot(data + out + " " + arguments), 0) << arguments;
    }
    EXPECT_NE(runsnapshot("--data /nonexistent/quodata.txt" + out), 0);
    EXPECT_NE(runsnapshot(data + " --out /nonexistent/dir/out.png"), 0);
}

// The tool's output and exit status; arguments are passed through the shell. A tool that hangs
// is ended after a minute with status 124.
struct run {
    int status; // the exit status, or -1 when the tool did not exit
    std::string out;
};

run runcaptured(const std::string& arguments) {
    const std::string command =
        std::string("timeout 60 ") + SNAPSHOT_TOOL + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    run r{-1, ""};
    if (pipe == nullptr) {
        return r;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        r.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Snapshot, HelpAndVersionPrintAndExitZero) {
    const run help = runcaptured("--help");
    EXPECT_EQ(help.status, 0) << help.out;
    for (const char* option : {"quorvex-snapshot", "--data FILE", "--day N", "--slot S",
                               "--view graph|image", "--out FILE"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " in " << help.out;
    }
    const run version = runcaptured("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvex-snapshot 1.0\n");
}

// The picture is written under another name and renamed when whole: a write cut short by a
// file size limit leaves the old picture as it was and no temporary file behind.
TEST(Snapshot, FailedWriteLeavesTheOldPicture) {
    const std::string folder = freshfolder("sizelimit");
    const std::string out = folder + "/out.png";
    ASSERT_EQ(runsnapshot(std::string("--data ") + SAMPLE_DATA + " --out " + out), 0);
    const std::string old = readfile(out);
    ASSERT_GT(old.size(), 2000u);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        execl(SNAPSHOT_TOOL, SNAPSHOT_TOOL, "--data", SAMPLE_DATA, "--view", "image", "--out",
              out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readfile(out), old);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"out.png"});
}

// --out naming an input, by its own name or another, would turn the log (or its settings) into
// a picture; the data may be named by its folder too.
TEST(Snapshot, RefusesToWriteOverTheDataFile) {
    const std::string folder = freshfolder("samefile");
    const std::string data = folder + "/quodata.txt";
    const std::string settings = folder + "/quorvex.ini";
    std::filesystem::copy_file(SAMPLE_DATA, data);
    std::filesystem::create_hard_link(data, folder + "/linked.txt");
    std::filesystem::create_symlink(data, folder + "/pointer.txt");
    writefile(settings, "quarter-scale-days = 133\n");
    const std::string original = readfile(SAMPLE_DATA);
    struct refusal {
        std::string data;
        std::string out;
    };
    const std::vector<refusal> refusals = {
        {data, data},
        {data, folder + "/../samefile/quodata.txt"},
        {data, folder + "/linked.txt"},
        {data, folder + "/pointer.txt"},
        {data, settings},
        {folder, data},
        {folder + "/", folder + "/pointer.txt"},
    };
    for (const refusal& r : refusals) {
        const run result = runcaptured("--data " + r.data + " --out " + r.out);
        EXPECT_EQ(result.status, 2) << r.data << " " << r.out;
        EXPECT_NE(result.out.find("is the input file"), std::string::npos) << result.out;
        EXPECT_EQ(readfile(data), original) << r.out;
        EXPECT_EQ(readfile(settings), "quarter-scale-days = 133\n") << r.out;
    }
}

// A data path that never ends or blocks is refused at once, not read.
TEST(Snapshot, RefusesADataPathThatIsNotAFile) {
    const std::string folder = freshfolder("special");
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& data : {std::string("/dev/zero"), fifo}) {
        const run r = runcaptured("--data " + data + " --out " + folder + "/out.png");
        EXPECT_EQ(r.status, 1) << data << ": " << r.out;
        EXPECT_NE(r.out.find(data + ": it is not a regular file"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.png"));
    }
}

// The sample with every reading six times larger: a 6 kW household.
std::string sixtimessample() {
    const std::string sample = readfile(SAMPLE_DATA);
    std::string out;
    size_t at = 0;
    while (at < sample.size()) {
        size_t end = sample.find_first_of(",\r", at);
        end = end == std::string::npos ? sample.size() : end;
        const std::string field = sample.substr(at, end - at);
        const bool label = at == 0 || sample[at - 1] == '\n';
        if (label || field == "0" || field == "?") {
            out += field;
        } else {
            char scaled[32];
            std::snprintf(scaled, sizeof scaled, "%.6g", std::strtod(field.c_str(), nullptr) * 6);
            out += scaled;
        }
        const size_t next = sample.find_first_not_of(",\r\n", end);
        out += sample.substr(end, (next == std::string::npos ? sample.size() : next) - end);
        at = next == std::string::npos ? sample.size() : next;
    }
    return out;
}

// Snapshots the day with the log's peak in both views.
void snapshotpeakday(const std::string& folder, image* graph, image* dayimage) {
    const std::string data = folder + "/quodata.txt";
    computepalette();
    loadproblem problem{};
    ASSERT_GE(loaddatafile(data.c_str(), &problem), 0);
    int32_t peakday = 0;
    for (int32_t d = 0; d < daycount; ++d) {
        for (int32_t s = 0; s < slotsperday; ++s) {
            peakday = reading(d, s) == overallmax ? d : peakday;
        }
    }
    for (const char* view : {"graph", "image"}) {
        const std::string out = folder + "/" + view + ".png";
        const run r = runcaptured("--data " + data + " --day " + std::to_string(peakday) +
                                  " --view " + view + " --out " + out);
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_TRUE(readpng(out, std::string(view) == "graph" ? graph : dayimage));
    }
}

// Rows of the day graph above its top grid line (y = 44) that hold bar colours.
int32_t barpixelsabovethegrid(const image& graph) {
    int32_t count = 0;
    for (int32_t y = 0; y < 44; ++y) {
        for (int32_t x = 32; x < 320; ++x) {
            const uint32_t c = graph.pixels[y * 640 + x];
            for (const int32_t entry : {104, 108, 116, 136, 140, 148}) {
                count += c == palette[entry] ? 1 : 0;
            }
        }
    }
    return count;
}

// Different ramp entries among the image's cells.
int32_t rampentries(const image& dayimage) {
    std::vector<bool> used(256, false);
    for (int32_t y = 0; y < 148; ++y) {
        for (int32_t x = 32; x < 320; ++x) {
            for (int32_t e = 0; e < 256; ++e) {
                if (dayimage.pixels[y * 640 + x] == palette[e]) {
                    used[e] = true;
                    break;
                }
            }
        }
    }
    return static_cast<int32_t>(std::count(used.begin(), used.end(), true));
}

// A log six times the sample runs off the top of the grid and shows as one flat block in the
// image at the default scales; graph-step and image-span = auto fit both to it.
TEST(Snapshot, AutoScalesFitASixKilowattLog) {
    const std::string folder = freshfolder("sixtimes");
    writefile(folder + "/quodata.txt", sixtimessample());
    image graph;
    image dayimage;
    snapshotpeakday(folder, &graph, &dayimage);
    EXPECT_GT(barpixelsabovethegrid(graph), 0);
    const int32_t flat = rampentries(dayimage);

    writefile(folder + "/quorvex.ini", "graph-step = auto\nimage-span = auto\n");
    snapshotpeakday(folder, &graph, &dayimage);
    EXPECT_EQ(barpixelsabovethegrid(graph), 0);
    // The peak's bar stands where the auto step puts it, inside the grid.
    int32_t highest = 148;
    for (int32_t y = 147; y >= 0; --y) {
        for (int32_t x = 32; x < 320; ++x) {
            for (const int32_t entry : {104, 136}) {
                highest = graph.pixels[y * 640 + x] == palette[entry] ? y : highest;
            }
        }
    }
    const int32_t step = autographstep(overallmax);
    EXPECT_EQ(step, 500); // the sample's 992 W peak six times: 13 x 400 W would not hold it
    EXPECT_EQ(highest, static_cast<int32_t>(148 - overallmax * 8 / (2.5 * step)));
    EXPECT_GE(highest, 44);
    EXPECT_GT(rampentries(dayimage), 100) << rampentries(dayimage);
    EXPECT_LT(flat * 2, rampentries(dayimage)) << flat;
}

} // namespace
