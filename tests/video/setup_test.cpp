// Display set-up: windowed and full-screen forms by depth, the fallback orders, the two failure
// reports, the mode list and the teardown.
#include "videofixture.h"

namespace {

class DisplaySetup : public videotest {};

// Result codes are signed here, so the constant needs a cast. The reports print it as unsigned
// lower-case hex, 0x887600aa.
constexpr int32_t FAILCODE = static_cast<int32_t>(0x887600AAu);

struct windowedcase {
    int32_t bits;
    int32_t desktop; // 15: a 16-bit desktop with 5-5-5 masks
    int32_t disptype;
    int32_t memory; // 1 when a memory frame is used
    int32_t palette;
};

TEST_F(DisplaySetup, WindowedFormByDepthAndDesktop) {
    // A disptype of 0 means drawing straight into the surface; otherwise it is the depth frames
    // are converted to. The palette follows the desktop, not the frame: 32 bits on an 8-bit
    // desktop has one, 8 bits on a 32-bit desktop has none.
    const windowedcase cases[] = {
        {32, 32, 32, 1, 0},
        {8, 8, 0, 0, 1},
        {32, 8, 8, 1, 1},
        {32, 16, 16, 1, 0},
        {32, 15, 15, 1, 0},
        {16, 15, 0, 0, 0},
        {16, 16, 0, 0, 0},
        {8, 32, 32, 1, 0},
        {8, 16, 16, 1, 0},
        {8, 15, 15, 1, 0},
        {32, 24, 24, 1, 0},
        {8, 24, 24, 1, 0},
        // Frames of 15, 16 or 24 bits can never be converted: they go straight to the surface.
        {16, 32, 0, 0, 0},
        {24, 32, 0, 0, 0},
        {15, 32, 0, 0, 0},
        {24, 24, 0, 0, 0},
    };
    for (const windowedcase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.bits << " desktop " << c.desktop);
        ASSERT_EQ(openwindowed(c.desktop, 64, 48, c.bits), 1);
        EXPECT_EQ(disptype, c.disptype);
        EXPECT_EQ(memframe != nullptr, c.memory == 1);
        EXPECT_EQ(ddpalette != nullptr, c.palette == 1);
        EXPECT_NE(ddclipper, nullptr);
        EXPECT_NE(backsurface, nullptr);
        if (c.memory == 1) {
            // Memory rows use whole bytes at the frame's own depth: 64 pixels take 256 bytes at 32
            // bits and 64 bytes at 8.
            EXPECT_EQ(memframepitch, 64 * ((c.bits + 7) / 8));
        }
        EXPECT_EQ(dispwidth, 64);
        EXPECT_EQ(dispheight, 48);
        EXPECT_EQ(dispbits, c.bits);
        // Each case must end released, and the checks after it confirm that the next one starts
        // from null pointers and type 0.
        releasedirectdraw();
        EXPECT_EQ(ddobject, nullptr);
        EXPECT_EQ(memframe, nullptr);
        EXPECT_EQ(disptype, 0);
    }
    EXPECT_EQ(lastbox().count, 0);
}

TEST_F(DisplaySetup, WindowedThirtyTwoBitsOnEightBitDesktopUsesWindowedDefaultPalette) {
    ASSERT_EQ(openwindowed(8, 64, 48, 32), 1);
    EXPECT_EQ(palettelayout.bluelevels, 12);
    EXPECT_EQ(palettelayout.rbbase, 10);
    EXPECT_EQ(palettelayout.greenbase, 202);
    // 10 + 16 * 11 + 15 is 201, the brightest red-blue entry and the last one before the greens at
    // 202.
    EXPECT_EQ(palettetable[10 + 16 * 11 + 15].red, 255);
    EXPECT_EQ(palettetable[10 + 16 * 11 + 15].blue, 255);
}

TEST_F(DisplaySetup, WindowedMemoryFrameThatCannotBeAllocatedDrawsIntoTheSurface) {
    // Losing the memory frame doesn't fail a windowed set-up: it carries on without conversion and
    // shows no box. Full screen treats the same failure as final.
    sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1);
    ASSERT_EQ(openwindowed(16, 64, 48, 32), 1);
    EXPECT_EQ(disptype, 0);
    EXPECT_EQ(memframe, nullptr);
    EXPECT_NE(backsurface, nullptr);
    EXPECT_EQ(lastbox().count, 0);
}

struct fullscreencase {
    int32_t bits;
    std::vector<int32_t> modedepths; // of 320 x 240 modes
    int32_t disptype;
    int32_t framepitch; // 0: no memory frame
    int32_t palette;
};

