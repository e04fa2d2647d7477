// Where the export goes: standard output, or a file replaced whole.
#pragma once
#include <cstdint>

#include "tools/export/exportrows.h"

// Writes the rows into a temporary file beside path (beside the file it links to) and renames
// it over path, so that a failed write leaves what was there untouched and no temporary file
// behind; a path that exists as something other than a file (a pipe, a device) is written
// directly. 0 on success; -1 with a message on stderr.
int32_t writeexportfile(const char* path, const exportplan& plan);

// Writes the rows to standard output. 0 on success; -1 with a message on stderr.
int32_t writeexportstdout(const exportplan& plan);
