/*
 * Turns errors, breadcrumbs, custom keys and user identifiers into entries of a log file through
 * ErrorLogWriter. The writer exists only from onInit on; before that the recording methods print
 * to the console at best. Uncaught errors come in through reportUncaught and
 * reportUncaughtUiError, which look the service up in the registry and fall back to a short queue
 * while none is registered; onInit drains that queue. The recording methods catch failures both
 * around the call and inside the returned task, so a caller may drop the task.
 */
#include "core/services/diagnostics/crashlytics_service.h"

#include <QDebug>
#include <QDir>
#include <array>
#include <mutex>
#include <vector>

#include "core/services/diagnostics/private_temp_dir.h"
#include "core/services/diagnostics/web_error_reporter.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/platform_name.h"

namespace pazuno {

namespace {

constexpr auto tag = "[CrashlyticsService] ";
constexpr int earlyQueueLimit = 10;

// Waits for an operation and turns any failure into the given console line.
QCoro::Task<> guarded(QCoro::Task<> operation, QString failureLine) {
    // The operation and the failure text are parameters by value, so they live in the coroutine
    // frame and outlast a caller that drops the task.
    try {
        co_await operation;
    } catch (...) {
        console_log::warning(failureLine + errorText(std::current_exception()));
    }
}

// A finished task for paths with nothing to wait for; QCoro tasks start running when they are
// created.
QCoro::Task<> done() { co_return; }

template <class T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

const QString snapshotFailure = QStringLiteral("CrashlyticsService: could not snapshot the log: ");

QCoro::Task<QStringList> snapshotGuarded(QCoro::Task<QStringList> copies) {
    try {
        co_return co_await copies;
    } catch (...) {
        // The console line is the only sign of the failure; the caller gets an empty list, just as
        // when there is no writer.
        console_log::warning(snapshotFailure + errorText(std::current_exception()));
        co_return QStringList();
    }
}

// What recordError needs later, held by value because the reporter's own objects may be gone when
// the queue is drained.
struct PendingError {
    ReportedError error;
    QString stackTrace;
    bool fatal;
    QString reason;
};

// A function-local static is built on first use, so an error reported during the static
// initialisation of another source file still finds the mutex ready. earlyQueue works the same way
// and must be touched only with this mutex held.
std::mutex& earlyMutex() {
    static std::mutex m;
    return m;
}
std::vector<PendingError>& earlyQueue() {
    static std::vector<PendingError> queue;
    return queue;
}

QString valueText(const QVariant& value) {
    // Null is written as a word, so a key without a value can be told from one with an empty text.
    if (!value.isValid() || value.isNull()) return QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

}  // namespace

// toStdString makes what() UTF-8, and fromException reads it back with fromUtf8, so messages
// beyond ASCII survive the trip.
PlatformException::PlatformException(QString code, QString message, QString plugin)
    : std::runtime_error(
          QStringLiteral("PlatformException(%1, %2)").arg(code, message).toStdString()),
      m_code(std::move(code)),
      m_message(std::move(message)),
      m_plugin(std::move(plugin)) {}

ReportedError ReportedError::fromText(QString text) { return {std::move(text), {}, {}}; }

ReportedError ReportedError::fromChannelError(const engine::ChannelError& error) {
    return {
        QStringLiteral("PlatformException(%1, %2)").arg(error.code, error.message), error.code, {}};
}

ReportedError ReportedError::fromException(const std::exception_ptr& error) {
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, so a null one goes straight to
        // the text fallback. Other exception types end there too, through the empty catch.
        if (error) std::rethrow_exception(error);
    } catch (const PlatformException& e) {
        return {QString::fromUtf8(e.what()), e.code(), e.plugin()};
    } catch (...) {
    }
    return fromText(errorText(error));
}

CrashlyticsService::CrashlyticsService() : CrashlyticsService(Options{}) {}

// m_diagnostics reads m_options, so m_options has to be initialised first; that order follows the
// member declarations in the class, not this list.
CrashlyticsService::CrashlyticsService(Options options)
    : m_options(std::move(options)),
      m_diagnostics(
          std::make_shared<PrivateTempDir>(QStringLiteral("pazuno"), m_options.temporaryFolder)) {}

CrashlyticsService::~CrashlyticsService() = default;

CrashlyticsService& CrashlyticsService::registerService(
    std::shared_ptr<CrashlyticsService> service) {
    // One shared object is registered under two types, so a lookup by either type reaches the same
    // log.
    auto& self = registry().put<CrashlyticsService>(service, {.permanent = true});
    registry().put<CrashReporter>(std::static_pointer_cast<CrashReporter>(service),
                                  {.permanent = true});
    return self;
}

CrashlyticsService& CrashlyticsService::to() { return registry().find<CrashlyticsService>(); }

// The writer is created before anything is recorded, since recordError without one stops after its
// console line. The platform key is submitted ahead of the queued errors.
void CrashlyticsService::onInit() {
    ErrorLogWriter::Options writerOptions;
    writerOptions.directory = m_options.logDirectory;
    writerOptions.clock = m_options.clock;
    m_writer = std::make_unique<ErrorLogWriter>(std::move(writerOptions));
    console_log::line(QStringLiteral("CrashlyticsService (%1): errors written to the log file.")
                          .arg(platformDisplayName()));
    setCustomKey(QStringLiteral("platform"), platformKey());

    std::vector<PendingError> pending;
    {
        // Swapping empties the shared queue in one short step, so the lock is not held while
        // recordError runs and other threads can keep reporting.
        std::lock_guard lock(earlyMutex());
        pending.swap(earlyQueue());
    }
    for (const auto& early : pending) {
        recordError(early.error.text, early.stackTrace, early.reason, early.fatal);
    }
}

// For a non-fatal error "x" with a null reason and the information "a", the console shows
// NON-FATAL and "Reason: null", while the file entry gets level ERROR, message "Error" and a body
// of two lines, "x" and "info: a".
QCoro::Task<> CrashlyticsService::recordError(const QString& error, const QString& stackTrace,
                                              const QString& reason, bool fatal,
                                              const QStringList& information) {
    const QString failure = QStringLiteral("Failed to record error to Crashlytics: ");
    try {
        console_log::warning(
            tag + QString::fromLatin1(fatal ? "FATAL" : "NON-FATAL") + QStringLiteral(" Error: ") +
            sanitizeErrorText(error) + QStringLiteral("\nReason: ") +
            (reason.isNull() ? QStringLiteral("null") : sanitizeErrorText(reason)));
        if (!m_writer) return done();
        QStringList lines{error};
        for (const QString& item : information) lines << QStringLiteral("info: ") + item;
        // Null and empty differ here: a null stack trace becomes no value, while an empty text is
        // passed on as a trace.
        auto entry = m_writer->write(
            QString::fromLatin1(fatal ? "FATAL" : "ERROR"),
            sanitizeErrorText(reason.isNull() ? QStringLiteral("Error") : reason),
            sanitizeErrorText(lines.join(QLatin1Char('\n'))),
            stackTrace.isNull() ? std::nullopt : std::optional<QString>(stackTrace));
        return guarded(std::move(entry), failure);
    } catch (...) {
        // Reached when preparing or starting the entry throws; a failure while the write is
        // pending is caught in guarded.
        console_log::warning(failure + errorText(std::current_exception()));
        return done();
    }
}

QCoro::Task<> CrashlyticsService::log(const QString& message) {
    const QString failure = QStringLiteral("Failed to send Crashlytics log breadcrumb: ");
    try {
        const QString clean = sanitizeErrorText(message);
        if (!m_writer) {
            console_log::line(QStringLiteral("Crashlytics Breadcrumb: ") + clean);
            return done();
        }
        return guarded(m_writer->write(QStringLiteral("LOG"), clean), failure);
    } catch (...) {
        console_log::warning(failure + errorText(std::current_exception()));
        return done();
    }
}

QCoro::Task<> CrashlyticsService::recordUiError(const UiErrorDetails& details) {
    const QString failure = tag + QStringLiteral("Failed to record UI framework error details: ");
    try {
        const QString text = sanitizeErrorText(details.frameworkText);
        console_log::warning(tag + QStringLiteral("UI framework error details: ") + text);
        if (!m_writer) return done();
        // The context becomes the entry's message and the framework's text its body.
        // details.exception plays no part here; it serves reportUncaughtUiError.
        const QString message = sanitizeErrorText(
            details.context.isNull() ? QStringLiteral("UI framework error") : details.context);
        auto entry = m_writer->write(QStringLiteral("FATAL"), message, text,
                                     details.stackTrace.isNull()
                                         ? std::nullopt
                                         : std::optional<QString>(details.stackTrace));
        return guarded(std::move(entry), failure);
    } catch (...) {
        console_log::warning(failure + errorText(std::current_exception()));
        return done();
    }
}

// Matches parts of words regardless of case: "userToken" is refused, and so is "shipping", since
// it contains "pin". Key names have to be chosen with that in mind.
bool CrashlyticsService::isSensitiveKey(const QString& key) {
    static const std::array<QLatin1String, 7> words{
        QLatin1String("password"), QLatin1String("token"),  QLatin1String("secret"),
        QLatin1String("auth"),     QLatin1String("credit"), QLatin1String("card"),
        QLatin1String("pin")};
    const QString lower = key.toLower();
    for (const auto& word : words) {
        if (lower.contains(word)) return true;
    }
    return false;
}

QCoro::Task<> CrashlyticsService::setCustomKey(const QString& key, const QVariant& value) {
    const QString failure = QStringLiteral("Failed to set Crashlytics custom key %1: ").arg(key);
    try {
        // Checked before the value is turned into text, so a refused value reaches neither the
        // console nor the file.
        if (isSensitiveKey(key)) {
            console_log::warning(
                QStringLiteral("Crashlytics warning: Ignored sensitive custom key \"%1\"")
                    .arg(key));
            return done();
        }
        const QString text = sanitizeErrorText(valueText(value));
        if (!m_writer) {
            // The console names the key only; values stay in the private log.
            console_log::line(QStringLiteral("Crashlytics CustomKey [%1] set").arg(key));
            return done();
        }
        return guarded(m_writer->write(QStringLiteral("KEY"), key + QLatin1Char('=') + text),
                       failure);
    } catch (...) {
        console_log::warning(failure + errorText(std::current_exception()));
        return done();
    }
}

QCoro::Task<> CrashlyticsService::setUserIdentifier(const QString& identifier) {
    const QString failure = QStringLiteral("Failed to set Crashlytics user identifier: ");
    try {
        // A blank identifier adds no entry and does not count as clearing; clearUserIdentifier
        // records that.
        if (identifier.trimmed().isEmpty()) return done();
        if (!m_writer) {
            console_log::line(QStringLiteral("Crashlytics UserIdentifier set: ") + identifier);
            return done();
        }
        return guarded(m_writer->write(QStringLiteral("USER"),
                                       QStringLiteral("User identifier set: ") + identifier),
                       failure);
    } catch (...) {
        console_log::warning(failure + errorText(std::current_exception()));
        return done();
    }
}

QCoro::Task<> CrashlyticsService::clearUserIdentifier() {
    const QString failure = QStringLiteral("Failed to clear Crashlytics user identifier: ");
    try {
        if (!m_writer) {
            console_log::line(QStringLiteral("Crashlytics UserIdentifier cleared."));
            return done();
        }
        return guarded(
            m_writer->write(QStringLiteral("USER"), QStringLiteral("User identifier cleared")),
            failure);
    } catch (...) {
        console_log::warning(failure + errorText(std::current_exception()));
        return done();
    }
}

bool CrashlyticsService::isTransientPlatformError(const ReportedError& error) {
    const QLatin1String id(remoteConfigPluginId);
    // Either field is enough: fromChannelError fills only the code, while fromException can supply
    // both. An error made by fromText has neither.
    return error.platformCode == id || error.plugin == id;
}

void CrashlyticsService::reportUncaught(const ReportedError& error, const QString& stackTrace,
                                        bool fatal, const QString& reason) {
    try {
        auto* service = registry().maybeFind<CrashlyticsService>();
        // Tested before the queue is reached, so a transient error never takes one of the early
        // places; with a service registered it is kept as a breadcrumb instead of an error.
        if (isTransientPlatformError(error)) {
            console_log::line(tag + QStringLiteral("Ignored transient error: ") +
                              sanitizeErrorText(error.text));
            if (service) service->log(QStringLiteral("Transient platform error: ") + error.text);
            return;
        }
        if (service) {
            service->recordError(error.text, stackTrace, reason, fatal);
            return;
        }
        console_log::warning(tag + QStringLiteral("Early error (queued): ") +
                             sanitizeErrorText(error.text));
        // The queued text is stored as it came; recordError cleans it when onInit drains the
        // queue.
        std::lock_guard lock(earlyMutex());
        // The first ten are kept; later ones are dropped so a failure loop cannot grow it.
        if (earlyQueue().size() < earlyQueueLimit) {
            earlyQueue().push_back({error, stackTrace, fatal, reason});
        }
    } catch (...) {
        console_log::warning(tag + QStringLiteral("could not report an uncaught error: ") +
                             errorText(std::current_exception()));
    }
}

void CrashlyticsService::reportUncaughtUiError(const UiErrorDetails& details) {
    try {
        if (isTransientPlatformError(details.exception)) {
            reportUncaught(details.exception, details.stackTrace);
            return;
        }
        if (auto* service = registry().maybeFind<CrashlyticsService>()) {
            service->recordUiError(details);
            return;
        }
        // Without a service only the exception, trace and context can be kept, the context as the
        // reason; PendingError has no place for details.frameworkText.
        reportUncaught(details.exception, details.stackTrace, true, details.context);
    } catch (...) {
        console_log::warning(tag + QStringLiteral("could not report a UI framework error: ") +
                             errorText(std::current_exception()));
    }
}

int CrashlyticsService::pendingEarlyErrors() {
    std::lock_guard lock(earlyMutex());
    return static_cast<int>(earlyQueue().size());
}

QCoro::Task<std::optional<QString>> CrashlyticsService::diagnosticLogDirectory() {
    if (!m_writer) return ready(std::optional<QString>());
    return m_writer->logDirectory();
}

QCoro::Task<QStringList> CrashlyticsService::diagnosticLogSnapshot() {
    if (!m_writer) return ready(QStringList());
    // The callback holds its own share of m_diagnostics, so the folder object lives as long as the
    // callback does, even if the service is destroyed while files are being copied.
    try {
        // The private folder is made only when there is a file to copy into it.
        return snapshotGuarded(m_writer->copyLogFiles([root = m_diagnostics] {
            return QDir(root->path()).filePath(QStringLiteral("pazuno_diagnostics"));
        }));
    } catch (...) {
        console_log::warning(snapshotFailure + errorText(std::current_exception()));
        return ready(QStringList());
    }
}

}  // namespace pazuno
