// Following a log that grows: about once a second the frame hook looks at the log's stamp (one
// stat) and, when it has changed, loads the log, its settings and its meter file again.
#pragma once
#include <cstdint>

constexpr uint32_t followinterval = 1000; // ms between two looks

extern int32_t followon; // 1 unless the viewer was started with --no-follow
// The last line of the log whose problems have been reported (by the open or a reload): a reload
// reports only the lines after it, and never a last line without its end, which is read once
// the logger has finished it.
extern int64_t followreported;

// Called every frame. Reloads when the log has changed since the last look; the selected day
// stays (found by its label), or moves to the new last day when it was the last. A reload that
// fails keeps the table shown, without a message box; the next change tries again.
void followlog();

// Loads the log again now, keeping the selection as above. 0, or -1 when the load failed.
int32_t reloadlog();
