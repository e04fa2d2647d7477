// A real SDL window under Xvfb (run through tools/xvfb-run-test): a key typed with xdotool
// arrives as WM_KEYDOWN with the set-1 scan code and WM_CHAR, and a presented frame reads back
// exactly in a screenshot taken with ImageMagick's import.
#include "platform/core/platformhooks.h"
#include "platform/core/wintypes.h"
#include "platform/kernel/syskernel.h"
#include "tests/support/waituntil.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t CLIENTWIDTH = 200;
constexpr int32_t CLIENTHEIGHT = 120;

// The emulated screen's size in the full-screen test, as its display hook reports it.
int32_t emulatedwidth = 0;
int32_t emulatedheight = 0;

int32_t patternwidth = CLIENTWIDTH;
int32_t patternheight = CLIENTHEIGHT;

// Red rises to the right, green downwards, blue is a 10-pixel checkerboard.
uint32_t patternpixel(int32_t x, int32_t y) {
    const uint32_t r = static_cast<uint32_t>(x * 255 / (patternwidth - 1));
    const uint32_t g = static_cast<uint32_t>(y * 255 / (patternheight - 1));
    const uint32_t b = ((x / 10 + y / 10) & 1) ? 0xC0 : 0x20;
    return r << 16 | g << 8 | b;
}

// The display service stand-in: whatever area is asked for gets the pattern, counted from the
// area's own corner.
int32_t readpattern(int32_t, int32_t, int32_t width, int32_t height, uint32_t* out,
                    int32_t outpitch) {
    for (int32_t r = 0; r < height; r++) {
        uint32_t* row = reinterpret_cast<uint32_t*>(
            reinterpret_cast<char*>(out) + static_cast<size_t>(r) * static_cast<size_t>(outpitch));
        for (int32_t c = 0; c < width; c++) {
            row[c] = patternpixel(c, r);
        }
    }
    return 0;
}

std::vector<windowmessage> keymessages;
std::vector<uint32_t> hookkeys;

int32_t testproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        keymessages.push_back({window, message, wparam, lparam, 0, 0});
        return 0;
    case WM_PAINT:
        screenchanged();
        break;
    default:
        break;
    }
    return defaultwindowproc(window, message, wparam, lparam);
}