TEST_F(DisplaySetup, FullScreenTriesDepthsInOrder) {
    // Depths are tried in a fixed order, not in the order of the mode list: 32-bit frames try 32,
    // 24, 16, 15, 8, and 8-bit frames try 8, 32, 24, 16, 15. The pitch stays that of the requested
    // depth, so an 8-bit frame on a 24-bit mode still has 320-byte rows.
    const fullscreencase cases[] = {
        {32, {32, 24, 16, 15, 8}, 0, 0, 0},
        {32, {8, 16, 24}, 24, 320 * 4, 0},
        {32, {8, 16}, 16, 320 * 4, 0},
        {32, {8, 15}, 15, 320 * 4, 0},
        {32, {8}, 8, 320 * 4, 1},
        {8, {32, 8}, 0, 0, 1},
        {8, {15, 16, 24}, 24, 320, 0},
        {8, {32, 24}, 32, 320, 0},
        {8, {15, 16}, 16, 320, 0},
        {8, {15}, 15, 320, 0},
        {16, {16, 32}, 0, 0, 0},
    };
    for (const fullscreencase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "bits " << c.bits << " first mode depth " << c.modedepths[0]);
        std::vector<testmode> modes;
        for (const int32_t depth : c.modedepths) {
            modes.push_back(testmode{320, 240, depth});
        }
        setmodes(modes);
        // Zero is a valid suspended state, so this plants a leftover suspend that set-up has to
        // clear.
        suspendstate = 0;
        ASSERT_EQ(openfullscreen(320, 240, c.bits), 1);
        EXPECT_EQ(suspendstate, SUSPEND_NONE);
        EXPECT_EQ(disptype, c.disptype);
        EXPECT_EQ(memframe != nullptr, c.framepitch != 0);
        if (c.framepitch != 0) {
            EXPECT_EQ(memframepitch, c.framepitch);
        }
        EXPECT_EQ(ddpalette != nullptr, c.palette == 1);
        // Full screen has no other windows to clip against, so a clipper here would be a leftover
        // of the windowed path.
        EXPECT_EQ(ddclipper, nullptr);
        EXPECT_NE(backsurface, nullptr);
        EXPECT_EQ(displayformat.width, 320);
        releasedirectdraw();
    }
    EXPECT_EQ(lastbox().count, 0);
}

TEST_F(DisplaySetup, FullScreenEndingAtEightBitsSetsTheFullScreenDefaultPalette) {
    setmodes({{320, 240, 8}});
    ASSERT_EQ(openfullscreen(320, 240, 32), 1);
    EXPECT_EQ(disptype, 8);
    EXPECT_EQ(palettelayout.bluelevels, 13);
    EXPECT_EQ(palettelayout.rbbase, 0);
    EXPECT_EQ(palettelayout.greenbase, 208);
    // 208 + 31 = 239 is the last green; the windowed layout would have its greens start at 202
    // instead.
    EXPECT_EQ(palettetable[208 + 31].green, 255);
}

TEST_F(DisplaySetup, DispbuffersChoosesOneOrTwoBackBuffers) {
    setmodes({{320, 240, 32}});
    for (const int32_t buffers : {8, 3, 2, 1}) {
        dispbuffers = buffers;
        ASSERT_EQ(openfullscreen(320, 240, 32), 1);
        ddsurface* second = nullptr;
        // Asking the first back buffer for a further one tells the two chains apart: 8 and 3 must
        // give a second buffer, 2 and 1 must not.
        const int32_t found = ddgetattachedsurface(backsurface, DDSCAPS_BACKBUFFER, &second);
        EXPECT_EQ(found == DD_OK && second != nullptr, buffers > 2) << buffers;
        releasedirectdraw();
    }
}

struct plainfailurecase {
    const char* step;
    int32_t point;
    // The number of calls let through before the fault strikes. Surface creation uses it to reach
    // the off-screen surface (1) behind the primary one (0).
    int32_t skip;
    int32_t fullscreen;
};

