/*
 * Loads a log in stages, each ending in a message box and -1 when it fails. The path is settled
 * first, then the settings beside the log and the meter rows they name are read into locals, so a
 * problem there leaves the table on show untouched. Only then are the new settings put in place,
 * the day table loaded and the meter table built from the rows. The names of the files used are
 * kept at the end, so that a later caller can ask whether a path is one of them.
 */
#include "app/loadlog.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "app/daytable.h"
#include "app/filepaths.h"
#include "app/logsettings.h"
#include "app/meterfile.h"
#include "app/settingsfile.h"
#include "base/displaysettings.h"
#include "platform/core/wintypes.h"

namespace {

constexpr size_t pathsize = 4096;
// Room for two full paths, a problem text and the fixed words, since the meter message names both
// the settings file and the meter file.
constexpr size_t messagesize = 2 * pathsize + problemsize + 64;

using pathtext = std::array<char, pathsize>;

// The log and the settings file of the last load, for loadedinput.
pathtext loadedlog{};
pathtext loadedsettings{};

// Compares device and inode, so a link or another spelling of the path still matches. An empty
// other, as before the first load, or a file that stat cannot reach counts as different.
int32_t samefile(const char* path, const char* other) {
    struct stat a {};
    struct stat b {};
    if (other[0] == 0 || stat(path, &a) != 0 || stat(other, &b) != 0) {
        return 0;
    }
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

void showproblem(const char* path, const fileproblem& problem) {
    std::array<char, messagesize> message;
    if (problem.line > 0) {
        std::snprintf(message.data(), message.size(), "%s line %d: %s", path, problem.line,
                      problem.what.data());
    } else {
        std::snprintf(message.data(), message.size(), "%s: %s", path, problem.what.data());
    }
    messagebox(nullptr, message.data(), apptitle, MB_OK);
}

int32_t showpathproblem(const char* path, const char* what) {
    fileproblem problem{};
    std::snprintf(problem.what.data(), problem.what.size(), "%s", what);
    showproblem(path, problem);
    return -1;
}

bool isfolder(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// 1 when path names something (the settings file is then read, and must be readable); 0 when
// nothing is there.
int32_t exists(const char* path) {
    // Only ENOENT and ENOTDIR mean nothing is there. Any other failure, such as EACCES, counts as
    // present, so that reading the file reports the problem instead of the default settings
    // silently taking over.
    struct stat status {};
    return stat(path, &status) == 0 || (errno != ENOENT && errno != ENOTDIR) ? 1 : 0;
}

// The settings for the log in folder, and the rows of the meter file they name. 0, or -1
// after the message box.
int32_t readsettings(const char* folder, logsettingsrecord* settings, meterrows* rows) {
    pathtext inipath;
    if (joinpath(inipath.data(), inipath.size(), folder, "quorvex.ini") != 0) {
        return showpathproblem(folder, "the path is too long");
    }
    if (exists(inipath.data()) == 0) {
        *settings = householdlogsettings();
        return 0;
    }
    fileproblem problem{};
    if (readlogsettings(inipath.data(), folder, settings, &problem) != 0) {
        showproblem(inipath.data(), problem);
        return -1;
    }
    // With any other meter source rows stays as the caller made it, and no meter file is opened.
    if (settings->metersource != meterfile) {
        return 0;
    }
    const char* meterpath = settings->meterpath.data();
    if (readmeterrows(meterpath, rows, &problem) == 0) {
        return 0;
    }
    if (problem.line == 0) {
        // The meter file itself cannot be read: named at the settings line that names it.
        std::array<char, messagesize> message;
        std::snprintf(message.data(), message.size(), "%s line %d: meter file %s: %s",
                      inipath.data(), settings->meterline, meterpath, problem.what.data());
        messagebox(nullptr, message.data(), apptitle, MB_OK);
    } else {
        showproblem(meterpath, problem);
    }
    return -1;
}

} // namespace

int32_t loadlog(const char* argument) {
    pathtext logpath;
    const char* given = argument == nullptr ? datapath : argument;
    // A folder stands for the quodata.txt inside it; any other path, even one that does not exist,
    // is taken as the log itself, and opening it reports the problem.
    const int32_t fits = isfolder(given)
                             ? joinpath(logpath.data(), logpath.size(), given, "quodata.txt")
                             : joinpath(logpath.data(), logpath.size(), "", given);
    if (fits != 0) {
        return showpathproblem(given, "the path is too long");
    }
    pathtext folder;
    if (folderof(folder.data(), folder.size(), logpath.data()) != 0) {
        return showpathproblem(logpath.data(), "the path is too long");
    }
    logsettingsrecord settings{};
    meterrows rows{};
    if (readsettings(folder.data(), &settings, &rows) != 0) {
        return -1;
    }
    // The loader scales and blanks days by the settings; a log that fails to load leaves the
    // earlier settings with the earlier table.
    const logsettingsrecord previous = logsettings;
    logsettings = settings;
    if (loaddatafile(logpath.data()) != 0) {
        logsettings = previous;
        freemeterrows(&rows);
        return -1;
    }
    // Dropped only once the new log is in, so a log that fails to load keeps the earlier meter
    // table along with the earlier days.
    freemetertable();
    if (settings.metersource == meterfile && buildmetertable(&rows) != 0) {
        freemeterrows(&rows);
        messagebox(nullptr, "malloc failed (meter table)", apptitle, MB_OK);
        return -1;
    }
    freemeterrows(&rows);
    loadedlog = logpath;
    // Kept even when the folder has no settings file: samefile then finds no match, but a
    // quorvex.ini created there later is recognised.
    joinpath(loadedsettings.data(), loadedsettings.size(), folder.data(), "quorvex.ini");
    return 0;
}

// The pointer returned leads into storage that the next load overwrites, so it must not be held
// across one.
const char* loadedinput(const char* path) {
    if (samefile(path, loadedlog.data())) {
        return loadedlog.data();
    }
    if (samefile(path, loadedsettings.data())) {
        return loadedsettings.data();
    }
    // The meter path counts as an input only when the settings take their readings from a file.
    if (logsettings.metersource == meterfile && samefile(path, logsettings.meterpath.data())) {
        return logsettings.meterpath.data();
    }
    return nullptr;
}
