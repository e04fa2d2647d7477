// quorvex-export: the daily totals of a solar-power log as CSV, computed by the viewer's own
// routines (household/daytotals.h, household/consumption.h), with a column per tariff band; or the
// log's hourly running total as the statistics CSV a Home Assistant hub imports.
#include <date/tz.h>

#include <cstdio>
#include <iostream>

#include "household/loadlog.h"
#include "household/logsettings.h"
#include "household/readreport.h"
#include "tools/export/exportargs.h"
#include "tools/export/exportfile.h"
#include "tools/export/exportrows.h"

namespace {

// 0 when out is none of the files the log was read from (the log, its settings file, its
// meter file); else -1 with a message.
int32_t checkoutput(const char* out) {
    const char* input = loadedinput(out);
    if (input != nullptr) {
        std::fprintf(stderr, "quorvex-export: --out %s is the input file %s; not writing it\n", out,
                     input);
        return -1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    exportoptions o;
    const int32_t parsed = parseexportargs(argc, argv, &o, std::cout, std::cerr);
    if (parsed != exportcontinue) {
        return parsed;
    }
    if (o.check) {
        readreportout = stdout;
    }
    loadproblem problem{};
    if (loadlog(o.log.c_str(), &problem) < 0) {
        std::fprintf(stderr, "quorvex-export: %s\n%s", problem.text.data(), problem.note.data());
        return 1;
    }
    if (o.check) {
        if (loadreport.lines == 0) {
            std::printf("%s: every line reads as it stands\n", loadedlogpath());
        }
        return loadreport.lines == 0 ? 0 : 1;
    }
    exportplan plan;
    plan.filter = {o.from.empty() ? 0 : 1, o.fromdays, o.to.empty() ? 0 : 1, o.todays};
    plan.bands = &o.bands;
    plan.hastatistics = o.hastatistics ? 1 : 0;
    plan.statisticid = o.statisticid;
    plan.zonegiven = o.tz.empty() ? 0 : 1;
    plan.by = o.by;
    plan.ofbest = showsofbest();
    try {
        plan.zone = o.tz.empty() ? date::current_zone() : date::locate_zone(o.tz);
    } catch (const std::exception& failure) {
        if (!o.tz.empty()) {
            std::fprintf(stderr, "quorvex-export: unknown time zone %s: %s\n", o.tz.c_str(),
                         failure.what());
            return 2;
        }
        plan.zone = nullptr; // the system names no zone: UTC
    }
    if (checkdaylabels(plan) != 0) {
        return 1;
    }
    if (o.out.empty()) {
        return writeexportstdout(plan) == 0 ? 0 : 1;
    }
    if (checkoutput(o.out.c_str()) != 0) {
        return 1;
    }
    return writeexportfile(o.out.c_str(), plan) == 0 ? 0 : 1;
}
