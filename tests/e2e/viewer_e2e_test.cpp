// The viewer end to end on a real X server (run through tools/xvfb-run-test): the built
// program runs in a folder of its own with a fixture data file, keys are typed with xdotool,
// and after each key sequence the window's screenshot (ImageMagick's import) must show the
// picture quorvex-snapshot renders for the same day, quarter hour and view, as the emulated
// desktop of 32, 16 or 8 bits shows it; on a log of three years, Y, [, ] and C as well (the
// history view, a year's step, the other years' outlines). Escape must end the program with status
// 0; without a data file it shows its message box and ends with status 255 after the box's OK;
// SIGTERM ends it with 0, and a display without a server with 1 at once. The ViewerZoomed tests run
// on a 1600 x 1200 screen: the window at --zoom 2 and with --compact shows the snapshot's pixels as
// blocks, and a re-size gives the frame the client size divided by the zoom.
//
// Usage: e2e_viewertest QUORVEX QUORVEX-SNAPSHOT [gtest options]
// Screenshots are kept in the working folder as e2e-BITS-STEP.png (e2e-years-32-STEP.png)
// for a look.
#include "tests/e2e/e2esupport.h"

#include <sys/stat.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string viewerpath;
std::string snapshotpath;

constexpr const char* TITLE = "Quorvex by Ladrimon";
constexpr int32_t FIXTUREDAYS = 80;
constexpr int32_t FRAMEWIDTH = 640;
constexpr int32_t FRAMEHEIGHT = 480;
// Generous waits: a sanitizer build of the viewer on a busy machine can take many seconds to
// show its window or a picture; a passing run waits only as long as it must, and the wait for
// a window ends as soon as the viewer does.
constexpr int32_t WINDOWWAITMS = 180000;
constexpr int32_t PICTUREWAITMS = 20000;
constexpr int32_t EXITWAITMS = 30000;

struct viewstate {
    int32_t day;
    int32_t slot;
    int32_t image;       // 0 day graph, 1 multi-day image, 2 history
    int32_t compare = 0; // 1: the other years' outlines on (shown in the day graph)
};

struct keystep {
    std::string keys; // xdotool key names, blank-separated; empty: the picture at start
    viewstate after;
};

std::string repeatkey(const std::string& key, int32_t count) {
    std::string keys;
    for (int32_t i = 0; i < count; ++i) {
        keys += (i ? " " : "") + key;
    }
    return keys;
}

// The fixture has 80 days, so the viewer starts on day 40 at slot 47 (12:00) in the day
// graph. quorvex-snapshot centres the image on its day as Enter does; in the image view the
// steps keep to days where the viewer's own scrolling gives that same window (the clamped
// ends of the data), so that both pictures show the same days.
std::vector<keystep> keysteps() {
    return {
        {"", {40, 47, 0}},
        // Keys without an action (a letter, the keypad's Down without Num Lock) change nothing.
        {"Down a KP_Down Down Right", {42, 48, 0}},
        {"Prior Prior Left Left Left", {62, 45, 0}}, // 42 - 60 wraps to 62
        {"Next", {12, 45, 0}},                       // 62 + 30 wraps to 12
        {repeatkey("Left", 46), {12, 95, 0}},        // through 0 to 95
        {"Return", {12, 95, 1}},
        {repeatkey("Up", 13), {79, 95, 1}}, // through day 0 to the last day
        {"Down", {0, 95, 1}},
        {"KP_Enter Right", {0, 0, 0}},
    };
}

// On the three years' log (1096 days) the viewer starts on day 548, 2024-07-02: [ and ] step a
// year to the same date in the day graph and the history view, round from 2025 to 2023; C
// outlines the other years in the day graph, and stays on through the history view.
constexpr int32_t JULY2023 = 182;
constexpr int32_t JULY2024 = 548;
constexpr int32_t JULY2025 = 913;
std::vector<keystep> yearsteps() {
    return {
        {"", {JULY2024, 47, 0}},
        {"bracketright", {JULY2025, 47, 0}},
        {"c", {JULY2025, 47, 0, 1}},
        {"bracketleft bracketleft", {JULY2023, 47, 0, 1}},
        {"Right bracketleft", {JULY2025, 48, 0, 1}},
        {"y", {JULY2025, 48, 2, 1}},
        {"bracketright", {JULY2023, 48, 2, 1}},
        {"y", {JULY2023, 48, 0, 1}},
        {"c", {JULY2023, 48, 0}},
    };
}

