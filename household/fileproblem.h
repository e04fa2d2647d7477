// What went wrong in a file read at start-up, for the viewer's message box or a tool's stderr:
// the line (from 1; 0 when the problem is the file as a whole) and a short description.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t problemsize = 320;

struct fileproblem {
    int32_t line;
    std::array<char, problemsize> what;
};

// What stopped the load of a log, whole, for the viewer's message box or a tool's stderr: the
// message, and a line ending in a newline to go on stderr after it (the full path of a log that
// is not there), empty when there is none.
constexpr size_t loadtextsize = 2 * 4096 + problemsize + 64;

struct loadproblem {
    std::array<char, loadtextsize> text;
    std::array<char, loadtextsize> note;
};
