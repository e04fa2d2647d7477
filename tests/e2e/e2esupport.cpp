/*
 * Supplies what end-to-end tests need around the program: starting it in a folder with a
 * controlled environment, waiting for it or killing it, running shell commands, converting PPM
 * pictures, and writing data files. A child from startprogram stays a zombie after it ends until
 * waitprogram or killprogram collects it; programended only looks. The fixtures are computed from
 * day and slot numbers alone, so repeated runs write the same readings.
 */
#include "tests/e2e/e2esupport.h"

#include <array>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <thread>
#include <unistd.h>

#include <sys/wait.h>

extern char** environ;

pid_t startprogram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& folder, const std::vector<std::string>& extra) {
    // The pointer arrays for execve point into these strings. Each list must therefore be complete
    // before its pointers are taken, as growing it could move the strings.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view name(*entry, std::strcspn(*entry, "="));
        bool replaced = false;
        for (const std::string& setting : extra) {
            // Comparing the name together with its "=" stops a setting for PATHX from replacing
            // PATH.
            replaced =
                replaced || setting.compare(0, name.size() + 1, std::string(name) + "=") == 0;
        }
        // Inherited QUORVEX_ variables are dropped so that the caller's shell can't influence the
        // run; those given in extra are still added below.
        if (name.substr(0, 8) != "QUORVEX_" && !replaced) {
            environment.emplace_back(*entry);
        }
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        // The folder changes before execve, so a relative program path is resolved from the new
        // folder. execve doesn't search PATH.
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        // What the program says goes to viewer.log in its folder.
        const int log = open("viewer.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
            close(log);
        }
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve fails. _exit ends the child without flushing the stdio buffers it
        // copied from the parent, which would otherwise be written twice.
        _exit(127);
    }
    return child;
}

// Returns 1 once the child has been collected, with its exit code or 128 plus the signal number in
// status, so SIGKILL gives 137. Returns 0 on timeout or when waitpid fails, and then leaves status
// alone.
int32_t waitprogram(pid_t child, int32_t ms, int32_t* status) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(child, &raw, WNOHANG);
        if (done == child) {
            *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return 1;
        }
        // The deadline is tested after the poll, so a wait of 0 ms still checks the child once.
        if (done < 0 || std::chrono::steady_clock::now() >= end) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int32_t programended(pid_t child) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be collected later, so its status isn't lost. While it is
    // still running, si_pid keeps the 0 it was initialised with.
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return 1; // no such child any more
    }
    return info.si_pid == child ? 1 : 0;
}

void killprogram(pid_t child) {
    // A failed fork gives -1, and kill would take 0 or -1 as a whole group of processes.
    if (child <= 0) {
        return;
    }
    int32_t status = 0;
    if (!waitprogram(child, 0, &status)) {
        kill(child, SIGKILL);
        // SIGKILL can't be caught, so this blocking wait ends soon and leaves no zombie.
        waitpid(child, nullptr, 0);
    }
}

// An empty result can mean no output or a failed popen; the command's exit code is not passed on.
std::string runcommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

int32_t runcommandwithinput(const std::string& command, const std::string& data) {
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) {
        return -1;
    }
    std::fwrite(data.data(), 1, data.size(), pipe);
    // pclose first closes the pipe, which gives the command its end of input, and then waits for
    // it.
    const int raw = pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string firstline(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Accepts binary PPM with a maximum value of 255. The picture is not changed until the header and
// the data length have passed, so on a return of 0 it keeps its old contents.
int32_t parseppm(const std::string& data, e2epicture* picture) {
    if (data.compare(0, 2, "P6") != 0) {
        return 0;
    }
    size_t pos = 2;
    std::vector<long> fields;
    while (fields.size() < 3 && pos < data.size()) {
        const unsigned char c = static_cast<unsigned char>(data[pos]);
        if (c == '#') {
            // This stops on the newline, which the next pass skips as a blank. Without a newline
            // pos becomes npos, which ends the loop and fails the check after it.
            pos = data.find('\n', pos);
            continue;
        }
        if (std::isspace(c)) {
            pos++;
            continue;
        }
        if (!std::isdigit(c)) {
            return 0;
        }
        long value = 0;
        // The limit keeps a field at 999999 or below, so a long run of digits can't overflow
        // value.
        while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) &&
               value < 100000) {
            value = value * 10 + (data[pos] - '0');
            pos++;
        }
        fields.push_back(value);
    }
    if (fields.size() != 3 || fields[2] != 255 || pos >= data.size()) {
        return 0;
    }
    pos++; // the one blank after maxval
    const size_t count = static_cast<size_t>(fields[0]) * static_cast<size_t>(fields[1]);
    if (data.size() - pos < count * 3) {
        return 0;
    }
    picture->width = static_cast<int32_t>(fields[0]);
    picture->height = static_cast<int32_t>(fields[1]);
    picture->pixels.resize(count);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + pos;
    for (size_t i = 0; i < count; i++, p += 3) {
        // Bytes FF 80 00 become 0xFF8000; makeppm takes them apart in the same order and drops the
        // top byte.
        picture->pixels[i] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    return 1;
}

