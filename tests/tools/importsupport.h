// Running quorvex-import as a child process on small CSV files and reading back its log: the
// helpers the importer's tests share.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/testfiles.h"

namespace importsupport {

namespace fs = std::filesystem;

struct logday {
    std::string label;
    std::vector<std::string> fields;
};

// Runs the tool; its exit status, and its stderr in *errors when asked.
inline int runimport(const std::string& arguments, std::string* errors = nullptr) {
    const std::string errorfile = processtemp() + "quorvex_import_stderr.txt";
    const std::string command =
        std::string(IMPORT_TOOL) + " " + arguments + " >/dev/null 2>" + errorfile;
    const int status = std::system(command.c_str());
    if (errors != nullptr) {
        *errors = readfile(errorfile);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The log in folder, split into days; every line must end in CR LF and hold 96 fields.
inline std::vector<logday> readlog(const std::string& folder) {
    const std::string text = readfile(folder + "/quodata.txt");
    std::vector<logday> days;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) {
            break;
        }
        const std::string line = text.substr(at, end - at);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        logday day;
        std::stringstream fields(line);
        std::string field;
        std::getline(fields, day.label, ',');
        while (std::getline(fields, field, ',')) {
            day.fields.push_back(field);
        }
        EXPECT_EQ(day.fields.size(), 96u) << day.label;
        days.push_back(day);
        at = end + 2;
    }
    return days;
}

// 96 fields: "?" but where given.
inline std::vector<std::string> dayfields(const std::map<int, std::string>& known) {
    std::vector<std::string> fields(96, "?");
    for (const auto& [slot, value] : known) {
        fields[static_cast<size_t>(slot)] = value;
    }
    return fields;
}

inline std::vector<std::string> folderentries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

inline std::string utctext(int64_t seconds, const char* format) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// Seconds since 1970 of a UTC date at midnight.
inline int64_t utcday(int year, int month, int day) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    return static_cast<int64_t>(timegm(&parts));
}

struct shape {
    const char* what;
    const char* arguments;
    const char* csv;
    std::map<int, std::string> expected; // the one day's quarters, 2024-05-01 unless given
    const char* day = "2024-05-01";
};

// Runs each case on its own file into a fresh folder and checks the one day written; a case
// that fails does not hide the next.
inline void checkshapes(const std::vector<shape>& cases, const std::string& name) {
    const std::string folder = freshfolder(name);
    const std::string csv = folder + "/in.csv";
    for (const shape& c : cases) {
        writefile(csv, c.csv);
        std::string errors;
        const int status =
            runimport(std::string(c.arguments) + " --force --out " + folder + " " + csv, &errors);
        EXPECT_EQ(status, 0) << c.what << "\n" << errors;
        if (status != 0) {
            continue;
        }
        const std::vector<logday> days = readlog(folder);
        EXPECT_EQ(days.size(), 1u) << c.what;
        if (days.size() != 1u) {
            continue;
        }
        EXPECT_EQ(days[0].label, c.day) << c.what;
        EXPECT_EQ(days[0].fields, dayfields(c.expected)) << c.what << "\n" << errors;
    }
}

} // namespace importsupport
