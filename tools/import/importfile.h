// The core of the importer: one CSV file's bytes in, its quarter hours into the run's table.
// A file is read twice: the first pass finds the header, the time form, the layout and the
// series; the second reads its rows into records, which are ordered by instant and then
// integrated. Callable on a memory buffer (the fuzz target does) as well as on a file read in
// blocks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/import/csvfeed.h"
#include "tools/import/importsettings.h"
#include "tools/import/slotting.h"
#include "tools/import/timeformats.h"
#include "tools/import/timestamps.h"
#include "tools/import/tryfix.h"

constexpr double IMPORTMAXQUARTER = 250.0; // kWh: an average of 1 MW, no household's
constexpr int32_t IMPORTSAMPLE = 32;       // records looked at for the header and the layout
constexpr int32_t IMPORTMAXSERIES = 16;    // values of a column told apart as series

// One row's reading, placed by instant. span > 0: the value is the energy of (time - span,
// time] (a wide row's column); else its interval comes from the steps between rows.
struct importrecord {
    int64_t time = 0; // UTC seconds
    double value = 0.0;
    uint32_t line = 0;
    uint16_t span = 0;
    uint8_t series = 0;
    uint8_t missing = 0;
};

// What the run found, for the summary.
struct importreport {
    std::string delimiter;
    std::string decimal;
    std::string timeform;
    std::string label;
    std::string kind;
    std::string unit;
    std::string layout;
    std::string series;
    int64_t read = 0;       // records of the files
    int64_t skipped = 0;    // preamble, header and rows another --where or channel keeps
    int64_t repeated = 0;   // exact repeats dropped
    double gapenergy = 0.0; // kWh between readings farther apart than the gap
    int64_t gaps = 0;
    int64_t maxgap = 0;    // seconds, as used
    std::string worstfile; // the row that placed the most energy per quarter
    int64_t worstline = 0;
    double worstrate = 0.0;
    int32_t countlike = 0;   // interval values that rise like a counter's
    int32_t unitguessed = 0; // no unit given or in the header
    std::string values;      // the value columns read, by number and header
    std::string inputzone;   // where times without an offset were placed, and why
    int32_t firstset = 0;    // the first interval placed, UTC seconds
    int64_t firststart = 0;
    int64_t firstend = 0;
    int64_t wallclock = 0;               // rows whose time carries no offset
    int64_t springmoved = 0;             // start-labelled times in the hour the spring change skips
    int64_t autumnmoved = 0;             // end times of the repeated hour read as its first pass
    int32_t dailyreset = 0;              // a counter that starts again from 0 each day
    int32_t labelstart = 0;              // the label the last file was read with
    int32_t inpututc = 0;                // times without an offset were read as UTC
    std::vector<int32_t> othernumeric;   // numeric columns not read, 0-based, to offer
    std::vector<std::string> othernames; // and their numbers and headers
    int32_t consumption = 0; // the value, its series or channel names grid import or use
    int32_t database = 0;    // read from a hub's database: no delimiter, times in UTC
    std::string notes;       // lines the summary adds, each ending in a line feed
};

// One source's records once read, kept until every source is read: they are integrated in
// time order so that a counter carries from one into the next.
struct importpart {
    std::string name;
    std::vector<importrecord> rows;
    int32_t kind = IMPORTKIND_INTERVAL;
    int32_t averagepower = 0; // interval values are average power (kW): energy = value x step
    int32_t dailyreset = 0;   // a counter's fall to below a tenth is a reset
    int64_t maxgap = 0;
    const date::time_zone* zone = nullptr; // the log's
};

// Everything the files of one import share.
struct importrun {
    importsettings settings;
    slottable total;
    int64_t badrows = 0;
    int64_t datarows = 0; // rows that are data: bad ones included, skipped and repeated not
    int64_t rows = 0;     // rows read with a time and a value
    int32_t stopped = 0;  // a fatal error or, with --strict, a bad row: nothing is written
    std::string error;
    importreport report;
    std::vector<importpart> parts;
    // Fixes a refusal offers: each is dry-run, and printed only when it passes every check.
    std::vector<importfix> fixes;
};

