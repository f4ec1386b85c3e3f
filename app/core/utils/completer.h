#pragma once
// One-shot completion that coroutines await, alone or raced against a timer.
//
// Waiters are always resumed from the event loop, never inside complete(): the
// code that completes keeps running to its end first (a waiter that starts the
// same work again must not find it half torn down).

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/utils/clock.h"

namespace pazuno {

template <class T>
class Completer {
    struct State {
        bool done = false;
        std::optional<T> value;
        std::vector<std::function<void()>> listeners;
    };

public:
    Completer() : m_state(std::make_shared<State>()) {}

    [[nodiscard]] bool isCompleted() const { return m_state->done; }
    // The value; only after completion.
    [[nodiscard]] const T& value() const { return *m_state->value; }

    // The first completion wins; later ones are ignored.
    void complete(T value) {
        if (m_state->done) return;
        m_state->done = true;
        m_state->value.emplace(std::move(value));
        auto listeners = std::move(m_state->listeners);
        m_state->listeners.clear();
        for (auto& listener : listeners) queue(std::move(listener));
    }

    // Waits for completion, or until the timeout on clock passes when one is given.
    // True when completed.
    QCoro::Task<bool> wait(Clock* clock = nullptr,
                           std::optional<std::chrono::milliseconds> timeout = std::nullopt) {
        // Nothing is read through `this` after the wait: the completer may be gone by then
        // (its owner destroyed while a copy of it completes), its shared state is not.
        const std::shared_ptr<State> state = m_state;
        RaceAwaiter awaiter(state, clock, timeout);
        co_await awaiter;
        co_return state->done;
    }

private:
    static void queue(std::function<void()> f) {
        // Without an application (the process is ending) nothing can be resumed any more.
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
    }

    struct Race {
        std::coroutine_handle<> handle;
        bool fired = false;
        void fire() {
            if (fired) return;
            fired = true;
            handle.resume();
        }
    };

    class RaceAwaiter {
    public:
        RaceAwaiter(std::shared_ptr<State> state, Clock* clock,
                    std::optional<std::chrono::milliseconds> timeout)
            : m_state(std::move(state)), m_clock(clock), m_timeout(timeout) {}
        bool await_ready() const noexcept { return m_state->done; }
        void await_suspend(std::coroutine_handle<> handle) {
            auto race = std::make_shared<Race>();
            race->handle = handle;
            m_state->listeners.push_back([race] { race->fire(); });
            if (m_clock && m_timeout) {
                m_timer = std::shared_ptr<ClockTimer>(m_clock->createTimer());
                // Resumed from the event loop, so the timer is not destroyed inside its own
                // callback.
                m_timer->start(*m_timeout, [race] { queue([race] { race->fire(); }); });
            }
        }
        void await_resume() noexcept {
            if (m_timer) m_timer->cancel();
        }

    private:
        std::shared_ptr<State> m_state;
        Clock* m_clock;
        std::optional<std::chrono::milliseconds> m_timeout;
        std::shared_ptr<ClockTimer> m_timer;  // shared: the awaiter may be copied
    };

    std::shared_ptr<State> m_state;
};

}  // namespace pazuno
