// The core of the importer: one CSV file's bytes in, its quarter hours into the run's table.
// Callable on a memory buffer (the fuzz target does) as well as on a file read in blocks.
#pragma once

#include <cstdint>
#include <string>

#include "tools/import/csvfeed.h"
#include "tools/import/importsettings.h"
#include "tools/import/slotting.h"
#include "tools/import/timestamps.h"

// Everything the files of one import share.
struct importrun {
    importsettings settings;
    slottable total;
    int64_t badrows = 0;
    int64_t rows = 0;    // rows read with a time and a value
    int32_t stopped = 0; // a fatal error or, with --strict, a bad row: nothing is written
    std::string error;
};

// One file being read. Holds the libcsv parser: create it in place and never copy it.
struct importfile {
    importrun* run = nullptr;
    std::string name;
    csvfeed feed;
    slottable table;
    zonecache zone;
    int32_t timeindex = -1; // columns, 0-based, once known
    int32_t valueindex = -1;
    int64_t records = 0;
    int32_t haveprevious = 0; // the last good row's time, which the next must follow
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
    int64_t laststep = 0;     // interval: the last step that was data
    int64_t previousstep = 0; // interval: the step that ended the last row
    int32_t deferred = 0;     // interval: the file's second row, its step judged by the next
    int64_t deferredtime = 0;
    int64_t deferredstep = 0;
    int32_t deferredmissing = 0;
    double deferredenergy = 0.0;
};

void importbegin(importrun* run, const importsettings& settings);
void filebegin(importfile* file, importrun* run, const std::string& name);
// 0, or -1 once the run has stopped.
int32_t filefeed(importfile* file, const uint8_t* data, size_t size);
// Ends the file and adds its quarters to the run's table; 0, or -1 once the run has stopped.
int32_t filefinish(importfile* file);
