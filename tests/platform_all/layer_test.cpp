// The whole platform layer in one program on the headless machine: a window shown by the
// window core, the display service drawing into it, the keyboard reading from it and the sound
// device playing a looping mixing buffer, as the shell sets them up.
#include "platform/core/platformhooks.h"
#include "platform/core/testing/coretesting.h"
#include "platform/core/wintypes.h"
#include "platform/display/display.h"
#include "platform/display/testing/displaytesting.h"
#include "platform/input/inputdevices.h"
#include "platform/input/testing/inputtesting.h"
#include "platform/kernel/syskernel.h"
#include "platform/sound/sounddevice.h"
#include "platform/sound/testing/soundtesting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Runs the window core, display, keyboard and sound together around one window on the headless
// machine. SetUp creates the window first, because the clipper and the cooperative levels of the
// display, keyboard and sound devices all refer to it. One test scripts a key and compares what
// reaches layerproc through pump with the keyboard's buffered records. The other follows a filled
// frame to the shown picture and a written ramp to the sound output. The tests move time and sound
// themselves, so they can compare exact values.
constexpr int32_t CLIENTWIDTH = 320;
constexpr int32_t CLIENTHEIGHT = 200;
// The window stands at (100, 50) and its frame takes 4 pixels on the left and 23 on top, which
// gives (104, 73). SetUp adds the whole frame to the client size, 8 across and 27 down, so these
// constants and the createwindow call change together.
constexpr rect32 CLIENTONSCREEN{104, 73, 104 + CLIENTWIDTH, 73 + CLIENTHEIGHT};
// 16384 / 4 = 4096 stereo frames, about 93 ms at 44100 Hz.
constexpr uint32_t MIXBYTES = 16384;
constexpr uint32_t FRAMEBYTES = 4; // 16-bit stereo

// Outlives each fixture, so SetUp has to empty it.
std::vector<windowmessage> keymessages;

int32_t layerproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    if (message == WM_KEYDOWN || message == WM_CHAR) {
        keymessages.push_back({window, message, wparam, lparam, 0, 0});
    }
    return defaultwindowproc(window, message, wparam, lparam);
}

// The shell's pump; keeps the time of each key message taken.
void pump() {
    windowmessage m;
    while (peekmessage(&m, nullptr, PM_REMOVE)) {
        translatemessage(&m);
        // The window procedure is not given the message's time, so layerproc stores 0. If the list
        // grew during dispatch, this message was kept and its entry gets the time here.
        const size_t before = keymessages.size();
        dispatchmessage(&m);
        if (keymessages.size() > before) {
            keymessages.back().time = m.time;
        }
    }
}

// Callers that pass DDSD_WIDTH and DDSD_HEIGHT fill in those two fields themselves afterwards;
// they are 0 on return.
ddsurfacedesc describe(uint32_t flags, uint32_t caps) {
    ddsurfacedesc description{};
    description.size = DDSURFACEDESC_SIZE;
    description.flags = flags;
    description.caps = caps;
    return description;
}

class PlatformLayer : public ::testing::Test {
  protected:
    // These stay null until SetUp creates them. A failed ASSERT ends SetUp and skips the test
    // body, but gtest still runs TearDown, which uses null to tell which sound objects exist.
    windowhandle window = nullptr;
    dddevice* display = nullptr;
    ddsurface* primary = nullptr;
    ddsurface* offscreen = nullptr;
    ddclipperobject* clipper = nullptr;
    diobject* input = nullptr;
    didevice* keyboard = nullptr;
    dsdevice* sound = nullptr;
    dsbuffer* soundprimary = nullptr;
    dsbuffer* mixing = nullptr;

