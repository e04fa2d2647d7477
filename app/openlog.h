// Loading the log the way the viewer starts on it, with a load's problem shown in a message box.
#pragma once
#include <cstdint>

#include "household/fileproblem.h"

// Reports what stopped a load (base/failure.h): the message under the viewer's title (a box),
// then its note, if any, through the logger (on stderr).
void showloadproblem(const loadproblem& problem);

// Loads the log (household/loadlog.h) and selects its starting day and quarter hour. 0, or -1
// after the message box; the selection stays as it was.
int32_t openlog(const char* argument);

// Set by --last-log: started without a log, the viewer opens the household's own log, the one
// remembered in the state folder (household/lastlog.h), instead of datapath.
extern int32_t startonlast;

// The log the viewer starts on: argument when given; else, with startonlast, the remembered log
// while it still exists (one that is gone is said on stderr, and datapath is opened instead);
// else datapath. The log opened is remembered for the next start, but for datapath opened in
// place of the remembered log (the sample, from the desktop entry), so that a log on a disk not
// yet mounted is not forgotten. 0, or -1 after the message box.
int32_t openstartlog(const char* argument);
