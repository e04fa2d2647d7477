// The colours of the image views' cells, in one place for the multi-day image and the history.
#pragma once
#include <array>
#include <cstdint>

#include "household/daytable.h"

using cellrow = std::array<uint32_t, slotsperday>;

// A missing quarter's colour with show-missing = yes: a grey that is on no entry of the ramp.
constexpr uint32_t missinggrey = 0x808080;

// 1 when the quarter is drawn as missing: show-missing is on and its field was "?".
int32_t cellmissing(int32_t day, int32_t slot);

// The colours of a day's 96 / group cells (group 1, 2 or 4 quarters, averaged) on the image's
// ramp: entry 255 at the log's peak, imagefactor() entries lower per unit below it
// (household/scales.h), entry 0 for no reading. A cell whose entry comes out -1 shows the colour
// of the next cell, as the image has always drawn it (its cell is left out and the next one
// covers its columns); the last cell, and any cell further below the ramp, shows entry 0. With
// show-missing, a cell holding a missing quarter is missinggrey, and a cell of entry -1 before
// it shows entry 0 rather than the grey.
void daycellcolours(int32_t day, int32_t group, cellrow* colours);

// The same colours, kept from one frame to the next: each day's are made once for the table
// loaded (tableversion, household/daytable.h), its peak, the image-span and show-missing
// settings and the group, which are all the colours depend on (a new dependency belongs in the
// key). The 96 / group colours stay valid until the next call.
const uint32_t* keptcellcolours(int32_t day, int32_t group);
