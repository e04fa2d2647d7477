// The day table loaded from the data file: one date label and 96 quarter-hour readings per day,
// in tenths of a watt-hour, with the per-slot and overall maxima that scale the views.
#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

constexpr int32_t slotsperday = 96;
constexpr int32_t labelsize = 12; // 11 characters and the terminating zero

extern int32_t daycount;
extern char (*daylabels)[labelsize]; // daycount labels
extern float* readings;              // daycount x 96; reading s of day d at d * 96 + s
extern std::array<int32_t, slotsperday> slotmax;
extern int32_t overallmax;
// Changes whenever the loader puts in a table (or empties it): what a view makes from the table
// and keeps is kept for one version. Tests that arrange a table by hand change it too.
extern uint32_t tableversion;

struct loadproblem;

// The log loadlog reads when it is given none: "quodata.txt" in the working directory.
extern const char* datapath;

// Loads the day table from path. The day to start on (the middle day) when loaded; -1 with
// the problem set, the table as it was (or empty when memory ran out).
int32_t loaddatafile(const char* path, loadproblem* problem);
// loaddatafile reading the file in blocks of blocksize bytes (it uses 4 MiB); tests use small
// blocks to cut lines and fields at every place.
int32_t loaddatablocks(const char* path, size_t blocksize, loadproblem* problem);

inline float reading(int32_t day, int32_t slot) {
    return readings[static_cast<int64_t>(day) * slotsperday + slot];
}

// A quarter the log writes as "?": its reading is -0, which sums and compares as 0.
inline bool readingmissing(int32_t day, int32_t slot) {
    const float value = reading(day, slot);
    return value == 0.0f && std::signbit(value);
}
