#pragma once
// Whether the shop's API server can be reached (more than whether the computer
// has a network). Learns from its own HEAD probes of the API origin, from the
// outcome of every REST request (reported by NetworkReachabilityInterceptor),
// from connectivity changes and from the return to the foreground.
//
// Online -> offline: a probe fails and no request succeeded since it started,
// or the second counted transport failure in a row. Offline -> online: any
// answer of the server (any status) or a successful probe. While offline it
// probes after 5, 10, 20, 40 and then every 60 seconds, and lets one request
// through per interval (the slot is shared with the recovery schedule).

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/clock.h"
#include "core/utils/single_flight.h"

namespace pazuno {

class Connectivity;
class HttpClient;

class NetworkService : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
public:
    static constexpr std::chrono::milliseconds firstRecoveryInterval{5'000};
    static constexpr std::chrono::milliseconds longestRecoveryInterval{60'000};
    static constexpr std::chrono::milliseconds probeTimeout{8'000};
    static constexpr int failureThreshold = 2;

    // connectivity null: a client of the connectivity plug-in on the default messenger.
    explicit NetworkService(Clock& clock = Clock::system(),
                            std::shared_ptr<Connectivity> connectivity = {},
                            QObject* parent = nullptr);
    ~NetworkService() override;

    // The registered instance.
    static NetworkService& to();

    // Marks the server reachable, starts the first probe, watches connectivity and the
    // application's life cycle. Completes with the service itself.
    QCoro::Task<NetworkService*> init();

    [[nodiscard]] bool isOnline() const { return m_isOnline; }
    [[nodiscard]] Clock& clock() const { return m_clock; }

    // True when the server answered a probe. Without fresh it joins the probe in flight.
    QCoro::Task<bool> checkReachability(bool fresh = false);
    // A request got an answer.
    void reportReachable();
    // A request failed in the transport. startedAt: when it was sent.
    void reportTransportFailure(std::optional<QDateTime> startedAt,
                                bool countTowardsThreshold = true);
    // Marks the server unreachable at once (a caller that judged an answer as "not reached",
    // such as a sign-in that falls back to the offline path); recovery probes follow.
    void markServerUnreachable(const QString& reason);
    // Whether a request may go out while offline (one per recovery interval).
    bool claimProbeSlot();

    // The origin of a base URL (scheme, host, non-default port), else of the production URL.
    static QString probeUrlFor(const QString& baseUrl);

    void onClose() override;

    // State read by diagnostics and tests.
    [[nodiscard]] std::chrono::milliseconds recoveryInterval() const { return m_recoveryInterval; }
    [[nodiscard]] std::optional<QDateTime> nextProbeAt() const { return m_nextProbeAt; }
    [[nodiscard]] int consecutiveFailures() const { return m_consecutiveFailures; }
    [[nodiscard]] bool isDisposed() const { return workEnded(); }
    [[nodiscard]] bool isProbing() const { return m_probe.inFlight(); }

signals:
    void isOnlineChanged(bool online);

private:
    void setOnline(bool online);
    QCoro::Task<bool> runProbe(quint64 generation);
    void markOffline(const QString& reason);
    QCoro::Task<bool> httpProbe();
    [[nodiscard]] QString probeUrl() const;
    void recheckNow();
    void scheduleRecovery();
    void onConnectivityChanged();
    void onOnlineChanged(bool online);
    void onLifecycleChanged(AppLifecycleState state);

    Clock& m_clock;
    std::shared_ptr<Connectivity> m_connectivity;
    int m_connectivitySubscription = 0;
    QMetaObject::Connection m_onlineWorker;
    QMetaObject::Connection m_lifecycleConnection;
    std::unique_ptr<ClockTimer> m_recoveryTimer;
    quint64 m_recoveryTimerGeneration = 0;
    std::shared_ptr<HttpClient> m_probeClient;
    SingleFlight<bool> m_probe;
    quint64 m_probeGeneration = 0;
    bool m_observingLifecycle = false;
    std::chrono::milliseconds m_recoveryInterval = firstRecoveryInterval;
    std::optional<QDateTime> m_nextProbeAt;
    std::optional<QDateTime> m_lastReachableAt;
    std::optional<QDateTime> m_lastCountedFailureAt;
    int m_consecutiveFailures = 0;
    bool m_isOnline = true;
};

}  // namespace pazuno
