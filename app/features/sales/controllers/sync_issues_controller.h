#pragma once
// SyncIssuesController: the queue entries that need the user's review (parked as
// conflicts, or as errors after their third failed attempt), newest first,
// loaded when the controller starts and again after every sync run.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/services/service_registry.h"

namespace pazuno {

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

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const std::vector<db::LocalSyncQueue>& conflicts() const { return m_conflicts; }
    [[nodiscard]] const std::vector<db::LocalSyncQueue>& errors() const { return m_errors; }

signals:
    void isLoadingChanged();
    void issuesChanged();

private:
    void setLoading(bool loading);

    bool m_isLoading = true;
    std::vector<db::LocalSyncQueue> m_conflicts;
    std::vector<db::LocalSyncQueue> m_errors;
    QMetaObject::Connection m_resultConnection;
};

}  // namespace pazuno
