// The household's own log, remembered between runs for the desktop entry: the log the viewer
// last opened, or the one quorvex-import last wrote. One absolute path and a newline in the
// file quorvex/lastlog of the XDG state folder ($XDG_STATE_HOME when it is an absolute path,
// else $HOME/.local/state), replaced whole so that a reader never sees half a path.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t lastlogpathsize = 4096;

// The state file's path into out for the values of XDG_STATE_HOME and HOME (either may be
// nullptr): statehome/quorvex/lastlog when statehome is absolute, else
// home/.local/state/quorvex/lastlog. 0, or -1 when neither is absolute or the path does not fit.
int32_t lastlogpath(const char* statehome, const char* home, char* out, size_t size);

// lastlogpath for this process's environment.
int32_t lastlogfile(char* out, size_t size);

// Remembers the log at path (made absolute, links resolved; the file must exist), making the
// state folder when missing. 0, or an errno value (ENOENT without a state folder) with the
// state file as it was.
int32_t rememberlog(const char* path);

// The remembered log into out: 1 with the path, 0 when none is remembered (no state folder, no
// state file, or one that holds no absolute path). The path may no longer exist.
int32_t rememberedlog(char* out, size_t size);
