// Surfaces: creation of the primary (desktop or flipping chain) and off-screen surfaces,
// release, lock and unlock, lost and restored, device contexts, attachments.
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/display/internal/ddstate.h"

namespace {

// Creates surfaces in slots of the shared ddsurfaces table and runs the operations callers make on
// them through handles. ddcreatesurface checks the request and passes it to createprimary or
// createoffscreen, which pick free slots with freesurfaceslot and, except for a desktop primary,
// give them pixels through makesurface. A lock and a device context exclude each other on a
// surface, and ending either one on a surface that is the screen reports the picture as changed.
// Fault points are consulted before the operation changes the surface, so an armed failure leaves
// it as it was.
ddsurfaceslot* freesurfaceslot(const ddsurfaceslot* skip1 = nullptr,
                               const ddsurfaceslot* skip2 = nullptr) {
    for (ddsurfaceslot& slot : ddsurfaces) {
        if (!slot.inuse && &slot != skip1 && &slot != skip2) {
            return &slot;
        }
    }
    return nullptr;
}

// Makes a slot live with an own, zeroed block of pixels of the given size and format.
int32_t makesurface(ddsurfaceslot* slot, dddeviceslot* device, uint32_t caps, int32_t width,
                    int32_t height, const ddpixelformat& format) {
    // The product is taken in 64 bits because it can pass the 32-bit range before the limit is
    // applied: a pitch of 65536 with 32768 rows is 2147483648, one more than int32_t holds.
    const int32_t bytes = ddformatbytes(format);
    const int32_t pitch = ddpitchfor(width, bytes);
    if (int64_t{pitch} * height > DDMAXBYTES) {
        return DDERR_OUTOFMEMORY;
    }
    auto* pixels = static_cast<uint8_t*>(
        std::calloc(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 1));
    if (!pixels) {
        return DDERR_OUTOFMEMORY;
    }
    // The slot is taken only once the pixels exist, so both failures above leave it free and the
    // caller has nothing to undo for it.
    ddtakeslot(slot);
    slot->device = device;
    slot->caps = caps;
    slot->width = width;
    slot->height = height;
    slot->pitch = pitch;
    slot->bytes = bytes;
    slot->format = format;
    slot->pixels = pixels;
    return DD_OK;
}

// The screen lets go of the surface before its pixels are freed, because readscreen reads through
// ddscreenstate.primary. From then on the exclusive level shows black until another primary is
// made.
void freesurface(ddsurfaceslot* surface) {
    if (ddscreenstate.primary == surface) {
        ddscreenstate.primary = nullptr;
        ddnotifyscreen();
    }
    std::free(surface->pixels);
    ddemptyslot(surface);
}

// A device that holds the exclusive level gets a primary with its own pixels, alone or at the head
// of a flipping chain. Another device gets a slot that stands for the desktop and cannot have a
// chain. Size and format come from the screen, so a description that names them is refused.
int32_t createprimary(dddeviceslot* device, const ddsurfacedesc& description, ddsurface** result) {
    const uint32_t flags = description.flags;
    const uint32_t caps = description.caps;
    const bool chain = (caps & DDSCAPS_FLIP) != 0;
    if ((flags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) ||
        (caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_BACKBUFFER))) {
        return DDERR_INVALIDPARAMS;
    }
    // DDSCAPS_FLIP and a back buffer count must come together or not at all. A chain also needs
    // DDSCAPS_COMPLEX and from 1 to DDMAXCHAIN - 1 back buffers, since the front takes one place
    // in the chain.
    if (chain != ((flags & DDSD_BACKBUFFERCOUNT) != 0) ||
        (chain && (!(caps & DDSCAPS_COMPLEX) || description.backbuffercount < 1 ||
                   description.backbuffercount > DDMAXCHAIN - 1))) {
        return DDERR_INVALIDPARAMS;
    }
    if (ddscreenstate.exclusive != device) {
        if (chain) {
            return DDERR_NOEXCLUSIVEMODE;
        }
        const dddesktop& desktop = ddgetdesktop();
        ddsurfaceslot* slot = freesurfaceslot();
        if (!slot) {
            return DDERR_TOOMANYOBJECTS;
        }
        ddtakeslot(slot);
        slot->device = device;
        slot->caps = DDSCAPS_PRIMARYSURFACE;
        // No pixel pointer is stored for a desktop surface; ddsurfacepixels looks at this flag and
        // answers with the desktop's own block.
        slot->isdesktop = 1;
        slot->width = desktop.width;
        slot->height = desktop.height;
        slot->pitch = desktop.pitch;
        slot->bytes = desktop.bytes;
        slot->format = desktop.format;
        *result = ddsurfacehandle(slot);
        return DD_OK;
    }
    int32_t width = 0;
    int32_t height = 0;
    ddpixelformat format{};
    ddscreenformat(&width, &height, &format);
    const int32_t count = chain ? 1 + static_cast<int32_t>(description.backbuffercount) : 1;
    std::array<ddsurfaceslot*, DDMAXCHAIN> members{};
    for (int32_t i = 0; i < count; ++i) {
        // Slots found here are not yet in use, so the search would return the same one again
        // without the skips. With two back buffers the third search skips members 0 and 1. Finding
        // every slot before taking the first means that a full table needs no cleanup.
        members[i] = freesurfaceslot(i > 0 ? members[0] : nullptr, i > 1 ? members[1] : nullptr);
        if (!members[i]) {
            return DDERR_TOOMANYOBJECTS;
        }
    }
    const uint32_t chaincaps = chain ? DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t role = i == 0 ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_BACKBUFFER;
        const int32_t made =
            makesurface(members[i], device, role | chaincaps, width, height, format);
        if (made != DD_OK) {
            // Only members before i were made. None of them is the screen's primary yet, so
            // freeing them reports no change.
            for (int32_t j = 0; j < i; ++j) {
                freesurface(members[j]);
            }
            return made;
        }
    }
    ddsurfaceslot* front = members[0];
    if (chain) {
        // The front points to itself and the back buffers point to it. dddropsurface and
        // ddreleasesurface tell the two apart by this link, and only the front holds the member
        // list and its count.
        for (int32_t i = 0; i < count; ++i) {
            members[i]->front = front;
        }
        front->chain = members;
        front->chaincount = count;
        front->gdipixels = front->pixels;
    }
    // The primary is published last, when each member has pixels and the chain is linked, so a
    // reader that reacts to the notification finds it complete.
    ddscreenstate.primary = front;
    ddnotifyscreen();
    *result = ddsurfacehandle(front);
    return DD_OK;
}