// The ramps of the default palette that 32-bit frames use on an 8-bit desktop (windowed).
constexpr std::array<uint32_t, 16> REDRAMP{0,   29,  51,  70,  89,  106, 123, 139,
                                           154, 169, 184, 199, 213, 227, 241, 255};
constexpr std::array<uint32_t, 32> GREENRAMP{0,   16,  28,  39,  50,  59,  69,  78,  86,  95,  103,
                                             111, 119, 127, 135, 143, 150, 158, 165, 172, 180, 187,
                                             194, 201, 208, 215, 222, 228, 235, 242, 248, 255};
constexpr std::array<uint32_t, 12> BLUERAMP{0, 37, 65, 90, 114, 136, 157, 178, 198, 217, 236, 255};
constexpr uint32_t BLUELEVELS = 12;
constexpr uint32_t MAXBLUEOFFSET = 18;
constexpr uint32_t MAXGREENOFFSET = 8;
constexpr uint32_t MAXREDOFFSET = 16;

uint32_t lessoffset(uint32_t channel, uint32_t offset) {
    return channel > offset ? channel - offset : 0;
}

// Every colour the 8-bit dither can show for a picture colour: its red-blue entry or its green
// entry, under every offset each channel can have.
std::set<uint32_t> dithercolours(uint32_t colour) {
    const uint32_t r = colour >> 16 & 0xFF;
    const uint32_t g = colour >> 8 & 0xFF;
    const uint32_t b = colour & 0xFF;
    std::set<uint32_t> out;
    for (uint32_t red = 0; red <= MAXREDOFFSET; ++red) {
        for (uint32_t blue = 0; blue <= MAXBLUEOFFSET; ++blue) {
            const uint32_t redlevel = lessoffset(r, red) >> 4;
            const uint32_t bluelevel = (lessoffset(b, blue) * BLUELEVELS) >> 8;
            out.insert(REDRAMP[redlevel] << 16 | BLUERAMP[bluelevel]);
        }
    }
    for (uint32_t green = 0; green <= MAXGREENOFFSET; ++green) {
        out.insert(GREENRAMP[lessoffset(g, green) >> 3] << 8);
    }
    return out;
}

// A channel of 5 or 6 bits widened back to 8 by repeating its top bits, as the platform shows
// a 16-bit desktop.
uint32_t widenchannel(uint32_t value, int32_t bits) {
    const uint32_t kept = value >> (8 - bits);
    return (kept << (8 - bits) | kept >> (2 * bits - 8)) & 0xFF;
}

uint32_t through565(uint32_t colour) {
    return widenchannel(colour >> 16 & 0xFF, 5) << 16 | widenchannel(colour >> 8 & 0xFF, 6) << 8 |
           widenchannel(colour & 0xFF, 5);
}

// Pixels of shot that the desktop of this depth cannot show for expected; a few described in
// *first.
int32_t wrongpixels(const e2epicture& shot, const e2epicture& expected, int32_t bits,
                    std::string* first) {
    if (shot.width != expected.width || shot.height != expected.height) {
        *first =
            "screenshot is " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
        return shot.width * shot.height + 1;
    }
    std::map<uint32_t, std::set<uint32_t>> allowed;
    std::ostringstream described;
    int32_t wrong = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        const uint32_t want = expected.pixels[i];
        const uint32_t got = shot.pixels[i];
        bool good = false;
        if (bits == 8) {
            auto found = allowed.find(want);
            if (found == allowed.end()) {
                found = allowed.emplace(want, dithercolours(want)).first;
            }
            good = found->second.count(got) != 0;
        } else {
            good = got == (bits == 16 ? through565(want) : want);
        }
        if (!good && wrong++ < 5) {
            const size_t width = static_cast<size_t>(shot.width);
            described << " (" << i % width << "," << i / width << ") " << std::hex << got << " for "
                      << want << std::dec;
        }
    }
    *first = described.str();
    return wrong;
}

