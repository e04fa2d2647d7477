#include "tools/makesample/makesample.h"

#include <algorithm>
#include <cmath>

// A family of four: lighting and heating pumps raise the winter's use, everyone at home raises
// the weekend's, and two weeks away in August lower it to the fridge and stand-by.
double dayconsumptionkwh(int dayofyear, int weekday) {
    double winter = std::cos(2.0 * pi * (dayofyear - 15) / 365.0);
    double kwh = 8.6 + 2.6 * winter + 1.1 * randomnormal();
    if (weekday >= 5) {
        kwh += 1.6;
    }
    if (dayofyear >= 213 && dayofyear < 227) {
        kwh = 2.4 + 0.3 * randomnormal();
    }
    return std::clamp(kwh, 1.5, 15.0);
}