// The caps must be exactly DDSCAPS_OFFSCREENPLAIN, and both sides must lie between 1 and
// DDMAXSIDE. The surface takes the format the screen has now; a format in the description is only
// compared with it and cannot select another.
int32_t createoffscreen(dddeviceslot* device, const ddsurfacedesc& description,
                        ddsurface** result) {
    const uint32_t needed = DDSD_WIDTH | DDSD_HEIGHT;
    if ((description.flags & needed) != needed || (description.flags & DDSD_BACKBUFFERCOUNT) ||
        description.caps != DDSCAPS_OFFSCREENPLAIN || description.width <= 0 ||
        description.height <= 0 || description.width > DDMAXSIDE ||
        description.height > DDMAXSIDE) {
        return DDERR_INVALIDPARAMS;
    }
    ddpixelformat format{};
    ddscreenformat(nullptr, nullptr, &format);
    if ((description.flags & DDSD_PIXELFORMAT) && !ddsameformat(description.pixelformat, format)) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    ddsurfaceslot* slot = freesurfaceslot();
    if (!slot) {
        return DDERR_TOOMANYOBJECTS;
    }
    const int32_t made = makesurface(slot, device, DDSCAPS_OFFSCREENPLAIN, description.width,
                                     description.height, format);
    if (made == DD_OK) {
        *result = ddsurfacehandle(slot);
    }
    return made;
}

} // namespace

