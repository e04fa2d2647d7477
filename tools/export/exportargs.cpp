/*
 * Turns the command line into an exportoptions in two stages. CLI11 first checks the options
 * singly and fills the fields of *o or the locals bands, format and by. The code after the parse
 * then tests how the options combine, turns the dates into day numbers and adds the bands one by
 * one. The first test that fails prints a message on err and returns 2, so *o may be half filled
 * and is fit for use only when exportcontinue comes back.
 */
#include "tools/export/exportargs.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "household/meterfile.h"
#include "tools/export/exportrows.h"

namespace {

// The exit status for a usage error, kept apart from the 1 that the footer gives to --check.
constexpr int32_t badargument = 2;

// Passed to app.footer as plain text, not as a printf format, so %d.%m.%Y stands as written. It
// repeats the column names of the row writers, so a column renamed there must be renamed here too.
constexpr const char* footer =
    "Writes a header row, then one CSV row per day:\n"
    "  date,produced_kwh,consumed_kwh,peak_w,peak_time,first_producing,last_producing\n"
    "date: the day's label. produced_kwh, consumed_kwh: kWh with four decimals;\n"
    "consumed_kwh is empty where the meter readings leave the day unknown, produced_kwh (and\n"
    "the peak and band columns) on a day whose 96 quarters are all missing (?).\n"
    "peak_w: the highest quarter hour's average power in W. peak_time, first_producing,\n"
    "last_producing: the end of that quarter hour and of the first and last with energy,\n"
    "as 24-hour HH:MM (00:15 to 24:00); empty on a day with no production (peak_w 0).\n"
    "LOG: a log file, or a folder holding quodata.txt (default: quodata.txt here).\n"
    "--from, --to: the days whose labels, read as YYYY-MM-DD dates, lie in the range.\n"
    "--check: writes no CSV; lists the lines the viewer reads differently from what they\n"
    "hold, and exits 1 when there is any, 0 when there is none.\n"
    "--band NAME=HH:MM-HH:MM[,HH:MM-HH:MM]: adds NAME_kwh, the day's energy in the quarters\n"
    "that start in the band, and other_kwh for the rest; a band may wrap midnight. Times are\n"
    "the wall clock of --tz (daylight saving included) when given, else the log's own.\n"
    "of_best_pct (after last_producing, with show-missing or day-vs-best = yes in the log's\n"
    "quorvex.ini): the day's energy as a whole percentage of the best day within 15 days of\n"
    "the same date in any year; empty where there is none.\n"
    "--by month|year: one row per calendar month (YYYY-MM) or year instead of per day:\n"
    "  month,produced_kwh,days,missing_quarters[,NAME_kwh...,other_kwh],kwh_YYYY...\n"
    "days: the days the log holds in it; missing_quarters: their ? quarters; kwh_YYYY: each\n"
    "year's total over the same dates, empty where the log lacks one of them.\n"
    "--format ha-statistics: writes statistic_id,unit,start,state,sum instead, one row per\n"
    "hour (start %d.%m.%Y %H:%M on the wall clock of --tz, default the system's zone; state\n"
    "and sum the running total in kWh); hours holding a missing quarter are left out.";

// A CLI11 validator: an empty result accepts the value, any other text is the error shown. The day
// number is thrown away here; the dates are parsed again once the whole command line has gone
// through.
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
    // The pointer is kept so that --check can exclude this option; the exclusion holds whichever
    // of the two comes first.
    CLI::Option* outoption =
        app.add_option("--out", o->out, "write to FILE instead of standard output")
            ->type_name("FILE");
    CLI::Option* checkoption =
        app.add_flag("--check", o->check, "report the lines read differently from what they hold")
            ->excludes(outoption);
    app.add_option("--from", o->from, "first day to export")->check(isodate)->type_name("DATE");
    app.add_option("--to", o->to, "last day to export")->check(isodate)->type_name("DATE");
    // Gathered as raw text, since a band can only be judged against those given before it.
    std::vector<std::string> bands;
    // Without allow_extra_args(false) a vector option takes the words that follow as further
    // values: in "--band night=22:00-06:00 my.txt" the log name would be read as a second band.
    app.add_option("--band", bands, "a tariff band's column: NAME=HH:MM-HH:MM[,HH:MM-HH:MM]")
        ->type_name("BAND")
        ->allow_extra_args(false);
    std::string format = "daily";
    app.add_option("--format", format, "daily (the default) or ha-statistics")
        ->check(CLI::IsMember({"daily", "ha-statistics"}))
        ->excludes(checkoption);
    app.add_option("--statistic-id", o->statisticid,
                   "with --format ha-statistics: the hub's statistic, such as "
                   "sensor.solar_energy")
        ->type_name("ID");
    std::string by = "day";
    app.add_option("--by", by, "a row per day (the default), month or year")
        ->check(CLI::IsMember({"day", "month", "year"}))
        ->type_name("day|month|year");
    app.add_option("--tz", o->tz, "time zone of the log's days (default: the system's)")
        ->type_name("ZONE");
    app.add_option("log", o->log, "log file or folder (default quodata.txt)")->type_name("LOG");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with 0; a bad option or value is a usage error.
        return app.exit(e, out, err) == 0 ? 0 : badargument;
    }
    // The result of parsedate needs no test, as isodate has accepted the same text during the
    // parse.
    if (!o->from.empty()) {
        parsedate(o->from.c_str(), o->from.size(), &o->fromdays);
    }
    if (!o->to.empty()) {
        parsedate(o->to.c_str(), o->to.size(), &o->todays);
    }
    // Both bounds must be given before they are compared, because an absent one leaves its day
    // number at 0. With only --to 1969-12-31, todays is -1 and would seem to lie before a --from
    // that nobody gave. Equal dates pass and select a single day.
    if (!o->from.empty() && !o->to.empty() && o->fromdays > o->todays) {
        err << "quorvex-export: --from " << o->from << " is after --to " << o->to << "\n";
        return badargument;
    }
    // exportoptions starts with quodata.txt as the log, so leaving the argument out does not end
    // here, while an empty argument does.
    if (o->log.empty()) {
        err << "quorvex-export: the log name is empty\n";
        return badargument;
    }
    // An empty o->out means standard output, so the count is what tells an option left out from
    // one given an empty name, as a script with an unset variable would pass.
    if (o->out.empty() && app.count("--out") > 0) {
        err << "quorvex-export: the --out name is empty\n";
        return badargument;
    }
    o->hastatistics = format == "ha-statistics";
    // The two options go together. The inequality catches either one without the other, and
    // hastatistics then tells which of them is lacking.
    if (o->hastatistics != (app.count("--statistic-id") > 0)) {
        err << "quorvex-export: "
            << (o->hastatistics ? "--format ha-statistics needs --statistic-id ID"
                                : "--statistic-id goes with --format ha-statistics")
            << "\n";
        return badargument;
    }
    // The id is written unquoted as the first field of each hourly row, so a comma, a quote or a
    // line break in it would spoil the CSV.
    if (o->hastatistics && (o->statisticid.empty() ||
                            o->statisticid.find_first_of(",\"' \t\r\n") != std::string::npos)) {
        err << "quorvex-export: --statistic-id '" << o->statisticid
            << "' is not a statistic id such as sensor.solar_energy\n";
        return badargument;
    }
    if (o->hastatistics && !bands.empty()) {
        err << "quorvex-export: --band adds columns to the daily table, not to "
               "--format ha-statistics\n";
        return badargument;
    }
    // IsMember has let through only three words, so what is left for the last branch is "day".
    o->by = by == "month" ? bymonths : by == "year" ? byyears : bydays;
    // The test is on the option being given, not on its value: even --by day is refused here. As
    // --format excludes --check, at most one of the two conditions holds and the message can name
    // it.
    if (app.count("--by") > 0 && (o->hastatistics || o->check)) {
        err << "quorvex-export: --by chooses the rows of the daily table, not of "
            << (o->check ? "--check" : "--format ha-statistics") << "\n";
        return badargument;
    }
    if (!bands.empty() && o->check) {
        err << "quorvex-export: --check writes no table for --band\n";
        return badargument;
    }
    // Each band is checked against those already in the table, so an overlap is reported for the
    // later one on the command line.
    for (const std::string& band : bands) {
        std::string problem;
        if (addband(&o->bands, band, &problem) != 0) {
            err << "quorvex-export: --band " << band << ": " << problem << "\n";
            return badargument;
        }
    }
    return exportcontinue;
}