// Takes and dispatches messages for about ms milliseconds.
void pumpfor(int32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        windowmessage m;
        while (peekmessage(&m, nullptr, PM_REMOVE)) {
            translatemessage(&m);
            dispatchmessage(&m);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Takes and dispatches messages until held() is true or a generous deadline passes; returns
// whether it held.
template <typename Condition> bool pumpuntil(Condition held) {
    return waituntil([&] {
        pumpfor(20);
        return held();
    });
}

// Runs a shell command and returns what it printed.
std::string runcommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

std::string firstline(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Reads a binary PPM (P6, maxval 255) into 0x00RRGGBB words.
int32_t parseppm(const std::string& data, int32_t* width, int32_t* height,
                 std::vector<uint32_t>* pixels) {
    size_t pos = 0;
    std::vector<long> fields;
    if (data.compare(0, 2, "P6") != 0) {
        return 0;
    }
    pos = 2;
    while (fields.size() < 3 && pos < data.size()) {
        if (data[pos] == '#') {
            pos = data.find('\n', pos);
            continue;
        }
        if (isspace(static_cast<unsigned char>(data[pos]))) {
            pos++;
            continue;
        }
        size_t used = 0;
        fields.push_back(std::stol(data.substr(pos, 12), &used));
        pos += used;
    }
    if (fields.size() != 3 || fields[2] != 255 || pos >= data.size()) {
        return 0;
    }
    pos++; // the one blank after maxval
    *width = static_cast<int32_t>(fields[0]);
    *height = static_cast<int32_t>(fields[1]);
    const size_t count = static_cast<size_t>(*width) * static_cast<size_t>(*height);
    if (data.size() - pos < count * 3) {
        return 0;
    }
    pixels->resize(count);
    for (size_t i = 0; i < count; i++) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + pos + i * 3;
        (*pixels)[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    return 1;
}

// Pixels of the screenshot of id (or the root) that differ from the pattern drawn with each
// pixel as a scale x scale block at (left, top), black around it, or -1 when no screenshot was
// read; the screenshot's size in *width and *height. With report, the first few are failures.
int32_t wrongscaled(const std::string& id, int32_t scale, int32_t left, int32_t top, int32_t* width,
                    int32_t* height, bool report) {
    std::vector<uint32_t> pixels;
    if (!parseppm(runcommand("import -window " + id + " -depth 8 ppm:-"), width, height, &pixels)) {
        return -1;
    }
    int32_t wrong = 0;
    for (int32_t y = 0; y < *height; y++) {
        for (int32_t x = 0; x < *width; x++) {
            const int32_t px = x - left;
            const int32_t py = y - top;
            const int32_t inside =
                px >= 0 && py >= 0 && px < patternwidth * scale && py < patternheight * scale;
            const uint32_t want = inside ? patternpixel(px / scale, py / scale) : 0;
            const uint32_t got = pixels[static_cast<size_t>(y) * static_cast<size_t>(*width) +
                                        static_cast<size_t>(x)];
            if (got != want && wrong++ < 5 && report) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << " not "
                              << want;
            }
        }
    }
    return wrong;
}

// Repaints until a screenshot shows the pattern as wrongscaled() checks it, or the deadline
// passes: the window shows its first frames some time after it is mapped. Returns the pixels
// still wrong at the end, reporting the first few.
int32_t waitforscaled(const std::string& id, int32_t scale, int32_t left, int32_t top,
                      int32_t* width, int32_t* height) {
    int32_t wrong = -1;
    pumpuntil([&] {
        screenchanged();
        pumpfor(50);
        wrong = wrongscaled(id, scale, left, top, width, height, false);
        return wrong == 0;
    });
    return wrong == 0 ? 0 : wrongscaled(id, scale, left, top, width, height, true);
}

TEST(XvfbWindow, TypedKeyArrivesAndPresentedFrameReadsBack) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    ASSERT_EQ(winmachine(), SYSMACHINE_SDL);
    windowclass cls{CS_HREDRAW | CS_VREDRAW, testproc,  nullptr,
                    IDI_APPLICATION,         IDC_ARROW, "xvfbwindow"};
    ASSERT_GT(registerwindowclass(&cls), 0);
    const std::string title = "quorvex core xvfb " + std::to_string(getpid());
    windowhandle window = createwindow(0, "xvfbwindow", title.c_str(), WS_OVERLAPPEDWINDOW, 100, 80,
                                       CLIENTWIDTH + 8, CLIENTHEIGHT + 27, nullptr);
    ASSERT_NE(window, nullptr);
    activedisplayhooks.readscreen = readpattern;
    activeinputhooks.key = [](uint32_t keycode, int32_t down, uint32_t) {
        if (down) {
            hookkeys.push_back(keycode);
        }
    };
    showwindow(window, SW_SHOWNORMAL);
    updatewindow(window);
    screenchanged();
    std::string id;
    pumpuntil([&] {
        id = firstline(runcommand("xdotool search --name '" + title + "'"));
        return !id.empty();
    });
    ASSERT_FALSE(id.empty()) << "xdotool found no window titled " << title;
    ASSERT_EQ(std::system(("xdotool windowraise " + id).c_str()), 0);
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id).c_str()), 0);
    EXPECT_EQ(firstline(runcommand("xdotool getwindowfocus")), id);
    EXPECT_TRUE(pumpuntil([&] { return getforegroundwindow() == window; }));

    keymessages.clear();
    ASSERT_EQ(std::system("xdotool key --delay 40 a"), 0);
    windowmessage keydown{}, character{};
    pumpuntil([&] {
        for (const windowmessage& m : keymessages) {
            if (m.message == WM_KEYDOWN && !keydown.message) {
                keydown = m;
            }
            if (m.message == WM_CHAR && !character.message) {
                character = m;
            }
        }
        return keydown.message && character.message;
    });
    ASSERT_EQ(keydown.message, WM_KEYDOWN) << "no WM_KEYDOWN arrived";
    EXPECT_EQ((static_cast<uint32_t>(keydown.lparam) >> 16) & 0xFF, 0x1Eu);
    EXPECT_EQ(static_cast<uint32_t>(keydown.lparam) & KEYFLAG_EXTENDED, 0u);
    EXPECT_EQ(keydown.wparam, 0x1Eu);
    ASSERT_EQ(character.message, WM_CHAR) << "no WM_CHAR arrived";
    EXPECT_EQ(character.wparam, static_cast<uint32_t>('a'));
    ASSERT_FALSE(hookkeys.empty());
    EXPECT_EQ(hookkeys.front(), 0x1Eu);

    int32_t width = 0, height = 0;
    EXPECT_EQ(waitforscaled(id, 1, 0, 0, &width, &height), 0);
    std::system(("import -window " + id + " xvfbwindow.png").c_str()); // kept for a look
    EXPECT_EQ(width, CLIENTWIDTH);
    EXPECT_EQ(height, CLIENTHEIGHT);

    EXPECT_EQ(destroywindow(window), 1);
    activedisplayhooks = {};
    activeinputhooks = {};
}

