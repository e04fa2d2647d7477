// SIGINT and SIGTERM as a request to quit, recorded in one word that the handler may write.
#include "platform/kernel/syskernel.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int32_t> quitsignal{0};
static_assert(std::atomic<int32_t>::is_always_lock_free, "written from a signal handler");

extern "C" void recordquitsignal(int signal) {
    quitsignal.store(signal, std::memory_order_relaxed);
}

} // namespace

void syswatchquitsignals() {
    struct sigaction action {};
    action.sa_handler = recordquitsignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int32_t sysquitsignal() {
    return quitsignal.load(std::memory_order_relaxed);
}
