// Loads a log the way the viewer starts: the data file, the settings file quorvex.ini beside it
// when there is one (else the original household's settings), and the meter readings the
// settings name.
#pragma once
#include <cstdint>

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

// With loadquiet set a load's problems are dropped instead of shown in a message box: a reload
// while the viewer follows a log.
extern int32_t loadquiet;
// Shows text in a message box unless loadquiet is set.
void loadmessage(const char* text);

// argument: a log file, or a folder that holds quodata.txt; nullptr for datapath. 0 when
// loaded; -1 after a message box that names the file and the problem.
int32_t loadlog(const char* argument);

// After a load: the name of the input file (the log, its settings file, its meter file) that
// path names under any name (same device and inode), or nullptr when it is none of them. A
// tool checks its output against this before it writes.
const char* loadedinput(const char* path);

// The log of the last load, and its stamp taken before it was read.
const char* loadedlogpath();
extern filestamp loadedstamp;
