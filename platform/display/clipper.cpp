// Clippers: bound to a window, they hand out its visible region as a clip list.
#include <algorithm>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/internal/ddstate.h"

namespace {

// Sorted, without repeats; returns the new count.
int32_t sortedges(int32_t* edges, int32_t count) {
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(edges, edges + count);
    return static_cast<int32_t>(std::unique(edges, edges + count) - edges);
}

// Takes 64 bits so that a sum of two 32-bit coordinates can be passed without overflow; the result
// lies between low and high and fits again.
int32_t clamp(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

} // namespace

// The window's client area on the screen is cut into the cells of a grid made from its own
// edges and those of the covers; uncovered cells merge into spans per band, and bands
// whose spans match the band above merge with it.
int32_t ddvisibleregion(windowhandle window, rect32* out, int32_t max) {
    rect32 client{};
    point32 origin{0, 0};
    if (isiconic(window) || !getclientrect(window, &client) || !clienttoscreen(window, &origin)) {
        return 0;
    }
    int32_t screenwidth = 0;
    int32_t screenheight = 0;
    ddscreenformat(&screenwidth, &screenheight, nullptr);
    // The client rectangle is moved to screen coordinates and cut to the screen. A window wholly
    // off screen collapses to an empty area and yields no rectangles.
    const rect32 area{clamp(int64_t{origin.x} + client.left, 0, screenwidth),
                      clamp(int64_t{origin.y} + client.top, 0, screenheight),
                      clamp(int64_t{origin.x} + client.right, 0, screenwidth),
                      clamp(int64_t{origin.y} + client.bottom, 0, screenheight)};
    if (area.left >= area.right || area.top >= area.bottom) {
        return 0;
    }
    // Two edges for each cover plus the two of the area itself. That gives at most 34 edges and 33
    // by 33 cells a grid, 1089 in all, which stays below DDMAXREGION.
    std::array<int32_t, 2 * DDMAXCOVERS + 2> xs{};
    std::array<int32_t, 2 * DDMAXCOVERS + 2> ys{};
    int32_t xcount = 0;
    int32_t ycount = 0;
    xs[xcount++] = area.left;
    xs[xcount++] = area.right;
    ys[ycount++] = area.top;
    ys[ycount++] = area.bottom;
    const ddscreen& screen = ddscreenstate;
    for (int32_t i = 0; i < screen.covercount; ++i) {
        const rect32& cover = screen.covers[i];
        // Covers are cut to the area so that no cell reaches outside it. One lying entirely to the
        // side puts both its edges on the border, where sortedges removes the repeats.
        xs[xcount++] = clamp(cover.left, area.left, area.right);
        xs[xcount++] = clamp(cover.right, area.left, area.right);
        ys[ycount++] = clamp(cover.top, area.top, area.bottom);
        ys[ycount++] = clamp(cover.bottom, area.top, area.bottom);
    }
    xcount = sortedges(xs.data(), xcount);
    ycount = sortedges(ys.data(), ycount);
    int32_t count = 0;
    int32_t lastband = 0;  // first rectangle of the band above
    int32_t lastcount = 0; // its number of rectangles
    for (int32_t j = 0; j + 1 < ycount; ++j) {
        const int32_t top = ys[j];
        const int32_t bottom = ys[j + 1];
        const int32_t band = count;
        for (int32_t i = 0; i + 1 < xcount; ++i) {
            int32_t covered = 0;
            for (int32_t c = 0; c < screen.covercount && !covered; ++c) {
                const rect32& cover = screen.covers[c];
                // Since the cover's edges are grid lines, a cell is either wholly inside a cover
                // or not touched by it, and testing its four sides is enough.
                covered = cover.left <= xs[i] && cover.right >= xs[i + 1] && cover.top <= top &&
                          cover.bottom >= bottom;
            }
            if (covered) {
                continue;
            }
            // Only a span of this band may grow, hence the check against band. With edges 0, 10,
            // 20, 30 and the middle cell covered, the band gets 0 to 10 and 20 to 30; uncovered,
            // it gets the single span 0 to 30.
            if (count > band && out[count - 1].right == xs[i]) {
                out[count - 1].right = xs[i + 1];
            } else if (count < max) {
                out[count++] = rect32{xs[i], top, xs[i + 1], bottom};
            }
        }
        const int32_t spans = count - band;
        // The bottom must meet this band's top: a fully covered band in between adds no spans and
        // leaves lastband as it was, and merging across it would uncover the gap.
        int32_t same = spans > 0 && spans == lastcount && out[lastband].bottom == top;
        for (int32_t k = 0; same && k < spans; ++k) {
            same = out[lastband + k].left == out[band + k].left &&
                   out[lastband + k].right == out[band + k].right;
        }
        // The band above is stretched down and the new spans are dropped by resetting count.
        // lastband stays put, so a third matching band can join the same rectangles.
        if (same) {
            for (int32_t k = 0; k < spans; ++k) {
                out[lastband + k].bottom = bottom;
            }
            count = band;
        } else if (spans > 0) {
            lastband = band;
            lastcount = spans;
        }
    }
    return count;
}

int32_t ddcreateclipper(dddevice* devicehandle, uint32_t flags, ddclipperobject** clipper) {
    if (!clipper) {
        return DDERR_INVALIDPARAMS;
    }
    *clipper = nullptr;
    dddeviceslot* device = ddfinddevice(devicehandle);
    if (!device) {
        return DDERR_INVALIDOBJECT;
    }
    if (flags != 0) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_CREATECLIPPER)) {
        return fault;
    }
    // The first free slot is taken, and the caller's pointer stays null when the table is full.
    for (ddclipperslot& slot : ddclippers) {
        if (!slot.inuse) {
            ddtakeslot(&slot);
            slot.device = device;
            *clipper = ddclipperhandle(&slot);
            return DD_OK;
        }
    }
    return DDERR_TOOMANYOBJECTS;
}

