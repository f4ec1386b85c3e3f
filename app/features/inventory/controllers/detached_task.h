#pragma once
// Starts a task without waiting for it (a screen's load or save); a failure ends inside
// it with a console line naming where it was started.

#include <qcoro/qcorotask.h>

#include <QDebug>
#include <QString>
#include <exception>
#include <functional>

namespace pazuno::inventory {

inline void runDetached(std::function<QCoro::Task<>()> make, QString where) {
    [](std::function<QCoro::Task<>()> start, QString from) -> QCoro::Task<> {
        try {
            auto task = start();
            co_await task;
        } catch (const std::exception& error) {
            qWarning().noquote() << from << "task failed:" << error.what();
        }
    }(std::move(make), std::move(where));
}

}  // namespace pazuno::inventory
