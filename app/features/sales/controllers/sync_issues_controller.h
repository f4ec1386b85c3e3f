#pragma once
// SyncIssuesController: the queue entries that need the user's review (parked as
// conflicts, or as errors after their third failed attempt), newest first,
// loaded when the controller starts and again after every sync run, and what the
// user can do with them: retry one, retry all (both need the server), discard one
// (works offline: it deletes the queued operation and the local traces of a sale that
// exists nowhere else).

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/json.h"

namespace pazuno {

// The screen an action was started from. Its messages (snack bars) are shown only
// while it is still there: an action that ends after the screen went shows nothing.
class SyncIssuesContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void showSnackBar(const QString& message) { emit snackBarRequested(message); }

signals:
    void snackBarRequested(const QString& message);
};

class SyncIssuesController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    explicit SyncIssuesController(QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;

    // Both lists are replaced only when both were read; a database error reaches the
    // caller (isLoading ends false either way).
    QCoro::Task<void> loadConflicts();

    // The JSON object of a stored payload; an empty object for anything else. Never throws.
    static Json parsePayload(const QString& payloadJson);
    // True when the reachability service is registered and reports the server reachable;
    // otherwise false after telling the screen that it is offline.
    bool _ensureOnline(SyncIssuesContext* context);

    // One stopped entry back to pending (retry count, message and next try cleared),
    // counts and lists refreshed, then a manual run (one more when one is going).
    QCoro::Task<void> retryOperation(QString operationId, QPointer<SyncIssuesContext> context);
    // Every stopped and refused entry back to pending and a manual run.
    QCoro::Task<void> retryAll(QPointer<SyncIssuesContext> context);
    // Deletes the entry and the local traces of what it would have sent; the products an
    // offline sale touched are re-read from the server, the sales list reloaded.
    QCoro::Task<void> discardOperation(QString operationId, QPointer<SyncIssuesContext> context);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const std::vector<db::LocalSyncQueue>& conflicts() const { return m_conflicts; }
    [[nodiscard]] const std::vector<db::LocalSyncQueue>& errors() const { return m_errors; }

signals:
    void isLoadingChanged();
    void issuesChanged();

private:
    void setLoading(bool loading);
    // Counts of the sync engine (when there is one), then both lists.
    QCoro::Task<void> refreshAfterChange();

    bool m_isLoading = true;
    std::vector<db::LocalSyncQueue> m_conflicts;
    std::vector<db::LocalSyncQueue> m_errors;
    QMetaObject::Connection m_resultConnection;
};

}  // namespace pazuno
