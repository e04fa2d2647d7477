// The day table loaded from the data file: one date label and 96 quarter-hour readings per day,
// in tenths of a watt-hour, with the per-slot and overall maxima that scale the views.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t slotsperday = 96;
constexpr int32_t labelsize = 12; // 11 characters and the terminating zero

extern int32_t daycount;
extern char (*daylabels)[labelsize]; // daycount labels
extern float* readings;              // daycount x 96; reading s of day d at d * 96 + s
extern std::array<int32_t, slotsperday> slotmax;
extern int32_t overallmax;

// The file loaddata reads: "quodata.txt" in the working directory. A tool may point it
// elsewhere before appinit runs.
extern const char* datapath;

// Loads datapath. 0 when loaded; -1 after a message box.
int32_t loaddata();
// The same for a file of the caller's choice.
int32_t loaddatafile(const char* path);
// loaddatafile reading the file in blocks of blocksize bytes (it uses 4 MiB); tests use small
// blocks to cut lines and fields at every place.
int32_t loaddatablocks(const char* path, size_t blocksize);

inline float reading(int32_t day, int32_t slot) {
    return readings[static_cast<int64_t>(day) * slotsperday + slot];
}
