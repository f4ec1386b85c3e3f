/*
 * Runs the page of a single debt: it loads the debt and its ledger from the server or from this
 * device's database, records repayments online or into the sync queue, and deletes the debt.
 * Results reach the view through setDebt and setTransactions, which send the signals. The longer
 * coroutines hold a LivenessGuard and test it after waiting, since the page may close or the
 * session change meanwhile. m_ledgerGeneration ties a ledger answer to the load that asked for it.
 * A debt made by a credit sale still queued here is followed until its server id is known.
 */
#include "features/debt/controllers/debt_detail_controller.h"

#include <QDebug>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/database_operations.h"
#include "core/network/api_types.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/sync/sync_lease_manager.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/pazuno_money.h"
#include "features/debt/controllers/debt_local_copy.h"
#include "features/debt/controllers/debts_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/repo/sales_repo.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

QString reopenText() {
    return text(QStringLiteral("This debt has synced with the server since it was opened. Go "
                               "back to Debts and open it again."),
                QStringLiteral("An daidaita wannan bashin da sabar tun da aka buɗe shi. Koma "
                               "zuwa Basussuka ka sake buɗe shi."));
}

// Shown for a payment that cannot be placed yet: offline when the credit sale is still queued, and
// online in every such case.
QString unsyncedCreditText() {
    return text(QStringLiteral("This customer's credit sale hasn't synced to the server yet. "
                               "Reconnect to the internet, then try recording this payment again."),
                QStringLiteral("Ciniki na bashi na wannan abokin ciniki bai daidaita da sabar "
                               "ba tukuna. Sake haɗawa da intanet, sannan ka sake gwada rubuta "
                               "wannan biyan."));
}

// After a repayment: the sales history follows (when it exists), keeping the pages loaded.
void refreshSalesList() {
    if (auto* sales = registry().maybeFind<SalesController>()) sales->followRepayment();
}

}  // namespace

// Derives both balances from the debt's present one: with 300 owed and a repayment of 100, the
// entry reads 400 before and 300 after. The processor's name and role are fixed texts, not read
// from the row.
DebtTransaction ledgerEntryFromLocal(const db::LocalDebtTransaction& row, double currentBalance) {
    DebtTransaction entry;
    entry.id = row.id;
    entry.type = row.type;
    entry.amount = row.amount;
    entry.previousBalance = currentBalance + row.amount;
    entry.newBalance = currentBalance;
    entry.paymentMethod = row.paymentMethod;
    entry.notes = row.notes;
    entry.processedByName = QStringLiteral("Staff");
    entry.processedByRole = QStringLiteral("staff");
    entry.createdAt = row.createdAt;
    return entry;
}

// m_openedId copies m_debtId and not the parameter, which has been moved from by then, so m_debtId
// must be declared before it in the class. m_debtId may later become the server's id, while
// m_openedId keeps the one the page was opened with. The clock is captured by reference and has to
// outlive the controller.
DebtDetailController::DebtDetailController(QString debtId, Clock& clock, QObject* parent)
    : QObject(parent),
      m_debtId(std::move(debtId)),
      m_openedId(m_debtId),
      m_clock(clock),
      m_repo(std::make_unique<DebtRepo>()),
      m_freshness([&clock]() -> Clock& { return clock; }) {}

DebtDetailController::~DebtDetailController() = default;

// The first load and the check for a credit sale are started one after the other, without either
// waiting for the other's result.
void DebtDetailController::onInit() {
    spawn([this] { return fetchDebtDetails(); },
          QStringLiteral("[DebtDetailController] first load"));
    watchCreditSale(true);
    // What a sync run settled may change the figures shown (the server's, once the run
    // synced something): loaded again as when the page comes to the front.
    if (auto* engine = registry().maybeFind<OfflineSyncService>())
        m_syncWatch = connect(engine, &OfflineSyncService::lastResultChanged, this, [this, engine] {
            // showAgain makes its own checks, so a run that ends during a load or a repayment does
            // not start another load.
            if (engine->lastResult() && engine->lastResult()->synced > 0) showAgain();
        });
}

// The sync watch is cut first, so no finished run can start a load on a closing page. Raising the
// generation makes a ledger answer still on its way count as outdated when it arrives.
void DebtDetailController::onClose() {
    disconnect(m_syncWatch);
    endWork();
    ++m_ledgerGeneration;
    stopWatching();
}

// ---- following a credit sale of this device

