#pragma once
// Connects the kit to the sync engine and the offline lease once both are registered:
// the indicators read them, "Sync now" starts a manual run, and every published run
// result reaches the notices.

namespace pazuno {

class OfflineSyncService;
class SyncLeaseManager;

void attachKitToSync(OfflineSyncService& engine, SyncLeaseManager& lease);

}  // namespace pazuno
