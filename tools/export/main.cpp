// quorvex-export: the daily totals of a solar-power log as CSV, computed by the viewer's own
// routines (app/daytotals.h, app/consumption.h).
#include <cstdio>
#include <iostream>

#include "app/loadlog.h"
#include "base/displaysettings.h"
#include "platform/kernel/syssetup.h"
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
    // The loader's message boxes become lines on stderr, under the tool's name.
    if (syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_SILENT, 0, SYSCLOCK_REAL}) != 0) {
        return 1;
    }
    apptitle = "quorvex-export";
    if (loadlog(o.log.c_str()) != 0) {
        return 1;
    }
    const dayfilter filter = {o.from.empty() ? 0 : 1, o.fromdays, o.to.empty() ? 0 : 1, o.todays};
    if (checkdaylabels(filter) != 0) {
        return 1;
    }
    if (o.out.empty()) {
        return writeexportstdout(filter) == 0 ? 0 : 1;
    }
    if (checkoutput(o.out.c_str()) != 0) {
        return 1;
    }
    return writeexportfile(o.out.c_str(), filter) == 0 ? 0 : 1;
}