void DebtDetailController::watchCreditSale(bool readNow) {
    if (workEnded() || m_superseded) return;
    // Connects only when no watch is held, so repeated calls do not lead to several reads for one
    // change.
    if (!m_queueWatch) {
        auto* database = registry().maybeFind<db::AppDatabase>();
        if (!database) return;
        m_queueWatch = connect(&database->queueChanges(), &db::QueueChanges::changed, this,
                               &DebtDetailController::readCreditSale);
    }
    if (readNow) readCreditSale();
}

// The connection is also reset to an empty one, which is how watchCreditSale sees that it may
// connect again.
void DebtDetailController::stopWatching() {
    disconnect(m_queueWatch);
    m_queueWatch = {};
}

// Only one followCreditSale runs at a time. A change that comes while it runs just sets
// m_followAgain, so several changes during one pass cost a single further pass.
void DebtDetailController::readCreditSale() {
    if (m_following) {
        m_followAgain = true;
        return;
    }
    m_following = true;
    spawn([this] { return followCreditSale(); },
          QStringLiteral("[DebtDetailController] following the credit sale"));
}

// Follows the debt of a credit sale made on this device until its fate is known. Each pass looks
// up the queue entry stored under the debt's id: a synced sale with a server id leads to
// adoptServerDebt, a synced one without it to supersede, and a sale still queued to waiting for
// the next change. When the entry is no sale, watching ends.
QCoro::Task<> DebtDetailController::followCreditSale() {
    LivenessGuard guard(this);
    guard.session();
    struct Standing {
        std::optional<db::LocalSyncQueue> entry;
        bool row = false;
    };
    // A continue in this loop goes to its condition, so a pass that learned nothing is repeated
    // only if m_followAgain was set meanwhile. Otherwise the watch stays connected and the next
    // queue change starts a new read.
    do {
        // Cleared before the read, not after it, so that a change arriving during the wait sets it
        // again and is not lost.
        m_followAgain = false;
        auto* database = registry().maybeFind<db::AppDatabase>();
        if (!database || m_superseded) break;
        // A copy, because m_debtId may change while the read is under way; comparing the two
        // afterwards reveals that.
        const QString id = m_debtId;
        std::optional<Standing> standing;
        try {
            // The entry and the row in one read: the sync settles both in one transaction.
            QCoro::Task<Standing> read = database->run([id](db::Connection& c) {
                return Standing{db::ops::getSyncQueueEntry(c, id),
                                db::ops::getDebtById(c, id).has_value()};
            });
            standing = co_await read;
        } catch (const std::exception& e) {
            qWarning().noquote() << "Local debt detail fetch error: " << e.what();
        }
        // The two tests end differently on purpose. A destroyed controller must not be touched, so
        // the coroutine returns at once; a changed session leaves the object alive, and
        // m_following still has to be cleared after the loop.
        if (!guard.ownerAlive()) co_return;
        if (!guard) break;  // another session's data
        // A read that failed tells nothing; another debt shown meanwhile is read anew.
        if (!standing || id != m_debtId) continue;
        const auto& entry = standing->entry;
        const bool sale = entry && entry->type == QLatin1String(db::operation_type::saleCreate);
        // Remembered across passes: once the entry has gone, this is the only sign left that the
        // debt belonged to a sale queued here.
        if (sale) m_creditSale = true;
        if (sale && entry->syncStatus == QLatin1String(db::queue_status::synced)) {
            // The sale is settled, so later queue changes have nothing more to tell about it.
            stopWatching();
            // Without the sale's server id there is nothing to ask the server by, and its debt
            // cannot be looked up.
            if (!entry->serverId || entry->serverId->isEmpty()) {
                supersede();
                break;
            }
            QCoro::Task<> adopt = adoptServerDebt(*entry->serverId);
            co_await adopt;
            if (!guard.ownerAlive()) co_return;
            break;
        }
        if (!sale) {
            stopWatching();
            // Seen queued, now gone with its row: discarded, or settled and cleared before
            // this read. Otherwise the debt is not one of a sale waiting here.
            if (m_creditSale && !standing->row) supersede();
            break;
        }
    } while (m_followAgain);
    // Every break leads here. If the flag stayed set, readCreditSale would only note further
    // changes and no new pass would start.
    m_following = false;
}