TEST_F(DisplaySetup, PlainFailureReleasesThenReportsTheCode) {
    const plainfailurecase cases[] = {
        {"create", DDFAULT_CREATE, 0, 0},
        {"cooperative level", DDFAULT_SETCOOPERATIVELEVEL, 0, 0},
        {"primary surface", DDFAULT_CREATESURFACE, 0, 0},
        {"clipper", DDFAULT_CREATECLIPPER, 0, 0},
        {"clipper attachment", DDFAULT_SETCLIPPER, 0, 0},
        {"off-screen surface", DDFAULT_CREATESURFACE, 1, 0},
        {"full-screen cooperative level", DDFAULT_SETCOOPERATIVELEVEL, 0, 1},
        {"full-screen create", DDFAULT_CREATE, 0, 1},
    };
    // Counts boxes over all cases, so each failure has to show exactly one and the successful
    // set-up after it none.
    int32_t boxes = 0;
    for (const plainfailurecase& c : cases) {
        SCOPED_TRACE(c.step);
        // Faults are cleared before arming, so only the step named in the case can fail.
        sysresetfaults();
        ASSERT_EQ(sysarmfault(c.point, FAILCODE, c.skip, 1), 0);
        dispfullscreen = c.fullscreen;
        EXPECT_EQ(initdirectdraw(320, 240, 32), 0);
        const boxseen box = lastbox();
        EXPECT_EQ(box.count, ++boxes);
        EXPECT_EQ(box.text, "initdirectdraw failed: 0x887600aa");
        EXPECT_EQ(box.caption, "ERROR");
        EXPECT_EQ(box.owner, mainwindow);
        // The pointers must be null whichever step failed, which means the later steps also have
        // to undo what the earlier ones had made.
        EXPECT_EQ(ddobject, nullptr);
        EXPECT_EQ(primarysurface, nullptr);
        EXPECT_EQ(backsurface, nullptr);
        EXPECT_EQ(ddclipper, nullptr);
        EXPECT_EQ(memframe, nullptr);
        // Nothing was left holding the display: a new set-up works.
        sysresetfaults();
        EXPECT_EQ(initdirectdraw(320, 240, 32), 1);
        releasedirectdraw();
    }
}

TEST_F(DisplaySetup, ModeListFailureListsModesOfTheRequestedDepth) {
    // Only the two 32-bit modes may be listed; 640 x 480 at 16 bits and 1024 x 768 at 8 bits are
    // filtered out. Since no mode is 320 x 200, each depth is refused.
    setmodes({{640, 480, 32}, {640, 480, 16}, {800, 600, 32}, {1024, 768, 8}});
    EXPECT_EQ(openfullscreen(320, 200, 32), 0);
    const boxseen box = lastbox();
    EXPECT_EQ(box.count, 1);
    // The list takes the box's text and the code moves to its caption, the reverse of the plain
    // failure report, where the code is the text.
    EXPECT_EQ(box.text, "Valid fullscreen 32-bit DirectDraw modes:\n/640x480\n/800x600\n");
    // The last call made was the 8-bit display mode, refused as not in the list.
    EXPECT_EQ(box.caption, "initdirectdraw failed: 0x8876f005");
    EXPECT_EQ(box.owner, mainwindow);
    EXPECT_EQ(ddobject, nullptr);
    EXPECT_EQ(memframe, nullptr);
}

TEST_F(DisplaySetup, ModeListFailureWithoutAModeOfTheDepthSaysNone) {
    setmodes({{640, 480, 16}, {800, 600, 8}});
    EXPECT_EQ(openfullscreen(640, 480, 32), 1) << "falls back to 16 bits";
    releasedirectdraw();
    // No mode has this size, so the fallback depths fail as well. The message still speaks of the
    // 32 bits asked for, and as the list has none of those it says so.
    EXPECT_EQ(openfullscreen(320, 200, 32), 0);
    EXPECT_EQ(lastbox().text,
              "Valid fullscreen 32-bit DirectDraw modes:\nNone! Try a different bit depth.");
}

TEST_F(DisplaySetup, OtherDepthsTryOnlyTheirOwn) {
    setmodes({{640, 480, 32}, {800, 600, 16}});
    // 16-bit frames can't be converted, so falling back to another depth would be no use to them.
    EXPECT_EQ(openfullscreen(640, 480, 16), 0);
    // A 32-bit 640 x 480 mode was there: trying it would have succeeded.
    EXPECT_EQ(lastbox().text, "Valid fullscreen 16-bit DirectDraw modes:\n/800x600\n");
}

