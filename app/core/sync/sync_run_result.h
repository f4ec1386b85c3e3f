#pragma once
// What a sync run ends in, and who asked for it.

#include <QString>
#include <cstdint>

namespace pazuno {

// The outcome of one sync run. Immutable; every run publishes a new value,
// even when its counts and message equal the previous run's, so observers of
// the engine's last result are notified once per run.
struct SyncRunResult {
    std::int64_t synced = 0;     // operations the server applied or recognised as duplicates
    std::int64_t conflicts = 0;  // operations parked as conflicts, before sending or by the server
    std::int64_t failed = 0;     // operations charged a retry
    std::int64_t pending = 0;    // queue rows "pending" when the run ended
    std::int64_t needsReview = 0;  // queue rows "conflict" or "error" when the run ended
    bool busy = false;             // refused: a run was already in progress
    QString message;               // the run's summary, or the text that replaced it

    // A wait for an idle engine that ran out of time.
    static const SyncRunResult& stillRunning();

    [[nodiscard]] QString toString() const;
};

// How a run's result is shown: a toast, a dialog, or nothing.
enum class SyncTrigger {
    automatic,  // the engine started it (reachability, timer, foreground); text "auto"
    manual,     // the user asked for it
    silent,     // other code asked (sign-out and business-switch checks)
};

// "auto", "manual" or "silent".
QString syncTriggerName(SyncTrigger trigger);
// "SyncTrigger." followed by the name, e.g. SyncTrigger.auto.
QString toString(SyncTrigger trigger);

}  // namespace pazuno
