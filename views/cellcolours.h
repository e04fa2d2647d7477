// The colours of the image views' cells, in one place for the multi-day image and the history.
#pragma once
#include <array>
#include <cstdint>

#include "household/daytable.h"

using cellrow = std::array<uint32_t, slotsperday>;

// The colours of a day's 96 / group cells (group 1, 2 or 4 quarters, averaged) on the image's
// ramp: entry 255 at the log's peak, imagefactor() entries lower per unit below it
// (household/scales.h), entry 0 for no reading. A cell whose entry comes out -1 shows the colour
// of the next cell, as the image has always drawn it (its cell is left out and the next one
// covers its columns); the last cell, and any cell further below the ramp, shows entry 0.
void daycellcolours(int32_t day, int32_t group, cellrow* colours);

// The same colours, kept from one frame to the next: each day's are made once for the table
// loaded (tableversion, household/daytable.h), its peak, the image-span setting and the group,
// which are all the colours depend on (a new dependency belongs in the key). The 96 / group
// colours stay valid until the next call.
const uint32_t* keptcellcolours(int32_t day, int32_t group);
