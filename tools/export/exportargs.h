// The exporter's command line:
//     quorvex-export [--out FILE] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [LOG]
//     quorvex-export --check [LOG]
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

constexpr int32_t exportcontinue = -1; // parseexportargs: go on and export

struct exportoptions {
    std::string log = "quodata.txt"; // a log file or a folder that holds quodata.txt
    std::string out;                 // empty: standard output
    std::string from;                // empty: from the first day
    std::string to;                  // empty: to the last day
    int32_t fromdays = 0;            // --from as days since 1970-01-01, when given
    int32_t todays = 0;
    bool check = false; // only report the lines read differently from what they hold
};

// Reads the arguments into *o. exportcontinue when the export should run; otherwise the exit
// status, after help or the version on out, or an error on err.
int32_t parseexportargs(int argc, const char* const* argv, exportoptions* o, std::ostream& out,
                        std::ostream& err);
