#include "core/widgets/sync_wiring.h"

#include <QPointer>

#include "core/services/sync/offline_sync_service.h"
#include "core/sync/sync_lease_manager.h"
#include "core/sync/sync_result_notifier.h"
#include "core/widgets/sync_indicators.h"

namespace pazuno {

void attachKitToSync(OfflineSyncService& engine, SyncLeaseManager& lease) {
    QPointer<OfflineSyncService> liveEngine = &engine;
    QPointer<SyncLeaseManager> liveLease = &lease;
    auto& sources = SyncIndicatorSources::instance();
    sources.syncEngine = [liveEngine]() -> QObject* { return liveEngine.data(); };
    sources.leaseManager = [liveLease]() -> QObject* { return liveLease.data(); };
    sources.startManualSync = [liveEngine] {
        if (liveEngine) liveEngine->startManualSync(false);
    };
    SyncResultNotifier::attach(
        {[liveEngine] { return liveEngine && liveEngine->isManualSyncRunning(); },
         [liveEngine] { return liveEngine && liveEngine->manualRerunRequested(); }});
    engine.setRunCompletedListener([](const SyncRunResult& result, SyncTrigger trigger) {
        SyncResultNotifier::onRunCompleted(result, trigger);
    });
}

}  // namespace pazuno
