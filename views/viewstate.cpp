/*
 * Holds the shared view state and switches views; both functions leave the history through
 * historyfrom.
 */
#include "views/viewstate.h"

#include "household/daytable.h"

int32_t curday = 0;
int32_t curslot = 0;
int32_t viewmode = viewgraph;
int32_t scrolltop = 0;
int32_t compareyears = 0;
int32_t historyfrom = viewgraph;
int32_t historytop = 0;

void switchview() {
    if (viewmode == viewhistory) {
        viewmode = historyfrom;
        return;
    }
    // Swaps 0 and 1; viewhistory, 2, would give -1 and has returned above.
    viewmode = 1 - viewmode;
    if (viewmode == viewimage) {
        // With 365 days, day 350 gives 313, which the upper limit cuts to 291.
        scrolltop = curday - 37;
        if (scrolltop < 0) {
            scrolltop = 0;
        }
        if (scrolltop > daycount - 74) {
            scrolltop = daycount - 74;
        }
    }
}

void switchhistory() {
    if (viewmode == viewhistory) {
        viewmode = historyfrom;
        return;
    }
    historyfrom = viewmode;
    viewmode = viewhistory;
}
