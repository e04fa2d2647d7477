/*
 * Passes each failure to one replaceable route, held in an atomic pointer so that a swap and a
 * report on different threads do not race. setfailureroute stores failurebox in place of null, so
 * reportfailure can call without a check.
 */
#include "base/failure.h"

#include <atomic>

#include "base/process.h"

namespace {

std::atomic<failureroute> activeroute{failurebox};

} // namespace

void reportfailure(int32_t area, int32_t code, const char* text, const char* caption) {
    activeroute.load()(area, code, text != nullptr ? text : "", caption != nullptr ? caption : "");
}

failureroute setfailureroute(failureroute route) {
    return activeroute.exchange(route != nullptr ? route : failurebox);
}

void failurebox(int32_t, int32_t, const char* text, const char* caption) {
    messagebox(mainwindow, text, caption, MB_OK);
}

void failureline(int32_t area, int32_t, const char* text, const char* caption) {
    syslogline(area, SYSLEVEL_ERROR, "%s: %s", caption, text);
}