int32_t screenshot(const std::string& window, e2epicture* picture) {
    return parseppm(runcommand("import -window " + window + " -depth 8 ppm:- 2>/dev/null"),
                    picture);
}

void savepng(const e2epicture& picture, const std::string& name) {
    runcommandwithinput("convert ppm:- " + name, makeppm(picture));
}

int32_t snapshot(const std::string& folder, const viewstate& state, e2epicture* picture) {
    const std::string out = folder + "/expected.png";
    const std::string command =
        snapshotpath + " --data " + folder + "/quodata.txt --day " + std::to_string(state.day) +
        " --slot " + std::to_string(state.slot) + " --view " +
        (state.image == 2   ? "history"
         : state.image == 1 ? "image"
                            : "graph") +
        (state.compare != 0 && state.image == 0 ? " --compare" : "") + " --out " + out;
    if (std::system(command.c_str()) != 0) {
        return 0;
    }
    return parseppm(runcommand("convert " + out + " -depth 8 ppm:-"), picture);
}

bool viewable(const std::string& window) {
    return runcommand("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") !=
           std::string::npos;
}

// The X id of a shown window named name, waiting for one to appear while the viewer (child)
// runs; empty when none did.
// xdotool finds the viewer's window; the message box names itself only in UTF-8, which
// xdotool's search does not read, so the window tree is searched as well. Windows that are not
// (or no longer) shown are passed over: SDL may make and drop windows while it starts.
std::string findwindow(const std::string& name, pid_t child) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WINDOWWAITMS);
    while (std::chrono::steady_clock::now() < end && !programended(child)) {
        std::vector<std::string> candidates;
        std::istringstream found(
            runcommand("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null"));
        std::string line;
        while (std::getline(found, line)) {
            candidates.push_back(line);
        }
        std::istringstream tree(runcommand("xwininfo -root -tree 2>/dev/null"));
        while (std::getline(tree, line)) {
            if (line.find("\"" + name + "\"") != std::string::npos) {
                std::istringstream words(line);
                std::string id;
                words >> id;
                candidates.push_back(std::to_string(std::stoul(id, nullptr, 16)));
            }
        }
        for (const std::string& id : candidates) {
            if (viewable(id)) {
                return id;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Gives window the keyboard focus: 1 when the server says it has it. A window found just
// after it was made may not be shown yet, so this tries for a while.
int32_t focuswindow(const std::string& window) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WINDOWWAITMS);
    while (std::chrono::steady_clock::now() < end) {
        if (std::system(
                ("timeout 5 xdotool windowfocus --sync " + window + " 2>/dev/null").c_str()) == 0 &&
            firstline(runcommand("xdotool getwindowfocus")) == window) {
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

int32_t typekeys(const std::string& keys) {
    return std::system(("xdotool key --delay 40 " + keys).c_str()) == 0 ? 1 : 0;
}

struct viewerrun {
    std::string folder;
    pid_t child = -1;
    ~viewerrun() {
        killprogram(child);
        removefolder(folder);
    }
};

std::vector<std::string> viewerenvironment(int32_t bits) {
    return {"QUORVEX_PLATFORM=sdl", "QUORVEX_SOUND=silent",
            "QUORVEX_DESKTOP_BITS=" + std::to_string(bits)};
}

// Starts the viewer with arguments and environment in a fresh folder holding the fixture (or,
// with years, the three years' log).
void startonfixture(viewerrun& run, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, bool years = false) {
    run.folder = makefolder("quorvex-e2e-");
    ASSERT_FALSE(run.folder.empty());
    if (years) {
        ASSERT_EQ(writeyearsfixture(run.folder), 1);
    } else {
        ASSERT_EQ(writefixture(run.folder + "/quodata.txt", FIXTUREDAYS), 1);
    }
    run.child = startprogram(viewerpath, arguments, run.folder, environment);
    ASSERT_GT(run.child, 0);
}

// The whole key walk on a desktop of bits bits, then Escape.
void walkthekeys(int32_t bits, const std::vector<keystep>& steps = keysteps(), bool years = false) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    viewerrun run;
    ASSERT_NO_FATAL_FAILURE(startonfixture(run, {}, viewerenvironment(bits), years));
    std::string window = findwindow(TITLE, run.child);
    int32_t status = -1;
    ASSERT_FALSE(window.empty()) << "no window titled " << TITLE << "; the viewer "
                                 << (waitprogram(run.child, 0, &status) ? "has ended" : "runs")
                                 << "; windows:\n"
                                 << runcommand("xwininfo -root -tree 2>&1") << "viewer said:\n"
                                 << runcommand("cat " + run.folder + "/viewer.log");

    for (size_t n = 0; n < steps.size(); ++n) {
        const keystep& step = steps[n];
        SCOPED_TRACE("step " + std::to_string(n) + " [" + step.keys.substr(0, 40) + "] -> day " +
                     std::to_string(step.after.day) + " slot " + std::to_string(step.after.slot) +
                     (step.after.image == 2 ? " history"
                      : step.after.image    ? " image"
                                            : " graph") +
                     (step.after.compare ? " compare" : ""));
        e2epicture expected;
        ASSERT_EQ(snapshot(run.folder, step.after, &expected), 1) << "no snapshot";
        ASSERT_EQ(expected.width, FRAMEWIDTH);
        ASSERT_EQ(expected.height, FRAMEHEIGHT);
        if (!step.keys.empty()) {
            ASSERT_EQ(typekeys(step.keys), 1);
        }
        // SDL may replace its first X window when the first frame is shown, so the window is
        // looked up again until the start picture is there; the keys go to that one.
        // The keys take effect a frame or two later; until then the old picture shows.
        e2epicture shot;
        std::string first;
        int32_t wrong = 0;
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(PICTUREWAITMS);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (step.keys.empty()) {
                window = findwindow(TITLE, run.child);
            }
            if (!screenshot(window, &shot)) {
                first = "no screenshot";
                wrong = -1;
                continue;
            }
            wrong = wrongpixels(shot, expected, bits, &first);
        } while (wrong != 0 && std::chrono::steady_clock::now() < end);
        const std::string name = "e2e-" + std::string(years ? "years-" : "") +
                                 std::to_string(bits) + "-" + std::to_string(n);
        savepng(shot, name + ".png");
        if (wrong != 0) {
            savepng(expected, name + "-expected.png");
        }
        ASSERT_EQ(wrong, 0) << "pixels unlike the snapshot:" << first;
        if (step.keys.empty()) {
            ASSERT_EQ(focuswindow(window), 1)
                << "window " << window << " did not get the focus; focus is on "
                << runcommand("xdotool getwindowfocus 2>&1")
                << runcommand("xwininfo -root -tree 2>&1");
        }
    }

    ASSERT_EQ(waitprogram(run.child, 0, &status), 0) << "ended early with status " << status;
    ASSERT_EQ(typekeys("Escape"), 1);
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running after Escape";
    run.child = -1;
    EXPECT_EQ(status, 0);
}

TEST(ViewerOnScreen, ThirtyTwoBitDesktopShowsTheSnapshotOfEveryState) {
    walkthekeys(32);
}

TEST(ViewerOnScreen, YearKeysHistoryAndOtherYearsShowTheirSnapshots) {
    walkthekeys(32, yearsteps(), true);
}

TEST(ViewerOnScreen, SixteenBitDesktopShowsTheSnapshotsIn565) {
    walkthekeys(16);
}

TEST(ViewerOnScreen, EightBitDesktopShowsOnlyColoursTheDitherCanGive) {
    walkthekeys(8);
}

TEST(ViewerOnScreen, WithoutDataFileTheBoxIsShownAndOkEndsWith255) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    viewerrun run;
    run.folder = makefolder("quorvex-e2e-");
    ASSERT_FALSE(run.folder.empty());
    run.child = startprogram(viewerpath, {}, run.folder, viewerenvironment(32));
    ASSERT_GT(run.child, 0);
    const std::string box = findwindow(TITLE, run.child);
    int32_t status = -1;
    ASSERT_FALSE(box.empty()) << "no message box titled " << TITLE << "; the viewer "
                              << (waitprogram(run.child, 0, &status) ? "has ended" : "runs")
                              << " (status " << status << "); viewer said:\n"
                              << runcommand("cat " + run.folder + "/viewer.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(waitprogram(run.child, 0, &status), 0) << "did not wait for OK; status " << status;
    e2epicture shot;
    if (screenshot(box, &shot)) {
        savepng(shot, "e2e-box.png");
    }
    ASSERT_EQ(focuswindow(box), 1) << "the box did not get the focus";
    ASSERT_EQ(typekeys("Return"), 1);
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running after OK";
    run.child = -1;
    EXPECT_EQ(status, 255);
}

TEST(ViewerOnScreen, SigtermEndsLikeClosingTheWindowWithZero) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    viewerrun run;
    ASSERT_NO_FATAL_FAILURE(startonfixture(run, {}, viewerenvironment(32)));
    ASSERT_FALSE(findwindow(TITLE, run.child).empty()) << "no window titled " << TITLE;
    ASSERT_EQ(kill(run.child, SIGTERM), 0);
    int32_t status = -1;
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running after SIGTERM";
    run.child = -1;
    EXPECT_EQ(status, 0) << runcommand("cat " + run.folder + "/viewer.log");
}

// A wrong command line ends at once with 2 and the usage error on stderr: a box would hold the
// viewer until its OK.
TEST(ViewerOnScreen, UnknownOptionOrBadZoomEndsWithTwoAndNoBox) {
    const std::vector<std::vector<std::string>> lines = {
        {"--foo"}, {"--zoom", "0"}, {"--zoom", "abc"}};
    for (const std::vector<std::string>& line : lines) {
        viewerrun run;
        run.folder = makefolder("quorvex-e2e-");
        ASSERT_FALSE(run.folder.empty());
        ASSERT_EQ(writefixture(run.folder + "/quodata.txt", FIXTUREDAYS), 1);
        run.child = startprogram(viewerpath, line, run.folder, viewerenvironment(32));
        ASSERT_GT(run.child, 0);
        int32_t status = -1;
        ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << line.back() << " waits";
        run.child = -1;
        EXPECT_EQ(status, 2) << line.back();
        const std::string said = runcommand("cat " + run.folder + "/viewer.log");
        EXPECT_NE(said.find(line.back() == "--foo" ? "--foo" : "--zoom"), std::string::npos)
            << said;
        EXPECT_NE(said.find("--help"), std::string::npos) << said;
    }
}

// Another program destroying the window (as a window manager's kill does) ends the viewer as
// a close does: status 0, and one line on stderr that says so.
TEST(ViewerOnScreen, WindowDestroyedFromOutsideEndsLikeAClose) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    viewerrun run;
    ASSERT_NO_FATAL_FAILURE(startonfixture(run, {}, viewerenvironment(32)));
    const std::string window = findwindow(TITLE, run.child);
    ASSERT_FALSE(window.empty()) << "no window titled " << TITLE;
    ASSERT_EQ(std::system(("xdotool windowclose " + window).c_str()), 0);
    int32_t status = -1;
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running without window";
    run.child = -1;
    // What the viewer said before (the fixture's lines it read differently), then the line.
    const std::string said = runcommand("cat " + run.folder + "/viewer.log");
    EXPECT_EQ(status, 0) << said;
    const std::string line =
        "window: \"" + std::string(TITLE) + "\" was destroyed by another program; closing\n";
    ASSERT_GE(said.size(), line.size()) << said;
    EXPECT_EQ(said.substr(said.size() - line.size()), line) << said;
    EXPECT_EQ(said.find("window:"), said.size() - line.size()) << said;
}

