// Reads a small file whole into memory, for the settings and meter parsers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "household/fileproblem.h"

// 0 with *data (malloc'd, size bytes and a terminating zero; the caller frees it) and *size;
// -1 with *problem filled (line 0) when the file cannot be opened or read or exceeds limit.
int32_t readwholefile(const char* path, size_t limit, char** data, size_t* size,
                      fileproblem* problem);
