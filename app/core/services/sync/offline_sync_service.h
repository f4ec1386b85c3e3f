#pragma once
// OfflineSyncService: the sync engine. Uploads the offline queue (sync_queue)
// to POST "/sync/batch" in chunks of at most 50 operations under an offline
// session token, and applies the server's verdict per operation ("applied",
// "duplicate", "conflict", "error"). Each queued operation id is the server's
// idempotency key: an operation sent twice is answered "duplicate", never
// applied twice.
//
// One run at a time (single flight). Runs start by themselves when the server
// becomes reachable, every 60 seconds while work is due and on the return to
// the foreground; manual runs ignore the retry back-off. A run is allowed only
// for the session that owns the queue ("offline_queue_owner"), and never while
// a session change is in progress (suspendForSessionChange ... resume).
//
// Every run ends in a SyncRunResult that is published (lastResult, the
// runCompleted signal and the run-completed listener) together with its trigger.
// A run never throws to its caller.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/network/api_types.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/sync/sync_run_result.h"
#include "core/utils/clock.h"
#include "core/utils/completer.h"

namespace pazuno {

namespace db {
class AppDatabase;
struct LocalSyncQueue;
}  // namespace db
class ApiClient;
class SecureStorageService;
class SyncLeaseManager;

// What the engine needs of the catalogue: a product touched by a synced
// operation is refreshed from the server. The inventory controller implements
// it and registers itself under this type; when none is registered the step is
// skipped.
class ProductRefresher {
public:
    virtual ~ProductRefresher() = default;
    // Called once per run with the touched products in the run's order.
    virtual void refreshProductsAfterSync(const QStringList& productIds) = 0;
};

// Settings of the engine that tests replace.
struct OfflineSyncOptions {
    // The random part of a rate-limit wait, 0 to 1999 ms. Null: a uniform generator.
    std::function<int()> rateLimitJitterMs;
    // Whether the server answers right now. Null: the registered reachability service's
    // probe (the one under way, else a new one); "no" without one.
    std::function<QCoro::Task<bool>()> contactProbe;
    // When the first run, due at init() when the device is online, starts: init() hands
    // the gate the run's start, which the gate calls once when it is time (the start's
    // first page drawn). Null: it starts at once. Nothing waits meanwhile: a program closed
    // before the gate opens leaves no coroutine behind.
    std::function<void(std::function<void()> start)> firstRunGate;
};

// The arguments of a run request.
struct SyncRequest {
    bool ignoreBackoff = false;
    SyncTrigger trigger = SyncTrigger::automatic;
    // None: wait for a run in progress only when ignoring back-off.
    std::optional<bool> waitIfBusy;
};

class OfflineSyncService : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(int conflictCount READ conflictCount NOTIFY conflictCountChanged)
    Q_PROPERTY(int needsReviewCount READ needsReviewCount NOTIFY needsReviewCountChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool isManualSyncRunning READ isManualSyncRunning NOTIFY isManualSyncRunningChanged)
    // The last published result as a map (synced, conflicts, failed, pending,
    // needsReview, busy, message); empty before the first run.
    Q_PROPERTY(QVariantMap lastResult READ lastResultMap NOTIFY lastResultChanged)
public:
    static constexpr std::chrono::milliseconds rateLimitWait{5'000};
    static constexpr std::chrono::milliseconds chunkPause{2'000};
    static constexpr std::chrono::milliseconds idleWaitLimit{120'000};
    static constexpr int maxChunkSize = 50;
    static constexpr std::chrono::milliseconds firstContactWait{5'000};
    static constexpr std::chrono::milliseconds longestContactWait{60'000};

    using RunCompletedListener = std::function<void(const SyncRunResult&, SyncTrigger)>;

    using Options = OfflineSyncOptions;
    using SyncRequest = pazuno::SyncRequest;

    struct OutstandingWork {
        qint64 pending = 0;
        qint64 issues = 0;  // "conflict" plus "error" rows
    };

    explicit OfflineSyncService(Clock& clock = Clock::system(), Options options = Options(),
                                AppLifecycle& lifecycle = AppLifecycle::instance(),
                                QObject* parent = nullptr);
    ~OfflineSyncService() override;

    // Binds the database, the REST client, the lease and the secure storage from the
    // registry, reads the counts and starts the triggers (reachability, 60-second tick,
    // foreground). Completes with the engine.
    QCoro::Task<OfflineSyncService*> init();
    // Undoes what init set up.
    void onClose() override;

    // ---- runs
    QCoro::Task<SyncRunResult> syncPendingQueue(SyncRequest request = SyncRequest());
    // Counts the pending, conflict and error rows (on the database's worker) and sets the
    // counts. Besides the runs and
    // the session changes, every committed write to the queue (an offline sale, repayment
    // or adjustment; a settlement; a retry or discard) recounts through the database's
    // QueueChanges signal; that starts no run.
    QCoro::Task<> updateCounts();
    // Starts a manual pass (ignores back-off, waits for a run in progress) unless one is
    // running; with rerunIfBusy a running loop makes exactly one more pass.
    Q_INVOKABLE void startManualSync(bool rerunIfBusy = false);
    // Every "error" and "conflict" row back to pending, then a manual pass. The number reset.
    QCoro::Task<int> retryAllFailed();
    QCoro::Task<OutstandingWork> outstandingWork();
    // Returns when no run is in progress, or after 120 seconds at most.
    QCoro::Task<> waitUntilIdle();
    // For a change saved on this device after its online request may have reached the
    // server (a time-out, a dropped reply): the server may then hold it under its own id
    // while this device lists it under the operation id. Starts a silent run as soon as
    // the server answers again (a probe now, then after 5 s doubling to 60 s), so the two
    // become one. Calls while one is waiting join it; a session change ends the wait.
    void syncWhenServerAnswers();
    [[nodiscard]] bool isWaitingForServer() const { return m_waitingForServer; }

    // ---- session coordination
    // Raises the run epoch, cancels the run's requests, ends its waits and waits for it
    // to end. Until the matching resume, every run is refused as not owned.
    QCoro::Task<> suspendForSessionChange();
    void resumeAfterSessionChange();
    // Whether the session kept in the secure store owns the queue
    // (queue_ownership::storedSessionOwnsQueue) and no session change is in progress.
    [[nodiscard]] bool sessionOwnsQueue() const;
    // Requests an offline session token (POST "/auth/offline-session") and stores it.
    // With an epoch: on behalf of that run (its authorisation and cancellation; refused
    // when stale). With an e-mail: also kept for that user's offline sign-in. Never throws;
    // on false, lastTokenError() tells why.
    QCoro::Task<bool> requestOfflineToken(std::optional<qint64> epoch = std::nullopt,
                                          std::optional<QString> userEmail = std::nullopt);
    [[nodiscard]] std::optional<QString> lastTokenError() const { return m_lastTokenError; }

    // ---- scheduling helpers
    static bool shouldCatchUpOnResume(const std::optional<QDateTime>& lastTickAt,
                                      const QDateTime& now);

    // ---- observables
    [[nodiscard]] bool isSyncing() const { return m_isSyncing; }
    [[nodiscard]] int pendingCount() const { return m_pendingCount; }
    [[nodiscard]] int conflictCount() const { return m_conflictCount; }
    [[nodiscard]] int needsReviewCount() const { return m_needsReviewCount; }
    [[nodiscard]] QString statusText() const { return m_statusText; }
    [[nodiscard]] bool isManualSyncRunning() const { return m_isManualSyncRunning; }
    // A manual pass will run once more (its result is reported after that pass).
    [[nodiscard]] bool manualRerunRequested() const { return m_manualRerunRequested; }
    [[nodiscard]] const std::optional<SyncRunResult>& lastResult() const { return m_lastResult; }
    [[nodiscard]] QVariantMap lastResultMap() const;

    // Installed by the result notices at start-up; called with every published result.
    void setRunCompletedListener(RunCompletedListener listener) {
        m_runCompletedListener = std::move(listener);
    }

    // State read by diagnostics and tests.
    [[nodiscard]] qint64 runEpoch() const { return m_runEpoch; }
    [[nodiscard]] qint64 suspendDepth() const { return m_suspendDepth; }
    [[nodiscard]] std::optional<QDateTime> lastAutoRetryAt() const { return m_lastAutoRetryAt; }
    std::chrono::milliseconds autoRetryInterval{60'000};

    // The pieces of a run's rules that stand on their own.
    static QString ops(qint64 n);

signals:
    void isSyncingChanged(bool syncing);
    void pendingCountChanged(int count);
    void conflictCountChanged(int count);
    void needsReviewCountChanged(int count);
    void statusTextChanged(const QString& text);
    void isManualSyncRunningChanged(bool running);
    void lastResultChanged();
    // Every published result with the trigger of its run.
    void runCompleted(const pazuno::SyncRunResult& result, pazuno::SyncTrigger trigger);

private:
    struct RunState;
    struct Chunk;
    enum class AttemptEnd { done, again, shrink, stop };

    QCoro::Task<SyncRunResult> runSync(qint64 epoch, bool ignoreBackoff);
    QCoro::Task<AttemptEnd> attempt(RunState& run, Chunk& chunk);
    QCoro::Task<AttemptEnd> onTransportFailure(RunState& run, Chunk& chunk,
                                               const TransportError& error);
    AttemptEnd stopOnUnreadAnswer(RunState& run, const QString& detail);
    // Settles the verdicts of a batch answer's results list.
    QCoro::Task<> applyVerdicts(RunState& run, Chunk& chunk, const Json& results);
    QCoro::Task<> chargeRetry(const db::LocalSyncQueue& row, const QDateTime& attemptAt,
                              const QString& message);
    QCoro::Task<> chargeUnresolved(RunState& run, Chunk& chunk, const QString& message);
    // The products an applied operation touched, for the refresh after the run (the
    // database work of an applied sale runs in markSynced's own job).
    void reconcileAfterSync(const db::LocalSyncQueue& row, RunState& run);
    SyncRunResult summarize(qint64 synced, qint64 conflicts, qint64 failed,
                            const std::optional<QString>& lastError = std::nullopt,
                            const std::optional<QString>& stopReason = std::nullopt,
                            const std::optional<QString>& fatalMessage = std::nullopt);
    SyncRunResult unsentResult(const QString& message) const;
    void report(const SyncRunResult& result, SyncTrigger trigger);
    QCoro::Task<> renewLeaseAfterContact(bool serverAnswered);
    // Whether the server answers right now: the contact probe of the options, else the
    // reachability service's probe (the one under way, else a new one); without either,
    // none is known to be out of reach.
    QCoro::Task<bool> serverAnswersNow();
    QCoro::Task<> silentRunOnContact();
    QCoro::Task<bool> interruptibleDelay(std::chrono::milliseconds duration);
    void wakeUp();
    [[nodiscard]] bool isOnline() const;
    [[nodiscard]] std::optional<CallOptions> requestOptionsFor(qint64 epoch) const;
    QCoro::Task<> autoRetry();
    QCoro::Task<> runManualSyncs();
    void onLifecycleChanged(AppLifecycleState state);
    QCoro::Task<> updateCountsQuietly();
    // One recount at a time: changes that arrive meanwhile make one more.
    void recountAfterQueueChange();

    void setSyncing(bool syncing);
    void setCounts(qint64 pending, qint64 conflicts, qint64 errors);
    void setStatusText(const QString& text);
    void setManualSyncRunning(bool running);

    Clock& m_clock;
    Options m_options;
    AppLifecycle& m_lifecycle;

    db::AppDatabase* m_db = nullptr;
    ApiClient* m_api = nullptr;
    SyncLeaseManager* m_leaseManager = nullptr;
    SecureStorageService* m_secureStorage = nullptr;

    QMetaObject::Connection m_reachabilityListener;
    QMetaObject::Connection m_queueListener;
    bool m_recounting = false;
    bool m_recountAgain = false;
    std::unique_ptr<ClockTimer> m_autoRetryTimer;
    std::shared_ptr<std::function<void()>> m_tick;
    QMetaObject::Connection m_lifecycleConnection;
    bool m_observingLifecycle = false;
    std::optional<QDateTime> m_lastAutoRetryAt;
    std::shared_ptr<Completer<SyncRunResult>> m_runningSync;
    std::optional<QString> m_lastTokenError;
    qint64 m_runEpoch = 0;
    qint64 m_suspendDepth = 0;
    CancelTokenPtr m_cancelToken;
    std::shared_ptr<Completer<bool>> m_wakeCompleter;

    bool m_isSyncing = false;
    int m_pendingCount = 0;
    int m_conflictCount = 0;
    int m_needsReviewCount = 0;
    QString m_statusText;
    bool m_isManualSyncRunning = false;
    std::optional<SyncRunResult> m_lastResult;
    RunCompletedListener m_runCompletedListener;
    bool m_manualRerunRequested = false;
    bool m_waitingForServer = false;
    // Runs numbered as they begin: the wait for the server is over once a run begun after
    // the last write it waits for has ended with nothing pending.
    qint64 m_runsStarted = 0;
    qint64 m_lastFinishedRun = 0;
    qint64 m_lastFinishedRunPending = 0;
    qint64 m_waitForRunAfter = 0;
    // Lets coroutines that outlive an await notice that the engine is gone.
};

}  // namespace pazuno
