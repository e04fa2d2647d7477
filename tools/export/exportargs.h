// The exporter's command line:
//     quorvex-export [--out FILE] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--by day|month|year]
//                    [--band NAME=HH:MM-HH:MM[,HH:MM-HH:MM]]... [--tz ZONE] [LOG]
//     quorvex-export --format ha-statistics --statistic-id ID [--tz ZONE] [--out FILE] [LOG]
//     quorvex-export --check [LOG]
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/export/bands.h"

constexpr int32_t exportcontinue = -1; // parseexportargs: go on and export

struct exportoptions {
    std::string log = "quodata.txt"; // a log file or a folder that holds quodata.txt
    std::string out;                 // empty: standard output
    std::string from;                // empty: from the first day
    std::string to;                  // empty: to the last day
    int32_t fromdays = 0;            // --from as days since 1970-01-01, when given
    int32_t todays = 0;
    bool check = false;        // only report the lines read differently from what they hold
    bool hastatistics = false; // --format ha-statistics: hourly running sums for the hub
    std::string statisticid;   // the hub's statistic the rows are for
    std::string tz;            // empty: the system's zone
    bandtable bands;           // --band: the day's energy per tariff band
    int32_t by = 0;            // --by: bydays, bymonths, byyears (tools/export/exportrows.h)
};

// Reads the arguments into *o. exportcontinue when the export should run; otherwise the exit
// status, after help or the version on out, or an error on err.
int32_t parseexportargs(int argc, const char* const* argv, exportoptions* o, std::ostream& out,
                        std::ostream& err);
