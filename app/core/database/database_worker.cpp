#include "core/database/database_worker.h"

#include <pthread.h>

namespace pazuno::db {

DatabaseWorker::DatabaseWorker(Opener opener) : m_opener(std::move(opener)) {
    m_thread = std::thread([this] { loop(); });
}

DatabaseWorker::~DatabaseWorker() {
    {
        std::lock_guard lock(m_mutex);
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
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) break;  // stopping, and everything queued has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
    m_connection.reset();
}

Connection& DatabaseWorker::connection() {
    if (!m_connection) m_connection = m_opener();
    return *m_connection;
}

}  // namespace pazuno::db