std::string makeppm(const e2epicture& picture) {
    std::string out =
        "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    for (const uint32_t pixel : picture.pixels) {
        out += static_cast<char>(pixel >> 16 & 0xFF);
        out += static_cast<char>(pixel >> 8 & 0xFF);
        out += static_cast<char>(pixel & 0xFF);
    }
    return out;
}

std::string makefolder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real name. On
    // failure the result is empty, which removefolder ignores.
    if (!mkdtemp(pattern.data())) {
        return {};
    }
    return pattern;
}

void removefolder(const std::string& folder) {
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}

int32_t writefixture(const std::string& path, int32_t days) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    constexpr double pi = 3.14159265358979;
    for (int32_t d = 0; d < days; ++d) {
        // Months have 28 days here, which keeps each date valid for up to 336 days. Day index 30
        // becomes 2002-02-03.
        std::fprintf(file, "2002-%02d-%02d", 1 + d / 28, 1 + d % 28);
        const double amplitude = 0.2 + 0.25 * ((d * 37) % 11) / 10.0;
        for (int32_t s = 0; s < 96; ++s) {
            std::fputc(',', file);
            // The special cases are tried in order and the first match wins. Day 5, slot 10
            // matches neither of the first two, so its negative reading is written.
            if ((d * 7 + s) % 53 == 0) {
                std::fputs("?", file);
                continue;
            }
            if ((d * 3 + s) % 71 == 0) {
                continue; // an empty field
            }
            if (d == 5 && s == 10) {
                std::fputs("-0.004", file);
                continue;
            }
            double v = 0.0;
            // Daylight is half a sine wave over slots 24 to 79 with its peak at slot 52, where day
            // 0 reads 0.2000. Day 17 has no reading above zero.
            if (d != 17 && s >= 24 && s < 80) {
                v = amplitude * std::sin(pi * (s - 24) / 56.0);
                if ((d * 13 + s * 7) % 17 == 0) {
                    v *= 0.3; // a passing cloud
                }
            }
            std::fprintf(file, "%.4f", v);
        }
        std::fputs("\r\n", file);
    }
    // Buffered data may only reach the disk at fclose, so a full disk can first show up here.
    return std::fclose(file) == 0 ? 1 : 0;
}

int32_t writeyearsfixture(const std::string& folder) {
    FILE* file = std::fopen((folder + "/quodata.txt").c_str(), "wb");
    if (!file) {
        return 0;
    }
    constexpr std::array<int32_t, 12> monthdays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Counts on across months and years up to 1096 days, so the pattern doesn't restart with each
    // month.
    int32_t d = 0;
    for (int32_t year = 2023; year <= 2025; ++year) {
        for (int32_t month = 1; month <= 12; ++month) {
            const int32_t days = monthdays[month - 1] + (month == 2 && year == 2024 ? 1 : 0);
            for (int32_t day = 1; day <= days; ++day, ++d) {
                std::fprintf(file, "%04d-%02d-%02d", year, month, day);
                for (int32_t s = 0; s < 96; ++s) {
                    // Readings are whole ten-thousandths, which avoids rounding. Day 0, slot 24
                    // gives 264 + 50 = 314, written as 0.0314.
                    const int32_t units = s >= 24 && s < 72 ? (d * 37 + s * 11) % 400 + 50 : 0;
                    std::fprintf(file, ",%d.%04d", units / 10000, units % 10000);
                }
                std::fputs("\r\n", file);
            }
        }
    }
    if (std::fclose(file) != 0) {
        return 0;
    }
    FILE* settings = std::fopen((folder + "/quorvex.ini").c_str(), "wb");
    if (!settings) {
        return 0;
    }
    std::fputs("quarter-scale-days = 0\nblanked-days =\ngraph-step = auto\nimage-span = auto\n"
               "readings = nearest\n",
               settings);
    return std::fclose(settings) == 0 ? 1 : 0;
}
