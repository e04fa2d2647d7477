// The viewer's own command-line options: --zoom N|auto, --compact, --no-follow, --help and
// --version.
#pragma once
#include <cstdint>

// The smallest frame from (0, 0) that holds every pixel either view draws: the image's last
// column is x = 320, and the readouts' text row at y = 192 reaches y = 199 with descenders.
constexpr int32_t COMPACT_WIDTH = 321;
constexpr int32_t COMPACT_HEIGHT = 200;

// Takes the options out of argv (argc is lowered to match; the other words keep their order)
// and applies them to the display settings. 0 to go on; APPINIT_DONE when --help or
// --version has been printed; -1 after a bad value, said in a message box. Words it does not
// know are left for the caller.
int32_t takeviewoptions(int32_t* argc, char** argv);
