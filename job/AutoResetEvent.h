#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds at most one pending wake-up; a wait consumes it.
class AutoResetEvent {
public:
    explicit AutoResetEvent(bool signalled) : signalled_(signalled) {}

    void set()
    {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        wake_.notify_one();
    }

    void reset()
    {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }

    void wait()
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

    // Returns false when the time ran out without a wake-up.
    bool waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, timeout, [this] { return signalled_; }))
            return false;
        signalled_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool signalled_;
};
