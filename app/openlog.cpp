#include "app/openlog.h"

#include <cstring>

#include "base/displaysettings.h"
#include "base/failure.h"
#include "household/loadlog.h"
#include "views/viewstate.h"

void showloadproblem(const loadproblem& problem) {
    reportfailure(SYSAREA_APP, 0, problem.text.data(), apptitle);
    // The note is one line with its newline; the logger adds its own.
    const size_t length = std::strlen(problem.note.data());
    if (length > 0) {
        const size_t shown = problem.note[length - 1] == '\n' ? length - 1 : length;
        syslogline(SYSAREA_APP, SYSLEVEL_ERROR, "%.*s", static_cast<int>(shown),
                   problem.note.data());
    }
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