// For a chain's front the back buffers are freed from the end and the front last, because the loop
// reads the list and count from the front's slot, which freesurface empties.
void dddropsurface(ddsurfaceslot* surface) {
    if (surface->front == surface) {
        for (int32_t i = surface->chaincount - 1; i > 0; --i) {
            freesurface(surface->chain[i]);
        }
    }
    freesurface(surface);
}

// The result is set to null before the other checks, so a later failure leaves no stale handle
// with the caller. A device without a cooperative level cannot create surfaces.
int32_t ddcreatesurface(dddevice* handle, const ddsurfacedesc* description, ddsurface** surface) {
    if (!surface) {
        return DDERR_INVALIDPARAMS;
    }
    *surface = nullptr;
    dddeviceslot* device = ddfinddevice(handle);
    if (!device) {
        return DDERR_INVALIDOBJECT;
    }
    if (!description || description->size != DDSURFACEDESC_SIZE ||
        !(description->flags & DDSD_CAPS)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_CREATESURFACE)) {
        return fault;
    }
    if (device->level == 0) {
        return DDERR_NOCOOPERATIVELEVEL;
    }
    // Primary is tested first, so a request with both the primary and the off-screen cap reaches
    // createprimary, which refuses the combination.
    if (description->caps & DDSCAPS_PRIMARYSURFACE) {
        return createprimary(device, *description, surface);
    }
    if (description->caps & DDSCAPS_OFFSCREENPLAIN) {
        return createoffscreen(device, *description, surface);
    }
    return DDERR_INVALIDPARAMS;
}

int32_t ddreleasesurface(ddsurface* handle) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    // A back buffer belongs to its chain: releasing it succeeds but frees nothing, and its handle
    // stays usable until the front is released.
    if (surface->front && surface->front != surface) {
        return DD_OK;
    }
    dddropsurface(surface);
    return DD_OK;
}

int32_t ddgetattachedsurface(ddsurface* handle, uint32_t caps, ddsurface** attached) {
    if (!attached) {
        return DDERR_INVALIDPARAMS;
    }
    *attached = nullptr;
    const ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (caps != DDSCAPS_BACKBUFFER) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_GETATTACHEDSURFACE)) {
        return fault;
    }
    const ddsurfaceslot* front = surface->front;
    if (!front) {
        return DDERR_NOTFOUND;
    }
    // Returns the member after the given one. In a chain of front, A and B, the front yields A and
    // A yields B; B yields DDERR_NOTFOUND because the loop stops before the last member.
    for (int32_t i = 0; i + 1 < front->chaincount; ++i) {
        if (front->chain[i] == surface) {
            *attached = ddsurfacehandle(front->chain[i + 1]);
            return DD_OK;
        }
    }
    return DDERR_NOTFOUND;
}

// The caller must fill in format->size beforehand; on success the whole record is overwritten.
int32_t ddgetpixelformat(ddsurface* handle, ddpixelformat* format) {
    const ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (!format || format->size != DDPIXELFORMAT_SIZE) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_GETPIXELFORMAT)) {
        return fault;
    }
    *format = surface->format;
    return DD_OK;
}

// Locks the whole surface, so a rectangle is refused, and fills the description with its layout
// and pixel pointer. The pointer is meant for use until ddunlock.
int32_t ddlock(ddsurface* handle, const rect32* rect, ddsurfacedesc* description, uint32_t flags) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (rect || !description || description->size != DDSURFACEDESC_SIZE || (flags & ~DDLOCK_WAIT)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_LOCK)) {
        return fault;
    }
    // The order decides which result a caller sees: a lost surface is reported before a
    // still-drawing result is asked for, and that comes before the busy check. Locks do not nest.
    if (surface->lost) {
        return DDERR_SURFACELOST;
    }
    if (ddtakestilldrawing()) {
        return DDERR_WASSTILLDRAWING;
    }
    if (surface->locked || surface->dcout) {
        return DDERR_SURFACEBUSY;
    }
    surface->locked = 1;
    description->flags =
        DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_SURFACEPOINTER;
    description->width = surface->width;
    description->height = surface->height;
    description->pitch = surface->pitch;
    description->surface = ddsurfacepixels(surface);
    description->pixelformat = surface->format;
    description->caps = surface->caps;
    return DD_OK;
}

