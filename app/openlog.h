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
