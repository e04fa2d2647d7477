// The viewer's command line: --zoom N|auto, --compact, --no-follow, --last-log, --help,
// --version and the log (a file, or a folder holding quodata.txt).
#pragma once
#include <cstdint>

// The smallest frame from (0, 0) that holds every pixel either view draws: the image's last
// column is x = 320, and the readouts' text row at y = 192 reaches y = 199 with descenders.
constexpr int32_t COMPACT_WIDTH = 321;
constexpr int32_t COMPACT_HEIGHT = 200;

// Reads the viewer's command line, argv as the process got it, and applies the options to the
// display settings and to following. 0 to go on, with *log the log or folder given (nullptr
// when none was; it stays valid until the next call); APPINIT_DONE when --help or --version
// has been printed; APPINIT_BADARGS after an unknown option, a bad value or a second log, said
// on stderr with a pointer to --help.
int32_t takeviewoptions(int32_t argc, char** argv, const char** log);