// Asks the server for the synced sale and moves the page over to the debt named in the answer. A
// failed request, or a sale without a debt id, ends in supersede, since the page then has no
// server id to go on with.
QCoro::Task<> DebtDetailController::adoptServerDebt(QString saleId) {
    const LivenessGuard guard = LivenessGuard(this).session();
    SalesRepo sales;
    QCoro::Task<Result<Sale>> request = sales.getSaleDetail(saleId);
    const Result<Sale> result = co_await request;
    if (!guard) co_return;
    const auto sale = result.valueOrNull();
    if (!sale || !sale->debtId || sale->debtId->isEmpty()) {
        supersede();
        co_return;
    }
    // The id changes before the signal and the load, so both work with the new one. The raised
    // generation makes ledger pages requested under the old id outdated, and m_creditSale is
    // dropped because the page now shows an ordinary server debt.
    m_debtId = *sale->debtId;
    m_creditSale = false;
    ++m_ledgerGeneration;
    emit debtIdChanged();
    QCoro::Task<void> load = fetchDebtDetails();
    co_await load;
}

// Empties the page for good: none of these methods takes m_superseded back, and watchCreditSale,
// showAgain and recordTransaction turn away while it is set. A second call returns before the
// signals, so they go out once.
void DebtDetailController::supersede() {
    stopWatching();
    if (m_superseded) return;
    // Set before the signals, so a handler that calls back into the controller already finds the
    // page superseded.
    m_superseded = true;
    ++m_ledgerGeneration;
    m_debt.reset();
    m_transactions.clear();
    emit transactionsChanged();
    emit debtChanged();
    bump();
    if (hostDiagnostics()) qInfo().noquote() << QStringLiteral("[App] debt: open it again");
}

// A missing network service counts as offline, which sends loads to the local copy and payments to
// the queue.
bool DebtDetailController::isOnline() {
    const auto* network = registry().maybeFind<NetworkService>();
    return network && network->isOnline();
}

// Follows each change of the debt or its ledger, so a listener to this one signal hears of both.
void DebtDetailController::bump() {
    ++m_revision;
    emit revisionChanged();
}

// Signals only on a real change. The flag comes by reference, so one method serves both
// m_isLoading and m_txFetching, which share a signal.
void DebtDetailController::setFlag(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    emit stateChanged();
}

// An equal debt is dropped without a signal, so a load that brings the same figures does not
// disturb the view. Change a copy of m_debt and pass it here; an edit in place would send no
// signal.
void DebtDetailController::setDebt(std::optional<Debt> debt) {
    if (m_debt == debt) return;
    m_debt = std::move(debt);
    emit debtChanged();
    bump();
    // The end-to-end tests read what the screen shows from the outside.
    if (hostDiagnostics() && m_debt)
        qInfo().noquote() << QStringLiteral("[App] debt: %1 owes %2")
                                 .arg(m_debt->customerName,
                                      PazunoMoney::format(m_debt->outstandingAmount));
}

// Replaces the whole list and signals each time, without the comparison setDebt makes. To add
// entries, a caller passes the old and the new ones together.
void DebtDetailController::setTransactions(std::vector<DebtTransaction> transactions) {
    m_transactions = std::move(transactions);
    emit transactionsChanged();
    bump();
}

// Shows figures the caller already holds; a later load replaces them.
void DebtDetailController::setInitialDebt(const Debt& debt) { setDebt(debt); }

// Skips the checks of showAgain, so it loads even when the figures are fresh or another load is
// under way.
void DebtDetailController::refresh() {
    spawn([this] { return fetchDebtDetails(); }, QStringLiteral("[DebtDetailController] refresh"));
}

void DebtDetailController::showAgain() {
    // A repayment in progress sets the figures itself, and a load beside it could answer with
    // those from before the payment.
    if (workEnded() || m_superseded || m_isLoading || m_recording.busy() || m_freshness.isFresh())
        return;
    spawn([this] { return fetchDebtDetails(); },
          QStringLiteral("[DebtDetailController] shown again"));
}

void DebtDetailController::requestMoreTransactions() {
    spawn([this] { return loadMoreTransactions(); },
          QStringLiteral("[DebtDetailController] ledger page"));
}

void DebtDetailController::requestDelete() {
    spawn(deleteDebt(), QStringLiteral("[DebtDetailController] delete"));
}

// ---- loading

QCoro::Task<void> DebtDetailController::fetchDebtDetails() {
    const LivenessGuard guard = LivenessGuard(this).session();
    // Read before the request and handed to m_freshness at the end; taken any later, it would no
    // longer mark where the load began.
    const qint64 writes = LoadFreshness::loadBegins();
    setFlag(m_isLoading, true);
    m_errorMessage.reset();
    // A failed request falls back on the local copy just as being offline does, and shows no
    // error. Only the branch with a server answer reports the load to m_freshness, so figures from
    // this device do not count as a fresh load.
    if (isOnline()) {
        QCoro::Task<Result<Debt>> request = m_repo->getDebtById(m_debtId);
        const Result<Debt> result = co_await request;
        if (!guard) co_return;
        if (const auto fetched = result.valueOrNull()) {
            // Repayments still queued here are worked in before the debt is shown, so the view
            // does not first present a balance without them.
            QCoro::Task<Debt> held = withQueuedFigures(*fetched);
            Debt shown = co_await held;
            if (!guard) co_return;
            setDebt(std::move(shown));
            // The ledger comes after setDebt because its answer may also correct the header, which
            // it does only when m_debt is set.
            QCoro::Task<void> ledger = fetchTransactions();
            co_await ledger;
            if (guard) m_freshness.loaded(writes);
        } else {
            QCoro::Task<void> local = loadLocalDebtDetails();
            co_await local;
        }
    } else {
        QCoro::Task<void> local = loadLocalDebtDetails();
        co_await local;
    }
    if (guard) setFlag(m_isLoading, false);
}