TEST(ViewerOnScreen, DisplayWithoutAServerEndsAtOnceWithOne) {
    viewerrun run;
    std::vector<std::string> environment = viewerenvironment(32);
    environment.emplace_back("DISPLAY=:4321");
    ASSERT_NO_FATAL_FAILURE(startonfixture(run, {}, environment));
    int32_t status = -1;
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running without display";
    run.child = -1;
    EXPECT_EQ(status, 1);
    const std::string said = runcommand("cat " + run.folder + "/viewer.log");
    EXPECT_NE(said.find("cannot open the display :4321"), std::string::npos) << said;
}

// The picture each real pixel of a window of width x height shows: the top-left corner of
// picture, frame x frameh, with every pixel as a zoom x zoom block; black beyond it.
e2epicture zoomed(const e2epicture& picture, int32_t framew, int32_t frameh, int32_t zoom,
                  int32_t width, int32_t height) {
    e2epicture out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height && y < frameh * zoom; ++y) {
        for (int32_t x = 0; x < width && x < framew * zoom; ++x) {
            out.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                       static_cast<size_t>(x)] =
                picture.pixels[static_cast<size_t>(y / zoom) * static_cast<size_t>(picture.width) +
                               static_cast<size_t>(x / zoom)];
        }
    }
    return out;
}

