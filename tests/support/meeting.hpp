// Waiting between a test's threads with a mutex and a condition variable.
//
// std::atomic's wait, and std::barrier and std::latch built on it, have been
// seen to miss a wake-up under Wine with MinGW-w64's libstdc++, which has no
// futex to wait on; a test then hangs instead of failing. These do not.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace test_support {

// A flag that one thread sets once and others wait for.
class flag_type {
public:
    void set() {
        {
            const std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

// A meeting of `parties` threads, which may be held again and again: each
// arrive_and_wait() returns once all of them have arrived at that meeting.
class meeting_type {
public:
    explicit meeting_type(std::size_t parties) noexcept : parties_(parties) {}
    void arrive_and_wait() {
        std::unique_lock lock(mutex_);
        const std::size_t meeting = meetings_;
        if (++arrived_ == parties_) {
            arrived_ = 0;
            ++meetings_;
            changed_.notify_all();
            return;
        }
        changed_.wait(lock, [&] { return meetings_ != meeting; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::size_t parties_;
    std::size_t arrived_ = 0;
    std::size_t meetings_ = 0;
};

}  // namespace test_support