// Surfaces are detached before the slot is emptied, or they would go on pointing at a slot that a
// new clipper may take. Their later blits are unclipped, so a rectangle reaching outside the
// surface is then refused.
void dddropclipper(ddclipperslot* clipper) {
    for (ddsurfaceslot& surface : ddsurfaces) {
        if (surface.inuse && surface.clipper == clipper) {
            surface.clipper = nullptr;
        }
    }
    ddemptyslot(clipper);
}

int32_t ddreleaseclipper(ddclipperobject* handle) {
    ddclipperslot* clipper = ddfindclipper(handle);
    if (!clipper) {
        return DDERR_INVALIDOBJECT;
    }
    dddropclipper(clipper);
    return DD_OK;
}

int32_t ddsetclipperwindow(ddclipperobject* handle, uint32_t flags, windowhandle window) {
    ddclipperslot* clipper = ddfindclipper(handle);
    if (!clipper) {
        return DDERR_INVALIDOBJECT;
    }
    if (flags != 0) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_SETCLIPPERWINDOW)) {
        return fault;
    }
    // The window is stored without a check. Storing null unbinds the clipper, and blits and clip
    // lists through it then fail with DDERR_NOCLIPWINDOW.
    clipper->window = window;
    return DD_OK;
}

int32_t ddgetcliplist(ddclipperobject* handle, const rect32* rect, void* buffer, uint32_t* size) {
    const ddclipperslot* clipper = ddfindclipper(handle);
    if (!clipper) {
        return DDERR_INVALIDOBJECT;
    }
    if (rect || !size) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_GETCLIPLIST)) {
        return fault;
    }
    if (!clipper->window) {
        return DDERR_NOCLIPWINDOW;
    }
    std::array<rect32, DDMAXREGION> rects;
    // The region is computed afresh on each call, so it can grow between asking for the size and
    // fetching the list; the fetch then fails and reports the new size.
    const int32_t count = ddvisibleregion(clipper->window, rects.data(), DDMAXREGION);
    const auto rectbytes = static_cast<uint32_t>(sizeof(rect32) * static_cast<std::size_t>(count));
    const uint32_t needed = DDREGIONHEADER_SIZE + rectbytes;
    // A null buffer asks for the size only: three rectangles need 32 + 3 * 16 = 80 bytes, an empty
    // region just the 32 of the header.
    if (!buffer) {
        *size = needed;
        return DD_OK;
    }
    if (*size < needed) {
        *size = needed;
        return DDERR_REGIONTOOSMALL;
    }
    ddregionheader header{DDREGIONHEADER_SIZE, DDREGION_RECTANGLES, static_cast<uint32_t>(count),
                          rectbytes, rect32{0, 0, 0, 0}};
    for (int32_t i = 0; i < count; ++i) {
        const rect32& r = rects[i];
        rect32& b = header.bounds;
        // The first rectangle replaces the zero bounds; merging with them would pull the bounds to
        // the screen's corner. An empty region keeps them at zero.
        if (i == 0) {
            b = r;
        } else {
            b = rect32{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                       std::max(b.bottom, r.bottom)};
        }
    }
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    std::memcpy(bytes, &header, sizeof header);
    if (count > 0) {
        std::memcpy(bytes + sizeof header, rects.data(), rectbytes);
    }
    return DD_OK;
}
