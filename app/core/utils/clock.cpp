#include "core/utils/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace pazuno {

namespace {
class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto cb = std::exchange(m_callback, nullptr);
            if (cb) cb();
        });
    }
    void start(std::chrono::milliseconds delay, std::function<void()> callback) override {
        m_callback = std::move(callback);
        m_timer.start(delay);
    }
    void cancel() override {
        m_timer.stop();
        m_callback = nullptr;
    }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};
}  // namespace

void Clock::DelayAwaiter::await_suspend(std::coroutine_handle<> handle) {
    m_timer = m_clock.createTimer();
    m_timer->start(m_delay, [handle] { handle.resume(); });
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::monotonicMs() const {
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

std::unique_ptr<ClockTimer> SystemClock::createTimer() { return std::make_unique<QtClockTimer>(); }

}  // namespace pazuno
