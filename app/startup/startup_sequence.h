#pragma once
// The composition root: brings the process from nothing to the first screen.
//
// It opens and probes the local stores, installs the global error hooks,
// creates every app-wide service in a fixed order and registers it in the
// service registry, and then shows the application root. When one of the
// local stores cannot be opened it records a fatal error with the store's
// reason and shows the stand-alone storage-unavailable page instead; nothing
// after the failing step runs, and what was registered before stays.
//
// Everything runs once per process, on the UI thread, as one coroutine that
// never blocks or nests the event loop. Work that may run on while the
// sequence proceeds (the database probe, the package-information read, the two
// storage initialisations) is started early and awaited where its result is
// needed.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "core/database/app_database.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/startup/package_info.h"
#include "l10n/app_locale.h"
#include "pazuno/engine/channels.h"

namespace pazuno {

class BoxStore;
class ScreenTracker;
class Clock;
class SecureStorageService;

// Where start-up shows its pages: the engine's view in the application.
class StartupView {
public:
    virtual ~StartupView() = default;
    // Installs the localisation of locale, then makes page the root. False when the
    // page cannot be created.
    virtual bool show(const QUrl& page, const AppLocale& locale) = 0;
};

class StartupSequence {
public:
    enum class Outcome {
        application,         // every service registered, the application root shown
        storageUnavailable,  // a local store failed: the storage-unavailable page shown
        failed,              // an unexpected error ended the sequence (reported as uncaught)
        stopped,             // the engine went away first: the sequence ended at its next step
    };

    // The reasons recorded with the fatal entry when a local store cannot be opened.
    static constexpr auto localStorageFailed = "Local storage failed to open";
    static constexpr auto localDatabaseFailed = "Local database failed to open";
    static constexpr auto cacheStorageFailed = "Cache storage failed to open";
    static constexpr auto offlineQueueFailed = "Offline queue failed to open";

    using PackageInfoReader = std::function<QCoro::Task<std::optional<PackageInfo>>()>;

    struct Options {
        // The channels of the platform plug-ins; null: the application's default messenger.
        engine::ChannelMessenger* messenger = nullptr;
        // Time for every service that waits or schedules; null: the system clock.
        Clock* clock = nullptr;
        // The local database's SQLite library, folder and file operations (its clock
        // defaults to clock).
        db::AppDatabase::Options database;
        // The key-value box store (its default container and the cache); null: the
        // application's store in the per-user application-support folder.
        BoxStore* boxStore = nullptr;
        // The crash service's log folder and temporary folder (its clock defaults to clock).
        CrashlyticsService::Options crash;
        // null: readRunningPackageInfo.
        PackageInfoReader readPackageInfo;
        // The application root's document.
        QUrl rootPage;
        // The bundled assets (fonts, logo) the receipts are drawn with.
        QString assetFolder;
    };

    StartupSequence(StartupView& view, Options options);
    ~StartupSequence();
    StartupSequence(const StartupSequence&) = delete;
    StartupSequence& operator=(const StartupSequence&) = delete;

    // Runs the sequence once. Never throws: an error that escapes a step is handed to
    // CrashlyticsService::reportUncaught (queued when the crash service does not exist
    // yet) and ends the sequence.
    QCoro::Task<Outcome> run();

    // Whether run() has started and not yet finished.
    [[nodiscard]] bool running() const { return m_running; }
    // The engine is going away: the sequence ends at its next step instead of going on.
    void stop() { m_stopping = true; }

    // The services registered so far, by type name without namespace, in order.
    [[nodiscard]] const QStringList& registered() const { return m_registered; }

private:
    struct CapturedError {
        QString error;
        QString stackTrace;
    };
    using Captured = std::optional<CapturedError>;

    QCoro::Task<Outcome> runSteps();
    // None when the operation succeeds, else its error; never fails itself.
    static QCoro::Task<Captured> capture(QCoro::Task<> operation);
    // The database's "SELECT 1" probe (it opens the file): none when it answers.
    static QCoro::Task<Captured> openDatabase(std::shared_ptr<db::AppDatabase> database);
    // Finishes when both have finished; fails with the first failure when either failed.
    static QCoro::Task<> joinBoth(QCoro::Task<> first, QCoro::Task<> second);
    QCoro::Task<Outcome> showStorageUnavailable(CapturedError error, QString reason);
    bool showApplication();

    template <class T>
    T& put(std::shared_ptr<T> service, bool permanent) {
        auto& registered = registry().put<T>(std::move(service), {.permanent = permanent});
        noteRegistered(ServiceRegistry::nameOf<T>());
        return registered;
    }
    void noteRegistered(const std::string& typeName);

    StartupView& m_view;
    Options m_options;
    std::unique_ptr<ScreenTracker> m_screenTracker;
    QStringList m_registered;
    bool m_running = false;
    bool m_stopping = false;
};

// A location as the diagnostic console lines name it: the path only, and the query of the
// lock page (the location to return to); queries elsewhere may carry a reset token.
[[nodiscard]] QString diagnosticLocation(const QString& location);

}  // namespace pazuno
