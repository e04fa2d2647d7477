/*
 * Chooses the log the viewer starts on, loads it and sets the first selection. A log named by the
 * caller wins; without one, and with startonlast set, the remembered log is tried, and a null
 * argument falls through to datapath in the loader. The opened log is stored for the next start
 * only after the load has succeeded.
 */
#include "app/openlog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/follow.h"
#include "base/displaysettings.h"
#include "base/failure.h"
#include "household/daytable.h"
#include "household/filepaths.h"
#include "household/lastlog.h"
#include "household/loadlog.h"
#include "household/readreport.h"
#include "views/viewstate.h"

void showloadproblem(const loadproblem& problem) {
    reportfailure(SYSAREA_APP, 0, problem.text.data(), apptitle);
    // The note is one line with its newline; the logger adds its own.
    const size_t length = std::strlen(problem.note.data());
    if (length > 0) {
        // The precision given to %.*s drops the trailing newline without changing the note.
        const size_t shown = problem.note[length - 1] == '\n' ? length - 1 : length;
        syslogline(SYSAREA_APP, SYSLEVEL_ERROR, "%.*s", static_cast<int>(shown),
                   problem.note.data());
    }
}

int32_t openlog(const char* argument) {
    loadproblem problem{};
    const int32_t startday = loadlog(argument, &problem);
    if (startday < 0) {
        showloadproblem(problem);
        return -1;
    }
    // Set on success only, together with the selection, so a failed open leaves all three values
    // as they were.
    followreported = loadreport.lastended;
    curday = startday;
    curslot = startslot;
    return 0;
}

int32_t startonlast = 0;

int32_t openstartlog(const char* argument) {
    char remembered[lastlogpathsize];
    bool remember = true;
    if (argument == nullptr && startonlast != 0) {
        remember = false; // datapath in its place: the sample, from the desktop entry
        const bool known = rememberedlog(remembered, sizeof remembered) == 1;
        struct stat status {};
        // errno is looked at only after this stat has failed, so it belongs to that call. With
        // EACCES the log counts as still there and opening it reports the problem; with ENOENT it
        // is gone and datapath is used.
        if (known && (stat(remembered, &status) == 0 || (errno != ENOENT && errno != ENOTDIR))) {
            argument = remembered;
            remember = true;
        } else if (known) {
            char here[lastlogpathsize];
            char instead[lastlogpathsize];
            if (getcwd(here, sizeof here) == nullptr ||
                joinpath(instead, sizeof instead, here, datapath) != 0) {
                // The full path serves the message only; the bare datapath is shown when the
                // working folder cannot be had or the joined path does not fit.
                std::snprintf(instead, sizeof instead, "%s", datapath);
            }
            syslogline(SYSAREA_APP, SYSLEVEL_WARNING,
                       "quorvex: the log last opened, %s, is no longer there; opening %s instead",
                       remembered, instead);
        }
    }
    if (openlog(argument) != 0) {
        return -1;
    }
    // Failing to remember the log is at most a warning, since the log is already open; ENOENT is
    // passed over in silence.
    const int32_t error = remember ? rememberlog(loadedlogpath()) : 0;
    if (error != 0 && error != ENOENT) {
        char file[lastlogpathsize];
        syslogline(SYSAREA_APP, SYSLEVEL_WARNING, "quorvex: cannot remember the log in %s: %s",
                   lastlogfile(file, sizeof file) == 0 ? file : "the state folder",
                   std::strerror(error));
    }
    return 0;
}
