/*
 * Keeps the settings in force in one global record, which the loader consults for each day's
 * scale, rounding and blanking, so a change reaches only tables loaded after it.
 */
#include "household/logsettings.h"

#include "household/scales.h"

// These starting values are repeated in householdlogsettings; change both together.
logsettingsrecord logsettings = {
    .quarterscaledays = 133,
    .blankcount = 1,
    .blanked = {{{1540, 1561}}},
    .metersource = meterbuiltin,
    .meterpath = {},
    .metermaxperday = 16.0f,
    .meterline = 0,
    .graphstep = graphstepdefault,
    .imagespan = imagespandefault,
    .readings = readingstruncated,
    .showmissing = 0,
    .dayvsbest = 0,
    .zone = nullptr,
};

logsettingsrecord householdlogsettings() {
    // The braces zero whatever is not set below, leaving an empty meterpath and a null zone.
    logsettingsrecord settings{};
    settings.quarterscaledays = 133;
    settings.blankcount = 1;
    settings.blanked[0] = {1540, 1561};
    settings.metersource = meterbuiltin;
    settings.metermaxperday = 16.0f;
    settings.graphstep = graphstepdefault;
    settings.imagespan = imagespandefault;
    settings.readings = readingstruncated;
    return settings;
}

void defaultlogsettings() {
    logsettings = householdlogsettings();
}

int32_t showsofbest() {
    return logsettings.showmissing != 0 || logsettings.dayvsbest != 0 ? 1 : 0;
}

int32_t dayblanked(int32_t day) {
    // Days count from 0 and both ends are included: 1540 and 1561 give 1, 1562 gives 0.
    for (int32_t i = 0; i < logsettings.blankcount; ++i) {
        if (day >= logsettings.blanked[i].first && day <= logsettings.blanked[i].last) {
            return 1;
        }
    }
    return 0;
}
