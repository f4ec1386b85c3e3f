#pragma once
// What the sync-issues screen shows and does, decided without QML: the counts and
// texts of the summary, the "Retry all" button and the two sections, one card per
// stopped ("error") or refused ("conflict") queue entry, and the actions on them. A
// discard is asked first and carried out only once the user confirms it: it deletes
// an offline sale (and its credit debt) that exists nowhere else.

#include <QPointer>
#include <QVariantList>

#include "features/sales/controllers/sync_issues_controller.h"

namespace pazuno {

class OfflineSyncService;

namespace sync_issues {
// "Sale.create", "Debt.recordpayment", "Inventory.adjuststock"; "Change" when blank.
QString typeLabel(const QString& type);
// The card of one row: operationId, stopped, chipLabel, time, hasCustomerLine,
// customerName, hasAmount, amount, reference, explanation.
QVariantMap issueCard(const db::LocalSyncQueue& row, bool stopped);
// "1 item needs attention" / "N items need attention".
QString attentionLabel(int count);
}  // namespace sync_issues

class SyncIssuesState : public SyncIssuesContext {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(bool hasIssues READ hasIssues NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(QString retryAllLabel READ retryAllLabel NOTIFY changed)
    Q_PROPERTY(int summaryChipState READ summaryChipState NOTIFY changed)
    Q_PROPERTY(QString summaryChipLabel READ summaryChipLabel NOTIFY changed)
    Q_PROPERTY(QString errorHeader READ errorHeader NOTIFY changed)
    Q_PROPERTY(QString conflictHeader READ conflictHeader NOTIFY changed)
    Q_PROPERTY(QVariantList errorCards READ errorCards NOTIFY changed)
    Q_PROPERTY(QVariantList conflictCards READ conflictCards NOTIFY changed)
    Q_PROPERTY(QString pendingDiscard READ pendingDiscard NOTIFY pendingDiscardChanged)
    // The confirmation's message: a sale is deleted with its credit debt for good.
    Q_PROPERTY(QString discardQuestion READ discardQuestion NOTIFY pendingDiscardChanged)
public:
    // Takes the registered controller, or creates and registers one.
    explicit SyncIssuesState(QObject* parent = nullptr);

    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] bool isSyncing() const;
    [[nodiscard]] bool hasIssues() const { return totalCount() > 0; }
    [[nodiscard]] int totalCount() const;
    [[nodiscard]] QString retryAllLabel() const;
    [[nodiscard]] int summaryChipState() const;  // PazunoSyncChip: 1 syncing, 3 error
    [[nodiscard]] QString summaryChipLabel() const;
    [[nodiscard]] QString errorHeader() const;
    [[nodiscard]] QString conflictHeader() const;
    [[nodiscard]] QVariantList errorCards() const { return m_errorCards; }
    [[nodiscard]] QVariantList conflictCards() const { return m_conflictCards; }
    [[nodiscard]] QString pendingDiscard() const { return m_pendingDiscard; }
    [[nodiscard]] QString discardQuestion() const;
    [[nodiscard]] SyncIssuesController* controller() const { return m_controller; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void retry(const QString& operationId);
    // Does nothing while a sync run is in progress.
    Q_INVOKABLE void retryAll();
    // Asks first: the entry waits in pendingDiscard until confirmDiscard or cancelDiscard.
    Q_INVOKABLE void requestDiscard(const QString& operationId);
    Q_INVOKABLE void confirmDiscard();
    Q_INVOKABLE void cancelDiscard();

signals:
    void changed();
    void pendingDiscardChanged();
    // An action (retry, retry all, discard, refresh) has ended, whichever way.
    void actionFinished();

private:
    void rebuild();
    void start(QCoro::Task<void> task);
    // Waits for an action, reports an unexpected error, then emits actionFinished.
    QCoro::Task<void> finishAction(QCoro::Task<void> task);

    QPointer<SyncIssuesController> m_controller;
    QPointer<OfflineSyncService> m_engine;
    QVariantList m_errorCards;
    QVariantList m_conflictCards;
    QString m_pendingDiscard;
    QString m_pendingDiscardType;
};

}  // namespace pazuno
