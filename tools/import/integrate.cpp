#include "tools/import/integrate.h"

namespace {

constexpr int64_t REGULARSTEP = 3600; // the longest step of interval energy read without --max-gap

struct integration {
    importfile* file = nullptr;
    int64_t maxgap = 0;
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
        in->file->run->report.gapenergy += energy;
        ++in->file->run->report.gaps;
    }
}

// Keeps the row that puts the most energy into a quarter, to name it if that is implausible.
void noterate(integration* in, double perquarter) {
    importreport& report = in->file->run->report;
    if (perquarter > report.worstrate) {
        report.worstrate = perquarter;
        report.worstline = in->line;
        report.worstfile = in->file->name;
    }
}

// Energy over (start, end] in UTC seconds, placed in the zone's standard time.
void placeenergy(integration* in, int64_t start, int64_t end, double energy) {
    importfile* file = in->file;
    const int64_t offset = standardoffset(&file->zone, end);
    const int64_t length = end - start;
    noterate(in, length > SLOTSECONDS
                     ? energy * static_cast<double>(SLOTSECONDS) / static_cast<double>(length)
                     : energy);
    spreadenergy(&file->table, start + offset, end + offset, energy);
}

void flushpending(integration* in, int64_t step) {
    if (in->pending != 0) {
        const uint32_t line = in->line;
        in->line = in->pendingline;
        if (step > 0) {
            placeenergy(in, in->pendingtime - step, in->pendingtime, in->pendingenergy);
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

void placeinterval(integration* in, int64_t time, int64_t step, bool data, int32_t missing,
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
        placeenergy(in, time - step, time, energy);
    } else {
        in->pending = 1;
        in->pendingtime = time;
        in->pendingenergy = energy;
        in->pendingline = in->line;
    }
}

void intervalrow(integration* in, int64_t time, int32_t missing, double energy) {
    if (in->haveprevious == 0) {
        placeinterval(in, time, 0, false, missing, energy);
        return;
    }
    const int64_t step = time - in->previous;
    if (in->deferred != 0) {
        // The file's first step has none before it: the one after it stands in.
        in->deferred = 0;
        const uint32_t line = in->line;
        in->line = in->deferredline;
        placeinterval(in, in->deferredtime, in->deferredstep,
                      intervaldata(in, in->deferredstep, step), in->deferredmissing,
                      in->deferredenergy);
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
    placeinterval(in, time, step, data, missing, energy);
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

void counterrow(integration* in, int64_t time, double reading) {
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
            in->value = in->dropreading;
            counterstep(in, in->droptime, in->dropreading);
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
            const int64_t offset = standardoffset(&in->file->zone, time);
            noterate(in, (in->value > power ? in->value : power) * 0.25);
            spreadpower(&in->file->table, in->valuetime + offset, time + offset, in->value, power);
        } else {
            leftout(in, energy);
        }
    }
    in->havevalue = 1;
    in->value = power;
    in->valuetime = time;
}

} // namespace

void integraterecords(importfile* file, int32_t kind, int64_t maxgap) {
    integration in;
    in.file = file;
    in.maxgap = maxgap;
    for (const importrecord& row : file->rows) {
        in.line = row.line;
        if (row.span > 0) {
            if (row.missing == 0) {
                placeenergy(&in, row.time - row.span, row.time, row.value);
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
        placeinterval(&in, in.deferredtime, in.deferredstep, false, in.deferredmissing,
                      in.deferredenergy);
    }
    // A counter's steep drop that no reading follows is left out: it may be a misreading.
    flushpending(&in, in.laststep);
}
