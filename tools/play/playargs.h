// The player's command line.
#pragma once
#include <array>
#include <cstdint>

constexpr const char* PLAY_USAGE =
    "usage: quorvex-play [--volume V] [--freq F] [--lowpass] [--loop SECONDS] [--at X Y Z] "
    "FILE.wav";

struct playargs {
    int32_t volume = 100;   // percent, 0 to 100
    float freq = 1.0f;      // times the sound's own rate
    int32_t lowpass = 0;    // resample through the low-pass table
    double loopseconds = 0; // above 0: loop for that long, then fade
    int32_t placed = 0;
    std::array<float, 3> at{};
    const char* file = nullptr;
    int32_t help = 0;
};

// Fills args from the command line. 1, or 0 with a message (one line, no newline) in error.
int32_t parseplayargs(int argc, char** argv, playargs* args, std::array<char, 256>& error);
