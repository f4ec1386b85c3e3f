// What the check lets through: a QPointer tested before the first co_await, a
// LivenessGuard after it, a name reused by a later function, and the words in comments.
#include <QPointer>

QCoro::Task<> Writer::write(QObject* target) {
    QPointer<QObject> before = target;
    if (!before) co_return;
    const LivenessGuard guard(target);
    co_await wait();
    if (!guard) co_return;
    // if (!before) co_return;  a comment is no test
    before->setObjectName(QStringLiteral("written"));
}

QCoro::Task<> Writer::again(QObject* target) {
    const LivenessGuard before(target);
    co_await wait();
    if (!before) co_return;
}

void Writer::notCoroutine(QObject* target) {
    QPointer<QObject> watched = target;
    if (!watched) return;
}

QCoro::Task<> Writer::afterTheLastAwait() {
    QPointer<QObject> held = m_target;
    co_await wait();
    held->deleteLater();
    const bool unequal = held != other;
}
