#pragma once
// A clock that moves only when the test says so. Timers fire in due order as
// time is advanced; the event loop is given a turn after each one so that
// queued work (replies, resumed coroutines) can follow.

#include <map>
#include <memory>

#include "core/utils/clock.h"

namespace pazuno::test {

class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    ~FakeClock() override;

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override { return m_monotonicMs; }
    [[nodiscard]] std::unique_ptr<ClockTimer> createTimer() override;

    // Moves time forward, firing every timer that falls due on the way, in order.
    void advance(std::chrono::milliseconds by);
    // Sets the wall clock (a jump; timers and the monotonic clock are untouched).
    void setNow(const QDateTime& now);
    // Number of timers waiting to fire.
    [[nodiscard]] int pendingTimers() const;
    // Milliseconds until the next timer fires, or -1 when none is pending.
    [[nodiscard]] qint64 nextDueInMs() const;

private:
    friend class FakeClockTimer;
    struct Pending {
        std::function<void()> callback;
        class FakeClockTimer* owner;
    };
    quint64 schedule(qint64 dueMs, std::function<void()> callback, class FakeClockTimer* owner);
    void unschedule(quint64 id);

    struct State;
    std::shared_ptr<State> m_state;
    qint64 m_monotonicMs = 0;
    qint64 m_wallOffsetMs = 0;
    QDateTime m_start;
};

}  // namespace pazuno::test
