#pragma once
// Time as a service. Everything that reads the time, waits or schedules goes
// through a Clock so tests can run 2-second pauses and 72-hour leases in
// milliseconds with a fake clock.

#include <QDateTime>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>

namespace pazuno {

// Thrown by a delay that was stopped because the application is going away.
class DelayStopped : public std::runtime_error {
public:
    DelayStopped() : std::runtime_error("the application stopped while waiting") {}
};

// A one-shot timer made by a Clock. Restarting replaces the pending callback.
// Destroying the timer cancels it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void start(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    virtual void cancel() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time.
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Milliseconds on a steady clock that never goes back; only differences mean anything.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> createTimer() = 0;

    [[nodiscard]] qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    [[nodiscard]] qint64 nowSeconds() const { return now().toSecsSinceEpoch(); }

    // co_await clock.delay(2s): resumes on the UI thread after the delay, or throws
    // DelayStopped once delays are stopped (see stopDelays). The task's promise takes the
    // awaiter by value: await the call itself (a named awaiter would be copied).
    class DelayAwaiter {
    public:
        DelayAwaiter(Clock& clock, std::chrono::milliseconds delay)
            : m_clock(clock), m_delay(delay) {}
        // Moved only before it is awaited (the promise takes it by value).
        DelayAwaiter(DelayAwaiter&&) noexcept = default;
        ~DelayAwaiter();
        [[nodiscard]] bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const;

    private:
        friend class Clock;
        void stop();

        Clock& m_clock;
        std::chrono::milliseconds m_delay;
        std::unique_ptr<ClockTimer> m_timer;
        std::coroutine_handle<> m_handle;
        bool m_stopped = false;
    };
    [[nodiscard]] DelayAwaiter delay(std::chrono::milliseconds d) { return DelayAwaiter(*this, d); }

    // The application is going away (the engine stopped): every delay under way ends at
    // once and every later one at its start, each throwing DelayStopped, so a coroutine
    // waiting to retry unwinds and ends instead of waiting for a timer that will never
    // fire. On the UI thread only.
    static void stopDelays();
    // Lets delays wait again (a test that stopped them).
    static void allowDelays();

    // The real clock.
    static Clock& system();
};

// The real clock: QDateTime and QTimer.
class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override;
    [[nodiscard]] std::unique_ptr<ClockTimer> createTimer() override;
};

}  // namespace pazuno
