/*
 * Tracks whether the API server answers and tells listeners when that changes. Probe results and
 * reported request outcomes meet in reportReachable and markOffline, which switch the state
 * through setOnline; its signal comes back to onOnlineChanged, which starts or stops the recovery
 * timer. Generation counters make the results of superseded probes and timers count for nothing.
 * init has to run first, since it connects that signal and the outside triggers; after onClose,
 * late callbacks leave the state alone.
 */
#include "core/services/reachability/network_service.h"

#include <QDebug>
#include <QUrl>

#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/plugins/connectivity.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/spawn.h"

namespace pazuno {

NetworkService::NetworkService(Clock& clock, std::shared_ptr<Connectivity> connectivity,
                               QObject* parent)
    : QObject(parent), m_clock(clock), m_connectivity(std::move(connectivity)) {}

NetworkService::~NetworkService() { onClose(); }

NetworkService& NetworkService::to() { return registry().find<NetworkService>(); }

QCoro::Task<NetworkService*> NetworkService::init() {
    // Connected before anything can change the state, so that the first switch to offline already
    // starts recovery.
    m_onlineWorker =
        connect(this, &NetworkService::isOnlineChanged, this, &NetworkService::onOnlineChanged);
    setOnline(true);
    // The first probe runs on while start-up continues.
    spawn(checkReachability(), QStringLiteral("[NetworkService] first probe"));
    if (!m_connectivity) m_connectivity = std::make_shared<Connectivity>();
    m_connectivitySubscription = m_connectivity->addListener(
        [this](const QList<ConnectivityKind>&) { onConnectivityChanged(); });
    m_lifecycleConnection =
        connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this,
                [this](AppLifecycleState state, AppLifecycleState) { onLifecycleChanged(state); });
    m_observingLifecycle = true;
    co_return this;
}

// Emits only on a real change. The field is written before the signal because onOnlineChanged
// leads to scheduleRecovery, which returns at once while m_isOnline is still true.
void NetworkService::setOnline(bool online) {
    if (m_isOnline == online) return;
    m_isOnline = online;
    emit isOnlineChanged(online);
}

QCoro::Task<bool> NetworkService::checkReachability(bool fresh) {
    // A fresh check forgets the probe under way: it finishes on its own, but only the newest
    // probe may change the state.
    if (fresh) m_probe.reset();
    SingleFlight<bool>::Work work = [this, guard = LivenessGuard(this)]() -> QCoro::Task<bool> {
        if (!guard) co_return false;
        // Raising the counter inside the shared work gives a joined flight one number and makes
        // the guard of an older, forgotten probe fail in runProbe.
        QCoro::Task<bool> probe = runProbe(++m_probeGeneration);
        const bool ok = co_await probe;
        co_return ok;
    };
    QCoro::Task<bool> flight = m_probe.run(std::move(work));
    const bool ok = co_await flight;
    co_return ok;
}

QCoro::Task<bool> NetworkService::runProbe(quint64 generation) {
    const QDateTime start = m_clock.now();
    // Only the newest probe of an open service may change the state.
    const LivenessGuard newest = LivenessGuard(this).load(m_probeGeneration, generation);
    bool ok = false;
    try {
        QCoro::Task<bool> probe = httpProbe();
        ok = co_await probe;
    } catch (...) {
        ok = false;
    }
    if (newest) {
        if (ok) {
            reportReachable();
        } else if (!(m_lastReachableAt && *m_lastReachableAt >= start)) {
            // Reached only if no answer came since the probe started: with a start at 0 s, an
            // answer to a request at 3 s and a time-out at 8 s, the service stays online.
            markOffline(QStringLiteral("reachability probe failed"));
        }
    }
    co_return ok;
}

