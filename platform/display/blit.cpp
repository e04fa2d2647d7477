// Blits (copy with nearest-neighbour stretch, colour fill) clipped to the destination's
// clipper, and the flip of a chain.
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/internal/ddstate.h"

namespace {

// Carries out colour fills, stretched copies and flips on surface slots. ddblt checks its
// arguments, settles the target and source rectangles, has clippieces turn the target into a list
// of writable pieces, and runs fillpiece or copypiece on each one. ddflip moves no pixels:
// ddrotatechain passes the pixel blocks round the chain instead. Both entry points consult the
// shared still-drawing counter after their argument and lost-surface checks, and both report a
// changed picture when the surface written is what the screen shows.
int32_t emptyrect(const rect32& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

rect32 intersect(const rect32& a, const rect32& b) {
    return rect32{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                  a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

int32_t inside(const rect32& rect, int32_t width, int32_t height) {
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

// Where a blit may write: the destination rectangle within the surface, and within the
// visible region of the clipper's window when the surface has a clipper.
int32_t clippieces(const ddsurfaceslot* dest, const rect32& destrect, rect32* pieces,
                   int32_t* count) {
    const rect32 bounds{0, 0, dest->width, dest->height};
    // Without a clipper nothing is trimmed: a rectangle that sticks out of the surface is refused.
    // With one it is accepted and cut down, so columns -10 to 50 on a surface 40 wide leave at
    // most 0 to 40.
    if (!dest->clipper) {
        if (!inside(destrect, dest->width, dest->height)) {
            return DDERR_INVALIDRECT;
        }
        pieces[0] = destrect;
        *count = 1;
        return DD_OK;
    }
    if (!dest->clipper->window) {
        return DDERR_NOCLIPWINDOW;
    }
    // The region comes in screen coordinates and is compared directly with destrect, so pixel 0,0
    // of the surface is taken to be the top left corner of the screen.
    const int32_t total = ddvisibleregion(dest->clipper->window, pieces, DDMAXREGION);
    int32_t kept = 0;
    // The list is compacted in place: kept never runs ahead of i, so no piece is overwritten
    // before it has been read.
    for (int32_t i = 0; i < total; ++i) {
        const rect32 piece = intersect(intersect(pieces[i], destrect), bounds);
        if (!emptyrect(piece)) {
            pieces[kept++] = piece;
        }
    }
    *count = kept;
    return DD_OK;
}

void fillpiece(ddsurfaceslot* dest, const rect32& piece, uint32_t value) {
    const int32_t bytes = dest->bytes;
    // Low byte first, and only the first bytes of the pattern are copied: at 2 bytes per pixel,
    // 0x1234 is stored as 34 12 and the upper half of the value is ignored.
    const uint8_t pattern[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value >> 16),
                                static_cast<uint8_t>(value >> 24)};
    uint8_t* pixels = ddsurfacepixels(dest);
    for (int32_t y = piece.top; y < piece.bottom; ++y) {
        uint8_t* row = pixels + int64_t{y} * dest->pitch + int64_t{piece.left} * bytes;
        for (int32_t x = piece.left; x < piece.right; ++x, row += bytes) {
            std::memcpy(row, pattern, static_cast<std::size_t>(bytes));
        }
    }
}

// The source image: its pixels, pitch and the rectangle taken from it.
struct blitsource {
    const uint8_t* pixels;
    int32_t pitch;
    rect32 rect;
};

// Source positions are worked out from the whole destrect, not from the piece, so a clipped blit
// shows the same picture as an unclipped one with parts left out. destrect must not be empty,
// since its sides are the divisors, and both images must have the same pixel size.
void copypiece(ddsurfaceslot* dest, const rect32& destrect, const rect32& piece,
               const blitsource& source) {
    const int32_t bytes = dest->bytes;
    const int64_t destwidth = int64_t{destrect.right} - destrect.left;
    const int64_t destheight = int64_t{destrect.bottom} - destrect.top;
    const int64_t srcwidth = int64_t{source.rect.right} - source.rect.left;
    const int64_t srcheight = int64_t{source.rect.bottom} - source.rect.top;
    uint8_t* pixels = ddsurfacepixels(dest);
    for (int32_t y = piece.top; y < piece.bottom; ++y) {
        // Rounding down keeps the row inside the source: stretching 2 rows to 4 maps offsets 0, 1,
        // 2, 3 to 0, 0, 1, 1.
        const int64_t sy = source.rect.top + (int64_t{y} - destrect.top) * srcheight / destheight;
        const uint8_t* srcrow = source.pixels + sy * source.pitch;
        uint8_t* row = pixels + int64_t{y} * dest->pitch;
        // With equal widths the columns map one to one, so the row goes over in a single copy even
        // when the height is stretched.
        if (srcwidth == destwidth) {
            const int64_t sx = source.rect.left + (int64_t{piece.left} - destrect.left);
            std::memcpy(row + int64_t{piece.left} * bytes, srcrow + sx * bytes,
                        static_cast<std::size_t>(piece.right - piece.left) *
                            static_cast<std::size_t>(bytes));
            continue;
        }
        for (int32_t x = piece.left; x < piece.right; ++x) {
            // Shrinking skips columns: from 5 to 2, offsets 0 and 1 read source columns 0 and 2.
            const int64_t sx =
                source.rect.left + (int64_t{x} - destrect.left) * srcwidth / destwidth;
            std::memcpy(row + int64_t{x} * bytes, srcrow + sx * bytes,
                        static_cast<std::size_t>(bytes));
        }
    }
}

int32_t busy(const ddsurfaceslot* surface) {
    return surface->locked || surface->dcout;
}

} // namespace

int32_t ddblt(ddsurface* desthandle, const rect32* destrect, ddsurface* sourcehandle,
              const rect32* srcrect, uint32_t flags, const ddbltfx* fx) {
    ddsurfaceslot* dest = ddfindsurface(desthandle);
    if (!dest) {
        return DDERR_INVALIDOBJECT;
    }
    const bool fill = (flags & DDBLT_COLORFILL) != 0;
    // An unknown flag fails the call. DDBLT_WAIT and DDBLT_ASYNC are accepted but change nothing
    // below, so a caller passing them can still get DDERR_WASSTILLDRAWING.
    if ((flags & ~(DDBLT_WAIT | DDBLT_ASYNC | DDBLT_COLORFILL)) ||
        (fill && (!fx || fx->size != DDBLTFX_SIZE)) || (!fill && !sourcehandle)) {
        return DDERR_INVALIDPARAMS;
    }
    // A fill ignores the source handle and leaves source null, which is why each later use of
    // source is guarded by fill.
    ddsurfaceslot* source = fill ? nullptr : ddfindsurface(sourcehandle);
    if (!fill && !source) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_BLT)) {
        return fault;
    }
    if (dest->lost || (!fill && source->lost)) {
        return DDERR_SURFACELOST;
    }
    // This uses up one pending still-drawing answer, so calls refused by the checks above leave
    // the counter alone.
    if (ddtakestilldrawing()) {
        return DDERR_WASSTILLDRAWING;
    }
    if (busy(dest) || (!fill && busy(source))) {
        return DDERR_SURFACEBUSY;
    }
    if (!fill && !ddsameformat(dest->format, source->format)) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    const rect32 target = destrect ? *destrect : rect32{0, 0, dest->width, dest->height};
    blitsource from{};
    if (!fill) {
        from = blitsource{ddsurfacepixels(source), source->pitch,
                          srcrect ? *srcrect : rect32{0, 0, source->width, source->height}};
        if (emptyrect(from.rect) || !inside(from.rect, source->width, source->height)) {
            return DDERR_INVALIDRECT;
        }
    }
    if (emptyrect(target)) {
        return DDERR_INVALIDRECT;
    }
    std::array<rect32, DDMAXREGION> pieces;
    int32_t count = 0;
    const int32_t clipped = clippieces(dest, target, pieces.data(), &count);
    if (clipped != DD_OK) {
        return clipped;
    }
    // A target that is wholly covered or off the surface counts as success, and no screen change
    // is reported.
    if (count == 0) {
        return DD_OK;
    }
    // A blit within one surface reads from a copy, so overlapping rectangles come out right.
    uint8_t* copy = nullptr;
    // Two different desktop primaries also count as one surface, because both use the desktop's
    // pixels. The whole source rectangle is saved before the first piece is written, as a later
    // piece may read what an earlier one overwrote.
    if (!fill && (source == dest || (source->isdesktop && dest->isdesktop))) {
        const int32_t width = from.rect.right - from.rect.left;
        const int32_t height = from.rect.bottom - from.rect.top;
        const int32_t rowbytes = width * source->bytes;
        copy = static_cast<uint8_t*>(
            std::malloc(static_cast<std::size_t>(rowbytes) * static_cast<std::size_t>(height)));
        if (!copy) {
            return DDERR_OUTOFMEMORY;
        }
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(copy + int64_t{y} * rowbytes,
                        from.pixels + int64_t{from.rect.top + y} * from.pitch +
                            int64_t{from.rect.left} * source->bytes,
                        static_cast<std::size_t>(rowbytes));
        }
        // The copy holds just the source rectangle, so the origin moves to 0,0 while the size, and
        // with it the stretch, stays the same.
        from = blitsource{copy, rowbytes, rect32{0, 0, width, height}};
    }
    for (int32_t i = 0; i < count; ++i) {
        if (fill) {
            fillpiece(dest, pieces[i], fx->fillcolor);
        } else {
            copypiece(dest, target, pieces[i], from);
        }
    }
    // copy is null when no copy was needed, which free accepts. No path returns between the
    // allocation and this point.
    std::free(copy);
    if (ddisscreen(dest)) {
        ddnotifyscreen();
    }
    return DD_OK;
}

