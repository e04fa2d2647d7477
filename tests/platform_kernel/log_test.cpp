// The logger: lines reach the sink in place with their area and level, each area's limit drops
// what is above it, and the default sink is stderr.
#include <gtest/gtest.h>

#include "platform/kernel/syslog.h"
#include "tests/support/logcapture.h"

#include <string>

namespace {

TEST(Logger, SinkReadsFormattedLinesWithAreaAndLevel) {
    logcapture log;
    syslogline(SYSAREA_SOUND, SYSLEVEL_ERROR, "sound: %s (%d)", "no device", 7);
    syslogline(SYSAREA_SETUP, SYSLEVEL_WARNING, "X=%s is not known", "y");
    // An area out of range still reaches the sink, as the shell's.
    syslogline(99, SYSLEVEL_ERROR, "stray");
    const std::vector<loggedline> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].area, SYSAREA_SOUND);
    EXPECT_EQ(lines[0].level, SYSLEVEL_ERROR);
    EXPECT_EQ(lines[0].text, "sound: no device (7)");
    EXPECT_EQ(lines[1].area, SYSAREA_SETUP);
    EXPECT_EQ(lines[1].level, SYSLEVEL_WARNING);
    EXPECT_EQ(lines[2].area, SYSAREA_SHELL);
}

TEST(Logger, EachAreaDropsWhatIsAboveItsLimit) {
    logcapture log;
    // By default errors and warnings pass, the rest does not.
    syslogline(SYSAREA_APP, SYSLEVEL_INFO, "info");
    syslogline(SYSAREA_APP, SYSLEVEL_WARNING, "warning");
    EXPECT_EQ(syssetloglevel(SYSAREA_APP, SYSLEVEL_DEBUG), SYSLEVEL_DEFAULT);
    syslogline(SYSAREA_APP, SYSLEVEL_DEBUG, "debug");
    // Other areas keep their own limit.
    syslogline(SYSAREA_INPUT, SYSLEVEL_DEBUG, "other");
    EXPECT_EQ(syssetloglevel(SYSAREA_APP, SYSLEVEL_ERROR), SYSLEVEL_DEBUG);
    syslogline(SYSAREA_APP, SYSLEVEL_WARNING, "quiet");
    syslogline(SYSAREA_APP, SYSLEVEL_ERROR, "error");
    EXPECT_EQ(syssetloglevel(SYSAREA_APP, SYSLEVEL_DEFAULT), SYSLEVEL_ERROR);
    EXPECT_EQ(syssetloglevel(SYSAREA_COUNT, SYSLEVEL_DEBUG), -1);
    EXPECT_EQ(log.text(), "warning\ndebug\nerror\n");
}

TEST(Logger, DefaultSinkWritesTheLineOnStderrAndLongLinesAreCut) {
    EXPECT_EQ(syssetlogsink(nullptr), syslogtostderr);
    testing::internal::CaptureStderr();
    syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR, "window: %s", "gone");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "window: gone\n");

    logcapture log;
    const std::string longtext(SYSLOG_LINESIZE + 100, 'x');
    syslogline(SYSAREA_WINDOW, SYSLEVEL_ERROR, "%s", longtext.c_str());
    EXPECT_EQ(log.lines().at(0).text, longtext.substr(0, SYSLOG_LINESIZE - 1));
}

} // namespace
