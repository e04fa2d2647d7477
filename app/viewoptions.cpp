/*
 * Parses the command line with CLI11 and hands the results to the globals that steer following,
 * the choice of log and the display. Values are collected in locals first and applied only after
 * the whole line has parsed, so a help request or a bad word returns with those globals unchanged.
 * The zoom word goes through the same reader twice, once to check it and once to convert it.
 */
#include "app/viewoptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/follow.h"
#include "app/openlog.h"
#include "shell/apphooks.h"
#include "video/video.h"

namespace {

constexpr const char* VERSION = "quorvex 1.0";

// Printed in place of the help CLI11 would generate, so an option added or changed below must be
// edited here by hand as well.
constexpr const char* USAGE =
    "Usage: quorvex [OPTIONS] [LOG | FOLDER]\n"
    "Shows a solar-power log: LOG, FOLDER/quodata.txt, or quodata.txt in the working folder.\n"
    "\n"
    "Options:\n"
    "  --zoom N|auto  show each pixel as an N x N block, N from 1 to 8; auto (the default)\n"
    "                 takes the largest zoom whose window fits in the desktop's usable area\n"
    "  --compact      a frame as large as the picture, 321 x 200, instead of 640 x 480\n"
    "  --no-follow    do not reload the log when it changes on disk\n"
    "  --last-log     without LOG, open the log last opened or written by quorvex-import\n"
    "                 (remembered in $XDG_STATE_HOME/quorvex/lastlog), while it exists\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Keys: Up and Down a day, Page Up and Page Down 30 days, Left and Right a quarter hour,\n"
    "[ and ] a year to the same date, C the same date's other years in the day graph,\n"
    "Enter switches between the day graph and the multi-day image, Escape ends.\n"
    "\n"
    "Exit status: 0 after a normal end (Escape, closing the window, Ctrl+C or SIGTERM),\n"
    "1 when no window could be shown, the display or input could not be set up, or after\n"
    "an emergency exit;\n"
    "2 when an option is unknown or has a bad value;\n"
    "255 when the log could not be read.\n";

// The zoom named by text: 1 to 8, or DISPZOOM_AUTO for "auto"; -1 for anything else.
int32_t readzoom(const std::string& text) {
    if (text == "auto") {
        return DISPZOOM_AUTO;
    }
    // The length is tested first, so an empty word is refused before text[0] is looked at, and so
    // are "12" and "3x". For "3" the digit's distance from '0' gives 3.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '8') {
        return text[0] - '0';
    }
    return -1;
}

// CLI11 takes an empty string as passed and anything else as the error text. The test relies on
// DISPZOOM_AUTO not being negative, as -1 marks a bad word.
std::string checkzoom(std::string& text) {
    if (readzoom(text) >= 0) {
        return std::string();
    }
    // Quoted as given, cut to 40 bytes: a word may be long or hold anything.
    return "a whole number from 1 to 8 or auto, not \"" + text.substr(0, 40) + "\"";
}

// The log argument of the last parse: *log points into it.
std::string logword;

} // namespace

int32_t takeviewoptions(int32_t argc, char** argv, const char** log) {
    CLI::App app("Shows a solar-power log.", "quorvex");
    // As before, an option given twice takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("--help");
    app.set_version_flag("--version", VERSION);
    std::string zoom = "auto";
    bool compact = false;
    bool nofollow = false;
    bool lastlog = false;
    // Emptied because it outlives the call; this is also why a log pointer from an earlier call
    // does not survive the next one.
    logword.clear();
    app.add_option("--zoom", zoom)->check(CLI::Validator(checkzoom, "N|auto"));
    app.add_flag("--compact", compact);
    app.add_flag("--no-follow", nofollow);
    app.add_flag("--last-log", lastlog);
    // A name without dashes makes this a positional argument, and the option is kept so that its
    // count can tell whether a log was given.
    CLI::Option* logoption = app.add_option("log", logword);
    try {
        // With no argv nothing is parsed and the defaults above are applied: automatic zoom,
        // following on, no log.
        if (argv != nullptr) {
            app.parse(argc, argv);
        }
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first or the help
        // request would end in the general one.
        std::fputs(USAGE, stdout);
        return APPINIT_DONE;
    } catch (const CLI::ParseError& e) {
        // --version ends here with 0 after printing; a bad word with the usage error.
        return app.exit(e, std::cout, std::cerr) == 0 ? APPINIT_DONE : APPINIT_BADARGS;
    }
    // Both flags are written either way, so a second call does not inherit the first one's
    // choices.
    followon = nofollow ? 0 : 1;
    startonlast = lastlog ? 1 : 0;
    // Only the size changes; depth and full-screen state are passed back as they stand. Without
    // --compact the size set before this call remains, so the caller must choose its display
    // first.
    if (compact) {
        choosedisplay(COMPACT_WIDTH, COMPACT_HEIGHT, dispbits, dispfullscreen);
    }
    // Cannot give -1 here: a word from the command line has passed checkzoom, and the default is
    // "auto".
    dispzoom = readzoom(zoom);
    *log = logoption->count() > 0 ? logword.c_str() : nullptr;
    return 0;
}
