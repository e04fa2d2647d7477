// Reading the player's options: every number must be whole and in range.
#include "playargs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool readfloat(const char* text, double* value) {
    if (text == nullptr || *text == 0) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(text, &end);
    return *end == 0 && errno == 0 && std::isfinite(*value);
}

bool readint(const char* text, int32_t low, int32_t high, int32_t* value) {
    if (text == nullptr || *text == 0) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*end != 0 || errno != 0 || number < low || number > high) {
        return false;
    }
    *value = static_cast<int32_t>(number);
    return true;
}

int32_t fail(std::array<char, 256>& error, const char* what, const char* text) {
    if (text != nullptr) {
        std::snprintf(error.data(), error.size(), "%s: %s", what, text);
    } else {
        std::snprintf(error.data(), error.size(), "%s (missing)", what);
    }
    return 0;
}

} // namespace

int32_t parseplayargs(int argc, char** argv, playargs* args, std::array<char, 256>& error) {
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0;
        if (std::strcmp(option, "--help") == 0) {
            args->help = 1;
        } else if (std::strcmp(option, "--volume") == 0) {
            if (!readint(next, 0, 100, &args->volume)) {
                return fail(error, "--volume needs a whole number from 0 to 100", next);
            }
            ++i;
        } else if (std::strcmp(option, "--freq") == 0) {
            if (!readfloat(next, &number) || number <= 0.0 || number > 1024.0) {
                return fail(error, "--freq needs a factor above 0 and at most 1024", next);
            }
            args->freq = static_cast<float>(number);
            ++i;
        } else if (std::strcmp(option, "--lowpass") == 0) {
            args->lowpass = 1;
        } else if (std::strcmp(option, "--loop") == 0) {
            if (!readfloat(next, &number) || number <= 0.0 || number > 86400.0) {
                return fail(error, "--loop needs a number of seconds above 0", next);
            }
            args->loopseconds = number;
            ++i;
        } else if (std::strcmp(option, "--at") == 0) {
            for (int32_t axis = 0; axis < 3; ++axis) {
                const char* text = i + 1 < argc ? argv[i + 1] : nullptr;
                if (!readfloat(text, &number) || std::fabs(number) > 1e9) {
                    return fail(error, "--at needs three coordinates X Y Z", text);
                }
                args->at[static_cast<size_t>(axis)] = static_cast<float>(number);
                ++i;
            }
            args->placed = 1;
        } else if (option[0] == '-' && option[1] != 0) {
            return fail(error, "unknown option", option);
        } else if (args->file != nullptr) {
            return fail(error, "one file only; also given", option);
        } else {
            args->file = option;
        }
    }
    if (args->help == 0 && args->file == nullptr) {
        std::snprintf(error.data(), error.size(), "no FILE.wav given");
        return 0;
    }
    return 1;
}
