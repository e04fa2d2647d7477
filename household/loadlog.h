// Loads a log the way the viewer starts: the data file, the settings file quorvex.ini beside it
// when there is one (else the original household's settings), and the meter readings the
// settings name.
#pragma once
#include <cstdint>

#include "household/fileproblem.h"

// The log's identity and state as one stat gives them; all 0 when it cannot be read.
struct filestamp {
    int64_t size;
    int64_t mtimens;
    int64_t inode;
};

inline bool operator==(const filestamp& a, const filestamp& b) {
    return a.size == b.size && a.mtimens == b.mtimens && a.inode == b.inode;
}

filestamp stampfile(const char* path);

// argument: a log file, or a folder that holds quodata.txt; nullptr for datapath. The day to
// start on when loaded; -1 with the problem set, naming the file and what is wrong.
int32_t loadlog(const char* argument, loadproblem* problem);

// After a load: the name of the input file (the log, its settings file, its meter file) that
// path names under any name (same device and inode), or nullptr when it is none of them. A
// tool checks its output against this before it writes.
const char* loadedinput(const char* path);

// The log of the last load, and its stamp taken before it was read.
const char* loadedlogpath();
extern filestamp loadedstamp;
