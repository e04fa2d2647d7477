// How the day table is read and where the consumption readout comes from. Without a settings
// file beside the log these hold the original household's values; readlogsettings replaces
// them from quorvex.ini.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace date {
class time_zone;
}

constexpr int32_t maxblankranges = 64;
constexpr size_t meterpathsize = 4096;

// Where the "Home sum" readout takes its meter readings from.
constexpr int32_t meterbuiltin = 0; // the original household's table (household/homemeter.h)
constexpr int32_t meternone = 1;    // none known: every day shows as outside the table
constexpr int32_t meterfile = 2;    // a date,reading CSV named in the settings

// How a field becomes tenths of a watt-hour: the original household's log is read truncated
// after taking 0.5 off; logs written with "readings = nearest" are rounded to the nearest.
constexpr int32_t readingstruncated = 0;
constexpr int32_t readingsnearest = 1;

struct dayrange {
    int32_t first;
    int32_t last; // inclusive
};

struct logsettingsrecord {
    int32_t quarterscaledays;                     // first days read at a quarter scale
    int32_t blankcount;                           // ranges in use in blanked
    std::array<dayrange, maxblankranges> blanked; // days whose readings are all 0
    int32_t metersource;                          // meterbuiltin, meternone, meterfile
    std::array<char, meterpathsize> meterpath;    // for meterfile, as resolved
    float metermaxperday;                         // a larger daily difference shows "?.????"
    int32_t meterline;   // the settings line that names the meter file, for messages
    int32_t graphstep;   // W between grid lines; graphstepauto (household/scales.h)
    double imagespan;    // W of the image's ramp; imagespanauto, imagespandefault
    int32_t readings;    // readingstruncated, readingsnearest
    int32_t showmissing; // 1: "?" quarters drawn as missing, the day readout counts them
    int32_t dayvsbest;   // 1: the day graph shows the day against its best (also showmissing)
    // The household's zone (zone = NAME): the day graph names times on its wall clock.
    // nullptr: the log's own standard-time clock.
    const date::time_zone* zone;
};

extern logsettingsrecord logsettings;

// The original household's values, as a record.
logsettingsrecord householdlogsettings();

// Puts back the original household's values: 133 quarter-scale days, 1540-1561 blanked, the
// built-in meter table, a limit of 16 kWh a day.
void defaultlogsettings();

// 1 when the day graph shows "NN% of best" (day-vs-best = yes, or show-missing = yes).
int32_t showsofbest();

// 1 when day lies in one of the blanked ranges.
int32_t dayblanked(int32_t day);
