#include "tools/import/integrate.h"

#include <algorithm>

namespace {

constexpr int64_t REGULARSTEP = 3600; // the longest step of interval energy read without --max-gap

constexpr int64_t DAYSECONDS = 86400;

struct integration {
    importrun* run = nullptr;
    importpart* part = nullptr;
    slottable* table = nullptr;
    zonecache zone;
    int64_t maxgap = 0;
    int32_t averagepower = 0; // interval values are kW: energy = value x step
    int32_t dailyreset = 0;   // every fall of the counter is a reset
    uint32_t line = 0;        // the record being placed
    int32_t haveprevious = 0; // the last row's time
    int64_t previous = 0;
    int32_t havevalue = 0; // counter: the reading's high; power: the last power (kW)
    double value = 0.0;
    int64_t valuetime = 0;
    double lastreading = 0.0; // counter: the last reading taken
    int32_t dropped = 0;      // counter: a steep drop the next reading shows a reset or not
    int64_t droptime = 0;
    double dropreading = 0.0;
    int32_t pending = 0; // interval: a row whose step is not known yet, and its energy
    int64_t pendingtime = 0;
    double pendingenergy = 0.0;
    uint32_t pendingline = 0;
    int64_t laststep = 0;     // interval: the last step that was data
    int64_t previousstep = 0; // interval: the step that ended the last row
    int32_t deferred = 0;     // interval: the file's second row, its step judged by the next
    int64_t deferredtime = 0;
    int64_t deferredstep = 0;
    int32_t deferredmissing = 0;
    double deferredenergy = 0.0;
    uint32_t deferredline = 0;
};

void leftout(integration* in, double energy) {
    if (energy != 0.0) {
        in->run->report.gapenergy += energy;
        ++in->run->report.gaps;
    }
}

// Keeps the row that puts the most energy into a quarter, to name it if that is implausible.
void noterate(integration* in, double perquarter) {
    importreport& report = in->run->report;
    if (perquarter > report.worstrate) {
        report.worstrate = perquarter;
        report.worstline = in->line;
        report.worstfile = in->part->name;
    }
}

// Energy over (start, end] in UTC seconds, placed in the zone's standard time.
// The run's first interval, for the summary to show on the log's wall clock.
void notefirst(integration* in, int64_t start, int64_t end) {
    importreport& report = in->run->report;
    if (report.firstset == 0 || start < report.firststart) {
        report.firstset = 1;
        report.firststart = start;
        report.firstend = end;
    }
}

void placeenergy(integration* in, int64_t start, int64_t end, double energy) {
    notefirst(in, start, end);
    const int64_t offset = standardoffset(&in->zone, end);
    const int64_t length = end - start;
    noterate(in, length > SLOTSECONDS
                     ? energy * static_cast<double>(SLOTSECONDS) / static_cast<double>(length)
                     : energy);
    spreadenergy(in->table, start + offset, end + offset, energy);
}

// Interval values over (start, end]: energy, or average power times the interval's length.
void placeinterval(integration* in, int64_t start, int64_t end, double value) {
    placeenergy(in, start, end,
                in->averagepower != 0 ? value * static_cast<double>(end - start) / 3600.0 : value);
}

void flushpending(integration* in, int64_t step) {
    if (in->pending != 0) {
        const uint32_t line = in->line;
        in->line = in->pendingline;
        if (step > 0) {
            placeinterval(in, in->pendingtime - step, in->pendingtime, in->pendingenergy);
        } else {
            leftout(in, in->pendingenergy);
        }
        in->line = line;
    }
    in->pending = 0;
}

// A step of interval energy is data (the row's energy covers it) when it is no longer than
// the gap, or no longer than an hour and than the step before it.
bool intervaldata(const integration* in, int64_t step, int64_t before) {
    return step <= in->maxgap || (step <= REGULARSTEP && step <= before);
}

void placerow(integration* in, int64_t time, int64_t step, bool data, int32_t missing,
              double energy) {
    if (in->pending != 0) {
        flushpending(in, data ? step : in->laststep);
    }
    if (data) {
        in->laststep = step;
    }
    if (missing != 0) {
        return;
    }
    if (data) {
        placeinterval(in, time - step, time, energy);
    } else {
        in->pending = 1;
        in->pendingtime = time;
        in->pendingenergy = energy;
        in->pendingline = in->line;
    }
}

void intervalrow(integration* in, int64_t time, int32_t missing, double energy) {
    if (in->haveprevious == 0) {
        placerow(in, time, 0, false, missing, energy);
        return;
    }
    const int64_t step = time - in->previous;
    if (in->deferred != 0) {
        // The file's first step has none before it: the one after it stands in.
        in->deferred = 0;
        const uint32_t line = in->line;
        in->line = in->deferredline;
        placerow(in, in->deferredtime, in->deferredstep, intervaldata(in, in->deferredstep, step),
                 in->deferredmissing, in->deferredenergy);
        in->line = line;
    } else if (in->previousstep == 0 && !intervaldata(in, step, 0) && step <= REGULARSTEP) {
        // The file's first step, too long to be data by itself: the next one decides.
        in->deferred = 1;
        in->deferredtime = time;
        in->deferredstep = step;
        in->deferredmissing = missing;
        in->deferredenergy = energy;
        in->deferredline = in->line;
        in->previousstep = step;
        return;
    }
    const bool data = intervaldata(in, step, in->previousstep);
    in->previousstep = step;
    placerow(in, time, step, data, missing, energy);
}

// Counter energy since the last reading taken. Across a gap it is left out, unless the
// counter did not move: then nothing was produced and the gap's quarters are 0.
void counterstep(integration* in, int64_t time, double energy) {
    if (time - in->valuetime <= in->maxgap || energy == 0.0) {
        placeenergy(in, in->valuetime, time, energy);
    } else {
        leftout(in, energy);
    }
    in->valuetime = time;
}

// A counter started again from 0: the night since the last reading made nothing, and the
// reading is energy made since the reset, placed in the reading's own quarter.
void counterreset(integration* in, int64_t time, double reading) {
    const int64_t offset = standardoffset(&in->zone, time);
    const int64_t local = time + offset;
    const int64_t into = (local % SLOTSECONDS + SLOTSECONDS) % SLOTSECONDS;
    const int64_t quarterend = (into == 0 ? local : local - into + SLOTSECONDS) - offset;
    const int64_t quarterstart = std::max(in->valuetime, quarterend - SLOTSECONDS);
    if (quarterstart > in->valuetime && quarterstart - in->valuetime <= DAYSECONDS) {
        placeenergy(in, in->valuetime, quarterstart, 0.0);
    }
    if (time > quarterstart) {
        placeenergy(in, quarterstart, time, reading);
    } else {
        leftout(in, reading);
    }
    in->value = reading;
    in->lastreading = reading;
    in->valuetime = time;
    in->dropped = 0;
}

void counterrow(integration* in, int64_t time, double reading) {
    if (in->havevalue != 0 && in->dailyreset != 0 && reading < in->lastreading) {
        counterreset(in, time, reading);
        return;
    }
    if (in->havevalue == 0) {
        in->havevalue = 1;
        in->value = reading;
        in->lastreading = reading;
        in->valuetime = time;
        return;
    }
    if (in->dropped != 0) {
        in->dropped = 0;
        if (reading < in->lastreading) {
            // The counter did start again from 0: the drop's reading is its energy.
            counterreset(in, in->droptime, in->dropreading);
        }
        // Else the drop was a misreading, passed over like a row without a value.
    }
    if (reading < in->value * 0.5) {
        // A reset or one bad reading: the next reading tells which.
        in->dropped = 1;
        in->droptime = time;
        in->dropreading = reading;
        return;
    }
    double energy = 0.0;
    if (reading >= in->value) {
        energy = reading - in->value;
        in->value = reading;
    }
    in->lastreading = reading;
    counterstep(in, time, energy);
}

void powerrow(integration* in, int64_t time, double power) {
    if (in->havevalue != 0) {
        const double energy =
            (in->value + power) * 0.5 * static_cast<double>(time - in->valuetime) / 3600.0;
        if (time - in->valuetime <= in->maxgap) {
            const int64_t offset = standardoffset(&in->zone, time);
            noterate(in, (in->value > power ? in->value : power) * 0.25);
            notefirst(in, in->valuetime, time);
            spreadpower(in->table, in->valuetime + offset, time + offset, in->value, power);
        } else {
            leftout(in, energy);
        }
    }
    in->havevalue = 1;
    in->value = power;
    in->valuetime = time;
}

} // namespace

