// Joining and splitting the paths of a log and the files beside it.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes folder/name to out ("name" alone when folder is empty, no doubled '/'); an absolute
// name stands alone. 0, or -1 when it does not fit in size.
int32_t joinpath(char* out, size_t size, const char* folder, const char* name);

// Writes the folder part of path to out: "" for a bare name, "/" for a file at the root. 0, or
// -1 when it does not fit.
int32_t folderof(char* out, size_t size, const char* path);
