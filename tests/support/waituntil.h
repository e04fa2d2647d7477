// Waiting in a test for what another thread or a device does: the condition is polled until it
// holds or a generous deadline passes, so that a loaded machine makes the test slower, never
// wrong.
#pragma once
#include <chrono>
#include <thread>

constexpr std::chrono::milliseconds WAITDEADLINE{30000};

// true once condition() holds; false when it still does not at the deadline.
template <typename Condition>
bool waituntil(Condition condition, std::chrono::milliseconds deadline = WAITDEADLINE) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