void integraterecords(importrun* run, importpart* part, slottable* table, countercarry* carry) {
    integration in;
    in.run = run;
    in.part = part;
    in.table = table;
    in.zone.zone = run->settings.zone;
    in.maxgap = part->maxgap;
    in.averagepower = part->averagepower;
    in.dailyreset = part->dailyreset;
    const int32_t kind = part->kind;
    if (kind == IMPORTKIND_COUNTER && carry->have != 0) {
        in.havevalue = 1;
        in.valuetime = carry->time;
        in.value = carry->value;
        in.lastreading = carry->reading;
    }
    for (const importrecord& row : part->rows) {
        in.line = row.line;
        if (row.span > 0) {
            if (row.missing == 0) {
                placeinterval(&in, row.time - row.span, row.time, row.value);
            }
            continue;
        }
        if (kind == IMPORTKIND_INTERVAL) {
            intervalrow(&in, row.time, row.missing, row.value);
        } else if (row.missing == 0 && kind == IMPORTKIND_COUNTER) {
            counterrow(&in, row.time, row.value);
        } else if (row.missing == 0) {
            powerrow(&in, row.time, row.value);
        }
        in.haveprevious = 1;
        in.previous = row.time;
    }
    if (in.deferred != 0) {
        // Two rows farther apart than the gap and nothing after them: a gap.
        in.deferred = 0;
        in.line = in.deferredline;
        placerow(&in, in.deferredtime, in.deferredstep, false, in.deferredmissing,
                 in.deferredenergy);
    }
    // A counter's steep drop that no reading follows is left out: it may be a misreading.
    flushpending(&in, in.laststep);
    carry->have = kind == IMPORTKIND_COUNTER ? in.havevalue : 0;
    carry->time = in.valuetime;
    carry->value = in.value;
    carry->reading = in.lastreading;
}
