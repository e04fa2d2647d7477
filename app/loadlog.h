// Loads a log the way the viewer starts: the data file, the settings file quorvex.ini beside it
// when there is one (else the original household's settings), and the meter readings the
// settings name.
#pragma once
#include <cstdint>

// argument: a log file, or a folder that holds quodata.txt; nullptr for datapath. 0 when
// loaded; -1 after a message box that names the file and the problem.
int32_t loadlog(const char* argument);

// After a load: the name of the input file (the log, its settings file, its meter file) that
// path names under any name (same device and inode), or nullptr when it is none of them. A
// tool checks its output against this before it writes.
const char* loadedinput(const char* path);