// Without a queued row the debt comes back unchanged, and a database error is only logged, leaving
// the server's figures to be shown. It uses debt.id and no member, so it needs no guard of its
// own; callers test theirs after the wait.
QCoro::Task<Debt> DebtDetailController::withQueuedFigures(Debt debt) {
    try {
        auto& database = registry().find<db::AppDatabase>();
        QCoro::Task<std::optional<db::LocalDebt>> read = database.getQueuedDebt(debt.id);
        if (const auto row = co_await read) co_return withLocalFigures(debt, *row);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Local debt detail fetch error: " << e.what();
    }
    co_return debt;
}

// Gives this debt's repayments that have not synced yet, or an empty list when there is no queued
// row or the database cannot be read. fetchTransactions also takes an empty list to mean that
// nothing is queued.
QCoro::Task<std::vector<DebtTransaction>> DebtDetailController::queuedRepayments() {
    std::vector<DebtTransaction> out;
    // The page may close while the rows are read: nothing of this controller is touched then.
    const LivenessGuard alive(this);
    try {
        auto& database = registry().find<db::AppDatabase>();
        QCoro::Task<std::optional<db::LocalDebt>> read = database.getQueuedDebt(m_debtId);
        const auto row = co_await read;
        if (!alive || !row) co_return out;
        QCoro::Task<std::vector<db::LocalDebtTransaction>> ledger =
            database.getDebtTransactions(m_debtId);
        const auto rows = co_await ledger;
        if (!alive) co_return out;
        // Newest first, as the server's ledger.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            // Synced rows are left out because they belong to the server's ledger, which follows
            // these entries; taken here too, they would appear twice.
            if (!it->synced) out.push_back(ledgerEntryFromLocal(*it, row->outstandingBalance));
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "Local debt detail fetch error: " << e.what();
    }
    co_return out;
}

// Without a local row nothing is changed, so figures already on the page stay.
QCoro::Task<void> DebtDetailController::loadLocalDebtDetails() {
    LivenessGuard guard(this);
    guard.session();
    try {
        auto& database = registry().find<db::AppDatabase>();
        QCoro::Task<std::optional<db::LocalDebt>> read = database.getDebtById(m_debtId);
        const auto row = co_await read;
        if (!guard || !row) co_return;
        // The header is set before the ledger is read, so a failure of that second read still
        // leaves the debt on screen.
        setDebt(debtFromLocal(*row));
        QCoro::Task<std::vector<db::LocalDebtTransaction>> ledger =
            database.getDebtTransactions(m_debtId);
        const auto rows = co_await ledger;
        if (!guard) co_return;
        std::vector<DebtTransaction> entries;
        entries.reserve(rows.size());
        for (const auto& entry : rows)
            entries.push_back(ledgerEntryFromLocal(entry, row->outstandingBalance));
        setTransactions(std::move(entries));
    } catch (const std::exception& e) {
        qWarning().noquote() << "Local debt detail fetch error: " << e.what();
    }
}