TEST_F(DisplaySetup, ThreeHundredModesKeepTheFirst256) {
    std::vector<testmode> modes;
    // Distinct widths show which modes were kept: index 255 must be 1000 + 255 = 1255, so the
    // surplus 44 are dropped from the end.
    for (int32_t i = 0; i < 300; ++i) {
        modes.push_back(testmode{1000 + i, 500, 32});
    }
    setmodes(modes);
    EXPECT_EQ(openfullscreen(320, 200, 32), 0);
    EXPECT_EQ(modecount, 256);
    EXPECT_EQ(modelist[255].width, 1255);
    std::string expected = "Valid fullscreen 32-bit DirectDraw modes:\n";
    for (int32_t i = 0; i < 256; ++i) {
        expected += "/" + std::to_string(1000 + i) + "x500\n";
    }
    EXPECT_EQ(lastbox().text, expected);
    // The list is enumerated once per process and survives the release.
    const modeinfo* list = nullptr;
    // The failed set-up has released DirectDraw, so no list is handed out although modelist still
    // holds its 256 entries. They become available again after the next successful set-up.
    EXPECT_EQ(getmodelist(&list), 0);
    EXPECT_EQ(list, nullptr);
    dispfullscreen = 0;
    ASSERT_EQ(initdirectdraw(64, 48, 32), 1);
    EXPECT_EQ(getmodelist(&list), 256);
    EXPECT_EQ(list, modelist.data());
}

TEST_F(DisplaySetup, FullScreenMemoryFrameFailureEndsAtOnceWithCodeZero) {
    setmodes({{320, 240, 24}, {320, 240, 16}});
    // 32 bits has no mode, so the fault hits the memory frame made for 24 bits. It strikes once,
    // so trying 16 bits afterwards would have succeeded; failing shows that the search stops. No
    // display call failed at that point, hence code 0.
    sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1);
    EXPECT_EQ(openfullscreen(320, 240, 32), 0);
    const boxseen box = lastbox();
    EXPECT_EQ(box.caption, "initdirectdraw failed: 0x0");
    EXPECT_EQ(box.text,
              "Valid fullscreen 32-bit DirectDraw modes:\nNone! Try a different bit depth.");
    EXPECT_EQ(ddobject, nullptr);
}

TEST_F(DisplaySetup, FullScreenFailureCaptionCarriesTheLastSurfaceCode) {
    setmodes({{320, 240, 32}});
    // The count of -1 keeps the fault armed for the whole search. Only 32 bits gets as far as
    // creating a surface; the other depths are refused as modes, and the last refusal overwrites
    // the armed code.
    sysarmfault(DDFAULT_CREATESURFACE, FAILCODE, 0, -1);
    EXPECT_EQ(openfullscreen(320, 240, 32), 0);
    EXPECT_EQ(lastbox().caption, "initdirectdraw failed: 0x8876f005") << "8 bits tried last";
    sysresetfaults();
    // Now each depth has a mode, so all of them reach the attached-surface step and the armed code
    // is also the last one.
    setmodes({{320, 240, 32}, {320, 240, 24}, {320, 240, 16}, {320, 240, 15}, {320, 240, 8}});
    sysarmfault(DDFAULT_GETATTACHEDSURFACE, FAILCODE, 0, -1);
    EXPECT_EQ(openfullscreen(320, 240, 32), 0);
    EXPECT_EQ(lastbox().caption, "initdirectdraw failed: 0x887600aa");
    EXPECT_EQ(ddobject, nullptr);
}

TEST_F(DisplaySetup, FailedPaletteInFullScreenMovesToTheNextDepth) {
    setmodes({{320, 240, 8}, {320, 240, 32}});
    // The fault strikes in the 8-bit mode, which is tried first. The 32-bit mode needs no palette
    // and takes over, while the memory frame stays 8-bit with 320-byte rows.
    sysarmfault(DDFAULT_CREATEPALETTE, FAILCODE, 0, 1);
    ASSERT_EQ(openfullscreen(320, 240, 8), 1);
    EXPECT_EQ(disptype, 32);
    EXPECT_EQ(ddpalette, nullptr);
    EXPECT_EQ(memframepitch, 320);
}

TEST_F(DisplaySetup, WindowedPaletteFailureIsNotReported) {
    sysarmfault(DDFAULT_CREATEPALETTE, FAILCODE, 0, 1);
    // A windowed set-up succeeds without its palette, so code that uses ddpalette must expect null
    // even on an 8-bit desktop.
    ASSERT_EQ(openwindowed(8, 64, 48, 8), 1);
    EXPECT_EQ(ddpalette, nullptr);
    EXPECT_EQ(lastbox().count, 0);
}

TEST_F(DisplaySetup, ReleaseTwiceAndSetUpAgain) {
    ASSERT_EQ(openwindowed(32, 64, 48, 32), 1);
    releasedirectdraw();
    // The second call finds everything already released and must do nothing harmful.
    releasedirectdraw();
    EXPECT_EQ(ddobject, nullptr);
    ASSERT_EQ(initdirectdraw(64, 48, 32), 1);
    // A second set-up without a release leaves nothing of the first behind.
    ASSERT_EQ(initdirectdraw(32, 24, 32), 1);
    // 32 pixels * 4 bytes: the pitch belongs to the second set-up, not to the 64-pixel frame
    // before it.
    EXPECT_EQ(memframepitch, 128);
}