// What one file's rows came to, added to the run's when the file is done.
struct importcounts {
    int64_t read = 0;
    int64_t skipped = 0;
    int64_t datarows = 0;
    int64_t rows = 0;
    int64_t bad = 0;
    int64_t springmoved = 0; // times the spring change skips, read as the change
};

// One file being read. Holds the libcsv parser: create it in place and never copy it.
struct importfile {
    importrun* run = nullptr;
    std::string name;
    csvfeed feed;
    slottable table;
    zonecache zone;   // the log's zone
    zonecache inzone; // the zone of times without an offset
    int32_t pass = 1;
    int32_t speculating = 0; // the first pass reads the rows too, in the form their first
                             // row shows; the second pass is needed only when that was wrong
    int64_t sizehint = 0;    // the file's size in bytes, when known
    int64_t records = 0;
    importcounts counts;
    std::vector<std::string> badtexts; // bad rows of the first pass, reported once it holds
    // Decided from the first records.
    std::vector<std::vector<std::string>> sample;
    std::vector<int64_t> samplelines;
    int32_t decided = 0;
    int64_t firstdata = 0;  // the record number of the first data row
    int32_t timeindex = -1; // columns, 0-based
    int32_t dateindex = -1;
    std::array<int32_t, IMPORTMAXVALUES> valueindex{};
    std::array<int32_t, IMPORTMAXWHERE> whereindex{};
    int32_t wide = 0;      // values per wide row, 0 for one row per time
    int32_t widefirst = 0; // the column of a wide row's first value
    int32_t trailing = 0;  // 1: every row ends with a delimiter; the empty last field is dropped
    // Each row's end as well as its start: an end time column (endindex, its date in
    // enddateindex, -1 when in the time column), or a range in the time column (ranged).
    int32_t endindex = -1;
    int32_t enddateindex = -1;
    int32_t ranged = 0;
    // Blocks, each under its own header line: the headers seen, which of them --value chose
    // (and its column there), and the block being read.
    std::vector<std::vector<std::string>> blockheaders;
    std::vector<int32_t> blockvalue; // -1: the block is not chosen
    int32_t blocks = 0;              // 1 once a header line follows data rows
    int32_t inblock = 1;             // 1: the rows are in a chosen block
    int32_t valuepattern = 0;        // 1: --value is a pattern matched against each block's header
    int32_t nem12 = 0;
    double scale = 1.0;
    int32_t unitpower = 0;
    timedetect detect;
    int32_t form = TIMEFORM_ISO;
    int32_t speculativeform = -1; // the form the first pass read the rows in
    // Series: per column, the values seen (up to IMPORTMAXSERIES, then given up).
    std::array<std::vector<std::string>, 16> distinct;
    std::array<int32_t, 16> toomany{};
    int32_t seriesindex = -1;
    // NEM12: the channels (NMI suffixes) seen, the chosen one, and the one being read.
    std::vector<std::string> channels;
    std::string channel;
    int32_t inchannel = 0;
    int32_t intervalminutes = 0;
    std::vector<importrecord> rows;
    std::unordered_map<int64_t, int32_t> repeatedwall; // autumn wall times seen, per series
    // From the header line.
    std::vector<int32_t> numeric;     // columns whose sampled rows hold numbers
    std::vector<std::string> headers; // the header line's names, when there is one
    int32_t labelstart = 0;           // --label, else what the time column's name says
    int32_t powernamed = 0;           // the value column's header or series names power
    int32_t averagenamed = 0;         // and an interval or average: each value is one's mean
};

void importbegin(importrun* run, const importsettings& settings);
void filebegin(importfile* file, importrun* run, const std::string& name, int64_t sizehint = 0);
// 0, or -1 once the run has stopped.
int32_t filefeed(importfile* file, const uint8_t* data, size_t size);
// Ends the first pass. 0: the file's bytes are to be fed again from the start; 1: the first
// pass read the rows already; -1: the run has stopped.
int32_t filerewind(importfile* file);
// Ends the file: its rows are checked and kept in the run; 0, or -1 once the run has stopped.
int32_t filefinish(importfile* file);
// Adds records read by another reader: ordered, checked and kept like a file's.
int32_t addrecords(importrun* run, const std::string& name, std::vector<importrecord> rows,
                   int32_t kind);
// Integrates the kept records in time order into the run's table; 0, or -1 once stopped.
int32_t runfinish(importrun* run);