// Any answer proves the server reachable, so every status is accepted, a redirect counts without
// being followed, and a TransportError that carries a response gives true.
QCoro::Task<bool> NetworkService::httpProbe() {
    if (workEnded()) co_return false;
    if (!m_probeClient) {
        HttpClientOptions options;
        options.connectTimeout = probeTimeout;
        options.sendTimeout = probeTimeout;
        options.receiveTimeout = probeTimeout;
        options.followRedirects = false;
        options.validateStatus = [](int) { return true; };
        m_probeClient = std::make_shared<HttpClient>(std::move(options), m_clock);
    }
    // Keep the client alive for this probe even if the service is closed meanwhile.
    std::shared_ptr<HttpClient> client = m_probeClient;
    ApiRequest request = client->newRequest("HEAD", probeUrl());
    try {
        QCoro::Task<ApiResponse> call = client->fetch(std::move(request));
        co_await call;
        co_return true;
    } catch (const TransportError& e) {
        co_return e.response().has_value();
    } catch (...) {
    }
    co_return false;
}

QString NetworkService::probeUrl() const {
    try {
        if (auto* config = registry().maybeFind<AppConfig>()) return probeUrlFor(config->baseUrl);
    } catch (...) {
    }
    return probeUrlFor(selectedUrl());
}

// Falls back to selectedUrl() when the base URL is invalid or has no host; if that fails too, the
// result is empty. An https URL on port 443 loses the port, one on port 8443 keeps it, and path
// and query are dropped.
QString NetworkService::probeUrlFor(const QString& baseUrl) {
    const auto originOf = [](const QString& text) -> QString {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) return {};
        const QString scheme = url.scheme().toLower();
        const int defaultPort = scheme == QLatin1String("https")  ? 443
                                : scheme == QLatin1String("http") ? 80
                                                                  : -1;
        // An IPv6 address keeps its brackets, or its colons would read as a port.
        QString host = url.host(QUrl::FullyEncoded);
        if (host.contains(u':')) host = u'[' + host + u']';
        QString origin = scheme + QStringLiteral("://") + host;
        const int port = url.port(defaultPort);
        if (port != -1 && port != defaultPort) origin += u':' + QString::number(port);
        return origin;
    };
    QString origin = originOf(baseUrl);
    if (origin.isEmpty()) origin = originOf(selectedUrl());
    return origin;
}

void NetworkService::reportReachable() {
    if (workEnded()) return;
    m_consecutiveFailures = 0;
    // runProbe compares this time with its own start, so it is refreshed even while already
    // online.
    m_lastReachableAt = m_clock.now();
    if (!m_isOnline) setOnline(true);
}

// While online, a failure that does not reach the threshold starts or joins a probe. If requests
// sent at 0 s and 1 s fail at 5 s and 6 s, the second is stale (1 < 5) and the count stays 1; one
// sent at 7 s that fails makes it 2. Without startedAt a failure is never stale.
void NetworkService::reportTransportFailure(std::optional<QDateTime> startedAt,
                                            bool countTowardsThreshold) {
    if (workEnded() || !m_isOnline) return;
    // A request already under way when the last counted failure happened says nothing new.
    const bool stale = startedAt && m_lastCountedFailureAt && *startedAt < *m_lastCountedFailureAt;
    if (countTowardsThreshold && !stale) {
        ++m_consecutiveFailures;
        m_lastCountedFailureAt = m_clock.now();
        if (m_consecutiveFailures >= failureThreshold) {
            markOffline(QString::number(m_consecutiveFailures) +
                        QStringLiteral(" consecutive transport failures"));
            return;
        }
    }
    spawn(checkReachability(), QStringLiteral("[NetworkService] probe after a failure"));
}

void NetworkService::markOffline(const QString& reason) {
    if (workEnded()) return;
    if (m_isOnline) qInfo().noquote() << "[NetworkService] Server unreachable:" << reason;
    setOnline(false);
}

void NetworkService::markServerUnreachable(const QString& reason) { markOffline(reason); }