// Blocks A, B, C become B, C, A. The first pointer is kept aside because the loop overwrites it at
// once. The slots stay where they are, so the front's handle still names the front.
void ddrotatechain(ddsurfaceslot* front) {
    uint8_t* first = front->chain[0]->pixels;
    for (int32_t i = 0; i + 1 < front->chaincount; ++i) {
        front->chain[i]->pixels = front->chain[i + 1]->pixels;
    }
    front->chain[front->chaincount - 1]->pixels = first;
}

int32_t ddflip(ddsurface* handle, ddsurface* override, uint32_t flags) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (override || (flags & ~DDFLIP_WAIT)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_FLIP)) {
        return fault;
    }
    if (surface->front != surface || surface->chaincount < 2) {
        return DDERR_NOTFLIPPABLE;
    }
    for (int32_t i = 0; i < surface->chaincount; ++i) {
        if (surface->chain[i]->lost) {
            return DDERR_SURFACELOST;
        }
    }
    if (ddtakestilldrawing()) {
        return DDERR_WASSTILLDRAWING;
    }
    // A lock or device context on any member refuses the flip, since rotation would put another
    // block behind that member while its old address is in use.
    for (int32_t i = 0; i < surface->chaincount; ++i) {
        if (busy(surface->chain[i])) {
            return DDERR_SURFACEBUSY;
        }
    }
    ddrotatechain(surface);
    if (ddisscreen(surface)) {
        ddnotifyscreen();
    }
    return DD_OK;
}
