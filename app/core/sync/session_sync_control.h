#pragma once
// What the session controller needs of the sync engine around a session
// change, and of the catalogue loader after one. The sync engine and the
// catalogue loader implement these and register themselves under these types
// as well as their own; while they are not registered, a session change simply
// has nothing to suspend, count or refresh.

#include <qcoro/qcorotask.h>

#include <QString>

namespace pazuno {

class SessionSyncControl {
public:
    struct OutstandingWork {
        int pending = 0;  // entries waiting to upload
        int issues = 0;   // entries in conflict or error
    };

    virtual ~SessionSyncControl() = default;
    // Raises the suspension depth and the run epoch, cancels the running run's requests
    // and completes when that run has ended.
    virtual QCoro::Task<> suspendForSessionChange() = 0;
    // Lowers the suspension depth (never below 0).
    virtual void resumeAfterSessionChange() = 0;
    // POST "/auth/offline-session" for the address; stores the offline session token.
    // True when a token was obtained.
    virtual QCoro::Task<bool> requestOfflineToken(QString email) = 0;
    // Waits for a running sync run (at most 120 seconds).
    virtual QCoro::Task<> waitUntilIdle() = 0;
    virtual QCoro::Task<OutstandingWork> outstandingWork() = 0;
    // A silent sync run that ignores the retry back-off.
    virtual QCoro::Task<> syncNow() = 0;
    virtual QCoro::Task<> updateCounts() = 0;
};

class CatalogueRefresh {
public:
    virtual ~CatalogueRefresh() = default;
    // Forgets when the catalogue was last loaded and for whom.
    virtual void reset() = 0;
    // Starts a catalogue download (force: even when the last one is recent).
    virtual void startHydration(bool force) = 0;
};

}  // namespace pazuno
