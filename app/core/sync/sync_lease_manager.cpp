/*
 * Decides whether offline writes are still allowed by comparing the stored time of the last server
 * contact with the clock, and publishes the verdict as a lock flag, the hours left and a message.
 * Public checks and renewals pass through serialized, which queues each behind the one requested
 * before it; the functions ending in Now do the work inside such a turn. A check first tries to
 * renew through a server probe and otherwise evaluates the stored lease. Inside the Now functions
 * a liveness guard is tested after each await, before members are touched again.
 */
#include "core/sync/sync_lease_manager.h"

#include <QDebug>
#include <exception>

#include "core/database/app_database.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/spawn.h"

namespace pazuno {

SyncLeaseManager::SyncLeaseManager(db::AppDatabase& database, Clock& clock, AppLifecycle& lifecycle,
                                   QObject* parent)
    : QObject(parent),
      m_db(database),
      m_clock(clock),
      m_lifecycle(lifecycle),
      m_chain(std::make_shared<Completer<bool>>()) {
    // The chain starts with a link that is already complete, so the first operation has nothing to
    // wait for.
    m_chain->complete(true);
}

SyncLeaseManager::~SyncLeaseManager() { onClose(); }

QCoro::Task<SyncLeaseManager*> SyncLeaseManager::init() {
    const LivenessGuard guard(this);
    // Start-up never waits for the network: this first check evaluates the stored lease
    // (the sync engine renews it once the server answers).
    auto check = serialized<bool>([this] { return checkLeaseStatusNow(false); });
    co_await check;
    if (!guard) co_return nullptr;
    // A second init repeats the check but does not connect a second time, which would run the
    // resume check twice.
    if (!m_observingLifecycle) {
        m_lifecycleConnection = connect(
            &m_lifecycle, &AppLifecycle::stateChanged, this,
            [this](AppLifecycleState state, AppLifecycleState) { onLifecycleChanged(state); });
        m_observingLifecycle = true;
    }
    co_return this;
}

void SyncLeaseManager::onClose() {
    if (!m_observingLifecycle) return;
    disconnect(m_lifecycleConnection);
    m_observingLifecycle = false;
}

template <class R>
QCoro::Task<R> SyncLeaseManager::serialized(std::function<QCoro::Task<R>()> operation) {
    // Tasks start at once, so the chain is extended in the order of the calls.
    auto previous = m_chain;
    // The new link replaces the old one before the first suspension. With A running, B waits on
    // A's link and C on B's, even when C is requested while B still waits.
    auto mine = std::make_shared<Completer<bool>>();
    m_chain = mine;
    auto turn = previous->wait();
    co_await turn;
    try {
        if constexpr (std::is_void_v<R>) {
            auto run = operation();
            co_await run;
            mine->complete(true);
            co_return;
        } else {
            auto run = operation();
            R result = co_await run;
            mine->complete(true);
            co_return result;
        }
    } catch (...) {
        // A failed operation must complete its link too, or everything queued behind it would wait
        // for ever. The next in line ignores the value; the exception still reaches the caller of
        // this operation.
        mine->complete(false);
        throw;
    }
}

QCoro::Task<bool> SyncLeaseManager::checkLeaseStatus() {
    return serialized<bool>([this] { return checkLeaseStatusNow(true); });
}

QCoro::Task<> SyncLeaseManager::renewLease() {
    return serialized<void>([this] { return renewLeaseNow(defaultDurationDays); });
}

// Counts whole elapsed hours only. For 3 days the limit is 72: after 71 h 59 min, hours is 71, so
// 1 remains and the lease is open; at 72 h it is locked with 0 left. A last contact later than now
// counts as no time elapsed.
SyncLeaseManager::Evaluation SyncLeaseManager::evaluateLease(const QDateTime& lastSyncedAt,
                                                             qint64 durationDays,
                                                             const QDateTime& now) {
    const qint64 elapsedSeconds = std::max<qint64>(0, lastSyncedAt.secsTo(now));
    const qint64 hours = elapsedSeconds / 3600;
    const qint64 limit = durationDays * 24;
    const qint64 remaining = limit - hours;
    return Evaluation{hours >= limit, remaining < 1 ? 0 : remaining};
}

bool SyncLeaseManager::reachabilityFlag() {
    const auto* network = registry().maybeFind<NetworkService>();
    return network && network->isOnline();
}

QCoro::Task<bool> SyncLeaseManager::serverAnswers() {
    if (m_contactProbe) {
        auto probe = m_contactProbe();
        co_return co_await probe;
    }
    auto* network = registry().maybeFind<NetworkService>();
    if (!network) co_return false;
    auto probe = network->checkReachability();
    co_return co_await probe;
}

QCoro::Task<> SyncLeaseManager::renewLeaseNow(qint64 days) {
    // The manager going away while a write is under way ends the operation (OwnerGone).
    const LivenessGuard guard(this);
    const QDateTime now = m_clock.now();
    // The row is written before the properties change, so a failed write leaves the published
    // state as it was.
    auto write = m_db.updateSyncLease(now, false, days);
    co_await write;
    guard.ensure();
    setLocked(false);
    setRemainingHours(days * 24);
    setStatusMessage(QStringLiteral("Sync successful. Lease renewed for %1 days.").arg(days));
}

QCoro::Task<bool> SyncLeaseManager::checkLeaseStatusNow(bool mayProbe) {
    const LivenessGuard guard(this);
    auto read = m_db.getSyncLease();
    const std::optional<db::LocalSyncLease> lease = co_await read;
    guard.ensure();
    QDateTime now = m_clock.now();

    if (!lease) {
        // Without a stored row there is no last contact to measure from, so a lease of the default
        // length starts now and the device begins unlocked.
        auto create = m_db.updateSyncLease(now, false, defaultDurationDays);
        co_await create;
        guard.ensure();
        setLocked(false);
        setRemainingHours(72);
        setStatusMessage(QStringLiteral("Offline Lease Valid (72h remaining)"));
        co_return true;
    }

    const qint64 days = lease->leaseDurationDays;
    // Online only counts when the server answers a probe now: the reachability
    // flag starts optimistic and must never renew the lease by itself.
    bool online = mayProbe && reachabilityFlag();
    if (online) {
        auto answered = serverAnswers();
        online = co_await answered;
        guard.ensure();
        // Time passed while the probe was awaited, so the clock is read again for the evaluation
        // below.
        now = m_clock.now();
    }
    if (online) {
        // Called directly and not through renewLease: this check holds the current turn, and a
        // queued renewal would wait for the check while the check waits for it. The stored
        // duration is kept, not the default.
        auto renew = renewLeaseNow(days);
        co_await renew;
        guard.ensure();
        co_return true;
    }

    QDateTime lastSyncedAt = lease->lastSyncedAt;
    if (lastSyncedAt > now) {
        // The clock was set back: the last contact cannot lie in the future.
        auto reset = m_db.updateSyncLease(now, false, days);
        co_await reset;
        guard.ensure();
        // The evaluation below then sees 0 hours elapsed, so the full duration remains.
        lastSyncedAt = now;
    }
    const Evaluation evaluation = evaluateLease(lastSyncedAt, days, now);
    setRemainingHours(evaluation.remainingHours);
    if (evaluation.locked) {
        setLocked(true);
        // The last contact is written back unchanged, so locking does not move the start of the
        // count. The stored flag is not read by this check, which works out the lock afresh from
        // the time.
        auto lock = m_db.updateSyncLease(lastSyncedAt, true, days);
        co_await lock;
        guard.ensure();
        setStatusMessage(QStringLiteral("Sync Required: Device offline for >") +
                         QString::number(days) +
                         QStringLiteral(" days. Connect to internet to sync sales."));
        co_return false;
    }
    setLocked(false);
    // With a 72-hour lease, 47 hours offline leave 25 and the plain message; at 48 hours 24 are
    // left and the warning appears.
    if (evaluation.remainingHours > 24) {
        setStatusMessage(QStringLiteral("Offline Lease Valid (%1 hours remaining)")
                             .arg(evaluation.remainingHours));
    } else {
        setStatusMessage(QStringLiteral("Warning: Sync required within %1 hours.")
                             .arg(evaluation.remainingHours));
    }
    co_return true;
}

void SyncLeaseManager::onLifecycleChanged(AppLifecycleState state) {
    if (state != AppLifecycleState::resumed) return;
    // Online, the sync engine renews the lease when it reaches the server.
    if (reachabilityFlag()) return;
    // Hours spent in the background count against the lease, so it may have run out since the last
    // check. A signal handler has no caller to await the task, hence spawn.
    spawn(checkLeaseStatus(), QStringLiteral("[SyncLeaseManager] lease re-check on resume"));
}

// Like the two setters below, signals only a real change, so repeated checks with the same outcome
// do not disturb bindings.
void SyncLeaseManager::setLocked(bool locked) {
    if (m_isLocked == locked) return;
    m_isLocked = locked;
    emit isLockedChanged(locked);
}

void SyncLeaseManager::setRemainingHours(qint64 hours) {
    const int value = static_cast<int>(hours);
    if (m_remainingHours == value) return;
    m_remainingHours = value;
    emit remainingHoursChanged(value);
}

void SyncLeaseManager::setStatusMessage(const QString& message) {
    if (m_statusMessage == message) return;
    m_statusMessage = message;
    emit statusMessageChanged(message);
}

}  // namespace pazuno
