#pragma once
// The one app-wide service through which every error, breadcrumb and piece of
// crash context is reported. On this build its only backend is the local
// rotating error log (ErrorLogWriter); nothing is sent anywhere. Every free
// text passes sanitizeErrorText first, console lines included, so a token,
// e-mail address or long number never reaches a log or the console.
//
// Errors reported before the service is registered (by the global hooks during
// start-up) wait in a queue of at most ten and are recorded, in order, right
// after the "platform" key when the service is registered.
//
// No operation lets an exception escape: each prints its own failure line on
// the console and completes normally.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/diagnostics/error_log_writer.h"
#include "core/services/lifecycle/service_registry.h"
#include "pazuno/engine/channels.h"

namespace pazuno {

class PrivateTempDir;

// The identifier of the remote-configuration plug-in. Its fetch failures are expected
// while offline: they arrive as channel errors with this code, or as cloud-service
// errors naming this plug-in, and are logged as breadcrumbs, never as errors.
inline constexpr auto remoteConfigPluginId = "firebase_remote_config";

// An error raised from a platform channel's error reply (code, message) or by a
// cloud-service client (plugin set).
class PlatformException : public std::runtime_error {
public:
    PlatformException(QString code, QString message, QString plugin = {});
    [[nodiscard]] const QString& code() const { return m_code; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const QString& plugin() const { return m_plugin; }

private:
    QString m_code;
    QString m_message;
    QString m_plugin;
};

// What the uncaught-error paths know about an error: its text and, for platform
// errors, the channel code or the plug-in that raised it.
struct ReportedError {
    QString text;
    QString platformCode;  // a platform-channel error's code
    QString plugin;        // a cloud-service error's plug-in

    static ReportedError fromText(QString text);
    static ReportedError fromChannelError(const engine::ChannelError& error);
    static ReportedError fromException(const std::exception_ptr& error);
};

// The UI toolkit's record of a failure while building, laying out or painting.
struct UiErrorDetails {
    ReportedError exception;
    QString stackTrace;
    QString context;        // what the toolkit was doing; null when unknown
    QString frameworkText;  // the toolkit's own text of the failure
};

class CrashlyticsService final : public CrashReporter, public RegistryLifecycle {
public:
    struct Options {
        ErrorLogWriter::DirectoryProvider logDirectory;  // null: the default log folder
        Clock* clock = nullptr;                          // null: the system clock
        QString temporaryFolder;  // parent of the private diagnostics folder; empty: the system's
    };

    CrashlyticsService();
    explicit CrashlyticsService(Options options);
    ~CrashlyticsService() override;

    // Registers the service permanently under its own type and as the CrashReporter;
    // registration runs the initialisation hook.
    static CrashlyticsService& registerService(std::shared_ptr<CrashlyticsService> service);
    // The registered service; throws ServiceNotRegistered when there is none.
    static CrashlyticsService& to();

    // Creates the writer, sets "platform" and records the early errors in order.
    void onInit() override;

    QCoro::Task<> recordError(const QString& error, const QString& stackTrace,
                              const QString& reason, bool fatal) override {
        return recordError(error, stackTrace, reason, fatal, QStringList());
    }
    // As above; each item of information adds an "info: " line under the error text.
    QCoro::Task<> recordError(const QString& error, const QString& stackTrace,
                              const QString& reason, bool fatal, const QStringList& information);
    QCoro::Task<> log(const QString& message) override;
    QCoro::Task<> recordUiError(const UiErrorDetails& details);
    QCoro::Task<> setCustomKey(const QString& key, const QVariant& value);
    // An identifier that is empty after trimming is ignored.
    QCoro::Task<> setUserIdentifier(const QString& identifier);
    QCoro::Task<> clearUserIdentifier();

    // For the global hooks: never throw, never wait.
    static void reportUncaught(const ReportedError& error, const QString& stackTrace = {},
                               bool fatal = true, const QString& reason = {});
    static void reportUncaughtUiError(const UiErrorDetails& details);
    [[nodiscard]] static bool isTransientPlatformError(const ReportedError& error);
    // Whether a custom key of this name would be refused (it mentions a secret).
    [[nodiscard]] static bool isSensitiveKey(const QString& key);

    // The log folder, or none (no writer, or the folder cannot be had).
    QCoro::Task<std::optional<QString>> diagnosticLogDirectory();
    // Copies of the log files, made in "pazuno_diagnostics" inside a private folder of
    // our own under the temporary folder (see PrivateTempDir). Empty when there is
    // nothing to share; never fails.
    QCoro::Task<QStringList> diagnosticLogSnapshot();

    // Absent until the initialisation hook has run.
    [[nodiscard]] ErrorLogWriter* writer() const { return m_writer.get(); }

    // Number of early errors waiting for registration.
    [[nodiscard]] static int pendingEarlyErrors();

private:
    Options m_options;
    std::unique_ptr<ErrorLogWriter> m_writer;
    std::shared_ptr<PrivateTempDir> m_diagnostics;
};

}  // namespace pazuno