TEST_F(DisplaySetup, MakeModeInfoReadsMasks) {
    ddpixelformat format{};
    format.size = DDPIXELFORMAT_SIZE;
    format.flags = DDPF_RGB;
    format.bitcount = 0x110; // only the low 8 bits count
    format.redmask = 0x7C00;
    format.greenmask = 0x03E0;
    format.bluemask = 0x001F;
    format.alphamask = 0x8000;
    modeinfo info{};
    // Each mask yields the position of its lowest set bit and its number of set bits: 0x7C00 is
    // five ones from bit 10, so shift 10 and 5 bits. The size is passed through, and bitcount
    // 0x110 is cut to 0x10, which is 16.
    makemodeinfo(7, 9, format, &info);
    EXPECT_EQ(info.width, 7);
    EXPECT_EQ(info.height, 9);
    EXPECT_EQ(info.bits, 0x10);
    EXPECT_EQ(info.redshift, 10);
    EXPECT_EQ(info.redbits, 5);
    EXPECT_EQ(info.greenshift, 5);
    EXPECT_EQ(info.greenbits, 5);
    EXPECT_EQ(info.blueshift, 0);
    EXPECT_EQ(info.bluebits, 5);
    EXPECT_EQ(info.alphashift, 15);
    EXPECT_EQ(info.alphabits, 1);
    // The palette flag wins over DDPF_RGB and gives 8 bits. The masks are still set and info is
    // reused, so redbits must be actively cleared from 5 to 0.
    format.flags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
    makemodeinfo(7, 9, format, &info);
    EXPECT_EQ(info.bits, 8);
    EXPECT_EQ(info.redbits, 0);
    // With neither kind of format flagged, the depth is reported as 0 whatever bitcount says.
    format.flags = 0;
    makemodeinfo(7, 9, format, &info);
    EXPECT_EQ(info.bits, 0);
}

TEST_F(DisplaySetup, ChangeDisplayMovesTheWindowAndOpensAgain) {
    setmodes({{320, 240, 32}});
    ASSERT_EQ(openwindowed(32, 64, 48, 32), 1);
    // The saved style and border sizes are globals that the return to windowed form relies on, so
    // they are set before the first change.
    windowstyle = WS_OVERLAPPEDWINDOW;
    borderwidth = 8;
    borderheight = 27;
    ASSERT_EQ(changedisplay(320, 240, 32, 1), 1);
    EXPECT_EQ(dispfullscreen, 1);
    EXPECT_EQ(ddclipper, nullptr);
    // Full screen strips the frame and caption; the overlapped style must not survive the switch.
    EXPECT_EQ(getwindowlong(mainwindow, GWL_STYLE), static_cast<int32_t>(WS_POPUP));
    ASSERT_EQ(changedisplay(100, 80, 32, 0), 1);
    EXPECT_EQ(dispfullscreen, 0);
    EXPECT_NE(ddclipper, nullptr);
    rect32 outer{};
    ASSERT_EQ(getwindowrect(mainwindow, &outer), 1);
    const int32_t screenwidth = getsystemmetrics(SM_CXSCREEN);
    const int32_t screenheight = getsystemmetrics(SM_CYSCREEN);
    // The outer window, borders included, is centred. On an 800 x 600 screen, left is (800 - 8 -
    // 100) >> 1 = 346 and top is (600 - 27 - 80) >> 1 = 246.
    EXPECT_EQ(outer.left, (screenwidth - 8 - 100) >> 1);
    EXPECT_EQ(outer.top, (screenheight - 27 - 80) >> 1);
    // The requested 100 x 80 is the drawing area, so the borders come on top: 100 + 8 and 80 + 27.
    EXPECT_EQ(outer.right - outer.left, 108);
    EXPECT_EQ(outer.bottom - outer.top, 107);
}

TEST_F(DisplaySetup, FrameDeviceContextComesFromTheDrawingSurface) {
    ASSERT_EQ(openwindowed(16, 64, 48, 16), 1);
    dddc* dc = getframedc();
    ASSERT_NE(dc, nullptr);
    // The context is also kept in a global, which is how releaseframedc can give it back without
    // an argument. Pair the two calls.
    EXPECT_EQ(dc, surfacedc);
    EXPECT_EQ(dc->width, 64);
    EXPECT_EQ(releaseframedc(), DD_OK);
    fliptogdi();
}

} // namespace
