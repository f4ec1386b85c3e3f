/*
 * Makes a one-thread pool on first use and gives it jobs to run and references to drop.
 */
#include "core/network/answer_worker.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace pazuno {

QThreadPool& answerWorker() {
    static QPointer<QThreadPool> pool;
    // The application object owns the pool; when it deletes it, the QPointer turns null instead of
    // dangling.
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("answerWorker"));
        pool->setMaxThreadCount(1);
        // A negative expiry keeps the idle thread alive between jobs.
        pool->setExpiryTimeout(-1);
    }
    return *pool;
}

QCoro::Task<> onAnswerWorker(std::function<void()> job) {
    // Named before it is awaited: gcc 12 destroys a temporary of a co_await twice.
    QFuture<void> running = QtConcurrent::run(&answerWorker(), std::move(job));
    co_await running;
}

void releaseOnAnswerWorker(std::shared_ptr<const void> held) {
    if (!held) return;
    answerWorker().start([held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace pazuno
