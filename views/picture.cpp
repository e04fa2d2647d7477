/*
 * Composes one frame by view mode, passing the producing span that the readouts find on to the
 * image's markers.
 */
#include "views/views.h"
#include "views/viewstate.h"

void drawpicture() {
    if (viewmode == viewhistory) {
        drawhistory();
        return;
    }
    drawruler();
    if (viewmode == viewgraph) {
        drawdaygraph();
        if (compareyears != 0) {
            drawcompareyears();
        }
    } else {
        drawdayimage();
    }
    int32_t first = 0;
    int32_t last = 0;
    // Must run before drawmarkers, which takes this span.
    drawreadouts(&first, &last);
    if (viewmode == viewimage) {
        drawmarkers(first, last);
    }
}
