// The remembered log: where the state file lives, how it is written and read, the viewer's
// start with --last-log, and quorvex-import remembering the log it wrote.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/openlog.h"
#include "household/daytable.h"
#include "household/lastlog.h"
#include "household/logsettings.h"
#include "platform/core/testing/coretesting.h"
#include "platform/kernel/syslog.h"
#include "platform/kernel/syssetup.h"
#include "shell/apphooks.h"
#include "tests/support/testfiles.h"

namespace {

namespace fs = std::filesystem;

const std::string statefile = std::string(STATE_HOME) + "/quorvex/lastlog";

struct headlessenvironment : testing::Environment {
    void SetUp() override {
        ASSERT_EQ(syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_HEADLESS, 0, SYSCLOCK_AUTO}), 0);
    }
};
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new headlessenvironment);

TEST(LastLog, StateFileFollowsTheXdgRules) {
    struct rule {
        const char* statehome;
        const char* home;
        const char* file; // nullptr: none
    };
    const rule rules[] = {
        {"/var/state", "/home/me", "/var/state/quorvex/lastlog"},
        {"/var/state/", "/home/me", "/var/state/quorvex/lastlog"},
        {nullptr, "/home/me", "/home/me/.local/state/quorvex/lastlog"},
        {"", "/home/me", "/home/me/.local/state/quorvex/lastlog"},
        {"relative/state", "/home/me", "/home/me/.local/state/quorvex/lastlog"},
        {"relative/state", "relative/home", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const rule& r : rules) {
        char out[lastlogpathsize] = "unchanged";
        const int32_t status = lastlogpath(r.statehome, r.home, out, sizeof out);
        const std::string what = std::string(r.statehome ? r.statehome : "(unset)") + ", " +
                                 (r.home ? r.home : "(unset)");
        if (r.file == nullptr) {
            EXPECT_EQ(status, -1) << what;
        } else {
            EXPECT_EQ(status, 0) << what;
            EXPECT_STREQ(out, r.file) << what;
        }
    }
    const std::string longhome(lastlogpathsize, 'h');
    char out[lastlogpathsize];
    EXPECT_EQ(lastlogpath(nullptr, ("/" + longhome).c_str(), out, sizeof out), -1);
    // This process's environment names the test's own folder.
    ASSERT_EQ(lastlogfile(out, sizeof out), 0);
    EXPECT_EQ(out, statefile);
}

TEST(LastLog, RemembersOneAbsolutePathWhole) {
    fs::remove_all(STATE_HOME);
    const std::string folder = freshfolder("remember");
    writefile(folder + "/quodata.txt", "");
    fs::create_directories(folder + "/sub");
    char read[lastlogpathsize];
    EXPECT_EQ(rememberedlog(read, sizeof read), 0) << "nothing remembered yet";

    // The folders are made; links and dots resolved.
    ASSERT_EQ(rememberlog((folder + "/sub/../quodata.txt").c_str()), 0);
    const std::string resolved = fs::canonical(folder + "/quodata.txt").string();
    EXPECT_EQ(readfile(statefile), resolved + "\n");
    ASSERT_EQ(rememberedlog(read, sizeof read), 1);
    EXPECT_EQ(read, resolved);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(fs::path(statefile).parent_path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"lastlog"}) << "a temporary file stays behind";

    // A log that is not there is not remembered, and the one before stays.
    EXPECT_EQ(rememberlog((folder + "/gone.txt").c_str()), ENOENT);
    EXPECT_EQ(readfile(statefile), resolved + "\n");

    // A state file that holds no absolute path remembers nothing.
    for (const std::string& text :
         {std::string(), std::string("\n"), std::string("relative/quodata.txt\n"),
          std::string("/a\0b\n", 5)}) {
        writefile(statefile, text);
        EXPECT_EQ(rememberedlog(read, sizeof read), 0) << text;
    }
}

