// Thread start over POSIX threads (no exceptions, unlike std::thread).
#include "platform/kernel/sysfault.h"
#include "platform/kernel/syskernel.h"

#include <new>
#include <pthread.h>

struct systhreadrecord {
    pthread_t thread;
};

namespace {

// Handed to the new thread, which frees it: the handle may be closed before the thread runs.
struct threadstart {
    systhreadroutine routine;
    void* argument;
};

void* runthread(void* data) {
    const threadstart start = *static_cast<threadstart*>(data);
    delete static_cast<threadstart*>(data);
    start.routine(start.argument);
    return nullptr;
}

} // namespace

systhread sysstartthread(systhreadroutine routine, void* argument) {
    if (!routine) {
        return nullptr;
    }
    if (systakefault(SYSFAULT_STARTTHREAD) != 0) {
        return nullptr;
    }
    systhreadrecord* thread = new (std::nothrow) systhreadrecord;
    threadstart* start = new (std::nothrow) threadstart{routine, argument};
    if (!thread || !start || pthread_create(&thread->thread, nullptr, runthread, start) != 0) {
        delete thread;
        delete start;
        return nullptr;
    }
    return thread;
}

int32_t sysjointhread(systhread thread) {
    if (!thread) {
        return SYSERR_BADHANDLE;
    }
    const int result = pthread_join(thread->thread, nullptr);
    delete thread;
    return result == 0 ? 0 : SYSERR_NOTHREAD;
}

void sysclosethread(systhread thread) {
    if (!thread) {
        return;
    }
    pthread_detach(thread->thread);
    delete thread;
}
