/*
 * Keeps a set of observable values in step with the remote configuration client and moves the
 * application to or from the maintenance page. Refreshes go through updateValues to applyValues,
 * whether they come from init, a fetch or a live update. init bounds the client's set-up, then
 * leaves the background fetch and the subscription running on their own. After a wait the
 * service's coroutines check a LivenessGuard before using the service again, because it may have
 * been destroyed while they were suspended.
 */
#include "core/services/remote_config/remote_config_service.h"

#include <QDebug>
#include <exception>

#include "core/config/settings.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/remote_config/maintenance_navigator.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/clock.h"
#include "core/utils/completer.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/spawn.h"

namespace pazuno {

namespace {

const QString maintenanceLocation = QStringLiteral("/maintenance");
const QString splashLocation = QStringLiteral("/splash");

// The set-up steps of init, run together: how many are still running and whether one
// failed.
struct Setup {
    // Must equal the number of guarded steps init spawns. With a larger number, finished would
    // never complete and init would wait out the whole bound.
    int remaining = 3;
    bool failed = false;
    Completer<bool> finished;
};

// Runs one set-up step; a failure is printed and counts as finished. The client is kept
// until the step ends, even when the service has gone meanwhile.
QCoro::Task<> guarded([[maybe_unused]] std::shared_ptr<RemoteConfigClient> client,
                      QCoro::Task<> step, std::shared_ptr<Setup> setup) {
    try {
        co_await step;
    } catch (...) {
        setup->failed = true;
        console_log::line(QStringLiteral("Remote Config setup step failed: ") +
                          errorText(std::current_exception()));
    }
    // Outside the try, so a failed step counts down as well: 3, 2, 1, and the last step to end
    // wakes init.
    if (--setup->remaining == 0) setup->finished.complete(true);
}

// Cuts off the query, so "/maintenance?from=home" compares equal to "/maintenance".
QString pathOf(const QString& location) {
    const auto query = location.indexOf(QLatin1Char('?'));
    return query < 0 ? location : location.left(query);
}

}  // namespace

RemoteConfigService::RemoteConfigService() : RemoteConfigService(Options{}) {}

// Clock and client are read from m_options, not from the moved-from parameter, so m_options has to
// stay declared before them.
RemoteConfigService::RemoteConfigService(Options options)
    : m_options(std::move(options)),
      m_clock(m_options.clock ? *m_options.clock : Clock::system()),
      m_client(std::make_shared<RemoteConfigClient>(m_options.messenger)) {}

RemoteConfigService::~RemoteConfigService() {
    // 0 means no subscription was stored. If subscribe() is still waiting at this point, it drops
    // the subscription itself when it resumes.
    if (m_subscription) m_client->unsubscribe(m_subscription);
}

RemoteConfigService& RemoteConfigService::to() { return registry().find<RemoteConfigService>(); }

RemoteConfigSettings RemoteConfigService::clientSettings() const {
    if (m_options.settings) return *m_options.settings;
    RemoteConfigSettings settings;
    settings.fetchTimeout = fetchTimeout;
    settings.minimumFetchInterval = minimumFetchInterval;
    settings.endpoint = settings::value(settings::remoteConfigEndpoint);
    settings.realtimeEndpoint = settings::value(settings::remoteConfigRealtimeEndpoint);
    return settings;
}

QCoro::Task<RemoteConfigService*> RemoteConfigService::init() {
    const LivenessGuard guard(this);
    auto client = m_client;

    // These equal the initial values of the members, so a first refresh that reads only defaults
    // raises configVersionChanged alone.
    const QVariantMap defaults{
        {QString::fromLatin1(keyMaintenanceMode), false},
        {QString::fromLatin1(keyMaintenanceTitle), QString::fromLatin1(defaultMaintenanceTitle)},
        {QString::fromLatin1(keyTutorialsCatalog), QString()},
        {QString::fromLatin1(keyMaintenanceMessage),
         QString::fromLatin1(defaultMaintenanceMessage)},
        {QString::fromLatin1(keyHausaPromptEnabled), false},
    };
    // Shared with the steps, since they may outlive this coroutine: on a time-out it goes on
    // without them.
    auto setup = std::make_shared<Setup>();
    const QString step = QStringLiteral("[RemoteConfigService] set-up step");
    spawn(guarded(client, client->ensureInitialized(), setup), step);
    spawn(guarded(client, client->setDefaults(defaults), setup), step);
    spawn(guarded(client, client->setConfigSettings(clientSettings()), setup), step);

    bool inTime = false;
    try {
        auto finished = setup->finished.wait(&m_clock, setupBound);
        inTime = co_await finished;
    } catch (...) {
        // The application is stopping (DelayStopped): nothing more to set up.
        co_return guard ? this : nullptr;
    }
    if (!guard) co_return nullptr;
    // Values are read here only when all three steps succeeded in time. Otherwise the current ones
    // stay, and the fetch and the subscription below still start.
    if (!inTime) {
        console_log::warning(
            QStringLiteral("Error initializing Remote Config: the set-up did not finish "
                           "within %1 seconds")
                .arg(setupBound.count()));
    } else if (!setup->failed) {
        try {
            auto refresh = updateValues();
            co_await refresh;
        } catch (...) {
            if (guard)
                console_log::warning(QStringLiteral("Error initializing Remote Config: ") +
                                     errorText(std::current_exception()));
        }
        if (!guard) co_return nullptr;
    }

    // Runs on while the start goes on.
    spawn(fetchInBackground(), QStringLiteral("[RemoteConfigService] background fetch"));
    spawn(subscribe(), QStringLiteral("[RemoteConfigService] live updates"));
    co_return this;
}

QCoro::Task<> RemoteConfigService::fetchAndActivate() {
    const LivenessGuard guard(this);
    auto client = m_client;
    try {
        auto fetch = client->fetchAndActivate();
        const bool activated = co_await fetch;
        if (!guard) co_return;
        if (activated) console_log::line(QStringLiteral("Remote Config updated"));
        // Runs even when nothing new was activated, so configVersion rises after each fetch that
        // does not fail.
        auto refresh = updateValues();
        co_await refresh;
    } catch (...) {
        if (guard)
            console_log::warning(QStringLiteral("Error fetching Remote Config: ") +
                                 errorText(std::current_exception()));
    }
}

// fetchAndActivate swallows its failures, so the redirect check and the signal follow either way,
// working on the values then held.
QCoro::Task<> RemoteConfigService::fetchInBackground() {
    const LivenessGuard guard(this);
    auto fetch = fetchAndActivate();
    co_await fetch;
    if (!guard) co_return;
    checkMaintenanceRedirect();
    emit backgroundFetchFinished();
}

QCoro::Task<> RemoteConfigService::subscribe() {
    const LivenessGuard guard(this);
    auto client = m_client;
    try {
        // Both callbacks carry the guard, because the client can outlive the service while a
        // waiting coroutine holds a copy of it.
        auto subscribing = client->subscribe(
            [this, guard](const QStringList& changedKeys) {
                if (!guard) return;
                console_log::line(QStringLiteral("Remote Config change detected: ") +
                                  changedKeys.join(QStringLiteral(", ")));
                spawn(onLiveUpdate(changedKeys),
                      QStringLiteral("[RemoteConfigService] live update"));
            },
            [guard](const QString& error) {
                if (guard)
                    console_log::warning(
                        QStringLiteral("Remote Config real-time listener error: ") + error);
            });
        const int id = co_await subscribing;
        // The service was destroyed during the wait, before its destructor could know this id, so
        // the subscription is removed here.
        if (!guard) {
            client->unsubscribe(id);
            co_return;
        }
        m_subscription = id;
    } catch (...) {
        if (guard)
            console_log::warning(QStringLiteral("Error subscribing to Remote Config updates: ") +
                                 errorText(std::current_exception()));
    }
}

// The key list goes unused: all values are read again, whichever changed. Activation must come
// before the read, as updateValues reads activated values, and the read before the redirect check,
// which looks at m_isMaintenanceMode.
QCoro::Task<> RemoteConfigService::onLiveUpdate(QStringList) {
    const LivenessGuard guard(this);
    auto client = m_client;
    try {
        auto activate = client->activate();
        co_await activate;
        if (!guard) co_return;
        auto refresh = updateValues();
        co_await refresh;
        if (!guard) co_return;
        checkMaintenanceRedirect();
    } catch (...) {
        if (guard)
            console_log::warning(QStringLiteral("Error activating Remote Config update: ") +
                                 errorText(std::current_exception()));
    }
}

// init, fetchAndActivate and onLiveUpdate each catch what this throws. The values then stay as
// they were, because nothing is applied before the read has succeeded.
QCoro::Task<> RemoteConfigService::updateValues() {
    const LivenessGuard guard(this);
    auto client = m_client;
    auto reading = client->values();
    const RemoteConfigValues values = co_await reading;
    if (guard) applyValues(values);
}

void RemoteConfigService::applyValues(const RemoteConfigValues& values) {
    // One after another, then the version, so a watcher of the version sees all five.
    const bool maintenance = values.getBool(QString::fromLatin1(keyMaintenanceMode));
    // The field is written before its signal, here and for the values below, so a slot that reads
    // the property gets the new value.
    if (maintenance != m_isMaintenanceMode) {
        m_isMaintenanceMode = maintenance;
        emit isMaintenanceModeChanged();
    }
    const QString title = values.getString(QString::fromLatin1(keyMaintenanceTitle));
    if (title != m_maintenanceTitle) {
        m_maintenanceTitle = title;
        emit maintenanceTitleChanged();
    }
    const QString message = values.getString(QString::fromLatin1(keyMaintenanceMessage));
    if (message != m_maintenanceMessage) {
        m_maintenanceMessage = message;
        emit maintenanceMessageChanged();
    }
    const QString catalog = values.getString(QString::fromLatin1(keyTutorialsCatalog));
    if (catalog != m_tutorialsCatalogJson) {
        m_tutorialsCatalogJson = catalog;
        emit tutorialsCatalogJsonChanged();
    }
    const bool hausa = values.getBool(QString::fromLatin1(keyHausaPromptEnabled));
    if (hausa != m_hausaPromptEnabled) {
        m_hausaPromptEnabled = hausa;
        emit hausaPromptEnabledChanged();
    }
    // Counts refreshes, not changes: if only the title differs, maintenanceTitleChanged is raised
    // and the version goes from 4 to 5; a next refresh without differences still takes it to 6.
    ++m_configVersion;
    emit configVersionChanged();
}

// A navigator function in the options decides alone: if it returns null, the registry is not
// asked. The lookup is repeated at each check, so a router registered later is still found.
MaintenanceNavigator* RemoteConfigService::navigator() const {
    if (m_options.navigator) return m_options.navigator();
    return registry().maybeFind<MaintenanceNavigator>();
}

// Moves only when switch and page disagree: switched on while elsewhere, or switched off while on
// the maintenance page. In the other two cases the user stays where they are.
void RemoteConfigService::checkMaintenanceRedirect() {
    try {
        MaintenanceNavigator* router = navigator();
        if (!router) return;
        const QString location = router->currentLocation();
        if (location.isEmpty()) return;  // no route shown yet: the splash decides
        const bool onMaintenance = pathOf(location) == maintenanceLocation;
        if (m_isMaintenanceMode && !onMaintenance) {
            console_log::line(QStringLiteral("Redirecting to Maintenance Mode (mid-session)"));
            router->go(maintenanceLocation);
        } else if (!m_isMaintenanceMode && onMaintenance) {
            console_log::line(QStringLiteral("Maintenance Mode disabled, returning to Splash"));
            router->go(splashLocation);
        }
    } catch (...) {
        // Swallowed here so that fetchInBackground still emits backgroundFetchFinished when the
        // router throws.
        console_log::warning(QStringLiteral("Error checking maintenance redirect: ") +
                             errorText(std::current_exception()));
    }
}

}  // namespace pazuno