    void SetUp() override {
        ASSERT_EQ(winmachine(), SYSMACHINE_HEADLESS); // QUORVEX_PLATFORM=headless from ctest
        resetheadless();
        ddresetdisplay();
        ditestreset();
        dstestreset();
        keymessages.clear();
        // With 32 bits a pixel the frame test can compare pixels with the fill colour directly,
        // and 800 x 600 holds the whole window, so no desktop edge cuts its client area.
        ASSERT_EQ(ddsetdesktopdepth(800, 600, 32), DD_OK);

        const windowclass cls{CS_HREDRAW | CS_VREDRAW, layerproc, nullptr,
                              IDI_APPLICATION,         IDC_ARROW, "layertest"};
        ASSERT_GT(registerwindowclass(&cls), 0);
        window = createwindow(0, "layertest", "layer", WS_OVERLAPPEDWINDOW, 100, 50,
                              CLIENTWIDTH + 8, CLIENTHEIGHT + 27, nullptr);
        ASSERT_NE(window, nullptr);
        showwindow(window, SW_SHOWNORMAL);
        updatewindow(window);
        pump();
        // The keyboard is taken with DISCL_FOREGROUND below, so the window has to be in front
        // before diacquire.
        ASSERT_EQ(getforegroundwindow(), window);

        // Display, windowed: the desktop as primary, clipped to the window, and a frame.
        ASSERT_EQ(ddcreate(&display), DD_OK);
        ASSERT_EQ(ddsetcooperativelevel(display, window, DDSCL_NORMAL), DD_OK);
        ddsurfacedesc description = describe(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        ASSERT_EQ(ddcreatesurface(display, &description, &primary), DD_OK);
        ASSERT_EQ(ddcreateclipper(display, 0, &clipper), DD_OK);
        ASSERT_EQ(ddsetclipperwindow(clipper, 0, window), DD_OK);
        ASSERT_EQ(ddsetclipper(primary, clipper), DD_OK);
        description = describe(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN);
        description.width = CLIENTWIDTH;
        description.height = CLIENTHEIGHT;
        ASSERT_EQ(ddcreatesurface(display, &description, &offscreen), DD_OK);

        // Keyboard: buffered, non-exclusive in the foreground, 64 records.
        ASSERT_EQ(dicreate(nullptr, DIVERSION, &input), DI_OK);
        ASSERT_EQ(dicreatedevice(input, DIDEVICE_SYSKEYBOARD, &keyboard), DI_OK);
        ASSERT_EQ(disetdataformat(keyboard, &dikeyboardformat), DI_OK);
        ASSERT_EQ(disetcooperativelevel(keyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
                  DI_OK);
        // Object 0 with DIPH_DEVICE addresses the device as a whole, and 64 is the number of
        // records to buffer. It is set before diacquire, as in DirectInput, where an acquired
        // device refuses a new buffer size.
        dipropdword buffersize{{sizeof(dipropdword), sizeof(dipropheader), 0, DIPH_DEVICE}, 64};
        ASSERT_EQ(disetproperty(keyboard, DIPROP_BUFFERSIZE, &buffersize.header), DI_OK);
        ASSERT_EQ(diacquire(keyboard), DI_OK);

        // Sound on the headless output: the primary buffer and a looping mixing buffer.
        ASSERT_EQ(dsselectoutput(DSOUTPUT_HEADLESS), DS_OK);
        ASSERT_EQ(dscreate(nullptr, &sound), DS_OK);
        ASSERT_EQ(dsoutputof(sound), DSOUTPUT_HEADLESS);
        ASSERT_EQ(dssetcooperativelevel(sound, window, DSSCL_PRIORITY), DS_OK);
        const dsbufferdesc primarydesc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
        ASSERT_EQ(dscreatebuffer(sound, &primarydesc, &soundprimary), DS_OK);
        const dswaveformat format{DSFORMAT_PCM, 2, 44100, 4, 44100 * 4, 16, 0};
        const dsbufferdesc mixingdesc{DSBUFFERDESC_SIZE,
                                      DSBCAPS_LOCSOFTWARE | DSBCAPS_GETCURRENTPOSITION2 |
                                          DSBCAPS_GLOBALFOCUS,
                                      MIXBYTES, 0, &format};
        ASSERT_EQ(dscreatebuffer(sound, &mixingdesc, &mixing), DS_OK);
    }

    void TearDown() override {
        // Buffers are released before the device that made them.
        if (mixing) {
            dsreleasebuffer(mixing);
        }
        if (soundprimary) {
            dsreleasebuffer(soundprimary);
        }
        if (sound) {
            dsreleasedevice(sound);
        }
        dstestreset();
        ditestreset();
        ddresetdisplay();
        resetheadless();
    }
};

// One clock stamps the key's messages and its buffered record.
TEST_F(PlatformLayer, ScriptedKeyReachesTheWindowAndTheKeyboardWithOneStamp) {
    // Set before the keys are scripted, because events keep the time they happen at. The clock
    // then stands still, so press, release and character share 4242.
    setheadlesstime(4242);
    ASSERT_EQ(systickcount(), 4242u);
    ASSERT_EQ(scriptkey(window, 0x1E, 0, 1, 'a'), 0);
    ASSERT_EQ(scriptkey(window, 0x1E, 0, 0, 0), 0);
    pump();

    ASSERT_EQ(keymessages.size(), 2u);
    EXPECT_EQ(keymessages[0].message, WM_KEYDOWN);
    // Bits 16 to 23 of lParam hold the scan code.
    EXPECT_EQ((static_cast<uint32_t>(keymessages[0].lparam) >> 16) & 0xFF, 0x1Eu);
    EXPECT_EQ(keymessages[1].message, WM_CHAR);
    EXPECT_EQ(keymessages[1].wparam, static_cast<uint32_t>('a'));

    std::array<diobjectdata, 64> records{};
    // Goes in as the room in records and comes back as the number filled: one for the press and
    // one for the release, though layerproc keeps no key-up.
    uint32_t count = static_cast<uint32_t>(records.size());
    ASSERT_EQ(digetdevicedata(keyboard, DIRECORDSIZE, records.data(), &count, 0), DI_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(records[0].offset, 0x1Eu);
    EXPECT_EQ(records[0].data, 0x80u);
    EXPECT_EQ(records[1].data, 0u);
    EXPECT_EQ(records[0].timestamp, keymessages[0].time);
    EXPECT_EQ(records[0].timestamp, 4242u);
}

// A filled frame blitted onto the primary through the clip list shows in the window while the
// sound output plays the mixing buffer round.
TEST_F(PlatformLayer, FrameReachesTheWindowAndTheOutputPlaysTheMixingBuffer) {
    ddbltfx fx{};
    fx.size = DDBLTFX_SIZE;
    fx.fillcolor = 0x00336699;
    ASSERT_EQ(ddblt(offscreen, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx),
              DD_OK);
    uint32_t size = 0;
    // Without a buffer the call only reports the bytes needed; the second call fills them with a
    // header and the rectangles right behind it.
    ASSERT_EQ(ddgetcliplist(clipper, nullptr, nullptr, &size), DD_OK);
    std::vector<uint8_t> region(size);
    ASSERT_EQ(ddgetcliplist(clipper, nullptr, region.data(), &size), DD_OK);
    ddregionheader header;
    std::memcpy(&header, region.data(), sizeof header);
    ASSERT_EQ(header.count, 1u);
    rect32 visible;
    std::memcpy(&visible, region.data() + sizeof header, sizeof visible);
    EXPECT_EQ(std::memcmp(&visible, &CLIENTONSCREEN, sizeof visible), 0);

    // Pictures shown earlier are already counted, so the test looks for a rise of one, not a fixed
    // number.
    headlesspicture before{};
    getheadlesspicture(&before);
    // The destination is in desktop coordinates and the null source rectangle means the whole
    // frame. Both are 320 x 200, so nothing is stretched.
    ASSERT_EQ(ddblt(primary, &visible, offscreen, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    headlesspicture after{};
    getheadlesspicture(&after);
    ASSERT_EQ(after.count, before.count + 1);
    EXPECT_EQ(after.window, window);
    ASSERT_EQ(after.width, CLIENTWIDTH);
    ASSERT_EQ(after.height, CLIENTHEIGHT);
    // Counting gives one failure for a bad frame instead of up to 64000.
    int32_t wrong = 0;
    for (int32_t i = 0; i < CLIENTWIDTH * CLIENTHEIGHT; i++) {
        wrong += after.pixels[i] != 0x00336699u;
    }
    EXPECT_EQ(wrong, 0);

    // A ramp in the mixing buffer comes out as written, and the play position follows.
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(dslock(mixing, 0, MIXBYTES, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    // A lock of the whole ring from offset 0 does not wrap, so the first span holds it all and one
    // memcpy is enough.
    ASSERT_EQ(bytes1, MIXBYTES);
    std::vector<int16_t> ramp(MIXBYTES / 2);
    for (size_t i = 0; i < ramp.size(); i++) {
        // Runs from -8000 to 8191 * 3 - 8000 = 16573, within 16 bits. No two samples are equal, so
        // a shifted position or swapped channels would show.
        ramp[i] = static_cast<int16_t>(i * 3 - 8000);
    }
    std::memcpy(span1, ramp.data(), MIXBYTES);
    ASSERT_EQ(dsunlock(mixing, span1, bytes1, span2, bytes2), DS_OK);
    ASSERT_EQ(dsplay(mixing, 0, 0, DSBPLAY_LOOPING), DS_OK);
    // Starting play at 1 proves that the 0 expected below was stored by the call.
    uint32_t status = 0, play = 1, write = 1;
    ASSERT_EQ(dsgetstatus(mixing, &status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_LOOPING, DSBSTATUS_LOOPING);
    ASSERT_EQ(dsgetcurrentposition(mixing, &play, &write), DS_OK);
    EXPECT_EQ(play, 0u);

    const int32_t frames = 5000; // past the end of the 4096-frame ring
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    ASSERT_EQ(dsstepoutput(sound, frames, out.data()), DS_OK);
    ASSERT_EQ(dsgetcurrentposition(mixing, &play, &write), DS_OK);
    // 5000 * 4 = 20000 bytes, less one round of 16384, leaves 3616, the start of frame 904.
    EXPECT_EQ(play, static_cast<uint32_t>(frames * FRAMEBYTES) % MIXBYTES);
    int32_t differ = 0;
    for (size_t i = 0; i < out.size(); i++) {
        // out has 10000 samples and ramp 8192, so out[8192] must be ramp[0] again.
        differ += out[i] != ramp[i % ramp.size()];
    }
    EXPECT_EQ(differ, 0);
}

} // namespace
