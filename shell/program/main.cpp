// The viewer's process entry: hands the shell the process instance, the arguments as the
// process got them and the show command, and exits with the shell's result.
#include "shell/shell.h"

int main(int argc, char** argv) {
    return winmain(wingetinstance(), nullptr, argc, argv, SW_SHOWNORMAL);
}
