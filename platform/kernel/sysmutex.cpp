// Mutex with a timed wait, built on a lock and a condition variable so that the owner can be
// checked on release and a waiter gives up at a monotonic deadline.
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
    uint32_t holds;
};

sysmutex syscreatemutex() {
    sysmutexrecord* mutex = new (std::nothrow) sysmutexrecord();
    if (mutex)
        mutex->holds = 0;
    return mutex;
}

int32_t syswaitmutex(sysmutex mutex, uint32_t timeoutms) {
    if (!mutex)
        return SYSERR_BADHANDLE;
    const std::thread::id self = std::this_thread::get_id();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    std::unique_lock<std::mutex> lock(mutex->guard);
    const bool taken = mutex->freed.wait_until(
        lock, deadline, [&] { return mutex->owner == std::thread::id() || mutex->owner == self; });
    if (!taken)
        return SYSWAIT_TIMEOUT;
    mutex->owner = self;
    mutex->holds++;
    return SYSWAIT_OBJECT0;
}

int32_t sysreleasemutex(sysmutex mutex) {
    if (!mutex)
        return SYSERR_BADHANDLE;
    std::unique_lock<std::mutex> lock(mutex->guard);
    if (mutex->owner != std::this_thread::get_id())
        return SYSERR_NOTOWNER;
    mutex->holds--;
    if (mutex->holds == 0) {
        mutex->owner = std::thread::id();
        lock.unlock();
        mutex->freed.notify_one();
    }
    return 0;
}

void sysclosemutex(sysmutex mutex) {
    delete mutex;
}
