/*
 * Spreads the energy of time spans over the fixed slots of a table of consecutive days, and merges
 * such tables. Each slot holds its energy and the seconds of it that are covered, and the two are
 * updated together. reservedays has to make room before spreadenergy or spreadpower runs, because
 * they index the days directly; mergetable reserves for itself. writtenspan then finds the first
 * and last day with a well enough covered slot.
 */
#include "tools/import/slotting.h"

namespace {

// Rounds down where C++ division rounds towards zero, so times before 1970 land in the right slot:
// -1 by 96 gives -1, not 0.
int64_t floordiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The index is within the day for negative slots too. The reference holds until days is next
// resized.
slotday& dayof(slottable* table, int64_t slot, int32_t* index) {
    const int64_t day = floordiv(slot, SLOTSPERDAY);
    *index = static_cast<int32_t>(slot - day * SLOTSPERDAY);
    return table->days[static_cast<size_t>(day - table->firstday)];
}

} // namespace

bool reservedays(slottable* table, int64_t first, int64_t last) {
    if (table->days.empty()) {
        if (last - first + 1 > table->maxdays) {
            return false;
        }
        table->firstday = first;
        table->days.resize(static_cast<size_t>(last - first + 1));
        return true;
    }
    const int64_t lastday = table->firstday + static_cast<int64_t>(table->days.size()) - 1;
    const int64_t from = first < table->firstday ? first : table->firstday;
    const int64_t to = last > lastday ? last : lastday;
    // Days in between count towards the limit as well. A refusal leaves the table as it was.
    if (to - from + 1 > table->maxdays) {
        return false;
    }
    // New days go in front so that the old ones keep their dates, and firstday moves after the
    // insertion that needs its old value. A table of days 10 to 12 asked for 8 to 13 gets two in
    // front and one behind.
    if (from < table->firstday) {
        table->days.insert(table->days.begin(), static_cast<size_t>(table->firstday - from),
                           slotday{});
        table->firstday = from;
    }
    table->days.resize(static_cast<size_t>(to - from + 1));
    return true;
}

// end must be later than start, as the length is a divisor. With 900-second slots, an energy of 9
// from 600 to 1500 puts 3 in the first slot and 6 in the second.
void spreadenergy(slottable* table, int64_t start, int64_t end, double energy) {
    const double length = static_cast<double>(end - start);
    for (int64_t slot = floordiv(start, SLOTSECONDS); slot * SLOTSECONDS < end; ++slot) {
        const int64_t from = slot * SLOTSECONDS > start ? slot * SLOTSECONDS : start;
        const int64_t to = (slot + 1) * SLOTSECONDS < end ? (slot + 1) * SLOTSECONDS : end;
        int32_t index = 0;
        slotday& day = dayof(table, slot, &index);
        day.energy[index] += energy * static_cast<double>(to - from) / length;
        day.covered[index] += static_cast<int32_t>(to - from);
    }
}

void spreadpower(slottable* table, int64_t start, int64_t end, double startpower, double endpower) {
    const double length = static_cast<double>(end - start);
    const double slope = (endpower - startpower) / length;
    for (int64_t slot = floordiv(start, SLOTSECONDS); slot * SLOTSECONDS < end; ++slot) {
        const int64_t from = slot * SLOTSECONDS > start ? slot * SLOTSECONDS : start;
        const int64_t to = (slot + 1) * SLOTSECONDS < end ? (slot + 1) * SLOTSECONDS : end;
        const double a = startpower + slope * static_cast<double>(from - start);
        const double b = startpower + slope * static_cast<double>(to - start);
        int32_t index = 0;
        slotday& day = dayof(table, slot, &index);
        // Power is linear between the ends, so the mean of a and b is exact for the piece; 3600
        // turns watt-seconds into watt-hours.
        day.energy[index] += (a + b) * 0.5 * static_cast<double>(to - from) / 3600.0;
        day.covered[index] += static_cast<int32_t>(to - from);
    }
}

bool mergetable(slottable* total, const slottable& file) {
    if (file.days.empty()) {
        return true;
    }
    const int64_t last = file.firstday + static_cast<int64_t>(file.days.size()) - 1;
    if (!reservedays(total, file.firstday, last)) {
        return false;
    }
    for (size_t i = 0; i < file.days.size(); ++i) {
        const slotday& from = file.days[i];
        slotday& into = total->days[static_cast<size_t>(file.firstday - total->firstday) + i];
        for (int32_t slot = 0; slot < SLOTSPERDAY; ++slot) {
            if (from.covered[slot] == 0) {
                continue;
            }
            // Coverage that fits into one slot together is taken as separate parts and added: 400
            // and 500 of 900 seconds. With 600 and 500 they must overlap, so the better covered
            // side stays whole; on a tie, the total's.
            if (into.covered[slot] + from.covered[slot] <= SLOTSECONDS) {
                into.energy[slot] += from.energy[slot];
                into.covered[slot] += from.covered[slot];
            } else if (from.covered[slot] > into.covered[slot]) {
                into.energy[slot] = from.energy[slot];
                into.covered[slot] = from.covered[slot];
            }
        }
    }
    return true;
}

// first and last are set only when the result is true. Days between them may have no known slot.
bool writtenspan(const slottable& table, int64_t* first, int64_t* last) {
    bool any = false;
    for (size_t i = 0; i < table.days.size(); ++i) {
        for (int32_t slot = 0; slot < SLOTSPERDAY; ++slot) {
            if (table.days[i].covered[slot] >= SLOTKNOWN) {
                if (!any) {
                    *first = table.firstday + static_cast<int64_t>(i);
                }
                *last = table.firstday + static_cast<int64_t>(i);
                any = true;
                break;
            }
        }
    }
    return any;
}
