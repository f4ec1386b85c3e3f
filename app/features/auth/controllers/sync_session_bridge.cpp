/*
 * Puts the sync engine behind the hooks a session change calls. Calls go to the shared engine, and
 * where the hook has an answer it is handed back. The bridge holds nothing but its share in the
 * engine, which keeps the engine alive for as long as the bridge exists.
 */
#include "features/auth/controllers/sync_session_bridge.h"

#include "core/services/sync/offline_sync_service.h"

namespace pazuno {

SyncSessionBridge::SyncSessionBridge(std::shared_ptr<OfflineSyncService> engine)
    : m_engine(std::move(engine)) {}

QCoro::Task<> SyncSessionBridge::suspendForSessionChange() {
    QCoro::Task<> suspension = m_engine->suspendForSessionChange();
    co_await suspension;
}

void SyncSessionBridge::resumeAfterSessionChange() { m_engine->resumeAfterSessionChange(); }

QCoro::Task<bool> SyncSessionBridge::requestOfflineToken(QString email) {
    // Only the address: the request is the session's, not a run's.
    QCoro::Task<bool> request = m_engine->requestOfflineToken(
        std::nullopt, email.isEmpty() ? std::nullopt : std::optional<QString>(email));
    const bool obtained = co_await request;
    co_return obtained;
}

QCoro::Task<> SyncSessionBridge::waitUntilIdle() {
    QCoro::Task<> idle = m_engine->waitUntilIdle();
    co_await idle;
}

QCoro::Task<SessionSyncControl::OutstandingWork> SyncSessionBridge::outstandingWork() {
    QCoro::Task<OfflineSyncService::OutstandingWork> counting = m_engine->outstandingWork();
    const OfflineSyncService::OutstandingWork work = co_await counting;
    // Copies both counts into the hook's own type of the same name, so callers need not know the
    // engine's.
    co_return OutstandingWork{static_cast<int>(work.pending), static_cast<int>(work.issues)};
}

QCoro::Task<> SyncSessionBridge::syncNow() {
    // The run's result is dropped below, so a caller that needs to know what is left has to ask
    // outstandingWork afterwards.
    SyncRequest request;
    request.ignoreBackoff = true;
    request.trigger = SyncTrigger::silent;
    QCoro::Task<SyncRunResult> run = m_engine->syncPendingQueue(request);
    co_await run;
}

QCoro::Task<> SyncSessionBridge::updateCounts() {
    QCoro::Task<> counting = m_engine->updateCounts();
    co_await counting;
}

}  // namespace pazuno