// A log of one day per label, every day 0.1 kWh in its first quarter hour.
std::string logof(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) {
        text += label + ",0.1";
        for (int32_t s = 1; s < slotsperday; ++s) {
            text += ",0";
        }
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> loglines;

void keepline(int32_t, int32_t, const char* line) {
    loglines.push_back(line);
}

int32_t boxcount() {
    headlessbox box;
    getheadlessmessagebox(&box);
    return box.count;
}

// The viewer's start as the desktop entry makes it, in the sample's folder: the remembered log
// while it is there, else the sample, never a message box.
TEST(LastLog, StartOpensTheRememberedLogElseTheSample) {
    apptitle = "Quorvex by Ladrimon";
    const std::string sample = freshfolder("sample");
    const std::string own = freshfolder("own");
    writefile(sample + "/quodata.txt", logof({"sample"}));
    writefile(own + "/quodata.txt", logof({"own"}));
    const std::string samplelog = fs::canonical(sample + "/quodata.txt").string();
    const std::string ownlog = fs::canonical(own + "/quodata.txt").string();
    const std::string gonelog = own + "/moved/quodata.txt";
    const std::string datapathtext = sample + "/quodata.txt";
    datapath = datapathtext.c_str();

    struct start {
        const char* what;
        const char* remembered; // "": none; else one of the names below
        int32_t last;           // --last-log
        const char* argument;   // "own", or nullptr
        const char* opens;      // the label shown
        const char* after;      // the state file afterwards: "" none, or a name
        bool warned;
    };
    const start starts[] = {
        {"a fresh desktop", "", 1, nullptr, "sample", "", false},
        {"the household's log", "own", 1, nullptr, "own", "own", false},
        {"the household's log moved away", "gone", 1, nullptr, "sample", "gone", true},
        {"a file the desktop hands over", "gone", 1, "own", "own", "own", false},
        {"without --last-log", "own", 0, nullptr, "sample", "sample", false},
    };
    auto pathof = [&](const std::string& name) {
        return name == "own"      ? ownlog
               : name == "gone"   ? gonelog
               : name == "sample" ? samplelog
                                  : "";
    };
    const syslogsink previous = syssetlogsink(keepline);
    for (const start& s : starts) {
        fs::remove_all(STATE_HOME);
        if (s.remembered[0] != 0) {
            fs::create_directories(fs::path(statefile).parent_path());
            writefile(statefile, pathof(s.remembered) + "\n");
        }
        loglines.clear();
        const int32_t boxes = boxcount();
        startonlast = s.last;
        const std::string argument = s.argument ? pathof(s.argument) : "";
        ASSERT_EQ(openstartlog(s.argument ? argument.c_str() : nullptr), 0) << s.what;
        EXPECT_EQ(boxcount(), boxes) << s.what;
        ASSERT_EQ(daycount, 1) << s.what;
        EXPECT_STREQ(daylabels[0], s.opens) << s.what;
        const std::string after = s.after[0] == 0 ? "" : pathof(s.after) + "\n";
        EXPECT_EQ(readfile(statefile), after) << s.what;
        bool warned = false;
        for (const std::string& line : loglines) {
            warned = warned || line == "quorvex: the log last opened, " + gonelog +
                                           ", is no longer there; opening " + datapathtext +
                                           " instead";
        }
        EXPECT_EQ(warned, s.warned) << s.what;
    }
    syssetlogsink(previous);
    startonlast = 0;
    datapath = "quodata.txt";
    defaultlogsettings();
}

#ifdef IMPORT_TOOL
// quorvex-import remembers the log it wrote, so that the desktop entry opens it next; a dry run
// writes nothing and remembers nothing.
TEST(LastLog, ImportRemembersTheLogItWrote) {
    fs::remove_all(STATE_HOME);
    const std::string folder = freshfolder("import");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "2024-05-01 10:15,1\n2024-05-01 10:30,2\n2024-05-01 12:30,3\n");
    const std::string run = std::string(IMPORT_TOOL) + " --tz UTC --out " + folder + "/";
    ASSERT_EQ(std::system((run + "dry --dry-run " + csv + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_FALSE(fs::exists(statefile));
    ASSERT_EQ(std::system((run + "solar " + csv + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(readfile(statefile), fs::canonical(folder + "/solar/quodata.txt").string() + "\n");
}
#endif

} // namespace