// Waits until the viewer's window shows expected exactly. The pixels unlike it, a few
// described in *first; *window is the window's X id.
int32_t waitforpicture(pid_t child, const e2epicture& expected, const std::string& name,
                       std::string* window, std::string* first) {
    int32_t wrong = -1;
    e2epicture shot;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(PICTUREWAITMS);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        *window = findwindow(TITLE, child);
        if (window->empty() || !screenshot(*window, &shot)) {
            *first = "no screenshot";
            wrong = -1;
            continue;
        }
        wrong = wrongpixels(shot, expected, 32, first);
    } while (wrong != 0 && std::chrono::steady_clock::now() < end);
    savepng(shot, name + ".png");
    if (wrong != 0) {
        savepng(expected, name + "-expected.png");
    }
    return wrong;
}

// The path reaches the viewer as the one word it is: doubled blanks and a tab in it. The
// working folder holds no log, so only that path can give the picture.
TEST(ViewerOnScreen, OpensALogWhosePathHoldsDoubledBlanksAndATab) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    viewerrun run;
    run.folder = makefolder("quorvex-e2e-");
    ASSERT_FALSE(run.folder.empty());
    const std::string logfolder = run.folder + "/my  solar\tlog";
    const std::string plain = run.folder + "/plain";
    ASSERT_EQ(mkdir(logfolder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(plain.c_str(), 0700), 0);
    ASSERT_EQ(writefixture(logfolder + "/quodata.txt", FIXTUREDAYS), 1);
    ASSERT_EQ(writefixture(plain + "/quodata.txt", FIXTUREDAYS), 1);
    e2epicture expected;
    ASSERT_EQ(snapshot(plain, {FIXTUREDAYS / 2, 47, 0}, &expected), 1) << "no snapshot";
    run.child = startprogram(viewerpath, {logfolder}, run.folder, viewerenvironment(32));
    ASSERT_GT(run.child, 0);
    std::string window;
    std::string first;
    EXPECT_EQ(waitforpicture(run.child, expected, "e2e-blanks", &window, &first), 0)
        << first << "; viewer said:\n"
        << runcommand("cat " + run.folder + "/viewer.log");
    ASSERT_EQ(kill(run.child, SIGTERM), 0);
    int32_t status = -1;
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running after SIGTERM";
    run.child = -1;
    EXPECT_EQ(status, 0) << runcommand("cat " + run.folder + "/viewer.log");
}

