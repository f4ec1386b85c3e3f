#pragma once
// DebtDetailController: one debt's detail screen. The debt, its ledger in pages, and
// what can be done to it: record a repayment, delete it.
//
// A repayment goes to the server while it is reachable, under the idempotency key of
// its intent (the repayment dialog keeps one while its debt, amount and method stay the
// same, so pressing Save again never counts it twice); when the server cannot be
// reached (or the attempt fails in the transport) it is written on this device instead,
// under the same key: the ledger row, the debt's new balance and a "debt.recordPayment"
// queue entry in one transaction, which the sync engine sends later. A repayment on a
// debt whose row here is not synced (the credit sale that made it, or an earlier
// repayment, is still queued) is refused, offline and after a failed attempt alike: the
// server could not place it yet. A debt with no row here (opened from a link: the
// server's) is refused offline, where nothing says it exists; after a failed attempt it
// is the server's own debt, so the repayment is queued under the attempt's key, the
// debt stored here first as it is shown. A success answer that cannot be read means the
// server recorded the repayment: it is queued here the same way under its key (whatever
// this device holds of the debt), and the sync's "duplicate" answer settles it.
//
// While a repayment of this device is queued, the server's debt (and its ledger
// header) does not know about it: the detail keeps the local balance and status, and
// the ledger shows the queued repayment first.
//
// A debt made by a credit sale recorded on this device lives here under the sale's id
// until the sale syncs; the server then opens its own debt, under an id of its own, and
// the row here goes. While such a debt is shown, every change of the sync queue reads the
// sale's entry again: once it is synced, the page follows the debt to the server's record
// (the server's copy of the sale names it) and shows and acts on that one. When the
// server's record cannot be found that way (the sale's copy cannot be read, the entry was
// cleared before it was read, or the sale was discarded) the page holds no debt any more
// and says it must be opened again (`superseded`): a repayment is never sent to the id
// the server does not know.
//
// The page coming to the front again (a page above it closed), and a sync run that synced
// something while the page is open, load the debt again unless a load or a repayment runs
// or what it shows is fresh by the shared rule (core/utils/freshness.h: the server's
// answer, under 60 seconds old, with no write since that load began); the debt stays on
// screen meanwhile.
//
// One controller per open detail screen, registered under the id it was opened with.
// Answers that arrive in another session than the one that asked are dropped.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/clock.h"
#include "core/utils/freshness.h"
#include "core/utils/submit_gate.h"
#include "features/debt/models/debts_model.h"
#include "features/debt/repo/debt_repo.h"

namespace pazuno {

class DebtDetailController : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(QString debtId READ debtId NOTIFY debtIdChanged)
    // The debt shown was this device's copy of a credit sale's debt, which the server's
    // record has replaced, and the page could not follow it: it must be opened again.
    Q_PROPERTY(bool superseded READ superseded NOTIFY debtChanged)
    Q_PROPERTY(bool hasDebt READ hasDebt NOTIFY debtChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY stateChanged)
    Q_PROPERTY(bool txHasMore READ txHasMore NOTIFY stateChanged)
    Q_PROPERTY(bool txIsFetchingMore READ txIsFetchingMore NOTIFY stateChanged)
    Q_PROPERTY(int transactionCount READ transactionCount NOTIFY transactionsChanged)
    Q_PROPERTY(double outstandingAmount READ outstandingAmount NOTIFY debtChanged)
public:
    explicit DebtDetailController(QString debtId, Clock& clock = Clock::system(),
                                  QObject* parent = nullptr);
    ~DebtDetailController() override;

    // Starts fetchDebtDetails.
    void onInit() override;
    void onClose() override;

    // The debt the opener already shows, until an answer or the local row replaces it.
    void setInitialDebt(const Debt& debt);

    // The debt and the first ledger page (online), else the local row and its ledger.
    QCoro::Task<void> fetchDebtDetails();
    Q_INVOKABLE void refresh();
    // The page is in front again: fetchDebtDetails unless fresh or busy (see above).
    Q_INVOKABLE void showAgain();
    // The next ledger page, appended.
    QCoro::Task<void> loadMoreTransactions();
    Q_INVOKABLE void requestMoreTransactions();
    // Records a repayment; the outcome is told by toasts; paymentRecorded follows a
    // success. True when recorded (online or on this device). One at a time: a call while
    // a repayment is being recorded is ignored (false, nothing sent). The key is the
    // repayment's idempotency key; a new one is drawn when it is empty.
    QCoro::Task<bool> recordTransaction(double amount, QString paymentMethod, QString notes,
                                        bool allowOverpayment, QString idempotencyKey = {});
    // Deletes the debt on the server; deleted follows a success.
    QCoro::Task<bool> deleteDebt();
    Q_INVOKABLE void requestDelete();

