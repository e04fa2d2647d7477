// The listener's position and right-ear direction.
#include "sound/listener.h"

#include "sound/mixer.h"
#include "sound/soundguard.h"

#include <cmath>

void setlistener(float px, float py, float pz, float fx, float fy, float fz, float ux, float uy,
                 float uz) {
    if (takesoundlock() == 0) {
        return;
    }
    listenerpos = {px, py, pz};
    const float length2 = ux * ux + uy * uy + uz * uz;
    if (length2 > 0.0f) {
        const float k = 1.0f / std::sqrt(length2);
        listenerright = {k * (fz * uy - fy * uz), k * (fx * uz - fz * ux), k * (fy * ux - fx * uy)};
    } else {
        // Without an up direction there is no right ear: both ears hear alike.
        listenerright = {0.0f, 0.0f, 0.0f};
    }
    releasesoundlock();
}
