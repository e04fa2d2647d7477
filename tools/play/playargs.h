// The player's command line.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr const char* PLAY_USAGE =
    "usage: quorvex-play [--volume V] [--freq F] [--lowpass] [--loop SECONDS] [--at X Y Z] "
    "FILE.wav";

// parseplayargs's results besides 1: a usage error, or --help printed.
constexpr int32_t PLAYARGS_BAD = 0;
constexpr int32_t PLAYARGS_HELP = 2;

struct playargs {
    int32_t volume = 100;   // percent, 0 to 100
    float freq = 1.0f;      // times the sound's own rate
    int32_t lowpass = 0;    // resample through the low-pass table
    double loopseconds = 0; // above 0: loop for that long, then fade
    int32_t placed = 0;
    std::array<float, 3> at{};
    std::string file;
};

// Fills args from the command line as the process got it. 1 to play; PLAYARGS_HELP after the
// usage on stdout; PLAYARGS_BAD with a message (one line, no newline) in error.
int32_t parseplayargs(int argc, char** argv, playargs* args, std::array<char, 256>& error);