// A number xwininfo prints after label ("Absolute upper-left X:"), or -1.
int32_t windowfigure(const std::string& info, const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

// The viewer with arguments on the larger screen of this suite (tools/xvfb-run-test with
// XVFB_SCREEN, see CMakeLists.txt): each state's picture zoomed, then Escape ends it with 0.
void showzoomed(const std::vector<std::string>& arguments, int32_t framew, int32_t frameh,
                int32_t zoom, const std::vector<keystep>& steps, const std::string& name) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    viewerrun run;
    ASSERT_NO_FATAL_FAILURE(startonfixture(run, arguments, viewerenvironment(32)));
    std::string window;
    for (size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE("step " + std::to_string(n) + " [" + steps[n].keys + "]");
        e2epicture picture;
        ASSERT_EQ(snapshot(run.folder, steps[n].after, &picture), 1) << "no snapshot";
        if (!steps[n].keys.empty()) {
            ASSERT_EQ(typekeys(steps[n].keys), 1);
        }
        const e2epicture expected =
            zoomed(picture, framew, frameh, zoom, framew * zoom, frameh * zoom);
        std::string first;
        ASSERT_EQ(
            waitforpicture(run.child, expected, name + "-" + std::to_string(n), &window, &first), 0)
            << "pixels unlike the snapshot:" << first << "\nviewer said:\n"
            << runcommand("cat " + run.folder + "/viewer.log");
        if (n == 0) {
            ASSERT_EQ(focuswindow(window), 1) << "the window did not get the focus";
            // Centred at its real size, the zoomed frame and the borders: with no window
            // manager here the client area stands where it was asked for, the borders'
            // allowance (8 x 27) from the middle of the screen.
            const std::string info = runcommand("xwininfo -id " + window + " 2>&1");
            const std::string root = runcommand("xwininfo -root 2>&1");
            const int32_t left = windowfigure(info, "Absolute upper-left X:");
            const int32_t top = windowfigure(info, "Absolute upper-left Y:");
            const int32_t spareright = windowfigure(root, "Width:") - framew * zoom;
            const int32_t sparedown = windowfigure(root, "Height:") - frameh * zoom;
            EXPECT_LE(std::abs(left - spareright / 2), 8) << info;
            EXPECT_LE(std::abs(top - sparedown / 2), 27) << info;
        }
    }
    ASSERT_EQ(typekeys("Escape"), 1);
    int32_t status = -1;
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running after Escape";
    run.child = -1;
    EXPECT_EQ(status, 0);
}