    // The debt shown and acted on (the server's, once a credit sale of this device synced).
    [[nodiscard]] const QString& debtId() const { return m_debtId; }
    // The id the page was opened with (what the controller is registered under).
    [[nodiscard]] const QString& openedId() const { return m_openedId; }
    [[nodiscard]] bool superseded() const { return m_superseded; }
    [[nodiscard]] const std::optional<Debt>& debt() const { return m_debt; }
    [[nodiscard]] bool hasDebt() const { return m_debt.has_value(); }
    [[nodiscard]] double outstandingAmount() const {
        return m_debt ? m_debt->outstandingAmount : 0.0;
    }
    [[nodiscard]] const std::vector<DebtTransaction>& transactions() const {
        return m_transactions;
    }
    [[nodiscard]] int transactionCount() const { return int(m_transactions.size()); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isRecording() const { return m_recording.busy(); }
    [[nodiscard]] bool txHasMore() const { return m_txHasMore; }
    [[nodiscard]] bool txIsFetchingMore() const { return m_txFetching; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // Raised on every change of the debt or the ledger (what the screens draw from).
    [[nodiscard]] int revision() const { return m_revision; }

signals:
    void debtChanged();
    void transactionsChanged();
    void stateChanged();
    void revisionChanged();
    void debtIdChanged();
    // A repayment was recorded (the dialog closes when it is still open).
    void paymentRecorded();
    // The server refused the repayment sent under this key: it applied nothing, and the
    // next attempt goes under a new key.
    void repaymentRefused(const QString& idempotencyKey);
    // The debt was deleted on the server (the screen closes).
    void deleted();

private:
    QCoro::Task<void> loadLocalDebtDetails();
    QCoro::Task<void> fetchTransactions();
    // What this device holds of the debt: no row, a row the server has, or a row with
    // changes still queued (an unreadable table counts as the last).
    // `creditSale`: not synced, and its credit sale is still in the queue.
    enum class LocalRow { absent, synced, unsynced, creditSale };
    QCoro::Task<LocalRow> localDebtState();
    // Why a repayment is kept on this device: no answer from the server, a success answer
    // that could not be read (recorded there; no lease check, and it counts as recorded even
    // when it cannot be kept here), or the session ended under it (kept for that session;
    // it syncs after the next sign-in).
    enum class Kept { offline, unreadAnswer, sessionEnded };
    // `storeDebt`: this device holds no row of the debt yet; the one shown is stored
    // first, so the queued repayment's figures are kept as they are for every other debt.
    QCoro::Task<bool> saveOfflineTransaction(double amount, QString paymentMethod, QString notes,
                                             QString idempotencyKey, Json body, qint64 epoch,
                                             bool storeDebt, Kept kept);
    // The debt with the local figures when a repayment of this device is still queued.
    QCoro::Task<Debt> withQueuedFigures(Debt debt);
    // The repayments of this device not yet synced, as ledger entries.
    QCoro::Task<std::vector<DebtTransaction>> queuedRepayments();
    // Following a credit sale of this device (see above): watches the queue while the
    // shown debt may be one (readNow: reads it at once); one read at a time.
    void watchCreditSale(bool readNow);
    void stopWatching();
    void readCreditSale();
    QCoro::Task<> followCreditSale();
    // The server's debt of the synced sale, from the server's copy of that sale.
    QCoro::Task<> adoptServerDebt(QString saleId);
    void supersede();
    void setDebt(std::optional<Debt> debt);
    void setTransactions(std::vector<DebtTransaction> transactions);
    void setFlag(bool& flag, bool value);
    void bump();
    [[nodiscard]] static bool isOnline();

    QString m_debtId;
    QString m_openedId;
    Clock& m_clock;
    std::unique_ptr<DebtRepo> m_repo;
    std::optional<Debt> m_debt;
    std::vector<DebtTransaction> m_transactions;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_txNextCursor;
    int m_txPage = 1;
    bool m_txHasMore = true;
    bool m_txFetching = false;
    // Raised by every first ledger page: a further page asked for before it is dropped.
    qint64 m_ledgerGeneration = 0;
    bool m_isLoading = true;
    // Shut while a repayment is being recorded.
    SubmitGate m_recording{[this] { emit stateChanged(); }};
    int m_revision = 0;
    QMetaObject::Connection m_queueWatch;
    QMetaObject::Connection m_syncWatch;
    bool m_following = false;
    bool m_followAgain = false;
    // The shown id was seen as a credit sale queued on this device.
    bool m_creditSale = false;
    bool m_superseded = false;
    LoadFreshness m_freshness;
};

// A ledger entry from a local repayment row: its balances derived from the debt row's
// current outstanding balance (previous = balance + amount, new = balance), recorded by
// "Staff".
DebtTransaction ledgerEntryFromLocal(const db::LocalDebtTransaction& row, double currentBalance);

}  // namespace pazuno
