#pragma once
#include <cstdint>

// Last relative-mouse setting asked of the window core, and how often it was asked.
extern int32_t standinrelativemouse;
extern int32_t standinrelativecalls;