// Messages of the zoomed window: client sizes and mouse positions as the core reports them.
std::vector<std::pair<int32_t, int32_t>> zoomedsizes;
std::vector<std::pair<int32_t, int32_t>> zoomedmoves;

int32_t zoomproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    const std::pair<int32_t, int32_t> point{lparam & 0xFFFF, lparam >> 16 & 0xFFFF};
    if (message == WM_SIZE) {
        zoomedsizes.push_back(point);
    } else if (message == WM_MOUSEMOVE) {
        zoomedmoves.push_back(point);
    }
    return testproc(window, message, wparam, lparam);
}

// At zoom 2 the real window is twice the client area and shows every pixel as a 2 x 2 block;
// the user's re-size and the mouse come back in client pixels, halved.
TEST(XvfbWindow, ZoomShowsBlocksAndHalvesSizesAndMouse) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    winsetzoom(2);
    EXPECT_EQ(getsystemmetrics(SM_CXSCREEN), 512);
    EXPECT_EQ(getsystemmetrics(SM_CYSCREEN), 384);
    windowclass cls{0, zoomproc, nullptr, IDI_APPLICATION, IDC_ARROW, "xvfbzoom"};
    ASSERT_GT(registerwindowclass(&cls), 0);
    const std::string title = "quorvex core zoom " + std::to_string(getpid());
    windowhandle window = createwindow(0, "xvfbzoom", title.c_str(), WS_OVERLAPPEDWINDOW, 40, 30,
                                       CLIENTWIDTH + 8, CLIENTHEIGHT + 27, nullptr);
    ASSERT_NE(window, nullptr);
    activedisplayhooks.readscreen = readpattern;
    showwindow(window, SW_SHOWNORMAL);
    std::string id;
    pumpuntil([&] {
        id = firstline(runcommand("xdotool search --name '" + title + "'"));
        return !id.empty();
    });
    ASSERT_FALSE(id.empty()) << "xdotool found no window titled " << title;
    int32_t width = 0, height = 0;
    EXPECT_EQ(waitforscaled(id, 2, 0, 0, &width, &height), 0);
    EXPECT_EQ(width, 2 * CLIENTWIDTH);
    EXPECT_EQ(height, 2 * CLIENTHEIGHT);

    // A real size between two multiples keeps the client size rounded down.
    zoomedsizes.clear();
    ASSERT_EQ(std::system(("xdotool windowsize --sync " + id + " 301 181").c_str()), 0);
    pumpuntil([] { return !zoomedsizes.empty(); });
    ASSERT_FALSE(zoomedsizes.empty()) << "no WM_SIZE arrived";
    EXPECT_EQ(zoomedsizes.back(), std::make_pair(150, 90));
    rect32 client{};
    ASSERT_EQ(getclientrect(window, &client), 1);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 90);

    zoomedmoves.clear();
    ASSERT_EQ(std::system(("xdotool mousemove --sync --window " + id + " 101 61 click 1").c_str()),
              0);
    pumpuntil([] { return !zoomedmoves.empty(); });
    ASSERT_FALSE(zoomedmoves.empty()) << "no WM_MOUSEMOVE arrived";
    EXPECT_EQ(zoomedmoves.back(), std::make_pair(50, 30));

    EXPECT_EQ(destroywindow(window), 1);
    activedisplayhooks = {};
    winsetzoom(1);
}

