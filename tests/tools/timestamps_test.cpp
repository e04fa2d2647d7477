// Times read through a --time-format: seconds by %S, %T, %X, %r and %c read as written, and a
// text without digits where the seconds belong is refused without reading an unset value.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "tools/import/timestamps.h"

namespace {

// Fills the stack below the caller with bytes that read as a long double NaN, so that a local
// left unset in a call made next at that depth is a NaN, which the float-cast checker catches
// when it is converted.
__attribute__((noinline)) void poisonstack() {
    volatile unsigned char bytes[262144];
    for (size_t i = 0; i < sizeof bytes; ++i) {
        bytes[i] = 0xFF;
    }
}

TEST(Timestamps, FormattedSecondsReadAsWrittenAndRefusedWithoutDigits) {
    struct timecase {
        const char* format;
        const char* text;
        int32_t result;
        int64_t local; // when read
    };
    const timecase cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2024-01-01 12:00:05", TIME_OK, 1704110405},
        {"%Y-%m-%d %H:%M:%S", "2024-01-01 12:00:5", TIME_OK, 1704110405},
        {"%Y-%m-%d %T", "2024-01-01 12:00:05", TIME_OK, 1704110405},
        {"%d.%m.%Y %T", "01.01.2024 12:00:05", TIME_OK, 1704110405},
        {"%Y-%m-%d %H:%M:%2S", "2024-01-01 12:00:07", TIME_OK, 1704110407},
        {"%Y-%m-%d %H:%M %%S", "2024-01-01 12:00 %S", TIME_OK, 1704110400}, // a literal %S
        {"%m/%d/%Y %H:%M:%S", "05/13/2024 02:04: 02", TIME_UNREADABLE, 0},
        {"%Y-%m-%d %H:%M:%S", "2024-01-01 12:00:", TIME_UNREADABLE, 0},
        {"%Y-%m-%d %T", "2024-01-01 12:00:x", TIME_UNREADABLE, 0},
        {"%Y-%m-%d %H:%M:%S", "2024-01-01 12:00:60", TIME_UNREADABLE, 0},
        {"%Y-%m-%d %H:%M:%S", "2024-01-01 12:00:05.5", TIME_UNREADABLE, 0},
        {"%Y-%m-%d %r", "2024-01-01 01:00:05 PM", TIME_OK, 1704114005},
        {"%Y-%m-%d %r", "2024-01-01 01:00: PM", TIME_UNREADABLE, 0},
        {"%Y-%m-%d %X", "2024-01-01 12:00:05", TIME_OK, 1704110405},
        {"%Y-%m-%d %X", "2024-01-01 12:00:", TIME_UNREADABLE, 0},
        {"%c", "Mon Jan  1 12:00:05 2024", TIME_OK, 1704110405},
        {"%c", "Mon Jan  1 12:00:x 2024", TIME_UNREADABLE, 0},
    };
    for (const timecase& c : cases) {
        poisonstack();
        stamp time;
        EXPECT_EQ(parseformattedtime(c.format, c.text, &time), c.result)
            << c.format << " on " << c.text;
        if (c.result == TIME_OK) {
            EXPECT_EQ(time.local, c.local) << c.format << " on " << c.text;
        }
    }
}

} // namespace
