/*
 * Queued jobs run one by one on a single thread that sleeps while there are none. Callers and that
 * thread share the queue and the stop flag under one mutex. The lock is released before a job or
 * the idle work runs, so callers can queue more meanwhile.
 */
#include "core/database/database_worker.h"

#include <pthread.h>

namespace pazuno::db {

DatabaseWorker::DatabaseWorker(Opener opener, std::optional<IdleWork> idle)
    : m_opener(std::move(opener)), m_idle(std::move(idle)) {
    m_thread = std::thread([this] { loop(); });
}

DatabaseWorker::~DatabaseWorker() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the loop cannot miss the wake-up between testing its condition
        // and going to sleep.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DatabaseWorker::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DatabaseWorker::loop() {
    pthread_setname_np(pthread_self(), "pazuno-db");
    bool workedSinceIdle = false;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [this] { return m_stopping || !m_jobs.empty(); };
            // Only a job run since the last idle pass arms the timed wait, so a quiet worker does
            // its idle work once and then sleeps untimed. After a failed open there is no
            // connection to hand over.
            if (m_idle && workedSinceIdle && m_connection) {
                if (!m_wake.wait_for(lock, m_idle->after, ready)) {
                    // Quiet for a moment after some work: the idle work, then wait again.
                    lock.unlock();
                    workedSinceIdle = false;
                    try {
                        m_idle->work(*m_connection);
                    } catch (...) {
                    }
                    continue;
                }
            } else {
                m_wake.wait(lock, ready);
            }
            if (m_jobs.empty()) break;  // stopping, and everything queued has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
        workedSinceIdle = true;
    }
    m_connection.reset();
}

Connection& DatabaseWorker::connection() {
    if (!m_connection) m_connection = m_opener();
    return *m_connection;
}

}  // namespace pazuno::db
