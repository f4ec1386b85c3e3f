#pragma once
// The offline lease: how long the device may keep recording sales, repayments
// and stock adjustments without contact with the server. 72 whole hours after
// the last contact, offline writes are refused until the server is reached
// again. The lease lives in the one-row table "sync_leases".
//
// The lease is renewed only after real contact with the server: the check
// renews it while online only when a probe of the server is answered now (the
// probe under way, else a new one), and
// the sync engine renews it only when the server answered in the same step.
// The optimistic "online" flag alone never renews it.
//
// Every check and renewal runs on one serial chain, one at a time, in the order
// requested; a failed one never blocks the next.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"
#include "core/utils/completer.h"

namespace pazuno {

namespace db {
class AppDatabase;
}

class SyncLeaseManager : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(int remainingHours READ remainingHours NOTIFY remainingHoursChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
public:
    static constexpr qint64 defaultDurationDays = 3;

    // Whether the server answers right now. Null: the registered reachability service's
    // probe (the one under way, else a new one), or "no" when none is registered.
    using ContactProbe = std::function<QCoro::Task<bool>()>;

    explicit SyncLeaseManager(db::AppDatabase& database, Clock& clock = Clock::system(),
                              AppLifecycle& lifecycle = AppLifecycle::instance(),
                              QObject* parent = nullptr);
    ~SyncLeaseManager() override;

    // One check of the stored lease (without waiting for the network), then watches the
    // return to the foreground. Completes with the manager.
    QCoro::Task<SyncLeaseManager*> init();
    void onClose() override;

    // True when offline writes are allowed. Callers before an offline write await it,
    // then read isLocked (and show statusMessage when it is true).
    QCoro::Task<bool> checkLeaseStatus();
    // Renews for 3 days. Callers renew only after the server answered them.
    QCoro::Task<> renewLease();

    struct Evaluation {
        bool locked = false;
        qint64 remainingHours = 0;
        bool operator==(const Evaluation&) const = default;
    };
    static Evaluation evaluateLease(const QDateTime& lastSyncedAt, qint64 durationDays,
                                    const QDateTime& now);

    [[nodiscard]] bool isLocked() const { return m_isLocked; }
    [[nodiscard]] int remainingHours() const { return m_remainingHours; }
    [[nodiscard]] QString statusMessage() const { return m_statusMessage; }
    [[nodiscard]] bool isObservingLifecycle() const { return m_observingLifecycle; }

    // Tests: replaces the probe that decides whether the server answers.
    void setContactProbe(ContactProbe probe) { m_contactProbe = std::move(probe); }

signals:
    void isLockedChanged(bool locked);
    void remainingHoursChanged(int hours);
    void statusMessageChanged(const QString& message);

private:
    template <class R>
    QCoro::Task<R> serialized(std::function<QCoro::Task<R>()> operation);
    // mayProbe false: the online path is not taken (no wait for the network).
    QCoro::Task<bool> checkLeaseStatusNow(bool mayProbe);
    QCoro::Task<> renewLeaseNow(qint64 days);
    QCoro::Task<bool> serverAnswers();
    [[nodiscard]] static bool reachabilityFlag();
    void onLifecycleChanged(AppLifecycleState state);

    void setLocked(bool locked);
    void setRemainingHours(qint64 hours);
    void setStatusMessage(const QString& message);

    db::AppDatabase& m_db;
    Clock& m_clock;
    AppLifecycle& m_lifecycle;
    QMetaObject::Connection m_lifecycleConnection;
    bool m_observingLifecycle = false;
    bool m_isLocked = false;
    int m_remainingHours = 72;
    QString m_statusMessage;
    // The last queued lease operation; completed when it has finished, however it ended.
    std::shared_ptr<Completer<bool>> m_chain;
    ContactProbe m_contactProbe;
};

}  // namespace pazuno
