#pragma once
// Time as a service. Everything that reads the time, waits or schedules goes
// through a Clock so tests can run 2-second pauses and 72-hour leases in
// milliseconds with a fake clock.

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace pazuno {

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

    // co_await clock.delay(2s): resumes on the UI thread after the delay.
    class DelayAwaiter {
    public:
        DelayAwaiter(Clock& clock, std::chrono::milliseconds delay) : m_clock(clock), m_delay(delay) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}

    private:
        Clock& m_clock;
        std::chrono::milliseconds m_delay;
        std::unique_ptr<ClockTimer> m_timer;
    };
    [[nodiscard]] DelayAwaiter delay(std::chrono::milliseconds d) { return DelayAwaiter(*this, d); }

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
