#include "tools/makesample/makesample.h"

#include <algorithm>
#include <cmath>

constexpr double degree = pi / 180.0;
constexpr double latitude = 50.1 * degree;
constexpr double tilt = 45.0 * degree;
constexpr double facing = 12.0 * degree; // azimuth of the panels, west of south
// The logger keeps standard time all year; mean solar noon comes 26 minutes after 12:00.
constexpr double noonlag = 26.0;

constexpr double peakwatts = 1100.0;
constexpr double afterlosses = 0.90; // left after wiring, soiling and inverter losses
constexpr double invertermax = 1000.0;
constexpr double inverterstart = 6.0; // below this the inverter stays off

sunlight sunat(int dayofyear, double clockminute) {
    double b = 2.0 * pi * (dayofyear - 81) / 364.0;
    double equationoftime = 9.87 * std::sin(2.0 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b);
    double solarminute = clockminute - noonlag + equationoftime;
    double hourangle = (solarminute - 720.0) * 0.25 * degree;
    double declination = 23.44 * degree * std::sin(2.0 * pi * (284 + dayofyear) / 365.0);

    // Unit vector to the sun: east, north, up.
    double up = std::sin(latitude) * std::sin(declination) +
                std::cos(latitude) * std::cos(declination) * std::cos(hourangle);
    double east = -std::cos(declination) * std::sin(hourangle);
    double north = std::cos(latitude) * std::sin(declination) -
                   std::sin(latitude) * std::cos(declination) * std::cos(hourangle);
    sunlight light{0.0, 0.0, 0.0};
    if (up <= 0.0) {
        return light;
    }

    double elevation = std::asin(up) / degree;
    double airmass = 1.0 / (up + 0.50572 * std::pow(elevation + 6.07995, -1.6364));
    double beam = 1361.0 * std::pow(0.7, std::pow(airmass, 0.678));
    double sky = 0.1 * beam + 15.0 * up;
    double incidence = std::cos(tilt) * up - std::sin(tilt) * std::sin(facing) * east -
                       std::sin(tilt) * std::cos(facing) * north;

    double horizontal = beam * up + sky;
    double skyview = (1.0 + std::cos(tilt)) / 2.0;
    double groundview = 0.2 * (1.0 - std::cos(tilt)) / 2.0;
    // Low roofs all round, and a row of tall trees to the north-east that shades the panels
    // on summer mornings.
    double level = std::sqrt(east * east + north * north);
    double towardtrees = std::max(0.0, (east + north) / (1.41421356 * level));
    double horizon = 4.0 + 14.0 * towardtrees * towardtrees;
    if (elevation > horizon) {
        light.direct = beam * std::max(incidence, 0.0);
    }
    light.diffuse = sky * skyview + horizontal * groundview;
    light.skyonly = horizontal * (skyview + groundview);
    return light;
}

// AC watts for the irradiance on the panels; hot cells lose 0.42 % per degree above 25.
double arraypower(double planeirradiance, double ambient) {
    double celltemperature = ambient + 0.028 * planeirradiance;
    double watts = peakwatts * planeirradiance / 1000.0 * afterlosses *
                   (1.0 - 0.0042 * (celltemperature - 25.0));
    if (watts < inverterstart) {
        return 0.0;
    }
    return std::min(watts, invertermax);
}
