#pragma once
// The sync engine as a session change sees it: OfflineSyncService behind the
// SessionSyncControl hooks. Registered next to the engine at start-up.

#include <memory>

#include "core/sync/session_sync_control.h"

namespace pazuno {

class OfflineSyncService;

class SyncSessionBridge final : public SessionSyncControl {
public:
    explicit SyncSessionBridge(std::shared_ptr<OfflineSyncService> engine);

    QCoro::Task<> suspendForSessionChange() override;
    void resumeAfterSessionChange() override;
    QCoro::Task<bool> requestOfflineToken(QString email) override;
    QCoro::Task<> waitUntilIdle() override;
    QCoro::Task<OutstandingWork> outstandingWork() override;
    QCoro::Task<> syncNow() override;
    QCoro::Task<> updateCounts() override;

private:
    std::shared_ptr<OfflineSyncService> m_engine;
};

}  // namespace pazuno
