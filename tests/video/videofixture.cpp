/*
 * Puts the video layer's globals back to start values and gives tests a shown popup as mainwindow,
 * a display mode list and the last message box. resetvideostate only drops the DirectDraw
 * pointers. A test that opened the display therefore calls releasedirectdraw first, as TearDown
 * does.
 */
#include "videofixture.h"
#include "base/cpufeatures.h"

#include "video/videointernal.h"

namespace {

int32_t testprocedure(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    return defaultwindowproc(window, message, wparam, lparam);
}

} // namespace

void resetvideostate() {
    // Freed before the assignments below overwrite the only pointers used here to reach them.
    videofree(memframe);
    videofree(cliplist);
    dispbuffers = 8;
    ddobject = nullptr;
    primarysurface = nullptr;
    backsurface = nullptr;
    ddclipper = nullptr;
    ddpalette = nullptr;
    disptype = 0;
    memframe = nullptr;
    memframepitch = 0;
    displayformat = modeinfo{};
    modelist.fill(modeinfo{});
    modecount = 0;
    palettetable.fill(ddpaletteentry{});
    palettelut.fill(0);
    palettelayout = palettelayoutinfo{};
    surfacedesc = ddsurfacedesc{};
    surfacedc = nullptr;
    suspendstate = SUSPEND_NONE;
    cliplist = nullptr;
    cliplistsize = 0;
    framelocked = 0;
    savedacquire = 0;
    ditherstate = 0xFF000000u;
    ditherphase = 0;
    convertstreambytes = CONVERT_ORDINARY;
    cpufeatures = CPU_MMX | CPU_MMXEXT;
}

windowhandle openmainwindow(int32_t x, int32_t y, int32_t width, int32_t height) {
    const windowclass cls{0, testprocedure, nullptr, IDI_APPLICATION, IDC_ARROW, "videotest"};
    // A failure here leaves mainwindow as it was, while a failed createwindow sets it to null.
    if (registerwindowclass(&cls) == 0) {
        return nullptr;
    }
    mainwindow = createwindow(0, "videotest", "video test", WS_POPUP, x, y, width, height, nullptr);
    if (mainwindow != nullptr) {
        showwindow(mainwindow, SW_SHOW);
    }
    return mainwindow;
}

void setmodes(const std::vector<testmode>& modes) {
    std::vector<ddmodeentry> entries;
    for (const testmode& mode : modes) {
        ddmodeentry entry{};
        entry.width = mode.width;
        entry.height = mode.height;
        // A failed format marks the test failed but the entry still goes in; the ASSERT below
        // leaves only this function, so the caller runs on.
        EXPECT_EQ(ddstandardformat(mode.depth, &entry.format), DD_OK);
        entries.push_back(entry);
    }
    ASSERT_EQ(ddsetmodelist(entries.data(), static_cast<int32_t>(entries.size())), DD_OK);
}

boxseen lastbox() {
    headlessbox box{};
    getheadlessmessagebox(&box);
    // A std::string can't be built from a null pointer, so null becomes "".
    return boxseen{box.text != nullptr ? box.text : "", box.caption != nullptr ? box.caption : "",
                   box.count, box.owner};
}
