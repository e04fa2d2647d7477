// The viewer's process entry: hands the shell the process instance, the arguments joined by
// single spaces and the show command, and exits with the shell's result.
#include "shell/shell.h"

#include <string>

int main(int argc, char** argv) {
    std::string commandline;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            commandline += ' ';
        }
        commandline += argv[i];
    }
    return winmain(wingetinstance(), nullptr, commandline.data(), SW_SHOWNORMAL);
}
