// Mutex with a timed wait, built on a lock and a condition variable so that the owner can be
// checked on release and close, and a waiter gives up at a monotonic deadline.
#include "platform/kernel/sysfault.h"
#include "platform/kernel/syskernel.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

struct sysmutexrecord {
    std::mutex guard;
    std::condition_variable freed;
    std::thread::id owner; // default id: nobody holds it
    uint32_t holds = 0;
    uint32_t waiters = 0; // threads inside a wait that has not taken it yet
};

sysmutex syscreatemutex() {
    if (systakefault(SYSFAULT_CREATEMUTEX) != 0) {
        return nullptr;
    }
    return new (std::nothrow) sysmutexrecord();
}

int32_t syswaitmutex(sysmutex mutex, uint32_t timeoutms) {
    if (!mutex) {
        return SYSERR_BADHANDLE;
    }
    if (timeoutms != SYSWAIT_INFINITE) {
        const int32_t forced = systakefault(SYSFAULT_WAITMUTEX);
        if (forced != 0) {
            return forced;
        }
    }
    const std::thread::id self = std::this_thread::get_id();
    const auto takeable = [&] { return mutex->owner == std::thread::id() || mutex->owner == self; };
    std::unique_lock<std::mutex> lock(mutex->guard);
    mutex->waiters++;
    bool taken = true;
    if (timeoutms == SYSWAIT_INFINITE) {
        mutex->freed.wait(lock, takeable);
    } else {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
        taken = mutex->freed.wait_until(lock, deadline, takeable);
    }
    mutex->waiters--;
    if (!taken) {
        return SYSWAIT_TIMEOUT;
    }
    mutex->owner = self;
    mutex->holds++;
    return SYSWAIT_OBJECT0;
}

int32_t sysreleasemutex(sysmutex mutex) {
    if (!mutex) {
        return SYSERR_BADHANDLE;
    }
    std::unique_lock<std::mutex> lock(mutex->guard);
    if (mutex->owner != std::this_thread::get_id()) {
        return SYSERR_NOTOWNER;
    }
    mutex->holds--;
    if (mutex->holds == 0) {
        mutex->owner = std::thread::id();
        lock.unlock();
        mutex->freed.notify_one();
    }
    return 0;
}

int32_t sysclosemutex(sysmutex mutex) {
    if (!mutex) {
        return SYSERR_BADHANDLE;
    }
    {
        std::lock_guard<std::mutex> hold(mutex->guard);
        const bool heldelsewhere =
            mutex->owner != std::thread::id() && mutex->owner != std::this_thread::get_id();
        // A waiter is about to hold it: freeing it now would pull it from under that thread.
        if (heldelsewhere || mutex->waiters > 0) {
            return SYSERR_NOTOWNER;
        }
    }
    delete mutex;
    return 0;
}