// Online requests pass without using the slot. Offline, with the slot at 5 s and an interval of 5
// s, a call at 3 s is refused, while one at 6 s passes and moves the slot to 11 s.
bool NetworkService::claimProbeSlot() {
    if (m_isOnline) return true;
    const QDateTime now = m_clock.now();
    if (m_nextProbeAt && now < *m_nextProbeAt) return false;
    m_nextProbeAt = now.addMSecs(m_recoveryInterval.count());
    return true;
}

void NetworkService::scheduleRecovery() {
    if (workEnded() || m_isOnline) return;
    if (m_recoveryTimer) m_recoveryTimer->cancel();
    m_nextProbeAt = m_clock.now().addMSecs(m_recoveryInterval.count());
    m_recoveryTimer = m_clock.createTimer();
    const quint64 generation = ++m_recoveryTimerGeneration;
    // This timer's run only: a newer timer, going online or closing moves the counter on.
    const LivenessGuard guard = LivenessGuard(this).load(m_recoveryTimerGeneration, generation);
    m_recoveryTimer->start(m_recoveryInterval, [this, guard] {
        if (!guard.ownerAlive()) return;
        spawn(
            [this, guard]() -> QCoro::Task<> {
                QCoro::Task<bool> probe = checkReachability();
                const bool ok = co_await probe;
                if (!guard || ok || m_isOnline) co_return;
                // The doubling stops at the limit: 40 s would become 80 s and is cut to 60 s. The
                // next wait starts only now, after the failed probe has ended.
                m_recoveryInterval = std::min(m_recoveryInterval * 2,
                                              std::chrono::milliseconds(longestRecoveryInterval));
                scheduleRecovery();
            },
            QStringLiteral("[NetworkService] recovery probe"));
    });
}

void NetworkService::recheckNow() {
    if (workEnded()) return;
    m_recoveryInterval = firstRecoveryInterval;
    spawn(
        [this]() -> QCoro::Task<> {
            const LivenessGuard guard(this);
            QCoro::Task<bool> probe = checkReachability(true);
            const bool ok = co_await probe;
            // If the service was offline before, the failed probe raised no signal, so this call
            // is what restarts the schedule at the short interval. If it is still online,
            // scheduleRecovery does nothing.
            if (guard && !ok) scheduleRecovery();
        },
        QStringLiteral("[NetworkService] recheck"));
}

void NetworkService::onConnectivityChanged() {
    if (!workEnded()) recheckNow();
}

void NetworkService::onOnlineChanged(bool online) {
    if (workEnded()) return;
    if (online) {
        if (m_recoveryTimer) m_recoveryTimer->cancel();
        m_recoveryTimer.reset();
        // Makes a recovery run that still awaits its probe stop instead of scheduling another
        // timer.
        ++m_recoveryTimerGeneration;
        m_nextProbeAt.reset();
        m_recoveryInterval = firstRecoveryInterval;
        m_consecutiveFailures = 0;
        m_lastCountedFailureAt.reset();
    } else {
        m_recoveryInterval = firstRecoveryInterval;
        scheduleRecovery();
    }
}

void NetworkService::onLifecycleChanged(AppLifecycleState state) {
    if (state == AppLifecycleState::resumed && !m_isOnline) recheckNow();
}

// Takes effect once, whether called directly or from the destructor. endWork comes first, so a
// probe that fails because its client is closed below cannot mark the server offline.
void NetworkService::onClose() {
    if (workEnded()) return;
    endWork();
    if (m_connectivity && m_connectivitySubscription)
        m_connectivity->removeListener(m_connectivitySubscription);
    m_connectivitySubscription = 0;
    disconnect(m_onlineWorker);
    if (m_recoveryTimer) m_recoveryTimer->cancel();
    m_recoveryTimer.reset();
    ++m_recoveryTimerGeneration;
    if (m_probeClient) m_probeClient->close();
    if (m_observingLifecycle) {
        disconnect(m_lifecycleConnection);
        m_observingLifecycle = false;
    }
}

}  // namespace pazuno
