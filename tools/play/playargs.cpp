// Reading the player's options: CLI11 takes the words apart; every number must be whole and
// in range.
#include "playargs.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Empty text is turned away first, because strtod would stop at its start, find the terminating
// zero there and pass it as 0. A tail as in "1.5x" leaves end on the x and fails; isfinite refuses
// "inf" and "nan", which strtod accepts. The value is written even on failure, so callers pass a
// scratch variable.
bool readfloat(const std::string& text, double* value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(text.c_str(), &end);
    return *end == 0 && errno == 0 && std::isfinite(*value);
}

// The value is stored only once every check has passed, so a refused word leaves the caller's
// default alone. "50.5" fails because strtol stops at the point. The range is tested on the long,
// before the cast could cut it down.
bool readint(const std::string& text, int32_t low, int32_t high, int32_t* value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || errno != 0 || number < low || number > high) {
        return false;
    }
    *value = static_cast<int32_t>(number);
    return true;
}

// Returns PLAYARGS_BAD so that a caller can report and leave in one statement. A null or empty
// text is worded as missing; a long one is cut at 200 characters.
int32_t fail(std::array<char, 256>& error, const char* what, const std::string* text) {
    if (text != nullptr && !text->empty()) {
        std::snprintf(error.data(), error.size(), "%s: %.200s", what, text->c_str());
    } else {
        std::snprintf(error.data(), error.size(), "%s (missing)", what);
    }
    return PLAYARGS_BAD;
}

// The words given after each option (none when it is absent, one or three when given).
struct numberwords {
    std::vector<std::string> volume;
    std::vector<std::string> freq;
    std::vector<std::string> loop;
    std::vector<std::string> at;
};

const std::string* first(const std::vector<std::string>& words) {
    return words.empty() ? nullptr : &words[0];
}

// Each number given, checked; a value stays as it is when its option is absent.
int32_t readnumbers(const CLI::App& app, const numberwords& w, playargs* args,
                    std::array<char, 256>& error) {
    // Scratch for the float options: args changes only after the range check as well.
    double number = 0;
    // An option may be given without a value, so its presence is asked of the parser and not of
    // the word list.
    if (app.count("--volume") > 0 &&
        (w.volume.empty() || !readint(w.volume[0], 0, 100, &args->volume))) {
        return fail(error, "--volume needs a whole number from 0 to 100", first(w.volume));
    }
    if (app.count("--freq") > 0) {
        if (w.freq.empty() || !readfloat(w.freq[0], &number) || number <= 0.0 || number > 1024.0) {
            return fail(error, "--freq needs a factor above 0 and at most 1024", first(w.freq));
        }
        args->freq = static_cast<float>(number);
    }
    if (app.count("--loop") > 0) {
        // Zero is refused because playsession takes loopseconds of 0 as no loop at all.
        if (w.loop.empty() || !readfloat(w.loop[0], &number) || number <= 0.0 || number > 86400.0) {
            return fail(error, "--loop needs a number of seconds above 0", first(w.loop));
        }
        args->loopseconds = number;
    }
    if (app.count("--at") > 0) {
        for (size_t axis = 0; axis < 3; ++axis) {
            // With "--at 1 2" the third axis finds no word, and the null makes fail say that it is
            // missing.
            const std::string* text = axis < w.at.size() ? &w.at[axis] : nullptr;
            if (text == nullptr || !readfloat(*text, &number) || std::fabs(number) > 1e9) {
                return fail(error, "--at needs three coordinates X Y Z", text);
            }
            args->at[axis] = static_cast<float>(number);
        }
        // Set only after all three axes are read, since a failure part way leaves earlier ones
        // already stored.
        args->placed = 1;
    }
    return 1;
}

} // namespace

int32_t parseplayargs(int argc, char** argv, playargs* args, std::array<char, 256>& error) {
    CLI::App app("Plays one WAVE file through the system's own sound path.", "quorvex-play");
    app.set_help_flag("--help");
    // Unknown options are left over and named below; values are read after the parse, so that
    // a missing or bad one is said in the player's own words.
    app.allow_extras();
    // As before, an option given twice takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The parser keeps references to these variables and fills them during parse, so they must
    // live until it is done.
    numberwords w;
    bool lowpass = false;
    std::vector<std::string> files;
    // Taking zero values lets a bare --volume reach readnumbers for its message; refusing extra
    // ones keeps "--volume 50 a.wav" from swallowing the file name.
    app.add_option("--volume", w.volume)->expected(0, 1)->allow_extra_args(false);
    app.add_option("--freq", w.freq)->expected(0, 1)->allow_extra_args(false);
    app.add_flag("--lowpass", lowpass);
    app.add_option("--loop", w.loop)->expected(0, 1)->allow_extra_args(false);
    app.add_option("--at", w.at)->expected(0, 3)->allow_extra_args(false);
    // Bound to a list so that a second file can be named in the error.
    app.add_option("file", files);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so it has to be caught first or --help would count
        // as bad usage.
        std::printf("%s\n", PLAY_USAGE);
        return PLAYARGS_HELP;
    } catch (const CLI::ParseError& e) {
        std::snprintf(error.data(), error.size(), "%.250s", e.what());
        return PLAYARGS_BAD;
    }
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) {
        return fail(error, "unknown option", &extras[0]);
    }
    if (readnumbers(app, w, args, error) != 1) {
        return PLAYARGS_BAD;
    }
    args->lowpass = lowpass ? 1 : 0;
    if (files.empty()) {
        std::snprintf(error.data(), error.size(), "no FILE.wav given");
        return PLAYARGS_BAD;
    }
    if (files.size() > 1) {
        return fail(error, "one file only; also given", &files[1]);
    }
    args->file = files[0];
    return 1;
}
