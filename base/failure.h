// One route for every failure the user is told about. The layer that fails calls
// reportfailure; the route in place says how the user is told. The shell puts failurebox in
// place; a program without a window (a tool) may put failureline in place instead.
#pragma once
#include <cstdint>

#include "platform/kernel/syslog.h"

// The caption of most failure boxes.
constexpr const char* FAILURE_CAPTION = "ERROR";

// area: SYSAREA_*; code: the failing call's result (0 when there is none), for the logger and
// any route that wants it; text and caption: what the user reads. Never null.
using failureroute = void (*)(int32_t area, int32_t code, const char* text, const char* caption);

// Null text or caption counts as "".
void reportfailure(int32_t area, int32_t code, const char* text,
                   const char* caption = FAILURE_CAPTION);
// Puts route in place for every later failure; null puts back failurebox. Returns the route it
// replaces.
failureroute setfailureroute(failureroute route);

// A message box owned by the main window (base/process.h) with an OK button; on a machine that
// cannot show one the platform writes "caption: text" through the logger instead. The route
// until another is put in place.
void failurebox(int32_t area, int32_t code, const char* text, const char* caption);
// "caption: text" through the logger at SYSLEVEL_ERROR (on stderr unless a test reads it).
void failureline(int32_t area, int32_t code, const char* text, const char* caption);