// In full screen the emulated screen is scaled by the largest whole number that fits the
// 1024 x 768 Xvfb screen and centred on black: 512 x 384 fills it at 2; 640 x 480 is shown at 1
// from (192, 144).
TEST(XvfbWindow, FullScreenScalesByAWholeNumberCentredOnBlack) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    const int32_t screenwidth = getsystemmetrics(SM_CXSCREEN);
    const int32_t screenheight = getsystemmetrics(SM_CYSCREEN);
    ASSERT_EQ(screenwidth, 1024);
    ASSERT_EQ(screenheight, 768);
    windowclass cls{0, testproc, nullptr, IDI_APPLICATION, IDC_ARROW, "xvfbfullscreen"};
    ASSERT_GT(registerwindowclass(&cls), 0);
    struct fullscreencase {
        int32_t width, height, scale, left, top;
        const char* picture; // kept for a look
    };
    const fullscreencase cases[] = {{512, 384, 2, 0, 0, "xvfbfullscreen.png"},
                                    {640, 480, 1, 192, 144, "xvfbwholescale.png"}};
    for (const fullscreencase& c : cases) {
        SCOPED_TRACE(c.picture);
        windowhandle window = createwindow(WS_EX_TOPMOST, "xvfbfullscreen", "quorvex fullscreen",
                                           WS_POPUP, 0, 0, screenwidth, screenheight, nullptr);
        ASSERT_NE(window, nullptr);
        patternwidth = c.width;
        patternheight = c.height;
        emulatedwidth = c.width;
        emulatedheight = c.height;
        activedisplayhooks.readscreen = readpattern;
        activedisplayhooks.fullscreen = [] { return static_cast<int32_t>(1); };
        activedisplayhooks.screensize = [](int32_t* width, int32_t* height) {
            *width = emulatedwidth;
            *height = emulatedheight;
        };
        showwindow(window, SW_SHOWNORMAL);
        int32_t width = 0, height = 0;
        EXPECT_EQ(waitforscaled("root", c.scale, c.left, c.top, &width, &height), 0);
        std::system(("import -window root " + std::string(c.picture)).c_str());
        EXPECT_EQ(width, screenwidth);
        EXPECT_EQ(height, screenheight);
        EXPECT_EQ(destroywindow(window), 1);
        activedisplayhooks = {};
    }
    patternwidth = CLIENTWIDTH;
    patternheight = CLIENTHEIGHT;
}

std::vector<std::pair<int32_t, uint32_t>> motions; // dx and time

// The SDL id of our window with that title (SDL numbers its windows from 1), or 0.
uint32_t sdlwindowid(const std::string& title) {
    for (uint32_t id = 1; id < 256; id++) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window && title == SDL_GetWindowTitle(window)) {
            return id;
        }
    }
    return 0;
}

// Adds an event to SDL's queue as the machine would, keeping its own time stamp.
void addsdlevent(SDL_Event event) {
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
}

SDL_Event sdlkey(uint32_t type, uint32_t windowid, uint32_t timestamp, SDL_Scancode scancode,
                 SDL_Keycode sym) {
    SDL_Event event{};
    event.key.type = type;
    event.key.timestamp = timestamp;
    event.key.windowID = windowid;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    return event;
}

