#include "household/loadlog.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "household/calendar.h"
#include "household/daytable.h"
#include "household/filepaths.h"
#include "household/logsettings.h"
#include "household/meterfile.h"
#include "household/readreport.h"
#include "household/settingsfile.h"

filestamp loadedstamp{};

namespace {

constexpr size_t pathsize = 4096;

using pathtext = std::array<char, pathsize>;

// The log and the settings file of the last load, for loadedinput.
pathtext loadedlog{};
pathtext loadedsettings{};

// A log that is not there is named in the note with its full path: the message names it as
// given, which says little when the viewer was started from elsewhere.
void notemissing(const char* logpath, loadproblem* problem) {
    struct stat status {};
    if (stat(logpath, &status) == 0 || errno != ENOENT) {
        return;
    }
    std::array<char, pathsize> folder{};
    if (logpath[0] != '/' && getcwd(folder.data(), folder.size()) == nullptr) {
        folder[0] = 0;
    }
    pathtext full{};
    if (joinpath(full.data(), full.size(), folder.data(), logpath) != 0) {
        std::snprintf(full.data(), full.size(), "%s", logpath);
    }
    std::snprintf(problem->note.data(), problem->note.size(),
                  "no log at %s: give a log file, or a folder that holds quodata.txt\n",
                  full.data());
}

int32_t samefile(const char* path, const char* other) {
    struct stat a {};
    struct stat b {};
    if (other[0] == 0 || stat(path, &a) != 0 || stat(other, &b) != 0) {
        return 0;
    }
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

void setproblem(loadproblem* out, const char* path, const fileproblem& problem) {
    if (problem.line > 0) {
        std::snprintf(out->text.data(), out->text.size(), "%s line %d: %s", path, problem.line,
                      problem.what.data());
    } else {
        std::snprintf(out->text.data(), out->text.size(), "%s: %s", path, problem.what.data());
    }
    out->note[0] = 0;
}

int32_t pathproblem(loadproblem* out, const char* path, const char* what) {
    fileproblem problem{};
    std::snprintf(problem.what.data(), problem.what.size(), "%s", what);
    setproblem(out, path, problem);
    return -1;
}

bool isfolder(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// 1 when path names something (the settings file is then read, and must be readable); 0 when
// nothing is there.
int32_t exists(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 || (errno != ENOENT && errno != ENOTDIR) ? 1 : 0;
}

// The settings for the log in folder, and the rows of the meter file they name. 0, or -1
// with the problem set.
int32_t readsettings(const char* folder, logsettingsrecord* settings, meterrows* rows,
                     loadproblem* out) {
    pathtext inipath;
    if (joinpath(inipath.data(), inipath.size(), folder, "quorvex.ini") != 0) {
        return pathproblem(out, folder, "the path is too long");
    }
    if (exists(inipath.data()) == 0) {
        *settings = householdlogsettings();
        return 0;
    }
    fileproblem problem{};
    if (readlogsettings(inipath.data(), folder, settings, &problem) != 0) {
        setproblem(out, inipath.data(), problem);
        return -1;
    }
    if (settings->metersource != meterfile) {
        return 0;
    }
    const char* meterpath = settings->meterpath.data();
    if (readmeterrows(meterpath, rows, &problem) == 0) {
        return 0;
    }
    if (problem.line == 0) {
        // The meter file itself cannot be read: named at the settings line that names it.
        std::snprintf(out->text.data(), out->text.size(), "%s line %d: meter file %s: %s",
                      inipath.data(), settings->meterline, meterpath, problem.what.data());
        out->note[0] = 0;
    } else {
        setproblem(out, meterpath, problem);
    }
    return -1;
}

} // namespace

int32_t loadlog(const char* argument, loadproblem* problem) {
    pathtext logpath;
    const char* given = argument == nullptr ? datapath : argument;
    const int32_t fits = isfolder(given)
                             ? joinpath(logpath.data(), logpath.size(), given, "quodata.txt")
                             : joinpath(logpath.data(), logpath.size(), "", given);
    if (fits != 0) {
        return pathproblem(problem, given, "the path is too long");
    }
    pathtext folder;
    if (folderof(folder.data(), folder.size(), logpath.data()) != 0) {
        return pathproblem(problem, logpath.data(), "the path is too long");
    }
    logsettingsrecord settings{};
    meterrows rows{};
    if (readsettings(folder.data(), &settings, &rows, problem) != 0) {
        return -1;
    }
    // The loader scales and blanks days by the settings; a log that fails to load leaves the
    // earlier settings with the earlier table.
    const logsettingsrecord previous = logsettings;
    logsettings = settings;
    const filestamp stamp = stampfile(logpath.data());
    const int32_t startday = loaddatafile(logpath.data(), problem);
    if (startday < 0) {
        notemissing(logpath.data(), problem);
        logsettings = previous;
        freemeterrows(&rows);
        return -1;
    }
    freemetertable();
    if (settings.metersource == meterfile && buildmetertable(&rows) != 0) {
        freemeterrows(&rows);
        std::snprintf(problem->text.data(), problem->text.size(), "malloc failed (meter table)");
        problem->note[0] = 0;
        return -1;
    }
    freemeterrows(&rows);
    if (buildcalendar() != 0) {
        std::snprintf(problem->text.data(), problem->text.size(), "malloc failed (calendar)");
        problem->note[0] = 0;
        return -1;
    }
    loadedlog = logpath;
    loadedstamp = stamp;
    joinpath(loadedsettings.data(), loadedsettings.size(), folder.data(), "quorvex.ini");
    printreadreport(readreportout, logpath.data(), loadreport);
    return startday;
}

filestamp stampfile(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        return {};
    }
    return {status.st_size, status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec,
            static_cast<int64_t>(status.st_ino)};
}

const char* loadedlogpath() {
    return loadedlog.data();
}

const char* loadedinput(const char* path) {
    if (samefile(path, loadedlog.data())) {
        return loadedlog.data();
    }
    if (samefile(path, loadedsettings.data())) {
        return loadedsettings.data();
    }
    if (logsettings.metersource == meterfile && samefile(path, logsettings.meterpath.data())) {
        return logsettings.meterpath.data();
    }
    return nullptr;
}
