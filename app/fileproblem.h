// What went wrong in a file read at start-up, for the message box: the line (from 1; 0 when
// the problem is the file as a whole) and a short description.
#pragma once
#include <array>
#include <cstdint>

constexpr size_t problemsize = 320;

struct fileproblem {
    int32_t line;
    std::array<char, problemsize> what;
};
