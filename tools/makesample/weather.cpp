#include "tools/makesample/makesample.h"

#include <algorithm>
#include <cmath>

namespace {

enum skykind { clearsky, mixedsky, overcastsky };

// Weather tends to last a few days, so each day starts from the one before.
int lastsky = mixedsky;

// One day's weather: how hazy the clear sky is, how much of the time clouds hide the sun and
// for how long each time, and how much light an overcast sky lets through.
struct dayweather {
    int sky;
    double haze;
    double cloudcover;   // share of minutes in cloud shadow around noon
    double coverdrift;   // change of cloudcover from noon to the end of the day
    double shademinutes; // mean length of one cloud shadow
    double overcastlight;
    double ambient;
};

int picksky(double summer) {
    if (randomunit() < 0.45) {
        return lastsky;
    }
    double clearchance = 0.22 + 0.12 * summer;
    double overcastchance = 0.40 - 0.25 * summer;
    double r = randomunit();
    if (r < clearchance) {
        return clearsky;
    }
    return r < clearchance + overcastchance ? overcastsky : mixedsky;
}

dayweather pickweather(int dayofyear) {
    double summer = std::cos(2.0 * pi * (dayofyear - 182) / 365.0);
    dayweather w{};
    w.sky = picksky(summer);
    lastsky = w.sky;
    w.ambient = 10.0 + 8.5 * summer + 3.0 * randomnormal();
    w.haze = 0.86 + 0.12 * randomunit() - 0.07 * summer; // damp summer air
    w.shademinutes = 3.0 + 9.0 * randomunit();
    w.coverdrift = 0.3 * randomnormal();
    w.overcastlight = 0.22 + 0.3 * randomunit() * randomunit();
    if (w.sky == clearsky) {
        w.cloudcover = 0.04 * randomunit();
        w.coverdrift *= 0.1;
    } else if (w.sky == mixedsky) {
        w.cloudcover = 0.2 + 0.6 * randomunit();
        w.haze -= 0.05;
    } else {
        w.cloudcover = 1.0;
    }
    return w;
}

} // namespace

// Minute by minute: the sun goes in and out of cloud shadows (a two-state chain whose
// share of shadow matches the cloud cover); under an overcast sky only a slowly wavering part of
// the sky light gets through. Each quarter hour sums its minutes.
void makedayunits(int dayofyear, double ageyears, dayunits& units) {
    dayweather w = pickweather(dayofyear);
    double ageing = 1.0 - 0.005 * ageyears;
    bool shaded = false;
    bool leftshade = false;
    double shadedepth = 0.1;
    double waver = 0.0;
    std::array<double, slotsperday> watthours{};
    for (int minute = 0; minute < minutesperday; minute++) {
        sunlight light = sunat(dayofyear, minute + 0.5);
        double fromnoon = (minute - 720) / 720.0;
        double ambient = w.ambient - 4.0 * std::cos(2.0 * pi * (minute - 900) / 1440.0);
        waver = 0.96 * waver + 0.28 * randomnormal();
        double plane;
        if (w.sky == overcastsky) {
            plane = light.skyonly * w.overcastlight * std::exp(0.3 * waver);
        } else {
            double cover = std::clamp(w.cloudcover + w.coverdrift * fromnoon, 0.0, 0.95);
            double leave = 1.0 / w.shademinutes;
            double enter = cover <= 0.0 ? 0.0 : leave * cover / (1.0 - cover);
            leftshade = false;
            if (shaded && randomunit() < leave) {
                shaded = false;
                leftshade = true;
            } else if (!shaded && randomunit() < enter) {
                shaded = true;
                shadedepth = 0.25 * randomunit();
            }
            if (shaded) {
                plane = light.direct * shadedepth + light.diffuse * 1.2;
            } else {
                // Sunlit cloud edges add sky light just after a shadow has passed.
                plane =
                    light.direct * w.haze + light.diffuse * (leftshade ? 3.5 : 1.0 + 3.0 * cover);
            }
        }
        watthours[minute / 15] += arraypower(plane * ageing, ambient) / 60.0;
    }
    for (int slot = 0; slot < slotsperday; slot++) {
        units[slot] = static_cast<int32_t>(std::lround(watthours[slot] * 10.0));
    }
}
