/*
 * Sends the changes queued in the local database to the server in chunks and records the server's
 * verdict on each operation. The triggers (reconnect, periodic tick, resume, manual request, wait
 * for contact) all come down to syncPendingQueue, which lets one run through at a time. runSync
 * picks and prepares the rows, attempt posts one chunk, and applyVerdicts or onTransportFailure
 * decides what becomes of its operations. A session change moves the run epoch on and cancels the
 * run's token, and each request is checked against that epoch before it goes out. init() has to
 * come first, since it finds the database and the API client. The coroutines test a liveness guard
 * after they suspend, because the service can be destroyed while they wait.
 */
#include "core/services/sync/offline_sync_service.h"

#include <QDebug>
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <exception>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/database_operations.h"
#include "core/network/api_client.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/network/session_hooks.h"
#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/queue_ownership.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/sync/sync_lease_manager.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/record_json.h"
#include "core/utils/spawn.h"

namespace pazuno {

namespace {

constexpr auto batchPath = "/sync/batch";
constexpr auto offlineSessionPath = "/auth/offline-session";
const QString& offlineSessionTokenPrefix = session_key::offlineSessionTokenPrefix;

// The stop reasons are lower-case fragments because summarize() puts them in brackets, as in "2
// still pending (connection lost)". The texts ending in a full stop are shown as whole messages.
const QString signedOutReason = QStringLiteral("you signed out or switched account");
const QString signedOutTokenText = QStringLiteral("Sync stopped because you signed out.");
const QString accountDisabledText =
    QStringLiteral("Sync failed — your account has been disabled. Contact your admin.");
const QString notConfirmedText = QStringLiteral("The server did not confirm this operation");
const QString unreadAnswerReason = QStringLiteral("the server's answer could not be read");

// The verdicts of a batch answer: its "data" → "results" list; none when the answer has
// another shape.
const Json* batchResultsOf(const Json& body) {
    // The returned pointer points into body, so the caller must keep the answer alive while it
    // uses the list. An empty list is not the same as none: it is returned as a valid list, and
    // then each operation of the chunk counts as unanswered and is charged a retry.
    if (!body.is_object()) return nullptr;
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object()) return nullptr;
    const auto list = data->find("results");
    if (list == data->end() || !list->is_array()) return nullptr;
    return &*list;
}

// A type that is not listed here is never sent: runSync parks its row as a conflict for the user
// to review. A new kind of queued operation therefore needs an entry here before it can be
// uploaded.
bool isSupportedType(const QString& type) {
    return type == QLatin1String(db::operation_type::saleCreate) ||
           type == QLatin1String(db::operation_type::adjustStock) ||
           type == QLatin1String("debt.create") ||
           type == QLatin1String(db::operation_type::recordPayment);
}

void debugLine(const QString& line) {
    console_log::debugLine(QStringLiteral("[OfflineSyncService] ") + line);
}

// The text is the device's wall-clock time with milliseconds and carries no zone offset; a stamp
// held in UTC is converted first.
QString clientTimestampText(const QDateTime& stamp) {
    return stamp.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Completes a run with its result as the run ends, on every way out of it.
struct ReleaseWaiters {
    std::shared_ptr<Completer<SyncRunResult>> completer;
    // A reference, so the destructor hands out whatever the result holds at that moment. The
    // result must be declared before this object in the same scope, so that it is destroyed after
    // it.
    const SyncRunResult& result;
    ~ReleaseWaiters() { completer->complete(result); }
};

void recordCrash(const std::exception_ptr& error, const QString& reason) {
    auto* reporter = registry().maybeFind<CrashReporter>();
    if (!reporter) return;
    // Fire and forget: the report must not hold up the run (it never throws).
    static_cast<void>(reporter->recordError(errorText(error), QString(), reason, false));
}

}  // namespace

// ---------------------------------------------------------------- run state

struct OfflineSyncService::RunState {
    // The row is kept beside its JSON because the retry rules need the row's back-off time, and
    // the reconciliation needs its type and payload, after the JSON has been sent.
    struct Entry {
        db::LocalSyncQueue row;
        Json operation;
    };
    // The value of m_runEpoch when the run began. Once the two differ, a session change has begun
    // and the run may send nothing more.
    qint64 epoch = 0;
    // Operations not yet settled or charged, in the order they were read. Chunks are cut from the
    // front and erased only when their attempt ends as done, so a shrunk or stopped chunk stays
    // here.
    std::vector<Entry> remaining;
    QStringList touched;  // insertion-ordered, each id once
    qint64 synced = 0;
    qint64 conflicts = 0;
    qint64 failed = 0;
    std::optional<QString> lastError;
    // Why the run left operations pending without charging them. It only adds to the summary,
    // while fatalMessage below replaces the summary altogether.
    std::optional<QString> stopReason;
    std::optional<QString> fatalMessage;
    // Only gets smaller during a run. The next run starts again at the maximum.
    int chunkSize = maxChunkSize;
    // Lets one operation per run be charged for a timeout on its own. A second one is taken as a
    // sign that the server is slow in general, and is not charged here.
    bool singleTimeoutCharged = false;
    int chunkIndex = 0;
    // The server answered a request of this run (any status): real contact.
    bool serverAnswered = false;
};

// One batch across all its attempts. The object survives a resend, so its rate-limit and renewal
// counters limit the resends of this batch; a new chunk, also one cut after a shrink, starts again
// from zero.
struct OfflineSyncService::Chunk {
    std::vector<RunState::Entry> entries;
    QHash<QString, int> byId;
    Json operations = Json::array();
    // Operations that have neither a settled verdict nor a charge yet. An id leaves the list only
    // after its database write succeeded, so whatever remains after an error can be charged
    // without counting anything twice.
    QStringList unresolved;  // insertion-ordered
    int rateLimitHits = 0;
    int tokenRenewals = 0;
    // Set just before each send. chargeRetry compares it with the row's next retry time, so it
    // must be the time of the attempt and not of the answer.
    QDateTime attemptAt;
};

// ---------------------------------------------------------------- construction

OfflineSyncService::OfflineSyncService(Clock& clock, Options options, AppLifecycle& lifecycle,
                                       QObject* parent)
    : QObject(parent), m_clock(clock), m_options(std::move(options)), m_lifecycle(lifecycle) {}

OfflineSyncService::~OfflineSyncService() {
    // The wake-up below comes last because it can resume a suspended coroutine; by then the
    // listeners and the timer are already gone.
    endWork();
    onClose();
    // A wait for the server's answer still pausing ends now: it resumes, finds its owner
    // gone and ends, instead of staying suspended for good.
    wakeUp();
}

// Can be called again: dependencies already set are kept, and the listeners and the timer are
// created only when absent. Returns null when the service was destroyed during the first count. A
// database error in that count reaches the caller, and the steps after it are then not carried
// out.
QCoro::Task<OfflineSyncService*> OfflineSyncService::init() {
    if (!m_db) m_db = &registry().find<db::AppDatabase>();
    if (!m_api) m_api = &registry().find<ApiClient>();
    if (!m_leaseManager) m_leaseManager = registry().maybeFind<SyncLeaseManager>();
    if (!m_secureStorage) {
        m_secureStorage = registry().maybeFind<SecureStorageService>();
        if (!m_secureStorage) m_secureStorage = SecureStorageService::instance();
    }

    const LivenessGuard guard(this);
    // Connected before the first count, so a change made while that count is being read still
    // leads to a recount.
    if (!m_queueListener)
        m_queueListener = connect(&m_db->queueChanges(), &db::QueueChanges::changed, this,
                                  &OfflineSyncService::recountAfterQueueChange);
    auto counts = updateCounts();
    co_await counts;
    if (!guard) co_return nullptr;

    if (auto* network = registry().maybeFind<NetworkService>()) {
        if (!m_reachabilityListener) {
            m_reachabilityListener =
                connect(network, &NetworkService::isOnlineChanged, this, [this](bool online) {
                    // Going offline needs no action here, since a run in progress tests the
                    // connection itself before each chunk and each attempt.
                    if (!online) return;
                    spawn(syncPendingQueue(),
                          QStringLiteral("[OfflineSyncService] run on reconnect"));
                });
        }
        // When the device is offline at the start, the listener above begins the first run on
        // reconnect instead.
        if (network->isOnline()) {
            if (m_options.firstRunGate) {
                // The start's first page is built and drawn before the first run reads
                // and uploads the queue; whose queue it is, is the run's own check.
                m_options.firstRunGate([this, alive = LivenessGuard(this)] {
                    // The gate decides when this is called, which may be after the service is
                    // gone.
                    if (!alive) return;
                    spawn(syncPendingQueue(), QStringLiteral("[OfflineSyncService] first run"));
                });
            } else {
                spawn(syncPendingQueue(), QStringLiteral("[OfflineSyncService] first run"));
            }
        }
    }

    // The start counts as a tick, so a resume within the first minute does not cause a catch-up on
    // top of the first run.
    m_lastAutoRetryAt = m_clock.now();

    if (!m_autoRetryTimer) {
        m_autoRetryTimer = m_clock.createTimer();
        // A periodic tick: each firing arms the next one first.
        auto tick = std::make_shared<std::function<void()>>();
        // The closure holds itself only through a weak pointer, because a strong one would be a
        // cycle that is never freed; m_tick is the lasting owner. The next tick is armed before
        // the work is spawned, so a slow or failing pass cannot stop the series, and a tick that
        // falls into a running sync ends at once in autoRetry().
        const LivenessGuard alive(this);
        *tick = [this, alive, weakTick = std::weak_ptr<std::function<void()>>(tick)] {
            if (!alive || !m_autoRetryTimer) return;
            if (auto next = weakTick.lock()) m_autoRetryTimer->start(autoRetryInterval, *next);
            spawn(autoRetry(), QStringLiteral("[OfflineSyncService] periodic retry"));
        };
        m_tick = tick;
        m_autoRetryTimer->start(autoRetryInterval, *tick);
    }

    if (!m_observingLifecycle) {
        m_lifecycleConnection = connect(
            &m_lifecycle, &AppLifecycle::stateChanged, this,
            [this](AppLifecycleState state, AppLifecycleState) { onLifecycleChanged(state); });
        m_observingLifecycle = true;
    }
    co_return this;
}

// Each handle is cleared once released, so a second call, such as the one from the destructor,
// does nothing. It ends the triggers only: a run in progress is not cancelled here.
void OfflineSyncService::onClose() {
    if (m_queueListener) {
        disconnect(m_queueListener);
        m_queueListener = {};
    }
    if (m_reachabilityListener) {
        disconnect(m_reachabilityListener);
        m_reachabilityListener = {};
    }
    if (m_autoRetryTimer) {
        m_autoRetryTimer->cancel();
        m_autoRetryTimer.reset();
    }
    m_tick.reset();
    if (m_observingLifecycle) {
        disconnect(m_lifecycleConnection);
        m_observingLifecycle = false;
    }
}

// ---------------------------------------------------------------- ownership and token

bool OfflineSyncService::sessionOwnsQueue() const {
    // A counter and not a flag, because session changes can overlap. While even one is open, no
    // run starts and no request of a run is sent, whatever the storage says.
    if (m_suspendDepth >= 1) return false;
    const SecureStorageService* store =
        m_secureStorage ? m_secureStorage : SecureStorageService::instance();
    return store && queue_ownership::storedSessionOwnsQueue(*store);
}

// None means that the run must stop. Epoch, ownership and access token are read without suspending
// in between, and the callers post without suspending either, so the header belongs to the session
// that was just checked.
std::optional<CallOptions> OfflineSyncService::requestOptionsFor(qint64 epoch) const {
    if (epoch != m_runEpoch || !sessionOwnsQueue()) return std::nullopt;
    const SecureStorageService* store =
        m_secureStorage ? m_secureStorage : SecureStorageService::instance();
    CallOptions options;
    const QString token = store->getString(session_key::token).value_or(QString());
    options.headers.set("Authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
    options.extras.insert(extra::authInterceptorPinned, true);
    return options;
}

// True means the token is stored. On false, m_lastTokenError holds a sentence fit for the user,
// and runSync and onTransportFailure pass it on as their message. With an epoch, the request
// carries the run's checked headers and its cancel token; without one it goes out as an ordinary
// call bound to no run.
QCoro::Task<bool> OfflineSyncService::requestOfflineToken(std::optional<qint64> epoch,
                                                          std::optional<QString> userEmail) {
    m_lastTokenError.reset();
    std::optional<CallOptions> options;
    if (epoch) {
        options = requestOptionsFor(*epoch);
        if (!options) {
            m_lastTokenError = signedOutTokenText;
            co_return false;
        }
    }
    if (!m_api || !m_secureStorage) {
        m_lastTokenError = QStringLiteral("Couldn't start a sync session. Please try again.");
        co_return false;
    }
    const LivenessGuard alive(this);
    // With an epoch, the token serves that run only: a session change that began meanwhile
    // ends it.
    LivenessGuard sameRun(alive);
    if (epoch) sameRun.load(m_runEpoch, *epoch);
    std::optional<TransportError> transport;
    std::exception_ptr unexpected;
    bool stored = false;
    try {
        auto post = options ? m_api->post(QString::fromLatin1(offlineSessionPath), std::nullopt,
                                          *options, m_cancelToken)
                            : m_api->post(QString::fromLatin1(offlineSessionPath));
        const ApiResponse response = co_await post;
        if (!alive) co_return false;
        // Checked before anything is written, because a token issued for the session that is
        // ending must not overwrite the one in storage.
        if (!sameRun) {
            m_lastTokenError = signedOutTokenText;
            co_return false;
        }
        if (!failure_rules::isGrantStatus(response.status)) {
            m_lastTokenError =
                QStringLiteral("Couldn't start a sync session (HTTP %1). Please try again.")
                    .arg(response.status);
            co_return false;
        }
        static const Json noData;
        const Json* dataValue = record_json::present(response.data, "data");
        const Json& data = dataValue ? *dataValue : noData;
        const Json* offlineToken = record_json::present(data, "offlineToken");
        // Thrown so that it lands in the catch (...) below, like any other unexpected failure, and
        // gives the general "Please try again" message.
        if (!offlineToken || !offlineToken->is_string())
            throw JsonReadError("$.data.offlineToken", "missing or not text");
        const QString token = record_json::jsonText(*offlineToken);
        auto writeToken = m_secureStorage->setString(session_key::offlineToken, token);
        QString expires = QStringLiteral("10d");
        // The lifetime is optional: when it is absent the default "10d" is stored, while a value
        // that is not text fails the request.
        if (const Json* expiresIn = record_json::present(data, "expiresIn")) {
            if (!expiresIn->is_string()) throw JsonReadError("$.data.expiresIn", "not text");
            expires = record_json::jsonText(*expiresIn);
        }
        auto writeExpires = m_secureStorage->setString(session_key::offlineTokenExpires, expires);
        co_await writeToken;
        co_await writeExpires;
        if (!alive) co_return false;
        if (userEmail) {
            // Trimmed and lower-cased so that different spellings of one email share a single key.
            // A blank email writes no second copy.
            const QString email = userEmail->trimmed().toLower();
            if (!email.isEmpty()) {
                auto writeUser =
                    m_secureStorage->setString(offlineSessionTokenPrefix + email, token);
                co_await writeUser;
            }
        }
        stored = true;
    } catch (const TransportError& e) {
        transport = e;
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!alive) co_return false;

    if (stored) {
        // The server answered: real contact, so the offline lease is renewed.
        if (auto* lease = registry().maybeFind<SyncLeaseManager>()) {
            // The token is already stored at this point, so a failed renewal is only logged and
            // the method still returns true.
            try {
                auto renew = lease->renewLease();
                co_await renew;
            } catch (...) {
                debugLine(QStringLiteral("Lease renewal after the offline session failed: ") +
                          errorText(std::current_exception()));
            }
        }
        co_return true;
    }

    // Tested before the transport error, because a session change cancels the request; otherwise
    // the user would read about a connection problem instead of the sign-out.
    if (!sameRun) {
        m_lastTokenError = signedOutTokenText;
        co_return false;
    }
    if (transport) {
        const auto& response = transport->response();
        const QString serverMessage =
            response ? failure_rules::serverMessageOf(response->data) : QString();
        if (response && failure_rules::isUnauthenticated(response->status) &&
            failure_rules::isAccountDisabled(serverMessage)) {
            m_lastTokenError = accountDisabledText;
            setStatusText(accountDisabledText);
            co_return false;
        }
        debugLine(QStringLiteral("Failed to enable offline session: ") + transport->describe());
        if (!response) {
            m_lastTokenError =
                QStringLiteral("Couldn't reach the server. Check your connection and try again.");
        } else {
            // Examples: status 503 without a message gives "Couldn't start a sync session (HTTP
            // 503). Please try again."; with the message "Busy" it gives "Couldn't start a sync
            // session: Busy. Please try again." A status of 0 is left out of the text.
            QString text = QStringLiteral("Couldn't start a sync session");
            if (!serverMessage.isEmpty())
                text += QStringLiteral(": ") + serverMessage;
            else if (response->status != 0)
                text += QStringLiteral(" (HTTP %1)").arg(response->status);
            m_lastTokenError = text + QStringLiteral(". Please try again.");
        }
        co_return false;
    }
    debugLine(QStringLiteral("Failed to enable offline session: ") + errorText(unexpected));
    m_lastTokenError = QStringLiteral("Couldn't start a sync session. Please try again.");
    co_return false;
}

// ---------------------------------------------------------------- small rules

QString OfflineSyncService::ops(qint64 n) {
    return QString::number(n) + QStringLiteral(" operation") +
           (n == 1 ? QString() : QStringLiteral("s"));
}

// True when the last tick is a minute or more ago: 59,999 ms gives false, 60,000 ms gives true. A
// negative difference, as after the clock was set back, also gives true, so a wrong clock cannot
// hold back the catch-up.
bool OfflineSyncService::shouldCatchUpOnResume(const std::optional<QDateTime>& lastTickAt,
                                               const QDateTime& now) {
    if (!lastTickAt) return true;
    const qint64 elapsed = lastTickAt->msecsTo(now);
    return !(elapsed >= 0 && elapsed < 60'000);
}

// Without a NetworkService the device counts as online, so a run can still be tried. autoRetry()
// is stricter and does nothing in that case.
bool OfflineSyncService::isOnline() const {
    const auto* network = registry().maybeFind<NetworkService>();
    return network ? network->isOnline() : true;
}

QVariantMap OfflineSyncService::lastResultMap() const {
    if (!m_lastResult) return {};
    const SyncRunResult& r = *m_lastResult;
    return {{QStringLiteral("synced"), qlonglong(r.synced)},
            {QStringLiteral("conflicts"), qlonglong(r.conflicts)},
            {QStringLiteral("failed"), qlonglong(r.failed)},
            {QStringLiteral("pending"), qlonglong(r.pending)},
            {QStringLiteral("needsReview"), qlonglong(r.needsReview)},
            {QStringLiteral("busy"), r.busy},
            {QStringLiteral("message"), r.message}};
}

// ---------------------------------------------------------------- counts

QCoro::Task<> OfflineSyncService::updateCounts() {
    // Sets the three cached counts that the result messages and summarize() rely on, so a caller
    // that changed the queue must await this before it builds a message. Database errors pass
    // through to the caller.
    const LivenessGuard alive(this);
    if (!m_db) co_return;
    // Counted by the database's worker: only the three numbers come to this thread, not
    // the rows (a queue of a thousand offline changes would otherwise be read, handed over
    // and freed here at every count).
    struct Counts {
        qint64 pending = 0;
        qint64 conflicts = 0;
        qint64 errors = 0;
    };
    auto read = m_db->run([](db::Connection& c) {
        const auto count = [&c](const char* status) -> qint64 {
            const auto value =
                c.scalar(R"(SELECT COUNT(*) FROM "sync_queue" WHERE "sync_status" = ?)",
                         QString::fromLatin1(status));
            return value && std::holds_alternative<qint64>(*value) ? std::get<qint64>(*value) : 0;
        };
        return Counts{count(db::queue_status::pending), count(db::queue_status::conflict),
                      count(db::queue_status::error)};
    });
    const Counts counts = co_await read;
    alive.ensure();
    setCounts(counts.pending, counts.conflicts, counts.errors);
}

// For places where stale counts do less harm than an error. A failure leaves the previous numbers
// in place. It also hides that the service has gone, which is why callers test their own guard
// afterwards.
QCoro::Task<> OfflineSyncService::updateCountsQuietly() {
    try {
        auto counts = updateCounts();
        co_await counts;
    } catch (...) {
    }
}

void OfflineSyncService::recountAfterQueueChange() {
    // Changes that arrive during a count are merged: five of them lead to one further count, not
    // five.
    if (m_recounting) {
        m_recountAgain = true;
        return;
    }
    m_recounting = true;
    spawn(
        [this, alive = LivenessGuard(this)]() -> QCoro::Task<> {
            do {
                // Cleared before the read and not after it, so a change that arrives while the
                // read is under way sets it again and is not lost.
                m_recountAgain = false;
                auto counts = updateCountsQuietly();
                co_await counts;
                if (!alive) co_return;
            } while (m_recountAgain);
            m_recounting = false;
        },
        QStringLiteral("[OfflineSyncService] recount"));
}

// Reads the queue itself and not the cached counts, so it is right even while a recount is
// outstanding. The second number adds conflicts and errors, as the needs-review count does. init()
// must have set the database.
QCoro::Task<OfflineSyncService::OutstandingWork> OfflineSyncService::outstandingWork() {
    auto pendingRead = m_db->getPendingSyncQueue();
    const auto pending = co_await pendingRead;
    auto conflictRead = m_db->getConflictSyncQueue();
    const auto conflicts = co_await conflictRead;
    auto errorRead = m_db->getErrorSyncQueue();
    const auto errors = co_await errorRead;
    co_return OutstandingWork{static_cast<qint64>(pending.size()),
                              static_cast<qint64>(conflicts.size() + errors.size())};
}

// ---------------------------------------------------------------- starting a run

SyncRunResult OfflineSyncService::unsentResult(const QString& message) const {
    // For runs that settled nothing. The two counts come from the cache, so callers refresh them
    // first where they may have changed.
    return SyncRunResult{0, 0, 0, m_pendingCount, m_needsReviewCount, false, message};
}

// The only way into a run. Between the test of m_runningSync and its assignment below there is no
// suspension on the path that starts a run, so two calls on this thread cannot both begin one. An
// await added there would break that.
QCoro::Task<SyncRunResult> OfflineSyncService::syncPendingQueue(SyncRequest request) {
    const LivenessGuard alive(this);
    if (m_runningSync) {
        // When the caller does not say, a call that ignores the back-off waits for the current
        // run, and any other call returns at once with busy set. The busy result is not reported
        // to the listeners.
        const bool wait = request.waitIfBusy.value_or(request.ignoreBackoff);
        if (!wait) {
            co_return SyncRunResult{
                0, 0, 0, m_pendingCount, 0, true, QStringLiteral("A sync is already in progress.")};
        }
        // A copy of the pointer, because the member is reset when that run ends while its value
        // may still be read here.
        auto running = m_runningSync;
        auto finished = running->wait();
        co_await finished;
        if (!alive) co_return running->value();
        // Starts again from the top instead of running directly: another waiter may have begun a
        // run first, or the session may have changed. Waiting is set explicitly so that a further
        // run is waited for too.
        SyncRequest again = request;
        again.waitIfBusy = true;
        auto next = syncPendingQueue(again);
        co_return co_await next;
    }

    // No run is registered or numbered here, but the result is still reported, so a user who asked
    // for a sync sees why nothing was sent.
    if (!sessionOwnsQueue()) {
        auto counts = updateCountsQuietly();
        co_await counts;
        if (!alive) co_return SyncRunResult{};
        const SyncRunResult result =
            unsentResult(QStringLiteral("Sign in to sync your offline changes."));
        report(result, request.trigger);
        co_return result;
    }

    auto completer = std::make_shared<Completer<SyncRunResult>>();
    m_runningSync = completer;
    // Numbers the runs so that silentRunOnContact can tell whether a run began after a given
    // change was queued.
    const qint64 runNumber = ++m_runsStarted;
    setSyncing(true);
    const qint64 epoch = m_runEpoch;
    // One token per run: suspendForSessionChange cancels it, and a cancelled token must not stop
    // the next run.
    m_cancelToken = std::make_shared<CancelToken>();

    SyncRunResult result;
    // Whoever waits for this run goes on whichever way it ends, the engine gone included
    // (the first completion wins, so the normal end below keeps its order).
    const ReleaseWaiters releaseWaiters{completer, result};
    // C++ does not allow co_await inside a catch handler, so the error is kept here and the
    // recount it calls for happens after the try.
    std::exception_ptr failure;
    try {
        auto run = runSync(epoch, request.ignoreBackoff);
        result = co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return result;
    if (failure) {
        debugLine(QStringLiteral("Sync run failed: ") + errorText(failure));
        recordCrash(failure, QStringLiteral("Unexpected error in OfflineSyncService run"));
        auto counts = updateCountsQuietly();
        co_await counts;
        if (!alive) co_return result;
        result = unsentResult(QStringLiteral("Sync failed unexpectedly. Please try again."));
    }
    setStatusText(result.message);
    // Kept as a pair for silentRunOnContact: which run finished last, and how much it left
    // pending.
    m_lastFinishedRun = runNumber;
    m_lastFinishedRunPending = result.pending;
    completer->complete(result);
    // The run is still registered while the listeners are called, so a non-waiting sync started
    // from one of them gets the busy result.
    report(result, request.trigger);
    if (m_runningSync == completer) {
        m_runningSync.reset();
        m_cancelToken.reset();
    }
    // Comes after the run is unregistered, so a slot on this signal can start a new run at once.
    setSyncing(false);
    co_return result;
}

void OfflineSyncService::report(const SyncRunResult& result, SyncTrigger trigger) {
    // Stored before anyone is told, so listeners that read the last result see this one.
    m_lastResult = result;
    emit lastResultChanged();
    if (m_runCompletedListener) {
        // An exception from the listener is only logged. Without this, the signal below would not
        // go out and, in a real run, the engine would stay marked as busy.
        try {
            m_runCompletedListener(result, trigger);
        } catch (...) {
            debugLine(QStringLiteral("Run-completed listener failed: ") +
                      errorText(std::current_exception()));
        }
    }
    emit runCompleted(result, trigger);
}

// ---------------------------------------------------------------- the run body

QCoro::Task<SyncRunResult> OfflineSyncService::runSync(qint64 epoch, bool ignoreBackoff) {
    const LivenessGuard alive(this);
    // Caught in syncPendingQueue, which turns it into the general "Sync failed unexpectedly"
    // result.
    if (!m_db || !m_api) throw std::logic_error("the sync engine was not initialised");

    auto select = ignoreBackoff ? m_db->getPendingSyncQueue() : m_db->getSyncableQueue();
    std::vector<db::LocalSyncQueue> rows = co_await select;
    alive.ensure();
    auto counts = updateCounts();
    co_await counts;
    alive.ensure();

    if (rows.empty()) {
        // Nothing was selected although rows are pending: they are all inside their back-off after
        // a failed attempt. This is told apart from an empty queue, which counts as fully synced
        // and may renew the lease.
        if (m_pendingCount > 0) {
            co_return unsentResult(
                ops(m_pendingCount) +
                QStringLiteral(
                    " waiting to retry after a failed attempt. Will retry automatically."));
        }
        auto renew = renewLeaseAfterContact(false);
        co_await renew;
        alive.ensure();
        co_return summarize(0, 0, 0);
    }

    // Only a missing token is fetched up front. One that is stored but no longer accepted shows
    // itself when the server refuses the batch, and onTransportFailure renews it then.
    const auto storedToken = m_secureStorage->getString(session_key::offlineToken);
    if (!storedToken || storedToken->isEmpty()) {
        auto request = requestOfflineToken(epoch);
        const bool ok = co_await request;
        alive.ensure();
        if (!ok) {
            co_return unsentResult(m_lastTokenError.value_or(
                QStringLiteral("Couldn't start a sync session. Please try again.")));
        }
    }

    RunState run;
    run.epoch = epoch;
    // Rows parked before anything is sent. They are added to the run's conflicts so that the
    // summary mentions them.
    qint64 preConflicts = 0;
    for (const db::LocalSyncQueue& row : rows) {
        if (!isSupportedType(row.type)) {
            // Parking takes the row out of the pending rows. If it were only skipped, each run
            // would select it again and the queue would never become empty.
            debugLine(QStringLiteral("Skipping unsupported batch operation type: %1 (%2)")
                          .arg(row.type, row.operationId));
            auto park = m_db->markConflict(
                row.operationId,
                QStringLiteral("Operation type \"%1\" is not supported for batch "
                               "synchronization. Master data changes must be done online.")
                    .arg(row.type));
            co_await park;
            alive.ensure();
            ++preConflicts;
            continue;
        }
        Json payload;
        // A parse error and valid JSON that is not an object both end up here, so there is one
        // place that parks the row, outside the catch handler where co_await is allowed.
        QString decodeError;
        try {
            payload = json::parse(row.payloadJson.toUtf8());
            if (!payload.is_object())
                decodeError = QStringLiteral("expected an object, found ") +
                              QString::fromLatin1(json::kindName(payload));
        } catch (const std::exception& e) {
            decodeError = QString::fromUtf8(e.what());
        }
        if (!decodeError.isEmpty()) {
            auto park = m_db->markConflict(
                row.operationId,
                QStringLiteral("Stored operation data is unreadable: ") + decodeError);
            co_await park;
            alive.ensure();
            ++preConflicts;
            continue;
        }
        if (row.type == QLatin1String(db::operation_type::adjustStock)) {
            // Both keys end up with the same value: "adjustmentType" wins, then "type", then
            // "add". For example {"type":"set"} is sent with both set to "set", and a payload with
            // neither is sent with both set to "add".
            Json kind = "add";
            if (const Json* given = record_json::present(payload, "adjustmentType"))
                kind = *given;
            else if (const Json* given = record_json::present(payload, "type"))
                kind = *given;
            payload["adjustmentType"] = kind;
            payload["type"] = kind;
        }
        Json operation = Json::object();
        // The id stays the same each time the operation is sent, which is what lets the server
        // answer "duplicate" for one it has already applied.
        operation["operationId"] = row.operationId.toStdString();
        operation["type"] = row.type.toStdString();
        operation["clientTimestamp"] = clientTimestampText(row.clientTimestamp).toStdString();
        operation["payload"] = std::move(payload);
        run.remaining.push_back({row, std::move(operation)});
    }

    // Everything was parked, so no request is made. The recount comes first because summarize()
    // reads the cached counts, which the parking has changed.
    if (run.remaining.empty()) {
        auto recount = updateCounts();
        co_await recount;
        alive.ensure();
        co_return summarize(0, preConflicts, 0);
    }

    const auto total = static_cast<qint64>(run.remaining.size());
    setStatusText(QStringLiteral("Syncing %1 operations...").arg(total));
    debugLine(QStringLiteral("Starting batch sync of %1 operations...").arg(total));
    run.conflicts = preConflicts;

    bool stop = false;
    while (!run.remaining.empty() && !stop) {
        if (!isOnline()) {
            run.stopReason = QStringLiteral("connection lost");
            break;
        }
        // No pause before the first chunk. A round that ended in a shrink also counts, so the
        // smaller chunk waits a moment as well.
        if (run.chunkIndex > 0) {
            auto pause = interruptibleDelay(chunkPause);
            co_await pause;
            alive.ensure();
        }
        Chunk chunk;
        const auto size =
            std::min<std::size_t>(run.remaining.size(), static_cast<std::size_t>(run.chunkSize));
        // Copied and not moved: until the attempt is done, the operations must also remain in the
        // run for a smaller chunk or for a later run.
        chunk.entries.assign(run.remaining.begin(),
                             run.remaining.begin() + static_cast<std::ptrdiff_t>(size));
        for (std::size_t i = 0; i < chunk.entries.size(); ++i) {
            const QString& id = chunk.entries[i].row.operationId;
            chunk.byId.insert(id, static_cast<int>(i));
            chunk.operations.push_back(chunk.entries[i].operation);
            if (!chunk.unresolved.contains(id)) chunk.unresolved << id;
        }

        bool done = false;
        // "again" resends this same chunk with its counters. "shrink" leaves both flags false, so
        // the outer loop cuts a smaller chunk from the same front entries.
        for (;;) {
            auto tryOnce = attempt(run, chunk);
            const AttemptEnd end = co_await tryOnce;
            alive.ensure();
            if (end == AttemptEnd::again) continue;
            if (end == AttemptEnd::done) done = true;
            if (end == AttemptEnd::stop) stop = true;
            break;
        }
        if (done) {
            // Failed operations are erased too. They have been charged in the database and belong
            // to a later run, so an operation is charged at most once per run and the loop comes
            // to an end.
            run.remaining.erase(run.remaining.begin(),
                                run.remaining.begin() + static_cast<std::ptrdiff_t>(size));
        }
        ++run.chunkIndex;
    }

    // Done once, after all chunks, so a product touched by several operations is named a single
    // time.
    if (!run.touched.isEmpty()) {
        if (auto* refresher = registry().maybeFind<ProductRefresher>())
            refresher->refreshProductsAfterSync(run.touched);
    }
    // A failed purge only leaves synced rows behind for a later run to remove, so it must not
    // spoil the result of this one.
    try {
        auto purge = m_db->purgeSyncedQueueItems();
        co_await purge;
    } catch (...) {
    }
    alive.ensure();
    auto finalCounts = updateCounts();
    co_await finalCounts;
    alive.ensure();
    // The lease is renewed only when the whole queue went through, and the counts must be fresh
    // for this test.
    if (m_pendingCount == 0) {
        auto renew = renewLeaseAfterContact(run.serverAnswered);
        co_await renew;
        alive.ensure();
    }
    co_return summarize(run.synced, run.conflicts, run.failed, run.lastError, run.stopReason,
                        run.fatalMessage);
}

// Makes one try at a chunk. "done" means each operation was settled or charged, "again" asks for
// the same chunk once more, "shrink" for a smaller one, and "stop" ends the run with the remaining
// operations left pending and uncharged.
QCoro::Task<OfflineSyncService::AttemptEnd> OfflineSyncService::attempt(RunState& run,
                                                                        Chunk& chunk) {
    const LivenessGuard alive(this);
    // The access token is read from storage further down, so waiting here makes the request use
    // the refreshed one instead of one about to be replaced.
    if (RefreshInterceptor::hasInFlightRefresh()) {
        auto refresh = RefreshInterceptor::waitForInFlightRefresh();
        co_await refresh;
        alive.ensure();
    }
    // Asked again although the loop has just tested it, because a resend may come after a long
    // rate-limit pause.
    if (const auto* network = registry().maybeFind<NetworkService>();
        network && !network->isOnline()) {
        run.stopReason = QStringLiteral("connection lost");
        co_return AttemptEnd::stop;
    }
    const auto options = requestOptionsFor(run.epoch);
    if (!options) {
        run.stopReason = signedOutReason;
        co_return AttemptEnd::stop;
    }
    chunk.attemptAt = m_clock.now();

    Json body = Json::object();
    // As the mirror holds it: null when no token is stored.
    const auto offlineToken = m_secureStorage->getString(session_key::offlineToken);
    body["offlineToken"] = offlineToken ? Json(offlineToken->toStdString()) : Json(nullptr);
    // A copy, because the body is moved into the request and the operations may be needed for a
    // resend. The offline token is read on each attempt for a similar reason: after a renewal the
    // resend must carry the new one.
    body["operations"] = chunk.operations;

    std::optional<ApiResponse> response;
    std::optional<TransportError> transport;
    // The failure is only noted inside the catch blocks and handled below them, since the handling
    // has to await database writes.
    std::exception_ptr unexpected;
    try {
        auto post =
            m_api->post(QString::fromLatin1(batchPath), std::move(body), *options, m_cancelToken);
        response = co_await post;
        alive.ensure();
    } catch (const TransportError& e) {
        transport = e;
    } catch (...) {
        unexpected = std::current_exception();
    }
    // Repeats the check inside the try, because the catch (...) would also take an exception
    // thrown by that one.
    alive.ensure();

    if (response) {
        run.serverAnswered = true;
        // A success whose body holds no list of verdicts tells nothing of the batch, as a
        // body not read whole does.
        const Json* results = batchResultsOf(response->data);
        if (!results) co_return stopOnUnreadAnswer(run, QStringLiteral("no list of results"));
        try {
            auto apply = applyVerdicts(run, chunk, *results);
            co_await apply;
            alive.ensure();
            // The server answered but said nothing about these operations. Charging them gives
            // them a back-off; an error text already set by a verdict is more telling and is kept.
            if (!chunk.unresolved.isEmpty()) {
                debugLine(
                    QStringLiteral("%1 operations missing from batch results; charging a retry.")
                        .arg(chunk.unresolved.size()));
                if (!run.lastError) run.lastError = notConfirmedText;
                auto charge = chargeUnresolved(run, chunk, notConfirmedText);
                co_await charge;
                alive.ensure();
            }
            co_return AttemptEnd::done;
        } catch (...) {
            unexpected = std::current_exception();
        }
    } else if (transport) {
        if (transport->response()) run.serverAnswered = true;
        try {
            auto decide = onTransportFailure(run, chunk, *transport);
            co_return co_await decide;
        } catch (...) {
            unexpected = std::current_exception();
        }
    }

    alive.ensure();
    // Anything else: the chunk's unanswered operations are charged, the run goes on.
    debugLine(QStringLiteral("Unexpected sync error: ") + errorText(unexpected));
    // Also reached when applyVerdicts fails halfway. Operations already settled have left the
    // unresolved list, so only the others are charged.
    recordCrash(unexpected,
                QStringLiteral("Unexpected error in OfflineSyncService batch processor"));
    const QString message = QStringLiteral("Unexpected sync error: ") + errorText(unexpected);
    run.lastError = message;
    auto charge = chargeUnresolved(run, chunk, message);
    co_await charge;
    alive.ensure();
    co_return AttemptEnd::done;
}

QCoro::Task<OfflineSyncService::AttemptEnd> OfflineSyncService::onTransportFailure(
    RunState& run, Chunk& chunk, const TransportError& error) {
    const LivenessGuard alive(this);
    const auto& response = error.response();
    const std::optional<int> status = error.status();
    const QString serverMessage =
        response ? failure_rules::serverMessageOf(response->data) : QString();

    // This rule comes first: a request cut off by a session change can look like a lost connection
    // or a timeout, and must not cost its operations a retry.
    const LivenessGuard sameRun = LivenessGuard(alive).load(m_runEpoch, run.epoch);
    if (failure_rules::wasCancelled(error) || !sameRun) {
        run.stopReason = signedOutReason;
        co_return AttemptEnd::stop;
    }

    const bool timeoutLike = failure_rules::tooSlowForItsSize(error);
    const auto count = static_cast<int>(chunk.entries.size());
    // Too slow as a group, so the batch is cut to a fifth and nothing is charged. A chunk of 50
    // goes on as 10, then 2, then 1, since 2 / 5 is 0 and is raised to 1.
    if (timeoutLike && count >= 2) {
        run.chunkSize = std::max(1, count / 5);
        debugLine(QStringLiteral("Chunk of %1 timed out; retrying in chunks of %2.")
                      .arg(count)
                      .arg(run.chunkSize));
        co_return AttemptEnd::shrink;
    }
    // A single operation cannot be cut further. The first one to time out in a run is charged and
    // the run moves on, so one heavy operation does not block those behind it; the next one falls
    // through to the rules below.
    if (timeoutLike && count == 1 && !run.singleTimeoutCharged) {
        const QString message =
            QStringLiteral("The server took too long to process this operation");
        run.lastError = message;
        run.singleTimeoutCharged = true;
        auto charge = chargeUnresolved(run, chunk, message);
        co_await charge;
        alive.ensure();
        co_return AttemptEnd::done;
    }

    // Stops without charging: the fault lies on the way to the server, not with the operations, so
    // they keep their retry state.
    const auto transportStop = [&] {
        debugLine(QStringLiteral("Transport error during sync; stopping run: ") + error.describe());
        if (failure_rules::isGatewayStatus(status) || failure_rules::isRedirection(status))
            run.stopReason = QStringLiteral("the server is temporarily unavailable");
        else if (failure_rules::isTimeout(error))
            run.stopReason = QStringLiteral("the server took too long to respond");
        else
            run.stopReason = QStringLiteral("couldn't reach the server");
        return AttemptEnd::stop;
    };

    // Must come before the status rules, which need an answer to look at.
    if (!response) co_return transportStop();
    if (failure_rules::answeredButNotReadWhole(error))
        co_return stopOnUnreadAnswer(run, error.describe());

    if (failure_rules::isUnauthenticated(status)) {
        if (failure_rules::isAccountDisabled(serverMessage)) {
            run.fatalMessage = accountDisabledText;
            co_return AttemptEnd::stop;
        }
        // One renewal for each chunk. If the server refuses the batch again with a fresh token,
        // another renewal would not help and could go on without end.
        if (chunk.tokenRenewals > 0) {
            run.fatalMessage = QStringLiteral(
                "Sync failed — your session was rejected. Please log out and log in again.");
            co_return AttemptEnd::stop;
        }
        setStatusText(QStringLiteral("Offline session expired. Renewing session..."));
        auto renew = requestOfflineToken(run.epoch);
        const bool renewed = co_await renew;
        alive.ensure();
        if (renewed) {
            ++chunk.tokenRenewals;
            co_return AttemptEnd::again;
        }
        run.fatalMessage = m_lastTokenError.value_or(
            QStringLiteral("Couldn't renew the sync session. Please try again."));
        co_return AttemptEnd::stop;
    }

    if (failure_rules::isRateLimited(status)) {
        const int hit = chunk.rateLimitHits + 1;
        // Two waits, then the run stops. The first lasts one rateLimitWait, the second two (1 <<
        // 0, then 1 << 1), each with up to 1,999 ms added so that many devices do not come back at
        // the same moment.
        if (hit > 2) {
            run.stopReason = QStringLiteral("the server is busy (rate limited)");
            co_return AttemptEnd::stop;
        }
        const int jitter = m_options.rateLimitJitterMs
                               ? std::clamp(m_options.rateLimitJitterMs(), 0, 1999)
                               : static_cast<int>(QRandomGenerator::global()->bounded(2000));
        const std::chrono::milliseconds wait =
            rateLimitWait * (1 << (hit - 1)) + std::chrono::milliseconds(jitter);
        debugLine(QStringLiteral("Rate limited (429). Backing off %1s (attempt %2/2)...")
                      .arg(wait.count() / 1000)
                      .arg(hit));
        setStatusText(QStringLiteral("Rate limited. Retrying shortly..."));
        // A session change ends this pause early. The chunk is then tried again, but
        // requestOptionsFor gives no options, so the run stops before sending.
        auto pause = interruptibleDelay(wait);
        co_await pause;
        alive.ensure();
        chunk.rateLimitHits = hit;
        co_return AttemptEnd::again;
    }

    // A gateway that did not reach the server, or an answer sending the batch elsewhere (a
    // maintenance page, a misconfigured gateway): the server gave no verdict on the batch,
    // so nothing is charged and the next run sends it again under the same keys.
    if (failure_rules::isGatewayStatus(status) || failure_rules::isRedirection(status))
        co_return transportStop();

    // Any other answer is a refusal of the batch by the server. Its operations are charged and the
    // run goes on with the next chunk. A 422 without a message reads "Sync request failed (HTTP
    // 422)".
    debugLine(QStringLiteral("Error sending sync batch: ") + error.describe());
    const QString message = serverMessage.isEmpty()
                                ? QStringLiteral("Sync request failed (HTTP %1)").arg(*status)
                                : serverMessage;
    run.lastError = message;
    auto charge = chargeUnresolved(run, chunk, message);
    co_await charge;
    alive.ensure();
    co_return AttemptEnd::done;
}

// A success answer that could not be read (cut short, damaged, too large, or of another
// shape) says no verdict: nothing is charged and the run stops as on a lost answer. The
// batch goes again under the same keys, and what the server applied comes back "duplicate".
OfflineSyncService::AttemptEnd OfflineSyncService::stopOnUnreadAnswer(RunState& run,
                                                                      const QString& detail) {
    debugLine(QStringLiteral("Unreadable answer to the sync batch; stopping run: ") + detail);
    run.stopReason = unreadAnswerReason;
    return AttemptEnd::stop;
}

QCoro::Task<> OfflineSyncService::applyVerdicts(RunState& run, Chunk& chunk, const Json& results) {
    const LivenessGuard alive(this);

    // Each verdict is settled in its own job and transaction on the database worker, in
    // the answer's order. All of them are handed to the worker first and awaited in that
    // order afterwards, so the worker settles one after the other without waiting for this
    // thread in between; the counts follow as each settlement completes.
    enum class Outcome { synced, conflict, failed };
    struct Settlement {
        QString operationId;
        // Points into chunk.entries, which must not change while the settlements are alive.
        const db::LocalSyncQueue* row;
        Outcome outcome;
        QString message;  // the failure's text
        QCoro::Task<> job;
    };
    std::vector<Settlement> settlements;
    // Ids stay in the unresolved list until their job has finished, so that list alone would let a
    // second verdict for the same id start a second job.
    QSet<QString> taken;
    for (const Json& verdict : results) {
        // An entry that cannot be read settles nothing. Its operation stays unresolved, and
        // attempt() charges it as not confirmed.
        if (!verdict.is_object()) continue;
        const auto operationId = record_json::lenientText(verdict, "operationId");
        // An id outside this chunk, or a second verdict for one: nothing changes for it.
        if (!operationId || !chunk.unresolved.contains(*operationId) ||
            taken.contains(*operationId))
            continue;
        taken.insert(*operationId);
        const db::LocalSyncQueue& row = chunk.entries[chunk.byId.value(*operationId)].row;
        const auto status = record_json::lenientText(verdict, "status");
        const auto serverId = record_json::lenientText(verdict, "serverId");
        const auto message = record_json::lenientText(verdict, "message");

        // "duplicate" means that an earlier send did reach the server although its answer was
        // lost, so the operation counts as synced.
        if (status == QLatin1String("applied") || status == QLatin1String("duplicate")) {
            settlements.push_back({*operationId,
                                   &row,
                                   Outcome::synced,
                                   {},
                                   m_db->markSynced(*operationId, serverId)});
        } else if (status == QLatin1String("conflict")) {
            settlements.push_back({*operationId,
                                   &row,
                                   Outcome::conflict,
                                   {},
                                   m_db->markConflict(*operationId, message.value_or(QStringLiteral(
                                                                        "Conflict detected")))});
        } else {
            // A status this code does not know is treated as a failure and not as a success, so
            // the operation is tried again. Status "held" with the message "Later" gives:
            // Unexpected sync result "held": Later. A missing status reads "none".
            QString text;
            if (status == QLatin1String("error")) {
                text = message.value_or(QStringLiteral("Server rejected the operation"));
            } else {
                text = QStringLiteral("Unexpected sync result \"%1\"")
                           .arg(status.value_or(QStringLiteral("none")));
                if (message) text += QStringLiteral(": ") + *message;
            }
            settlements.push_back({*operationId, &row, Outcome::failed, text,
                                   chargeRetry(row, chunk.attemptAt, text)});
        }
    }

    // A settlement that fails leaves its operation unresolved (the caller charges it with
    // the failure); those after it stand on their own.
    std::exception_ptr failure;
    for (Settlement& settlement : settlements) {
        try {
            co_await settlement.job;
        } catch (...) {
            // With the service gone there is no run left to account for, so the error goes
            // straight up. Otherwise the first failure is kept and the remaining jobs, which have
            // already been handed over, are still awaited and counted.
            if (!alive) throw;
            if (!failure) failure = std::current_exception();
            continue;
        }
        alive.ensure();
        switch (settlement.outcome) {
            case Outcome::synced:
                ++run.synced;
                reconcileAfterSync(*settlement.row, run);
                break;
            case Outcome::conflict:
                ++run.conflicts;
                break;
            case Outcome::failed:
                ++run.failed;
                run.lastError = settlement.message;
                break;
        }
        // Reached only after the database write succeeded. Whatever is still listed when the
        // failure is rethrown below is what attempt() will charge.
        chunk.unresolved.removeOne(settlement.operationId);
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> OfflineSyncService::chargeRetry(const db::LocalSyncQueue& row,
                                              const QDateTime& attemptAt, const QString& message) {
    const LivenessGuard alive(this);
    // The test is strict: with a next retry at 12:05, an attempt at 12:03 only changes the
    // message, while one at 12:05 counts as a retry. Pressing sync repeatedly therefore does not
    // use up retries or lengthen the wait.
    if (row.nextRetryAt && *row.nextRetryAt > attemptAt) {
        // Sent inside its back-off by a run that ignores it: only the message changes.
        auto note = m_db->updateSyncConflictMessage(row.operationId, message);
        co_await note;
        alive.ensure();
        co_return;
    }
    auto charge = m_db->incrementRetry(row.operationId, message);
    co_await charge;
    alive.ensure();
}

QCoro::Task<> OfflineSyncService::chargeUnresolved(RunState& run, Chunk& chunk,
                                                   const QString& message) {
    const LivenessGuard alive(this);
    // A copy, since the list is shortened inside the loop. Each id is removed right after its own
    // charge, so an error midway leaves only the uncharged ones listed.
    const QStringList ids = chunk.unresolved;
    for (const QString& id : ids) {
        auto charge =
            chargeRetry(chunk.entries[chunk.byId.value(id)].row, chunk.attemptAt, message);
        co_await charge;
        alive.ensure();
        ++run.failed;
        chunk.unresolved.removeOne(id);
    }
    chunk.unresolved.clear();
}

void OfflineSyncService::reconcileAfterSync(const db::LocalSyncQueue& row, RunState& run) {
    // Nothing may escape from here. The operation is already marked as synced but is still in the
    // unresolved list, so an exception would make attempt() charge it as failed.
    try {
        for (const QString& id : db::ops::stockProductIds(row.type, row.payloadJson)) {
            if (!run.touched.contains(id)) run.touched << id;
        }
    } catch (...) {
        debugLine(QStringLiteral("Post-sync reconciliation error for %1: %2")
                      .arg(row.operationId, errorText(std::current_exception())));
    }
}

SyncRunResult OfflineSyncService::summarize(qint64 synced, qint64 conflicts, qint64 failed,
                                            const std::optional<QString>& lastError,
                                            const std::optional<QString>& stopReason,
                                            const std::optional<QString>& fatalMessage) {
    // Taken from the cached counts, so each caller awaits updateCounts() first.
    const qint64 pending = m_pendingCount;
    const qint64 review = m_needsReviewCount;
    // Here the verb and not the noun takes the "s": "1 needs review", "2 need review".
    const auto needs = [](qint64 n) {
        return QString::number(n) + QStringLiteral(" need") +
               (n == 1 ? QStringLiteral("s") : QString()) +
               QStringLiteral(" review in Sync Issues.");
    };
    QString message;
    if (fatalMessage) {
        message = *fatalMessage;
    } else if (pending > 0 || conflicts > 0 || failed > 0) {
        // Parts with a zero count are left out. With 3 synced, 1 failed for "Out of stock" and 1
        // pending, the text is "Synced 3 operations. 1 operation failed: Out of stock. 1 still
        // pending — will retry automatically."
        QStringList parts;
        if (synced > 0) parts << QStringLiteral("Synced ") + ops(synced) + QLatin1Char('.');
        if (failed > 0) {
            parts << ops(failed) + QStringLiteral(" failed") +
                         (lastError ? QStringLiteral(": ") + *lastError : QString()) +
                         QLatin1Char('.');
        }
        if (conflicts > 0) parts << ops(conflicts) + QStringLiteral(" hit a conflict.");
        if (pending > 0) {
            parts << QString::number(pending) + QStringLiteral(" still pending") +
                         (stopReason ? QStringLiteral(" (") + *stopReason + QLatin1Char(')')
                                     : QString()) +
                         QStringLiteral(" — will retry automatically.");
        }
        if (review > 0) parts << needs(review);
        message = parts.join(QLatin1Char(' '));
    } else if (review > 0) {
        message = (synced > 0 ? QStringLiteral("Synced ") + ops(synced) + QStringLiteral(". ")
                              : QString()) +
                  QStringLiteral("Nothing else is pending, but ") + needs(review);
    } else {
        message = QStringLiteral("All operations synced successfully!");
    }
    debugLine(QStringLiteral("Sync run finished: ") + message);
    return SyncRunResult{synced, conflicts, failed, pending, review, false, message};
}

// Asks the server now instead of relying on the last known connection state. An error, or having
// nothing to ask with, counts as no answer, so a lease is not renewed on a guess.
QCoro::Task<bool> OfflineSyncService::serverAnswersNow() {
    try {
        if (m_options.contactProbe) {
            auto probe = m_options.contactProbe();
            co_return co_await probe;
        }
        if (auto* network = registry().maybeFind<NetworkService>()) {
            auto probe = network->checkReachability();
            co_return co_await probe;
        }
    } catch (...) {
        co_return false;
    }
    co_return false;
}

QCoro::Task<> OfflineSyncService::renewLeaseAfterContact(bool serverAnswered) {
    const LivenessGuard alive(this);
    auto* lease = registry().maybeFind<SyncLeaseManager>();
    if (!lease) co_return;
    if (!serverAnswered) {
        // Nothing was sent: only an answer of the server now counts as contact.
        auto probe = serverAnswersNow();
        const bool answered = co_await probe;
        alive.ensure();
        if (!answered) co_return;
        // Looked up again because the registry may have changed while the probe was waiting.
        lease = registry().maybeFind<SyncLeaseManager>();
        if (!lease) co_return;
    }
    auto renew = lease->renewLease();
    co_await renew;
}

void OfflineSyncService::syncWhenServerAnswers() {
    // Only a run begun from now on reads what was just queued.
    m_waitForRunAfter = m_runsStarted;
    // One waiting task serves all callers. A further call only moves the mark forward: if 7 runs
    // have started by then, only run 8 or a later one counts as having read the change.
    if (m_waitingForServer) return;
    m_waitingForServer = true;
    spawn(silentRunOnContact(), QStringLiteral("[OfflineSyncService] run on contact"));
}

QCoro::Task<> OfflineSyncService::silentRunOnContact() {
    const LivenessGuard alive(this);
    // The wait ends as a session change begins (the run epoch moves on).
    const LivenessGuard sameRun = LivenessGuard(alive).load(m_runEpoch, m_runEpoch);
    // With no way to ask, the server is assumed to answer and the run is tried straight away,
    // rather than waiting for a probe that can never succeed.
    const bool canProbe =
        m_options.contactProbe || registry().maybeFind<NetworkService>() != nullptr;
    std::chrono::milliseconds wait = firstContactWait;
    try {
        while (sameRun) {
            bool answered = true;
            if (canProbe) {
                auto probe = serverAnswersNow();
                answered = co_await probe;
                if (!alive) co_return;
                if (!sameRun) break;
            }
            if (answered) {
                // A run begun after the last write read it (the network's return starts
                // one): once it ends with nothing left pending, there is nothing to send.
                if (m_runningSync && m_runsStarted > m_waitForRunAfter) {
                    auto running = m_runningSync;
                    auto finished = running->wait();
                    co_await finished;
                    if (!alive) co_return;
                    if (!sameRun) break;
                }
                if (!m_runningSync && m_lastFinishedRun > m_waitForRunAfter &&
                    m_lastFinishedRunPending == 0)
                    break;
                // Waits for a run in progress: it may have read the queue before this change.
                auto run = syncPendingQueue(SyncRequest{
                    .ignoreBackoff = false, .trigger = SyncTrigger::silent, .waitIfBusy = true});
                co_await run;
                if (!alive) co_return;
                break;
            }
            // Each wait is twice the one before, up to longestContactWait. A session change cuts
            // it short, and the loop condition then ends the task.
            auto pause = interruptibleDelay(wait);
            co_await pause;
            if (!alive) co_return;
            wait = std::min(wait * 2, longestContactWait);
        }
    } catch (...) {
        if (!alive) co_return;
        debugLine(QStringLiteral("Waiting for the server failed: ") +
                  errorText(std::current_exception()));
    }
    // Reached on each way out while the service is alive, also after an error, so the next call
    // can start a new wait. If the service is gone, the member must not be touched, hence the
    // early returns.
    m_waitingForServer = false;
}

// ---------------------------------------------------------------- waits

QCoro::Task<bool> OfflineSyncService::interruptibleDelay(std::chrono::milliseconds duration) {
    // All pauses in progress share this one completer, so a single wakeUp() ends them together.
    if (!m_wakeCompleter) m_wakeCompleter = std::make_shared<Completer<bool>>();
    // The local copy keeps the completer alive after wakeUp() has emptied the member.
    auto wake = m_wakeCompleter;
    auto wait = wake->wait(&m_clock, duration);
    co_return co_await wait;
}

void OfflineSyncService::wakeUp() {
    // The member is emptied before the waiters resume. One that starts a new pause straight away
    // then gets a fresh completer and not the finished one, which would let it through without
    // waiting.
    auto wake = std::exchange(m_wakeCompleter, nullptr);
    if (wake && !wake->isCompleted()) wake->complete(true);
}

QCoro::Task<> OfflineSyncService::waitUntilIdle() {
    if (!m_runningSync) co_return;
    auto running = m_runningSync;
    // The wait is limited, so the run may still be going when this returns. Code that needs it to
    // have ended uses suspendForSessionChange, which waits without a limit.
    auto wait = running->wait(&m_clock, idleWaitLimit);
    co_await wait;
}

// ---------------------------------------------------------------- session changes

QCoro::Task<> OfflineSyncService::suspendForSessionChange() {
    // The order matters: first new runs are barred, then the current one is made outdated, its
    // request cancelled and its pauses ended, and only then is its end awaited. When this
    // completes, no run is sending. Each call needs its own resumeAfterSessionChange.
    ++m_suspendDepth;
    ++m_runEpoch;
    if (m_cancelToken) m_cancelToken->cancel();
    wakeUp();
    if (m_runningSync) {
        auto running = m_runningSync;
        auto wait = running->wait();
        co_await wait;
    }
}

void OfflineSyncService::resumeAfterSessionChange() {
    // A call without a matching suspend changes nothing. The epoch is not set back, so a run from
    // before the change stays outdated, and no new run is started here.
    if (m_suspendDepth > 0) --m_suspendDepth;
}

// ---------------------------------------------------------------- triggers

QCoro::Task<> OfflineSyncService::autoRetry() {
    if (m_runningSync) co_return;
    if (!sessionOwnsQueue()) co_return;
    const auto* network = registry().maybeFind<NetworkService>();
    if (!network || !network->isOnline()) co_return;
    // Set only once the checks have passed, so after a long time offline the stamp is old and a
    // resume leads to a catch-up.
    m_lastAutoRetryAt = m_clock.now();
    const LivenessGuard alive(this);
    bool due = false;
    try {
        // Looks for rows that are due before starting a run. Otherwise each quiet tick would
        // report an empty run to the listeners. A read error is left to the next tick.
        auto read = m_db->getSyncableQueue();
        due = !(co_await read).empty();
    } catch (...) {
        co_return;
    }
    if (!due || !alive) co_return;
    auto run = syncPendingQueue();
    co_await run;
}

void OfflineSyncService::onLifecycleChanged(AppLifecycleState state) {
    if (state != AppLifecycleState::resumed) return;
    // Timers may not fire while the app is in the background, so a resume makes up for a missed
    // tick, but not when one has just gone by.
    if (!shouldCatchUpOnResume(m_lastAutoRetryAt, m_clock.now())) return;
    spawn(autoRetry(), QStringLiteral("[OfflineSyncService] catch-up on resume"));
}

void OfflineSyncService::startManualSync(bool rerunIfBusy) {
    // At most one manual loop exists. A call during it is dropped, unless the caller has changed
    // the queue and asks for another pass.
    if (!m_isManualSyncRunning) {
        setManualSyncRunning(true);
        spawn(runManualSyncs(), QStringLiteral("[OfflineSyncService] manual sync"));
        return;
    }
    if (rerunIfBusy) m_manualRerunRequested = true;
}

QCoro::Task<> OfflineSyncService::runManualSyncs() {
    const LivenessGuard alive(this);
    try {
        do {
            // Cleared before the pass, so a request made during it brings one more. Several such
            // requests still give a single extra pass.
            m_manualRerunRequested = false;
            // A manual run ignores the back-off, since the user asked for it now, and waits for a
            // run in progress instead of giving up.
            auto pass = syncPendingQueue(SyncRequest{true, SyncTrigger::manual, true});
            co_await pass;
            if (!alive) co_return;
        } while (m_manualRerunRequested);
    } catch (...) {
        debugLine(QStringLiteral("Manual sync failed: ") + errorText(std::current_exception()));
    }
    if (!alive) co_return;
    setManualSyncRunning(false);
}

QCoro::Task<int> OfflineSyncService::retryAllFailed() {
    // Returns how many rows were reset, not how many were sent, because the sync is started but
    // not awaited. The rerun flag matters here: a manual pass already under way may have read the
    // queue before the reset.
    auto reset = m_db->resetAllFailedForRetry();
    const int count = co_await reset;
    auto counts = updateCounts();
    co_await counts;
    startManualSync(true);
    co_return count;
}

// ---------------------------------------------------------------- observables

void OfflineSyncService::setSyncing(bool syncing) {
    if (m_isSyncing == syncing) return;
    m_isSyncing = syncing;
    emit isSyncingChanged(syncing);
}

void OfflineSyncService::setCounts(qint64 pending, qint64 conflicts, qint64 errors) {
    const int p = static_cast<int>(pending);
    const int c = static_cast<int>(conflicts);
    // Conflicts are counted in both numbers: 2 conflicts and 3 errors give a conflict count of 2
    // and a review count of 5.
    const int r = static_cast<int>(conflicts + errors);
    // Each signal goes out as soon as its own number is set, so a slot on the first one may still
    // read the old values of the other two.
    if (m_pendingCount != p) {
        m_pendingCount = p;
        emit pendingCountChanged(p);
    }
    if (m_conflictCount != c) {
        m_conflictCount = c;
        emit conflictCountChanged(c);
    }
    if (m_needsReviewCount != r) {
        m_needsReviewCount = r;
        emit needsReviewCountChanged(r);
    }
}

void OfflineSyncService::setStatusText(const QString& text) {
    // The signal goes out only on a real change, so setting the same text again does not disturb
    // those who watch it.
    if (m_statusText == text) return;
    m_statusText = text;
    emit statusTextChanged(text);
}

void OfflineSyncService::setManualSyncRunning(bool running) {
    if (m_isManualSyncRunning == running) return;
    m_isManualSyncRunning = running;
    emit isManualSyncRunningChanged(running);
}

}  // namespace pazuno
