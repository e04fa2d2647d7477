// Internal: the setup record the kernel keeps, shared with its test controls.
#pragma once
#include "platform/kernel/syssetup.h"

extern syssetup syssetupinforce;
// Reads the environment into syssetupinforce the first time; later calls do nothing.
void sysreadsetuponce();
