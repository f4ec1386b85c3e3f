/*
 * Keeps a simulated monotonic time that advance() moves, firing timers in due order on the way.
 * FakeClockTimer::start() turns a delay into an absolute due time, and schedule() files it in both
 * the queue and the pending map under one id. Timers follow the monotonic count, while now() adds
 * a wall offset that setNow() changes.
 */
#include "support/fake_clock.h"

#include <QCoreApplication>

namespace pazuno::test {

struct FakeClock::State {
    // due time, then creation order -> timer id
    std::multimap<std::pair<qint64, quint64>, quint64> queue;
    std::map<quint64, Pending> pending;
    quint64 nextId = 1;
    bool alive = true;
};

class FakeClockTimer final : public ClockTimer {
public:
    FakeClockTimer(FakeClock& clock, std::weak_ptr<FakeClock::State> state)
        : m_clock(clock), m_state(std::move(state)) {}
    ~FakeClockTimer() override { cancel(); }

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override {
        cancel();
        // The weak pointer expires with the clock; after that m_clock refers to a destroyed object
        // and must not be used.
        if (m_state.expired()) return;
        m_id = m_clock.schedule(m_clock.monotonicMs() + std::max<qint64>(0, delay.count()),
                                std::move(callback), this);
    }
    void cancel() override {
        if (m_id && !m_state.expired()) m_clock.unschedule(m_id);
        m_id = 0;
    }
    [[nodiscard]] bool isActive() const override { return m_id != 0; }
    void fired() { m_id = 0; }

private:
    FakeClock& m_clock;
    std::weak_ptr<FakeClock::State> m_state;
    quint64 m_id = 0;
};

FakeClock::FakeClock(QDateTime start)
    : m_state(std::make_shared<State>()), m_start(std::move(start)) {}
FakeClock::~FakeClock() { m_state->alive = false; }

QDateTime FakeClock::now() const {
    return m_start.addMSecs(m_monotonicMs + m_wallOffsetMs).toLocalTime();
}

void FakeClock::setNow(const QDateTime& now) {
    // Five seconds into a noon start, setting 13:00 gives 3600000 - 5000 = 3595000, and now() adds
    // the 5000 back. Due times do not move.
    m_wallOffsetMs = m_start.msecsTo(now) - m_monotonicMs;
}

std::unique_ptr<ClockTimer> FakeClock::createTimer() {
    return std::make_unique<FakeClockTimer>(*this, m_state);
}

quint64 FakeClock::schedule(qint64 dueMs, std::function<void()> callback, FakeClockTimer* owner) {
    const quint64 id = m_state->nextId++;
    m_state->pending.emplace(id, Pending{std::move(callback), owner});
    m_state->queue.emplace(std::make_pair(dueMs, id), id);
    return id;
}

void FakeClock::unschedule(quint64 id) {
    m_state->pending.erase(id);
    for (auto it = m_state->queue.begin(); it != m_state->queue.end(); ++it) {
        if (it->second == id) {
            m_state->queue.erase(it);
            break;
        }
    }
}

void FakeClock::advance(std::chrono::milliseconds by) {
    const qint64 target = m_monotonicMs + by.count();
    // A timer that restarts itself every 100 ms, advanced by 250 from 0, fires at 100 and 200 and
    // then has 50 left.
    for (;;) {
        // Queued events run before each look at the queue, as they may start timers that fall due
        // by target.
        QCoreApplication::processEvents();
        if (m_state->queue.empty()) break;
        auto first = m_state->queue.begin();
        const qint64 due = first->first.first;
        if (due > target) break;
        const quint64 id = first->second;
        m_state->queue.erase(first);
        // The callback leaves the map before it runs and fired() clears the timer's id, so it may
        // start the same timer again without destroying itself.
        auto node = m_state->pending.extract(id);
        if (node.empty()) continue;
        m_monotonicMs = std::max(m_monotonicMs, due);
        node.mapped().owner->fired();
        if (node.mapped().callback) node.mapped().callback();
    }
    m_monotonicMs = target;
    QCoreApplication::processEvents();
}

int FakeClock::pendingTimers() const { return static_cast<int>(m_state->pending.size()); }

qint64 FakeClock::nextDueInMs() const {
    if (m_state->queue.empty()) return -1;
    return m_state->queue.begin()->first.first - m_monotonicMs;
}

}  // namespace pazuno::test
