// Reading the logger in a test: while a logcapture lives, every line the logger passes goes into
// it instead of onto stderr, with its area and level. One capture at a time.
#pragma once
#include "platform/kernel/syslog.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct loggedline {
    int32_t area;
    int32_t level;
    std::string text;
};

class logcapture {
  public:
    logcapture() {
        std::lock_guard<std::mutex> hold(guard());
        kept().clear();
        previous = syssetlogsink(keep);
    }
    ~logcapture() { syssetlogsink(previous); }
    logcapture(const logcapture&) = delete;
    logcapture& operator=(const logcapture&) = delete;

    std::vector<loggedline> lines() const {
        std::lock_guard<std::mutex> hold(guard());
        return kept();
    }
    // The texts of every line, each followed by a newline, as stderr would have shown them.
    std::string text() const {
        std::string all;
        for (const loggedline& line : lines()) {
            all += line.text + "\n";
        }
        return all;
    }

  private:
    static std::mutex& guard() {
        static std::mutex m;
        return m;
    }
    static std::vector<loggedline>& kept() {
        static std::vector<loggedline> k;
        return k;
    }
    static void keep(int32_t area, int32_t level, const char* text) {
        std::lock_guard<std::mutex> hold(guard());
        kept().push_back({area, level, text});
    }
    syslogsink previous = nullptr;
};
