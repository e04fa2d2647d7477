// Distance attenuation, ear gains and ear delays of a placed voice: gain falls as 32 / distance
// beyond 32 units, sound travels 4096 units a second, and the ears are 4 units to each side.
#include "sound/placement.h"

#include "sound/mixdevice.h"
#include "sound/mixkernels.h"

#include <algorithm>
#include <cmath>

int32_t truncfloat(float value) {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

earplacement placevoice(const voice& v) {
    const float dx = v.posx - listenerpos[0];
    const float dy = v.posy - listenerpos[1];
    const float dz = v.posz - listenerpos[2];
    const float d2 = dx * dx + dy * dy + dz * dz;
    const float dot = dx * listenerright[0] + dy * listenerright[1] + dz * listenerright[2];
    float dist = 32.0f;
    float gl = static_cast<float>(v.volume);
    if (!(d2 <= 1024.0f)) {
        dist = std::sqrt(d2);
        gl = static_cast<float>(v.volume) * 32.0f / dist;
    }
    const float c = dot / dist;
    earplacement ears{};
    ears.targetl = truncfloat((1.0f - std::max(c, 0.0f)) * gl);
    ears.targetr = truncfloat((1.0f + std::min(c, 0.0f)) * gl);
    const int64_t rate = wrapmul(v.step, mixrate);
    const int64_t unitsl = truncfloat(16.0f * std::max(0.0f, (dist - 32.0f) + 4.0f * c));
    const int64_t unitsr = truncfloat(16.0f * std::max(0.0f, (dist - 32.0f) - 4.0f * c));
    ears.delayl = static_cast<int32_t>((unitsl * rate) >> 16);
    ears.delayr = static_cast<int32_t>((unitsr * rate) >> 16);
    return ears;
}
