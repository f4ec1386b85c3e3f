/*
 * Provides the Qt-backed clock and the coroutine delays that run on a clock's timers. Suspending
 * puts the awaiter on a shared list and starts a one-shot timer; either that timer or stopDelays()
 * takes it off the list and resumes it, and await_resume then returns or throws. The list and the
 * stop flag have no locking, so they must stay on one thread.
 */
#include "core/utils/clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace pazuno {

namespace {
class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Moved to a local first, so a callback that restarts this timer keeps its new
            // callback, and one that destroys the timer does not destroy itself while running.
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

namespace {
bool g_delaysStopped = false;
// The delays suspended right now, so stopDelays can end them.
std::vector<Clock::DelayAwaiter*>& waitingDelays() {
    static std::vector<Clock::DelayAwaiter*> waiting;
    return waiting;
}
void forget(Clock::DelayAwaiter* awaiter) {
    auto& waiting = waitingDelays();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), awaiter), waiting.end());
}
}  // namespace

Clock::DelayAwaiter::~DelayAwaiter() { forget(this); }

bool Clock::DelayAwaiter::await_ready() const noexcept { return g_delaysStopped; }

void Clock::DelayAwaiter::await_suspend(std::coroutine_handle<> handle) {
    m_handle = handle;
    waitingDelays().push_back(this);
    m_timer = m_clock.createTimer();
    m_timer->start(m_delay, [this] {
        // Leaves the list before resuming, because the resumed coroutine may destroy this awaiter;
        // no member may be touched afterwards.
        forget(this);
        m_handle.resume();
    });
}

void Clock::DelayAwaiter::await_resume() const {
    if (m_stopped || g_delaysStopped) throw DelayStopped();
}

void Clock::DelayAwaiter::stop() {
    m_stopped = true;
    if (m_timer) m_timer->cancel();
    m_handle.resume();
}

void Clock::stopDelays() {
    // Set before the loop so that a delay awaited during unwinding does not suspend and join the
    // list again.
    g_delaysStopped = true;
    // One at a time: a coroutine that unwinds may end other delays on its way out.
    auto& waiting = waitingDelays();
    while (!waiting.empty()) {
        DelayAwaiter* awaiter = waiting.back();
        waiting.pop_back();
        awaiter->stop();
    }
}

void Clock::allowDelays() { g_delaysStopped = false; }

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
