#pragma once
// The database's one background thread. Work runs in the order it was
// submitted (FIFO), one job at a time, so statements and transactions never
// interleave. Each job gets the connection, which is opened lazily by the
// first job (a failed open fails that job and is tried again by the next).
// Callers get a QFuture and co_await it; the UI thread never blocks.
//
// Destruction finishes the jobs already queued (a queued sale is never
// dropped), then closes the connection on the worker and joins it.

#include "core/database/sqlite_connection.h"

#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace pazuno::db {

class DatabaseWorker {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;

    explicit DatabaseWorker(Opener opener);
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Queues f(Connection&) and returns its future; an exception thrown by f
    // (or by opening the connection) is rethrown where the future is awaited.
    template <class F>
    auto submit(F&& f) -> QFuture<std::invoke_result_t<F&, Connection&>> {
        using R = std::invoke_result_t<F&, Connection&>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        enqueue([this, promise, f = std::forward<F>(f)]() mutable {
            try {
                Connection& c = connection();
                if constexpr (std::is_void_v<R>) {
                    f(c);
                } else {
                    promise->addResult(f(c));
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

private:
    void enqueue(std::function<void()> job);
    void loop();
    Connection& connection();

    Opener m_opener;
    std::unique_ptr<Connection> m_connection;  // touched on the worker thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace pazuno::db
