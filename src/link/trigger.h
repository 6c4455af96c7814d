#pragma once
// Trigger: a one-shot event that coroutines can wait for. Fire(value) resumes
// every waiter with value; a Wait() after a Fire() waits for the next one.
//   Trigger t;  connect(&timer, &QTimer::timeout, [&t] { t.Fire(false); });
//   const bool got = co_await t.Wait();
// Fire() from a destructor or a close ends the waits, so nothing waits forever.
// An awaitable lives in its coroutine's frame and is registered only while
// that coroutine is suspended on it.

#include <coroutine>
#include <vector>

namespace kvx {

class Trigger {
public:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool result = false;
    };
    class Awaitable {
    public:
        Awaitable(Trigger& t, bool endNow) : trigger_(t), endNow_(endNow) {}
        bool await_ready() const noexcept { return endNow_; }
        void await_suspend(std::coroutine_handle<> h) {
            waiter_.handle = h;
            trigger_.waiters_.push_back(&waiter_);
        }
        bool await_resume() const noexcept { return waiter_.result; }

    private:
        Trigger& trigger_;
        Waiter waiter_;
        bool endNow_;
    };

    Trigger() = default;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;
    ~Trigger() { Fire(false); }

    // endNow: the event can no longer come (a closed port); the wait ends at
    // once with false.
    [[nodiscard]] Awaitable Wait(bool endNow = false) { return Awaitable(*this, endNow); }
    void Fire(bool value) {
        std::vector<Waiter*> ending;
        ending.swap(waiters_);
        for (auto* w : ending) {
            w->result = value;
            w->handle.resume();
        }
    }

private:
    std::vector<Waiter*> waiters_;
};

}  // namespace kvx
