#include "app/keyactions.h"

#include "app/appstate.h"
#include "app/daytable.h"

namespace {

// Steps the selected day with wrap-around; modulo so that a 30-day page stays inside a table
// of fewer than 30 days.
void stepday(int32_t delta) {
    int32_t day = (curday + delta) % daycount;
    curday = day < 0 ? day + daycount : day;
}

void toggleview() {
    viewmode = 1 - viewmode;
    if (viewmode == viewimage) {
        scrolltop = curday - 37;
        if (scrolltop < 0) {
            scrolltop = 0;
        }
        if (scrolltop > daycount - 74) {
            scrolltop = daycount - 74;
        }
    }
}

} // namespace

void applykeyaction(int32_t code) {
    switch (code) {
    case keyenter:
    case keypadenter:
        toggleview();
        break;
    case keyup:
        stepday(-1);
        break;
    case keypageup:
        stepday(-30);
        break;
    case keydown:
        stepday(1);
        break;
    case keypagedown:
        stepday(30);
        break;
    case keyleft:
        curslot = curslot == 0 ? 95 : curslot - 1;
        break;
    case keyright:
        curslot = curslot == 95 ? 0 : curslot + 1;
        break;
    default:
        break;
    }
}
