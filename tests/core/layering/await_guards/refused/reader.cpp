// Every way of testing a QPointer after a co_await that the build refuses, one a line.
#include "reader.h"

QCoro::Task<> Reader::read() {
    QPointer<QObject> held = m_source;
    co_await wait();
    if (!held) co_return;
    if (held.isNull()) co_return;
    if (held) use(held);
    if (ready && held) use(held);
    use(held ? held.data() : nullptr);
    if (held == nullptr) co_return;
    if (!m_source) co_return;
}

QCoro::Task<> Reader::readAgain() {
    co_await wait();
    spawn([captured = QPointer<QObject>(this)] {
        if (!captured) return;
    });
}

QCoro::Task<> readParameter(QPointer<QObject> page,
                            QPointer<QObject> other) {
    co_await wait();
    if (!(other)) co_return;
    if (ready || page) use(page);
}