// A null pointer is accepted; another one must equal the surface's pixel address, or the call
// fails and the surface stays locked.
int32_t ddunlock(ddsurface* handle, void* pointer) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (!surface->locked) {
        return DDERR_NOTLOCKED;
    }
    if (pointer && pointer != ddsurfacepixels(surface)) {
        return DDERR_INVALIDPARAMS;
    }
    surface->locked = 0;
    // Writes through the locked pointer go unnoticed, so the unlock is where a change to the
    // visible picture gets reported.
    if (ddisscreen(surface)) {
        ddnotifyscreen();
    }
    return DD_OK;
}

int32_t ddislost(ddsurface* handle) {
    const ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_ISLOST)) {
        return fault;
    }
    return surface->lost ? DDERR_SURFACELOST : DD_OK;
}

int32_t ddrestore(ddsurface* handle) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_RESTORE)) {
        return fault;
    }
    ddmarklost(surface, 0);
    return DD_OK;
}

// The context is stored in the surface's slot, so a surface has one at a time and the caller gets
// a pointer into the slot, not an object to free.
int32_t ddgetdc(ddsurface* handle, dddc** dc) {
    if (!dc) {
        return DDERR_INVALIDPARAMS;
    }
    *dc = nullptr;
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_GETDC)) {
        return fault;
    }
    if (surface->lost) {
        return DDERR_SURFACELOST;
    }
    if (surface->dcout) {
        return DDERR_DCALREADYCREATED;
    }
    if (surface->locked) {
        return DDERR_SURFACEBUSY;
    }
    surface->dcout = 1;
    // This is a snapshot: the context keeps the pixel address and layout the surface has at this
    // moment.
    surface->dc = dddc{handle,         ddsurfacepixels(surface),
                       surface->width, surface->height,
                       surface->pitch, static_cast<int32_t>(surface->format.bitcount)};
    *dc = &surface->dc;
    return DD_OK;
}

int32_t ddreleasedc(ddsurface* handle, dddc* dc) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    if (!surface->dcout || dc != &surface->dc) {
        return DDERR_NODC;
    }
    // A failure here leaves the context out, so the caller can release it again.
    if (const int32_t fault = systakefault(DDFAULT_RELEASEDC)) {
        return fault;
    }
    surface->dcout = 0;
    if (ddisscreen(surface)) {
        ddnotifyscreen();
    }
    return DD_OK;
}

// A null clipper handle is not an error; only a non-null one that finds no clipper is refused.
int32_t ddsetclipper(ddsurface* handle, ddclipperobject* clipperhandle) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    ddclipperslot* clipper = ddfindclipper(clipperhandle);
    if (!surface || (clipperhandle && !clipper)) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_SETCLIPPER)) {
        return fault;
    }
    surface->clipper = clipper;
    return DD_OK;
}

int32_t ddsetpalette(ddsurface* handle, ddpaletteobject* palettehandle) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    ddpaletteslot* palette = ddfindpalette(palettehandle);
    if (!surface || (palettehandle && !palette)) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_SETPALETTE)) {
        return fault;
    }
    if (palette && ddformatdepth(surface->format) != 8) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    surface->palette = palette;
    // The clock numbers attachments across surfaces, and shownpalette picks the highest number
    // among desktop primaries. If A gets 5 and B gets 6, B's palette colours the desktop; setting
    // A's again gives it 7 and A wins.
    surface->paletteorder = ++ddscreenstate.paletteclock;
    // Only an 8-bit picture is drawn through the palette, so other depths have no change to
    // report.
    if (ddformatdepth(surface->format) == 8 && ddisscreen(surface)) {
        ddnotifyscreen();
    }
    return DD_OK;
}
