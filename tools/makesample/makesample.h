#pragma once
#include <array>
#include <cstdint>

// Made-up log of a small roof installation: a 1.1 kWp array, tilted 45 degrees a little west
// of south at 50 degrees north, behind an inverter that tops out at 1 kW, so that its highest
// quarter hour stays below the top grid line of the viewer's default scale (1040 W). Beside the
// log, the household's daily meter readings and the settings file that names them.
constexpr double pi = 3.14159265358979323846;
constexpr int slotsperday = 96;
constexpr int minutesperday = 1440;

// Energy of each quarter hour of one day in tenths of a watt-hour, or missingreading.
using dayunits = std::array<int32_t, slotsperday>;
constexpr int32_t missingreading = -1;

// Irradiance on the panel plane in W/m2 under a cloudless sky, split by where it comes from.
struct sunlight {
    double direct;  // beam from the sun's disc
    double diffuse; // sky and ground
    double skyonly; // the same total light spread evenly over the sky, as an overcast sky does
};

void seedrandom(uint64_t seed);
double randomunit();
double randomnormal();

sunlight sunat(int dayofyear, double clockminute);
double arraypower(double planeirradiance, double ambient);

void makedayunits(int dayofyear, double ageyears, dayunits& units);
void markmissing(dayunits& units);

// The household's consumption on a day, in kWh: more in winter and at weekends.
double dayconsumptionkwh(int dayofyear, int weekday);