QCoro::Task<void> DebtDetailController::fetchTransactions() {
    // Each call takes a new number and the guard compares against it. With loads 4 and 5 under
    // way, the answer to 4 is dropped even if it arrives last.
    const qint64 generation = ++m_ledgerGeneration;
    const LivenessGuard guard = LivenessGuard(this).load(m_ledgerGeneration, generation).session();
    // Paging starts over together with the emptied list. m_txHasMore is true before the answer is
    // known, so after a failed request loadMoreTransactions can still ask for page 1.
    m_txNextCursor.reset();
    m_txPage = 1;
    m_txHasMore = true;
    setTransactions({});
    emit stateChanged();

    QCoro::Task<Result<PaginatedDebtTransactions>> request =
        m_repo->getTransactionHistory(m_debtId, std::nullopt, 1);
    const Result<PaginatedDebtTransactions> result = co_await request;
    if (!guard) co_return;
    const auto page = result.valueOrNull();
    if (!page) co_return;
    QCoro::Task<std::vector<DebtTransaction>> queued = queuedRepayments();
    std::vector<DebtTransaction> entries = co_await queued;
    if (!guard) co_return;
    // Taken before the server's entries are added, since afterwards the list no longer tells
    // whether a repayment is queued.
    const bool held = !entries.empty();
    entries.insert(entries.end(), page->transactions.begin(), page->transactions.end());
    setTransactions(std::move(entries));
    m_txNextCursor = page->nextCursor;
    m_txHasMore = page->hasMore;
    // Rises only while more remains, so it names the next page to ask for.
    if (m_txHasMore) ++m_txPage;
    emit stateChanged();
    // The header's figures, unless a repayment of this device is still queued: the
    // server does not know it yet.
    if (page->debtInfo && m_debt && !held) {
        Debt updated = *m_debt;
        const DebtInfo& info = *page->debtInfo;
        // An empty name in the answer does not wipe out the one shown, while the amounts are taken
        // as they come.
        if (!info.customerName.isEmpty()) updated.customerName = info.customerName;
        updated.totalAmount = info.totalAmount;
        updated.paidAmount = info.paidAmount;
        updated.outstandingAmount = info.outstandingAmount;
        updated.overpaymentAmount = info.overpaymentAmount;
        updated.status = info.status;
        setDebt(std::move(updated));
    }
}

QCoro::Task<void> DebtDetailController::loadMoreTransactions() {
    // While a page is being fetched, a second request would ask for the same one and add its
    // entries twice.
    if (!m_txHasMore || m_txFetching) co_return;
    const LivenessGuard guard = LivenessGuard(this).session();
    // The ledger this page continues: gone once the ledger is loaded again from its start.
    const qint64 ledger = m_ledgerGeneration;
    // A copy of the first guard, narrowed to this ledger. The two are kept apart because an
    // outdated ledger must only skip the adding of entries, while the fetching flag still has to
    // be cleared.
    const LivenessGuard sameLedger = LivenessGuard(guard).load(m_ledgerGeneration, ledger);
    setFlag(m_txFetching, true);
    // Either the cursor or the page number is sent, not both: with a cursor the page is left out,
    // without one m_txPage goes along.
    QCoro::Task<Result<PaginatedDebtTransactions>> request = m_repo->getTransactionHistory(
        m_debtId, m_txNextCursor, m_txNextCursor ? std::nullopt : std::optional<int>(m_txPage));
    const Result<PaginatedDebtTransactions> result = co_await request;
    if (!guard) co_return;
    // A page of a ledger that has been loaded again from its start belongs to the old list.
    if (sameLedger) {
        if (const auto page = result.valueOrNull()) {
            // Copied after the wait, so the new page is added to the entries shown now.
            std::vector<DebtTransaction> entries = m_transactions;
            entries.insert(entries.end(), page->transactions.begin(), page->transactions.end());
            setTransactions(std::move(entries));
            m_txNextCursor = page->nextCursor;
            m_txHasMore = page->hasMore;
            if (m_txHasMore) ++m_txPage;
        } else {
            // The cursor, the page number and m_txHasMore stay as they were, so the next request
            // asks for the same page again.
            errorToast(result.failureOrNull()->message());
        }
    }
    // Cleared for an outdated page too; otherwise the newly loaded ledger could not fetch its
    // further pages.
    m_txFetching = false;
    emit stateChanged();
}

// ---- a repayment

QCoro::Task<DebtDetailController::LocalRow> DebtDetailController::localDebtState() {
    // The row and its queue entry are read in one database run, so the answer describes a single
    // moment.
    try {
        auto& database = registry().find<db::AppDatabase>();
        const QString id = m_debtId;
        QCoro::Task<LocalRow> read = database.run([id](db::Connection& c) {
            const auto row = db::ops::getDebtById(c, id);
            if (!row) return LocalRow::absent;
            // The row alone decides this case. The queue is asked only about a changed row, to
            // tell a waiting credit sale from other unsent changes, and that difference merely
            // picks the message shown offline.
            if (row->synced) return LocalRow::synced;
            const auto entry = db::ops::getSyncQueueEntry(c, id);
            const bool saleQueued =
                entry && entry->type == QLatin1String(db::operation_type::saleCreate) &&
                entry->syncStatus != QLatin1String(db::queue_status::synced);
            return saleQueued ? LocalRow::creditSale : LocalRow::unsynced;
        });
        co_return co_await read;
    } catch (const std::exception&) {
        // A row that cannot be read counts as unsynced, so the payment is refused unless the
        // server has already recorded it.
        co_return LocalRow::unsynced;
    }
}

