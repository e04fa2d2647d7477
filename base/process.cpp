// The process's shared state with its initial values.
#include "base/process.h"

instancehandle appinstance = nullptr;
windowhandle mainwindow = nullptr;
uint32_t windowstyle = 0;
int32_t borderwidth = 0;
int32_t borderheight = 0;
int32_t appactive = 1;
int32_t runinactive = 0;
std::atomic<int32_t> quitstate{0};
int32_t exitcode = 0;