// Events taken in one pump keep the times SDL gave them; a key without a set-1 code arrives
// with scan code 0; right Alt as the mode-switch key is AltGr and types plain keys.
TEST(XvfbWindow, SdlEventsKeepTheirTimesAndKeysArriveUnfiltered) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tools/xvfb-run-test";
    ASSERT_EQ(winmachine(), SYSMACHINE_SDL);
    windowclass cls{0, testproc, nullptr, IDI_APPLICATION, IDC_ARROW, "xvfbevents"};
    ASSERT_GT(registerwindowclass(&cls), 0);
    windowhandle window =
        createwindow(0, "xvfbevents", "quorvex events", WS_POPUP, 10, 10, 64, 48, nullptr);
    ASSERT_NE(window, nullptr);
    showwindow(window, SW_SHOWNORMAL);
    pumpfor(200);
    motions.clear();
    hookkeys.clear();
    keymessages.clear();
    activeinputhooks.mousemotion = [](int32_t dx, int32_t, uint32_t timems) {
        motions.push_back({dx, timems});
    };
    activeinputhooks.key = [](uint32_t keycode, int32_t down, uint32_t) {
        if (down) {
            hookkeys.push_back(keycode);
        }
    };
    const uint32_t id = sdlwindowid("quorvex events");
    ASSERT_NE(id, 0u);
    const uint32_t ticks = SDL_GetTicks();
    const uint32_t coretime = systickcount();
    for (int32_t i = 0; i < 2; i++) {
        SDL_Event motion{};
        motion.motion.type = SDL_MOUSEMOTION;
        motion.motion.timestamp = ticks - 50 + static_cast<uint32_t>(i) * 8;
        motion.motion.windowID = id;
        motion.motion.x = 5;
        motion.motion.y = 5;
        motion.motion.xrel = 100 + i;
        addsdlevent(motion);
    }
    const SDL_Scancode help = SDL_SCANCODE_HELP, ralt = SDL_SCANCODE_RALT, q = SDL_SCANCODE_Q;
    addsdlevent(sdlkey(SDL_KEYDOWN, id, ticks - 30, help, SDLK_HELP));
    addsdlevent(sdlkey(SDL_KEYUP, id, ticks - 29, help, SDLK_HELP));
    addsdlevent(sdlkey(SDL_KEYDOWN, id, ticks - 20, ralt, SDLK_MODE));
    addsdlevent(sdlkey(SDL_KEYDOWN, id, ticks - 19, q, SDLK_q));
    addsdlevent(sdlkey(SDL_KEYUP, id, ticks - 18, q, SDLK_q));
    addsdlevent(sdlkey(SDL_KEYUP, id, ticks - 17, ralt, SDLK_MODE));
    pumpuntil([] { return keymessages.size() >= 6; }); // the six key events added

    std::vector<std::pair<int32_t, uint32_t>> ours;
    for (const auto& m : motions) {
        if (m.first >= 100) {
            ours.push_back(m);
        }
    }
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(ours[1].second - ours[0].second, 8u);
    EXPECT_LE(static_cast<int32_t>(ours[0].second - (coretime - 50)), 3);
    EXPECT_GE(static_cast<int32_t>(ours[0].second - (coretime - 50)), -3);

    struct keyed {
        uint32_t message, wparam, scancode;
    };
    const keyed want[] = {{WM_KEYDOWN, VK_NOCODE, 0}, {WM_KEYUP, VK_NOCODE, 0},
                          {WM_KEYDOWN, 0xB8, 0x38},   {WM_KEYDOWN, 0x10, 0x10},
                          {WM_KEYUP, 0x10, 0x10},     {WM_KEYUP, 0xB8, 0x38}};
    ASSERT_EQ(keymessages.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keymessages[i].message, want[i].message);
        EXPECT_EQ(keymessages[i].wparam, want[i].wparam);
        EXPECT_EQ((static_cast<uint32_t>(keymessages[i].lparam) >> 16) & 0xFF, want[i].scancode);
    }
    EXPECT_EQ(hookkeys, (std::vector<uint32_t>{0xB8, 0x10})); // none for the key without code
    EXPECT_EQ(destroywindow(window), 1);
    activeinputhooks = {};
}

} // namespace
