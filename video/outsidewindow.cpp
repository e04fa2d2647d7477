// Whether a client point can be seen: through the clip list of the last windowed presentation,
// else by the frame's size.
#include <algorithm>
#include <cstring>

#include "base/displaysettings.h"
#include "base/process.h"
#include "video/video.h"

namespace {

int32_t insidecliplist(point32 point) {
    ddregionheader header;
    if (cliplistsize < sizeof(header)) {
        return 0;
    }
    std::memcpy(&header, cliplist, sizeof(header));
    // Never read past the block, whatever count the header holds.
    const uint32_t room = (cliplistsize - static_cast<uint32_t>(sizeof(header))) /
                          static_cast<uint32_t>(sizeof(rect32));
    const uint32_t count = std::min(header.count, room);
    for (uint32_t i = 0; i < count; i++) {
        rect32 r;
        std::memcpy(&r, cliplist + sizeof(header) + i * sizeof(rect32), sizeof(r));
        if (r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom) {
            return 1;
        }
    }
    return 0;
}

} // namespace

int32_t outsidewindow(int32_t x, int32_t y) {
    if (dispfullscreen) {
        return 0;
    }
    if (cliplist) {
        point32 point = {x, y};
        clienttoscreen(mainwindow, &point);
        return insidecliplist(point) ? 0 : 1;
    }
    const int32_t inside = static_cast<uint32_t>(x) < static_cast<uint32_t>(dispwidth) &&
                           static_cast<uint32_t>(y) < static_cast<uint32_t>(dispheight);
    return inside ? 0 : 1;
}
