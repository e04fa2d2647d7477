// Tariff bands for the daily table: each a name and one or more clock ranges, a range wrapping
// midnight when it ends before it starts. A quarter hour belongs to the band holding its start;
// no minute belongs to two bands.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int32_t MAXBANDS = 16;
constexpr int32_t DAYMINUTES = 1440;

struct bandtable {
    int32_t count = 0;
    std::array<std::string, MAXBANDS> names{};
    std::array<int8_t, DAYMINUTES> owner = [] {
        std::array<int8_t, DAYMINUTES> none{};
        none.fill(-1);
        return none;
    }(); // the band of each minute of the day, -1 for none
};

// Adds NAME=HH:MM-HH:MM[,HH:MM-HH:MM]. 0, or -1 with *problem saying what is wrong (a
// malformed range, a name used twice, or a band overlapping one given before).
int32_t addband(bandtable* table, const std::string& text, std::string* problem);
