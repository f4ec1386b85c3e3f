/*
 * Supplies the shared result for a refused sync request and the text forms of results and
 * triggers.
 */
#include "core/sync/sync_run_result.h"

namespace pazuno {

const SyncRunResult& SyncRunResult::stillRunning() {
    // Built once, on first use. Its busy flag makes syncNoticeFor choose no notice.
    static const SyncRunResult result{
        0, 0, 0, 0, 0, true, QStringLiteral("Sync is still running.")};
    return result;
}

QString SyncRunResult::toString() const {
    // The last two values go in through one call, so a message that contains "%1" is not taken for
    // a placeholder.
    return QStringLiteral(
               "SyncRunResult(synced: %1, conflicts: %2, failed: %3, pending: %4, needsReview: %5, "
               "busy: %6, message: %7)")
        .arg(synced)
        .arg(conflicts)
        .arg(failed)
        .arg(pending)
        .arg(needsReview)
        .arg(busy ? QStringLiteral("true") : QStringLiteral("false"), message);
}

QString syncTriggerName(SyncTrigger trigger) {
    switch (trigger) {
        case SyncTrigger::automatic:
            // The name is shorter than the enumerator, so toString gives "SyncTrigger.auto".
            return QStringLiteral("auto");
        case SyncTrigger::manual:
            return QStringLiteral("manual");
        case SyncTrigger::silent:
            return QStringLiteral("silent");
    }
    return QStringLiteral("auto");
}

QString toString(SyncTrigger trigger) {
    return QStringLiteral("SyncTrigger.") + syncTriggerName(trigger);
}

}  // namespace pazuno
