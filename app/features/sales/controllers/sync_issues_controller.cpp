#include "features/sales/controllers/sync_issues_controller.h"

#include <QDebug>
#include <QPointer>

#include "core/database/app_database.h"
#include "core/services/offline_sync_service.h"

namespace pazuno {

namespace {

void reloadDetached(QCoro::Task<void> task) {
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (const std::exception& e) {
            qWarning().noquote() << "[SyncIssuesController] loading the sync issues failed:"
                                 << e.what();
        }
    }(std::move(task));
}

}  // namespace

SyncIssuesController::SyncIssuesController(QObject* parent) : QObject(parent) {}

void SyncIssuesController::onInit() {
    reloadDetached(loadConflicts());
    if (auto* engine = registry().maybeFind<OfflineSyncService>()) {
        m_resultConnection = connect(engine, &OfflineSyncService::lastResultChanged, this,
                                     [this] { reloadDetached(loadConflicts()); });
    }
}

void SyncIssuesController::onClose() { disconnect(m_resultConnection); }

void SyncIssuesController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

QCoro::Task<void> SyncIssuesController::loadConflicts() {
    QPointer<SyncIssuesController> self(this);
    setLoading(true);
    auto& database = registry().find<db::AppDatabase>();
    try {
        QCoro::Task<std::vector<db::LocalSyncQueue>> conflictRead = database.getConflictSyncQueue();
        std::vector<db::LocalSyncQueue> conflicts = co_await conflictRead;
        QCoro::Task<std::vector<db::LocalSyncQueue>> errorRead = database.getErrorSyncQueue();
        std::vector<db::LocalSyncQueue> errors = co_await errorRead;
        if (!self) co_return;
        m_conflicts = std::move(conflicts);
        m_errors = std::move(errors);
        emit issuesChanged();
    } catch (...) {
        if (self) setLoading(false);
        throw;
    }
    setLoading(false);
}

}  // namespace pazuno
