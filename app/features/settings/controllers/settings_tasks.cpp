#include "features/settings/controllers/settings_tasks.h"

#include <QDateTime>
#include <QDebug>
#include <exception>

namespace pazuno::settings {

void runDetached(std::function<QCoro::Task<>()> make, const char* label) {
    [](std::function<QCoro::Task<>()> m, const char* what) -> QCoro::Task<> {
        try {
            QCoro::Task<> running = m();
            co_await running;
        } catch (const std::exception& e) {
            qWarning("[%s] %s", what, e.what());
        } catch (...) {
            qWarning("[%s] an operation failed", what);
        }
    }(std::move(make), label);
}

QString localStamp(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace pazuno::settings
