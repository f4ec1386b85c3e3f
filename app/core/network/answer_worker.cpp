#include "core/network/answer_worker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace pazuno {

QThreadPool& answerWorker() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("answerWorker"));
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
    }
    return *pool;
}

}  // namespace pazuno
