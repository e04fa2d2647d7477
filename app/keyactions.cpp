/*
 * Turns one key code into a change of the selected day, the quarter hour or the view. Nothing is
 * drawn here: the frame hook applies keys after presenting, so a change shows in the next frame.
 */
#include "app/keyactions.h"

#include "household/calendar.h"
#include "household/daytable.h"
#include "platform/input/keycodes.h"
#include "views/viewstate.h"

namespace {

// Steps the selected day with wrap-around; modulo so that a 30-day page stays inside a table
// of fewer than 30 days.
void stepday(int32_t delta) {
    // The remainder keeps the dividend's sign, so with 12 days, day 0 and a step of -30 give -6,
    // which becomes day 6. daycount must not be 0.
    int32_t day = (curday + delta) % daycount;
    curday = day < 0 ? day + daycount : day;
}

} // namespace

void applykeyaction(int32_t code) {
    switch (code) {
    case DIKEY_Y:
        switchhistory();
        break;
    case DIKEY_LEFTBRACKET:
    case DIKEY_RIGHTBRACKET:
        if (viewmode == viewhistory || viewmode == viewgraph) {
            curday = yearstep(curday, code == DIKEY_LEFTBRACKET ? -1 : 1);
        }
        break;
    case DIKEY_ENTER:
    case DIKEY_PADENTER:
        switchview();
        break;
    case DIKEY_UP:
        stepday(-1);
        break;
    case DIKEY_PAGEUP:
        stepday(-30);
        break;
    case DIKEY_DOWN:
        stepday(1);
        break;
    case DIKEY_PAGEDOWN:
        stepday(30);
        break;
    case DIKEY_LEFT:
        // Wrapping past either end of the day leaves curday alone.
        curslot = curslot == 0 ? 95 : curslot - 1;
        break;
    case DIKEY_RIGHT:
        curslot = curslot == 95 ? 0 : curslot + 1;
        break;
    case DIKEY_C:
        if (viewmode == viewgraph) {
            compareyears = 1 - compareyears;
        }
        break;
    default:
        break;
    }
}
