// The settings file quorvex.ini beside a log: keys in the global section only (a [section]
// header is an error), one per line as `key = value`, `;` or `#` comments.
//     quarter-scale-days = 133        0 to 2147483647
//     blanked-days = 1540-1561, 1600  ranges first-last and single days, commas between, at
//                                     most 64; may be empty; a line ending in a comma may go
//                                     on on indented lines
//     meter = meter.csv               a date,reading CSV, relative to the settings file's folder
//                                     or absolute; empty for none
//     meter-max-per-day = 16          kWh; a finite number above 0
//     graph-step = 80                 W between the day graph's grid lines, 1 to 10000000, or
//                                     auto (household/scales.h); a step whose labels repeat is
//                                     refused
//     image-span = auto               W below the peak the image's ramp reaches, above 0, or
//                                     auto (to 0); left out, the ramp's fixed 0.109 per unit
//     readings = nearest              or truncated (the default)
//     show-missing = yes              or no (the default): "?" quarters drawn as missing
//     day-vs-best = yes               or no (the default): the day against its best days
//     zone = Europe/Berlin            a zone of the system's tzdata: the day graph's time
//                                     readout is that zone's wall clock
// A key left out keeps the original household's value, except the meter: a settings file
// that names none means no meter readings. Every key may be given once. inih reads lines of
// at most 199 characters; a longer one is refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "household/fileproblem.h"
#include "household/logsettings.h"

// Parses size bytes of settings text into *settings (complete, from the defaults); a meter
// path is resolved against folder ("" for the working directory). 0 when read; -1 with
// *problem filled and *settings unspecified.
int32_t parselogsettings(const char* text, size_t size, const char* folder,
                         logsettingsrecord* settings, fileproblem* problem);

// The same for a file. -1 also when the file cannot be read (problem->line 0).
int32_t readlogsettings(const char* path, const char* folder, logsettingsrecord* settings,
                        fileproblem* problem);