// Records one repayment and tells whether it was recorded, on the server or in the queue. Online
// it tries the server first; a failure then either goes on to the local path under the same key or
// ends with a message. A caller that repeats an attempt can pass the key it used before, while an
// empty key is replaced by a new one.
QCoro::Task<bool> DebtDetailController::recordTransaction(double amount, QString paymentMethod,
                                                          QString notes, bool allowOverpayment,
                                                          QString idempotencyKey) {
    // Held until this repayment has ended, however it ends.
    auto pass = m_recording.enter();
    // A second call while a repayment is running gets false, without a message.
    if (!pass) co_return false;
    if (m_superseded) {
        // The id shown is no longer the server's: nothing is sent to it.
        errorToast(reopenText());
        co_return false;
    }
    // A sign-out of an ended session waits until this repayment is kept or refused.
    const SessionEndHold hold;
    LivenessGuard guard(this);
    // The session is fixed here and its epoch handed to saveOfflineTransaction, so the save is
    // checked against the session that began the payment and not against the one present by then.
    const qint64 epoch = *guard.session().epoch();
    const QString key = idempotencyKey.isEmpty() ? generateUuidV4() : idempotencyKey;
    const Json body = repaymentBody(amount, paymentMethod, notes, allowOverpayment);
    bool recorded = false;
    const bool offline = !isOnline();
    bool fallBack = offline;
    Kept kept = Kept::offline;

    if (!fallBack) {
        QCoro::Task<Result<Debt>> request = m_repo->recordTransaction(m_debtId, body, key);
        const Result<Debt> result = co_await request;
        // With the controller gone nothing can be shown, but the caller still learns how the
        // server answered.
        if (!guard.ownerAlive()) co_return result.isSuccess();
        if (!guard) co_return false;
        if (const auto answer = result.valueOrNull()) {
            // This device's table takes the server's new figures (a debt with repayments
            // still queued here keeps its own), for the offline views that follow.
            spawn(keepServerDebt(*answer), QStringLiteral("[DebtDetailController] local copy"));
            // The server's answer does not include repayments still queued here, so they are
            // worked in before the figures go to the page and to the list.
            QCoro::Task<Debt> held = withQueuedFigures(*answer);
            Debt updated = co_await held;
            if (!guard.ownerAlive()) co_return true;
            setDebt(updated);
            spawn([this] { return fetchTransactions(); },
                  QStringLiteral("[DebtDetailController] ledger"));
            successToast(text(QStringLiteral("Payment recorded."), QStringLiteral("An rubuta biya.")));
            if (auto* list = registry().maybeFind<DebtsController>()) list->updateDebtInList(updated);
            refreshSalesList();
            recorded = true;
            emit paymentRecorded();
        } else if (failure_rules::writeApplied(*result.failureOrNull())) {
            // The server answered with success, so the payment is recorded, but its figures
            // could not be read: it is kept here under the same key as a payment saved
            // offline, and the sync's "duplicate" answer settles it.
            fallBack = true;
            kept = Kept::unreadAnswer;
        } else if (failure_rules::sessionEnded(*result.failureOrNull())) {
            // The session ended under the payment: it is kept here for the session that
            // made it and syncs after the same account signs in again. The sign-out waits.
            fallBack = true;
            kept = Kept::sessionEnded;
        } else if (failure_rules::isRecordedNetwork(*result.failureOrNull())) {
            // The attempt may or may not have reached the server: the same key goes with
            // the queued repayment, so the server counts it once either way.
            fallBack = true;
        } else {
            const Failure& failure = *result.failureOrNull();
            errorToast(failure.message());
            // The key goes out only for failures that isServerVerdict accepts; the others end with
            // their message alone.
            if (failure_rules::isServerVerdict(failure)) emit repaymentRefused(key);
        }
    }

    if (fallBack) {
        // A debt whose credit sale (or an earlier repayment) is still queued cannot be
        // placed by the server yet. One this device does not hold is the server's: after
        // an attempt it is queued under that attempt's key; offline it is refused.
        QCoro::Task<LocalRow> reading = localDebtState();
        const LocalRow local = co_await reading;
        if (!guard.ownerAlive()) co_return false;
        // A payment the server recorded is kept whatever this device holds of the debt.
        const bool placeable = kept == Kept::unreadAnswer || local == LocalRow::synced ||
                               (local == LocalRow::absent && !offline);
        if (!placeable) {
            // Offline, a debt whose credit sale is still queued says so; any other waits
            // for the connection.
            errorToast(offline && local != LocalRow::creditSale ? kOfflineErrorCopy()
                                                                : unsyncedCreditText());
        } else {
            // An absent row is passed on as storeDebt, because this device then has no row of the
            // debt for the repayment to change.
            QCoro::Task<bool> save =
                saveOfflineTransaction(amount, paymentMethod, notes, key, body, epoch,
                                       local == LocalRow::absent, kept);
            recorded = co_await save;
            if (!guard.ownerAlive()) co_return recorded;
        }
    }
    co_return recorded;
}

