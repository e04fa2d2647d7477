// The logger: every diagnostic line of the program, tagged with the area that speaks and a
// level, goes to one sink. The default sink writes the line as it is, with a newline, to
// stderr; a test puts its own sink in place to read the lines. Safe from any thread.
#pragma once
#include <cstdint>

// Areas: the part of the system a line comes from. A platform service and the layer over it
// share an area.
constexpr int32_t SYSAREA_SETUP = 0;   // the machine's settings
constexpr int32_t SYSAREA_WINDOW = 1;  // windows, message boxes, the display server
constexpr int32_t SYSAREA_DISPLAY = 2; // the display service and the video layer
constexpr int32_t SYSAREA_INPUT = 3;   // the input service and the input layer
constexpr int32_t SYSAREA_SOUND = 4;   // the sound service and the sound layer
constexpr int32_t SYSAREA_SHELL = 5;
constexpr int32_t SYSAREA_APP = 6; // the viewer and the household's data
constexpr int32_t SYSAREA_COUNT = 7;

// Levels, most severe first.
constexpr int32_t SYSLEVEL_ERROR = 0;   // something failed
constexpr int32_t SYSLEVEL_WARNING = 1; // the program goes on otherwise than asked
constexpr int32_t SYSLEVEL_INFO = 2;
constexpr int32_t SYSLEVEL_DEBUG = 3;
// Every area passes lines up to this level until told otherwise.
constexpr int32_t SYSLEVEL_DEFAULT = SYSLEVEL_WARNING;

// Lines longer than this (with the terminating zero) are cut.
constexpr int32_t SYSLOG_LINESIZE = 16384;

// Receives one line, without a newline.
using syslogsink = void (*)(int32_t area, int32_t level, const char* line);

// Formats a line printf-style and hands it to the sink, unless level is above the area's
// limit. An area out of range is taken as SYSAREA_SHELL.
void syslogline(int32_t area, int32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Puts sink in place for every later line; null puts back the default. Returns the sink it
// replaces (never null).
syslogsink syssetlogsink(syslogsink sink);
// Lines of area above level are dropped from now on. Returns the area's previous limit, or -1
// for an area out of range.
int32_t syssetloglevel(int32_t area, int32_t level);
// The default sink: line and a newline on stderr, in one write.
void syslogtostderr(int32_t area, int32_t level, const char* line);
