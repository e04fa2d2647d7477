#include "app/follow.h"

#include <array>
#include <cstring>

#include "household/daytable.h"
#include "household/loadlog.h"
#include "platform/kernel/syskernel.h"
#include "views/viewstate.h"

int32_t followon = 1;

namespace {

uint32_t lastlook = 0;
int32_t looked = 0; // lastlook is set
filestamp tried{};  // the stamp of the last reload tried

// The day labelled label nearest to near, or -1.
int32_t findlabel(const char* label, int32_t near) {
    int32_t found = -1;
    for (int32_t d = 0; d < daycount; ++d) {
        if (std::strncmp(daylabels[d], label, labelsize) == 0 &&
            (found < 0 ||
             (d > near ? d - near : near - d) < (found > near ? found - near : near - found))) {
            found = d;
        }
    }
    return found;
}

} // namespace

int32_t reloadlog() {
    std::array<char, labelsize> label{};
    std::memcpy(label.data(), daylabels[curday], labelsize);
    const bool waslast = curday == daycount - 1;
    const int32_t day = curday;
    const int32_t slot = curslot;
    std::array<char, 4096> path{};
    std::strncpy(path.data(), loadedlogpath(), path.size() - 1);
    // A failed reload shows nothing: the next change of the log tries again.
    loadproblem problem{};
    const int32_t result = loadlog(path.data(), &problem);
    curslot = slot;
    if (result < 0) {
        curday = day < daycount ? day : daycount - 1;
        return -1;
    }
    const int32_t found = findlabel(label.data(), day);
    if (waslast) {
        curday = daycount - 1;
    } else if (found >= 0) {
        curday = found;
    } else {
        curday = day < daycount ? day : daycount - 1;
    }
    return 0;
}

void followlog() {
    if (followon == 0 || daycount == 0) {
        return;
    }
    const uint32_t now = systickcount();
    if (looked != 0 && now - lastlook < followinterval) {
        return;
    }
    looked = 1;
    lastlook = now;
    const filestamp stamp = stampfile(loadedlogpath());
    if (stamp == loadedstamp) {
        return;
    }
    // Tried once per change: a failed reload leaves loadedstamp as it was, so this stamp is
    // remembered here and the next change tries again.
    if (stamp == tried) {
        return;
    }
    tried = stamp;
    reloadlog();
}