// Writes the repayment to this device as a queue entry and a ledger row together with the debt's
// new balance, then tells the screens. The reason in kept decides whether the lease is asked,
// which message appears and how an error ends: for Kept::unreadAnswer the result is still true,
// because the server already has the payment.
QCoro::Task<bool> DebtDetailController::saveOfflineTransaction(double amount,
                                                               QString paymentMethod,
                                                               QString notes,
                                                               QString idempotencyKey, Json body,
                                                               qint64 epoch, bool storeDebt,
                                                               Kept kept) {
    // Bound to the epoch the payment began under, so a session that changed even before this call
    // fails the guard. After Kept::sessionEnded it can still pass, because the hold in
    // recordTransaction makes the sign-out wait.
    const LivenessGuard guard = LivenessGuard(this).session(epoch);
    const bool recordedThere = kept == Kept::unreadAnswer;
    const QString fallback =
        text(QStringLiteral("Couldn't record the payment. Try again."),
             QStringLiteral("Ba a iya rubuta biyan ba. Sake gwadawa."));
    // The payment is on the server: the screens follow it, whatever became of the copy here.
    const auto shownRecorded = [this](const QString& message) {
        successToast(message);
        // The list loads its listed debts again, keeping the user's place in it.
        if (auto* list = registry().maybeFind<DebtsController>()) list->reloadInPlace();
        refreshSalesList();
        emit paymentRecorded();
    };
    try {
        // The lease holds back offline writes only: the server has just answered this one.
        auto* lease = recordedThere ? nullptr : registry().maybeFind<SyncLeaseManager>();
        if (lease) {
            QCoro::Task<bool> check = lease->checkLeaseStatus();
            // The answer itself is not used; what counts is isLocked, which is asked once the
            // check has ended.
            static_cast<void>(co_await check);
            if (!guard.ownerAlive()) co_return false;
            if (lease->isLocked()) {
                const QString message = lease->statusMessage();
                errorToast(!message.isEmpty()
                               ? message
                               : text(QStringLiteral("This device has been offline too long. "
                                                     "Reconnect to the internet before recording "
                                                     "more payments."),
                                      QStringLiteral("Wannan na'ura ta daɗe ba ta kan layi. Sake "
                                                     "haɗawa da intanet kafin ka rubuta ƙarin "
                                                     "biya.")));
                co_return false;
            }
        }
        // A sign-out or business switch during the wait: this queue is no longer the one
        // of the session that asked.
        if (!guard)
            throw std::runtime_error("the session changed while the payment was being saved");
        auto& database = registry().find<db::AppDatabase>();
        if (storeDebt && m_debt) {
            // The server's row as the list would store it; the repayment below then
            // marks it changed here, so a later download keeps the queued figures.
            QCoro::Task<std::vector<db::LocalDebt>> store =
                database.upsertServerDebts({debtToCompanion(*m_debt)});
            static_cast<void>(co_await store);
            if (!guard.ownerAlive()) co_return false;
            if (!guard)
                throw std::runtime_error("the session changed while the payment was being saved");
        }

        // With 300 owed, a payment of 100 leaves 200 and "partial", while 350 leaves 0 instead of
        // -50 and "paid".
        const double owed = m_debt ? m_debt->outstandingAmount : 0.0;
        const double newBalance = std::max(0.0, owed - amount);
        const QString status = newBalance > 0 ? QStringLiteral("partial") : QStringLiteral("paid");
        const QDateTime now = m_clock.now().toLocalTime();

        // The queued payload is the request body with the debt's id added, so the later sync can
        // tell which debt the payment belongs to.
        Json payload = Json::object();
        payload["debtId"] = m_debtId.toStdString();
        for (auto it = body.begin(); it != body.end(); ++it) payload[it.key()] = it.value();

        db::SyncQueueCompanion queue;
        // This id names just the queue entry; the key that links it to an earlier attempt is
        // stored as operationId.
        queue.id = generateUuidV4();
        queue.operationId = idempotencyKey;
        queue.type = QString::fromLatin1(db::operation_type::recordPayment);
        queue.clientTimestamp = now;
        queue.payloadJson = QString::fromStdString(json::dump(payload));
        queue.syncStatus = QString::fromLatin1(db::queue_status::pending);

        db::DebtTransactionsCompanion repayment;
        repayment.id = generateUuidV4();
        repayment.debtId = m_debtId;
        repayment.amount = amount;
        repayment.paymentMethod = paymentMethod;
        repayment.type = QStringLiteral("payment");
        repayment.notes = notes.trimmed();
        repayment.createdAt = now;
        repayment.synced = false;

        QCoro::Task<void> write = database.recordDebtPaymentTransaction(
            m_debtId, status, std::move(queue), std::move(repayment), newBalance);
        co_await write;
        // The payment is stored by now, so the answer is true even though no page is left to show
        // it.
        if (!guard.ownerAlive()) co_return true;

        // The page takes the same numbers that were just written: with a total of 500 and 200
        // left, 300 counts as paid. overpaymentAmount stays 0 until figures come from the server.
        if (m_debt) {
            Debt updated = *m_debt;
            updated.outstandingAmount = newBalance;
            updated.paidAmount = updated.totalAmount - newBalance;
            updated.overpaymentAmount = 0;
            updated.status = status;
            updated.updatedAt = now;
            setDebt(std::move(updated));
        }
        if (kept == Kept::sessionEnded) {
            shownRecorded(text(QStringLiteral("Your session has ended. The payment is saved on "
                                              "this phone and will sync after you sign in again."),
                               QStringLiteral("Zaman ka ya ƙare. An ajiye biyan a wannan waya, "
                                              "zai daidaita bayan ka sake shiga.")));
        } else if (recordedThere) {
            // The server has just answered, so the engine is asked to sync instead of being left
            // to wait for the connection to change.
            if (auto* engine = registry().maybeFind<OfflineSyncService>())
                engine->syncWhenServerAnswers();
            shownRecorded(text(
                QStringLiteral("Payment recorded, but the details could not be read. It is kept "
                               "on this phone until it syncs."),
                QStringLiteral("An rubuta biya, amma ba a iya karanta bayanan ba. An ajiye shi a "
                               "wannan waya har sai ya daidaita.")));
        } else {
            shownRecorded(text(
                QStringLiteral("Payment recorded. Saved on this phone. It will sync when you're "
                               "back online."),
                QStringLiteral("An rubuta biya. An ajiye a wannan waya. Zai daidaita idan ka "
                               "dawo kan layi.")));
        }
        co_return true;
    } catch (...) {
        // Errors from the lease check and the database arrive here, as do the two thrown for a
        // changed session. When the server has not confirmed the payment, the user sees the error
        // and the caller gets false.
        if (!recordedThere) {
            errorToast(friendlyError(std::current_exception(), fallback));
            co_return false;
        }
        // The returned text is not used, since the message below reports the payment as recorded.
        friendlyError(std::current_exception(), fallback);
    }
    // Recorded on the server though not kept here: the debt is read from there again.
    if (!guard.ownerAlive()) co_return true;
    // Only under the same session; after a change, the load would ask for this debt on behalf of
    // another one.
    if (guard) refresh();
    shownRecorded(text(QStringLiteral("Payment recorded, but the details could not be read."),
                       QStringLiteral("An rubuta biya, amma ba a iya karanta bayanan ba.")));
    co_return true;
}

// ---- deleting

QCoro::Task<bool> DebtDetailController::deleteDebt() {
    // Deletes through the server alone. Unlike a repayment, a deletion is not queued, so without a
    // connection the user sees the failure of the request and the debt stays.
    LivenessGuard guard(this);
    guard.session();
    setFlag(m_isLoading, true);
    QCoro::Task<Result<>> request = m_repo->deleteDebt(m_debtId);
    const Result<> result = co_await request;
    if (!guard.ownerAlive()) co_return result.isSuccess();
    // The object is alive but the session has changed: the loading flag is released, while the
    // list and the messages are left alone because they now belong to another session.
    if (!guard) {
        setFlag(m_isLoading, false);
        co_return false;
    }
    const bool done = result.isSuccess();
    if (done) {
        if (auto* list = registry().maybeFind<DebtsController>()) list->removeDebtFromList(m_debtId);
        successToast(text(QStringLiteral("Debt deleted."), QStringLiteral("An goge bashi.")));
    } else {
        errorToast(result.failureOrNull()->message());
    }
    // Cleared before the last signal, because a listener may close the page in answer to it.
    setFlag(m_isLoading, false);
    if (done) emit deleted();
    co_return done;
}

}  // namespace pazuno
