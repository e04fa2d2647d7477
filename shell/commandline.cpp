// The command-line split for appinit: blank-separated words, cut up in place.
#include "shell/shell.h"

namespace {

char exename[] = "exe";

bool isblank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

int32_t splitcommandline(char* commandline, std::array<char*, MAXARGS>& argv) {
    argv[0] = exename;
    int32_t argc = 1;
    if (!commandline) {
        return argc;
    }
    bool inword = false;
    for (char* c = commandline; *c != '\0'; ++c) {
        if (isblank(*c)) {
            *c = '\0';
            inword = false;
        } else if (!inword) {
            inword = true;
            // Words beyond the table are dropped; their blanks are still cut.
            if (argc < MAXARGS) {
                argv[static_cast<size_t>(argc)] = c;
                ++argc;
            }
        }
    }
    return argc;
}
