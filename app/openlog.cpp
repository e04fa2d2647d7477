#include "app/openlog.h"

#include <cstdio>

#include "base/displaysettings.h"
#include "household/loadlog.h"
#include "platform/core/wintypes.h"
#include "views/viewstate.h"

void showloadproblem(const loadproblem& problem) {
    messagebox(nullptr, problem.text.data(), apptitle, MB_OK);
    std::fputs(problem.note.data(), stderr);
}

int32_t openlog(const char* argument) {
    loadproblem problem{};
    const int32_t startday = loadlog(argument, &problem);
    if (startday < 0) {
        showloadproblem(problem);
        return -1;
    }
    curday = startday;
    curslot = startslot;
    return 0;
}