TEST(ViewerZoomed, ZoomTwoShowsTheSnapshotWithEveryPixelDoubled) {
    showzoomed({"--zoom", "2"}, FRAMEWIDTH, FRAMEHEIGHT, 2,
               {{"", {40, 47, 0}}, {"Down Return", {41, 47, 1}}}, "e2e-zoom2");
}

// 321 x 200 with auto zoom on the 1600 x 1200 screen: 4 x 321 + 8 fits in 1440, 5 x 321 + 8
// does not. The image's markers end at the frame's right edge.
TEST(ViewerZoomed, CompactShowsTheSnapshotsCornerAndAutoZoomFillsTheScreen) {
    showzoomed({"--compact"}, 321, 200, 4, {{"", {40, 47, 0}}, {"Return", {40, 47, 1}}},
               "e2e-compact");
}

// The user makes the zoom-2 window 1001 x 701: the frame becomes 500 x 350, its picture
// doubled, and the odd last column and row stay black.
TEST(ViewerZoomed, ResizedAtZoomTwoTheFrameIsTheClientHalved) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    viewerrun run;
    ASSERT_NO_FATAL_FAILURE(startonfixture(run, {"--zoom", "2"}, viewerenvironment(32)));
    e2epicture picture;
    ASSERT_EQ(snapshot(run.folder, {40, 47, 0}, &picture), 1) << "no snapshot";
    std::string window;
    std::string first;
    ASSERT_EQ(waitforpicture(run.child, zoomed(picture, FRAMEWIDTH, FRAMEHEIGHT, 2, 1280, 960),
                             "e2e-resize-0", &window, &first),
              0)
        << first;
    ASSERT_EQ(std::system(("xdotool windowsize --sync " + window + " 1001 701").c_str()), 0);
    ASSERT_EQ(waitforpicture(run.child, zoomed(picture, 500, 350, 2, 1001, 701), "e2e-resize-1",
                             &window, &first),
              0)
        << first;
    ASSERT_EQ(kill(run.child, SIGTERM), 0);
    int32_t status = -1;
    ASSERT_EQ(waitprogram(run.child, EXITWAITMS, &status), 1) << "still running after SIGTERM";
    run.child = -1;
    EXPECT_EQ(status, 0);
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s QUORVEX QUORVEX-SNAPSHOT [gtest options]\n", argv[0]);
        return 2;
    }
    viewerpath = argv[1];
    snapshotpath = argv[2];
    return RUN_ALL_TESTS();
}
