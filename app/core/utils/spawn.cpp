#include "core/utils/spawn.h"

#include <QDebug>

#include "core/services/crash_reporter.h"
#include "core/services/service_registry.h"
#include "core/services/web_error_reporter.h"
#include "core/utils/error_text.h"

namespace pazuno {

namespace {

QCoro::Task<> guarded(std::function<QCoro::Task<>()> start, QString context) {
    try {
        QCoro::Task<> running = start();
        co_await running;
    } catch (...) {
        reportBackgroundFailure(std::current_exception(), context);
    }
}

QCoro::Task<> guardedTask(QCoro::Task<> task, QString context) {
    try {
        co_await task;
    } catch (...) {
        reportBackgroundFailure(std::current_exception(), context);
    }
}

}  // namespace

void spawn(std::function<QCoro::Task<>()> start, QString context) {
    static_cast<void>(guarded(std::move(start), std::move(context)));
}

void spawn(QCoro::Task<> task, QString context) {
    static_cast<void>(guardedTask(std::move(task), std::move(context)));
}

void reportBackgroundFailure(const std::exception_ptr& error, const QString& context) {
    if (!error || isExpectedEnding(error)) return;
    const QString text = sanitizeErrorText(errorText(error));
    qWarning().noquote() << context << "failed:" << text;
    if (auto* reporter = registry().maybeFind<CrashReporter>()) {
        // The entry's place in the log is fixed now; nobody waits for the write.
        static_cast<void>(reporter->recordError(
            text, QString(), QStringLiteral("Background task failed: ") + context, false));
    }
}

}  // namespace pazuno
