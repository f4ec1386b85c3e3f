#include "core/utils/spawn.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <atomic>

#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/diagnostics/web_error_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/error_text.h"

namespace pazuno {

namespace {

std::atomic<int> g_running{0};

// Counts a spawned task for as long as its coroutine exists: it lives in the task's frame.
struct Running {
    Running() { ++g_running; }
    ~Running() { --g_running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

QCoro::Task<> guarded(std::function<QCoro::Task<>()> start, QString context) {
    Running running;
    try {
        QCoro::Task<> running = start();
        co_await running;
    } catch (...) {
        reportBackgroundFailure(std::current_exception(), context);
    }
}

QCoro::Task<> guardedTask(QCoro::Task<> task, QString context) {
    Running running;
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

int runningTasks() { return g_running.load(); }

bool finishRunningTasks(QDeadlineTimer deadline) {
    if (g_running.load() == 0) return true;
    // Wakes the wait below now and then, so the deadline is seen without a busy loop.
    QTimer tick;
    tick.start(20);
    while (g_running.load() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return g_running.load() == 0;
}

}  // namespace pazuno
