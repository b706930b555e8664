// Timed routines: C++20 coroutines started by a component.
//
//   Routine Gate::move() {
//       while (...) { step(); co_await nextFrame(); }
//       co_await seconds(0.5f);
//   }
#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace qf {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double amount = 0;  // seconds to wait, as asked
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

struct Wait {
    WaitKind kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().amount = amount;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (held while the time scale is 0).
inline Wait seconds(double s) {
    return {WaitKind::GameSeconds, s};
}
// Waits this many seconds of real time.
inline Wait realSeconds(double s) {
    return {WaitKind::RealSeconds, s};
}
// Resumes in the next frame.
inline Wait nextFrame() {
    return {WaitKind::NextFrame, 0};
}
// Resumes after this frame is drawn.
inline Wait endOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}

}  // namespace qf
