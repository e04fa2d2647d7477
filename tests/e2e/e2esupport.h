// Helpers of the end-to-end test: child processes in a folder of their own, shell commands,
// pictures read from PPM and the fixture data file.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// A picture as 0x00RRGGBB words, width words a row.
struct e2epicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Starts program with arguments in folder, its environment that of this process without any
// QUORVEX_ setting, plus extra ("NAME=value" entries, which replace the process's own); what it
// prints goes to viewer.log in folder. Returns the child's pid, or -1.
pid_t startprogram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& folder, const std::vector<std::string>& extra);
// Waits up to ms milliseconds for the child to end. 1 with its exit status in *status
// (128 + signal number when a signal ended it), 0 when it still runs.
int32_t waitprogram(pid_t child, int32_t ms, int32_t* status);
// 1 when the child has ended (it is not reaped: waitprogram still gives its status), else 0.
int32_t programended(pid_t child);
// Ends a child that is still running and reaps it.
void killprogram(pid_t child);

// Runs a shell command and returns what it printed on stdout.
std::string runcommand(const std::string& command);
// Runs a shell command, feeding it data on stdin. Its exit status.
int32_t runcommandwithinput(const std::string& command, const std::string& data);
std::string firstline(const std::string& text);

// Reads a binary PPM (P6, maxval 255). 1 when read.
int32_t parseppm(const std::string& data, e2epicture* picture);
// The picture as a binary PPM.
std::string makeppm(const e2epicture& picture);

// A fresh empty folder under the system's temporary folder.
std::string makefolder(const std::string& stem);
// Removes a folder made by makefolder with everything in it.
void removefolder(const std::string& folder);

// Writes the fixture data file: days lines of 96 readings with CR LF ends, including missing
// ("?") and empty fields, a negative reading and a day without any reading.
int32_t writefixture(const std::string& path, int32_t days);

// Writes a log of three whole years, 2023-01-01 to 2025-12-31 (29 February 2024 among them),
// each day's production a little different, with a settings file of the importer's scales.
int32_t writeyearsfixture(const std::string& folder);
