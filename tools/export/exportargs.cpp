#include "tools/export/exportargs.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "household/meterfile.h"

namespace {

constexpr int32_t badargument = 2;

constexpr const char* footer =
    "Writes a header row, then one CSV row per day:\n"
    "  date,produced_kwh,consumed_kwh,peak_w,peak_time,first_producing,last_producing\n"
    "date: the day's label. produced_kwh, consumed_kwh: kWh with four decimals;\n"
    "consumed_kwh is empty where the meter readings leave the day unknown.\n"
    "peak_w: the highest quarter hour's average power in W. peak_time, first_producing,\n"
    "last_producing: the end of that quarter hour and of the first and last with energy,\n"
    "as 24-hour HH:MM (00:15 to 24:00); empty on a day with no production (peak_w 0).\n"
    "LOG: a log file, or a folder holding quodata.txt (default: quodata.txt here).\n"
    "--from, --to: the days whose labels, read as YYYY-MM-DD dates, lie in the range.\n"
    "--check: writes no CSV; lists the lines the viewer reads differently from what they\n"
    "hold, and exits 1 when there is any, 0 when there is none.";

std::string checkdate(std::string& text) {
    int32_t days = 0;
    if (parsedate(text.c_str(), text.size(), &days) != 1) {
        return "'" + text + "' is not a date YYYY-MM-DD";
    }
    return std::string();
}

} // namespace

int32_t parseexportargs(int argc, const char* const* argv, exportoptions* o, std::ostream& out,
                        std::ostream& err) {
    CLI::App app{"Writes the daily totals of a solar-power log as CSV.", "quorvex-export"};
    app.footer(footer);
    app.set_version_flag("--version", "quorvex-export 1.0");
    const CLI::Validator isodate(checkdate, "YYYY-MM-DD");
    CLI::Option* outoption =
        app.add_option("--out", o->out, "write to FILE instead of standard output")
            ->type_name("FILE");
    app.add_flag("--check", o->check, "report the lines read differently from what they hold")
        ->excludes(outoption);
    app.add_option("--from", o->from, "first day to export")->check(isodate)->type_name("DATE");
    app.add_option("--to", o->to, "last day to export")->check(isodate)->type_name("DATE");
    app.add_option("log", o->log, "log file or folder (default quodata.txt)")->type_name("LOG");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }
    if (!o->from.empty()) {
        parsedate(o->from.c_str(), o->from.size(), &o->fromdays);
    }
    if (!o->to.empty()) {
        parsedate(o->to.c_str(), o->to.size(), &o->todays);
    }
    if (!o->from.empty() && !o->to.empty() && o->fromdays > o->todays) {
        err << "quorvex-export: --from " << o->from << " is after --to " << o->to << "\n";
        return badargument;
    }
    if (o->log.empty()) {
        err << "quorvex-export: the log name is empty\n";
        return badargument;
    }
    if (o->out.empty() && app.count("--out") > 0) {
        err << "quorvex-export: the --out name is empty\n";
        return badargument;
    }
    return exportcontinue;
}
