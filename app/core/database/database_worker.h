#pragma once
// The database's one background thread. Work runs in the order it was
// submitted (FIFO), one job at a time, so statements and transactions never
// interleave. Each job gets the connection, which is opened lazily by the
// first job (a failed open fails that job and is tried again by the next).
// Callers co_await a JobAwaiter: the coroutine resumes on its own thread,
// through that thread's event loop, once the job is done; the UI thread never
// blocks.
//
// Destruction finishes the jobs already queued (a queued sale is never
// dropped), then closes the connection on the worker and joins it.

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <variant>

#include "core/database/sqlite_connection.h"

namespace pazuno::db {

// The outcome of one job, shared by the worker (which completes it) and the
// coroutine that awaits it.
template <class R>
class JobState {
public:
    using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

    // Worker side: store the outcome, then wake the waiting coroutine (if it
    // already suspended) by posting its resumption to its thread's event loop.
    void complete(std::optional<Stored> value, std::exception_ptr error) {
        std::coroutine_handle<> waiter;
        QPointer<QObject> context;
        {
            std::lock_guard lock(m_mutex);
            m_value = std::move(value);
            m_error = std::move(error);
            m_done = true;
            waiter = m_waiter;
            context = m_context;
        }
        // A waiter whose event loop is gone (the process is ending) can never resume.
        if (waiter && context) {
            QMetaObject::invokeMethod(
                context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    bool ready() {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    // False when the job finished meanwhile: the coroutine then goes on at once.
    bool suspend(std::coroutine_handle<> waiter) {
        QObject* context = QAbstractEventDispatcher::instance();
        if (!context)
            throw std::logic_error("awaiting the database needs a thread with an event loop");
        std::lock_guard lock(m_mutex);
        if (m_done) return false;
        m_waiter = waiter;
        m_context = context;
        return true;
    }
    R take() {
        std::lock_guard lock(m_mutex);
        if (m_error) std::rethrow_exception(m_error);
        if constexpr (!std::is_void_v<R>) return std::move(*m_value);
    }

private:
    std::mutex m_mutex;
    bool m_done = false;
    std::optional<Stored> m_value;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiter;
    QPointer<QObject> m_context;  // the waiting thread's event dispatcher
};

// co_await a submitted job. Keep it in a named variable (gcc 12 destroys a
// temporary awaiter of a co_await expression twice).
template <class R>
class JobAwaiter {
public:
    explicit JobAwaiter(std::shared_ptr<JobState<R>> state) : m_state(std::move(state)) {}
    bool await_ready() { return m_state->ready(); }
    bool await_suspend(std::coroutine_handle<> waiter) { return m_state->suspend(waiter); }
    R await_resume() { return m_state->take(); }

private:
    std::shared_ptr<JobState<R>> m_state;
};

class DatabaseWorker {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;
    // Work done on the open connection once the worker has had no job for `after`
    // following some work (housekeeping that no caller should wait for). Its errors are
    // swallowed.
    struct IdleWork {
        std::chrono::milliseconds after{100};
        std::function<void(Connection&)> work;
    };

    explicit DatabaseWorker(Opener opener, std::optional<IdleWork> idle = std::nullopt);
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Queues f(Connection&); an exception thrown by f (or by opening the
    // connection) is rethrown where the job is awaited.
    template <class F>
    auto submit(F&& f) -> std::shared_ptr<JobState<std::invoke_result_t<F&, Connection&>>> {
        using R = std::invoke_result_t<F&, Connection&>;
        auto state = std::make_shared<JobState<R>>();
        enqueue([this, state, f = std::forward<F>(f)]() mutable {
            using Stored = typename JobState<R>::Stored;
            try {
                Connection& c = connection();
                if constexpr (std::is_void_v<R>) {
                    f(c);
                    state->complete(Stored{}, nullptr);
                } else {
                    state->complete(Stored(f(c)), nullptr);
                }
            } catch (...) {
                state->complete(std::nullopt, std::current_exception());
            }
        });
        return state;
    }

private:
    void enqueue(std::function<void()> job);
    void loop();
    Connection& connection();

    Opener m_opener;
    std::optional<IdleWork> m_idle;
    std::unique_ptr<Connection> m_connection;  // touched on the worker thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace pazuno::db
