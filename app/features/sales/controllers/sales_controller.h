#pragma once
// SalesController: the sales state of the point of sale.
//
// The history is loaded offline first: the unsynced local sales and the local
// rows show at once, then the server's first page replaces them (the unsynced
// local sales first; a local sale wins over a server sale with the same id);
// further pages come from the server, or from the local database when the
// server is out of reach. Every load takes a new load number; a load whose
// number is no longer current changes nothing. Server pages are copied into
// the local database (cacheServerSales).
//
// The cart lives here too (cartItems, cartTotal, cartRevision: raised on every
// change of the cart), and createSale records a checkout: online with the
// operation id as idempotency key, or, when the server is unreachable or the
// attempt fails in the transport (no answer, 502, 503, 504), on this device in
// one transaction (sale, lines, stock, debt, queue entry) under the same id. A
// success answer that cannot be read is a recorded sale: it is kept on this device
// the same way, queued under the same id, until the sync settles it. A sale whose session
// ends under it (the forced sign-out waits for it) is kept the same way for that session,
// and syncs after the same account signs in again.
//
// One class in two files: sales_controller.cpp holds the history (its loads, the local
// copies, the summary, the deletion, the follow-ups of writes), sales_checkout.cpp the cart
// and the checkout road.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/database/database_operations.h"
#include "core/network/failure.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/clock.h"
#include "features/sales/models/checkout.h"
#include "features/sales/models/sale_analytics.h"
#include "features/sales/models/sale_item.h"
#include "features/sales/models/sales_record.h"
#include "features/sales/repo/sales_repo.h"

namespace pazuno {

namespace db {
class AppDatabase;
}

class SalesController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isProcessingSale READ isProcessingSale NOTIFY isProcessingSaleChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(double cartTotal READ cartTotal NOTIFY cartChanged)
    Q_PROPERTY(int cartRevision READ cartRevision NOTIFY cartChanged)
    Q_PROPERTY(QString syncFilter READ syncFilter WRITE setSyncFilter NOTIFY syncFilterChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged)
    Q_PROPERTY(bool isSyncRunning READ isSyncRunning NOTIFY isSyncRunningChanged)
public:
    static constexpr int pageSize = 20;
    static constexpr std::chrono::milliseconds searchDebounce{300};

    explicit SalesController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~SalesController() override;

    // Registry hooks: the first load, the summary, the sync-result subscription; and
    // the end (every load still running becomes stale).
    void onInit() override;
    void onClose() override;

    // ---- the history
    QCoro::Task<void> getSales(bool refresh = false);
    [[nodiscard]] const std::vector<Sale>& sales() const { return m_sales; }
    // The loaded sales that pass the sync filter and the search text, in list order.
    [[nodiscard]] std::vector<Sale> filteredSales() const;
    // Whether a sale passes the sync filter and the search text.
    [[nodiscard]] bool isShown(const Sale& sale) const;
    // The loaded sale with the id of a sale shown elsewhere (the history's selection, an
    // open sale page), when it differs from it: what that sale takes once the list has
    // reloaded, so a receipt shows the figures the list shows. None when the list does not
    // hold it, or holds it as shown. The listed copy is taken as takenCopy takes it.
    [[nodiscard]] std::optional<Sale> reloadedCopyOf(const Sale& shown) const;
    // What a sale shown elsewhere becomes when a fresher copy of it arrives, or none when
    // that changes nothing. A copy read from this device keeps no notes, e-mail, debt id or
    // balance due: what it lacks of these stays as shown. A server copy is taken whole.
    [[nodiscard]] static std::optional<Sale> takenCopy(Sale fresh, const Sale& shown,
                                                       bool fromDevice);
    // Whether the listed copy of this sale was read from this device's database.
    [[nodiscard]] bool listedFromDevice(const QString& saleId) const {
        return m_deviceCopies.contains(saleId);
    }
    // The shop's write count (core/utils/freshness.h) when the load that gave the list its
    // first page began: the copies listed are no older than that.
    [[nodiscard]] qint64 listWrites() const { return m_listWrites; }
    // One sale read again on its own: GET "/sales/{id}" while online (the listed copy then
    // becomes the server's), this device's copy offline or when the server cannot be
    // reached. None when neither has it, or the server refused (a sale it no longer has).
    struct ReadCopy {
        Sale sale;
        bool fromDevice = false;
    };
    QCoro::Task<std::optional<ReadCopy>> readSaleAgain(QString saleId);
    // After a repayment recorded on one of the shop's debts: the list reloads from its first
    // page, unless pages were appended below it; then it keeps them (the user's place, as
    // after a sync run) and the sales shown elsewhere are told their figures may have
    // changed (salesMayHaveChanged), so each reads itself again.
    void followRepayment();
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isFetchingMore() const { return m_isFetching && !m_isRefreshing; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] const std::optional<Failure>& lastFailure() const { return m_lastFailure; }
    // Whether the last checkout was recorded (on the server or on this device), also when
    // createSale gave no sale (recorded on the server, with no copy kept here).
    [[nodiscard]] bool lastSaleRecorded() const { return m_lastSaleRecorded; }
    [[nodiscard]] const std::optional<SalesAnalytics>& analytics() const { return m_analytics; }

    [[nodiscard]] QString syncFilter() const { return m_syncFilter; }
    void setSyncFilter(const QString& filter);
    [[nodiscard]] QString searchQuery() const { return m_searchQuery; }
    // Reloads the list (refresh) 300 ms after the last change.
    void setSearchQuery(const QString& query);
    // The date and salesperson filters (the list is not reloaded by these setters).
    void setDateFilter(std::optional<QDateTime> start, std::optional<QDateTime> end);
    [[nodiscard]] const std::optional<QDateTime>& startDate() const { return m_startDate; }
    [[nodiscard]] const std::optional<QDateTime>& endDate() const { return m_endDate; }

    // The sale with this id from the local database (a copied server sale or one recorded
    // on this device, with its sync state), or none; a read error is logged, never thrown.
    QCoro::Task<std::optional<Sale>> findLocalSale(QString saleId);
    // Where a sale recorded on this device stands now. `entry`: its queue entry, settled or
    // not. `sale`: its local copy (once synced, the copy kept under the server's id; none
    // when that copy is not kept). Neither: the sale was discarded (or the queue cleared).
    // A read error is logged and reads as unknown (`readable` false), never thrown.
    struct LocalStanding {
        bool readable = false;
        std::optional<db::LocalSyncQueue> entry;
        std::optional<Sale> sale;
    };
    QCoro::Task<LocalStanding> localStanding(QString saleId);
    // The summary from the server, then this device's sales the server does not have yet
    // (a failed request keeps the last summary; the local part is read either way).
    QCoro::Task<void> getAnalytics();
    // The history from its first page and the summary with it: the history's refresh,
    // and what follows a sale, a deletion and a sync run that moved something.
    void reload();
    // Sales recorded on this device whose queue entry still waits to sync: the summary the
    // server answers does not count them. A sale the server refused or that failed is on the
    // sync issues page and counts nowhere.
    struct UnsyncedTotals {
        int count = 0;
        double revenue = 0;
    };
    [[nodiscard]] const UnsyncedTotals& unsyncedTotals() const { return m_unsyncedTotals; }
    // DELETE on the server, then the sale's local rows go too; true when deleted.
    QCoro::Task<bool> deleteSale(QString saleId);
    // Starts a manual sync run, or says why it cannot.
    Q_INVOKABLE void syncAllPending();
    [[nodiscard]] bool isSyncRunning() const;

    // ---- the cart
    [[nodiscard]] const std::vector<SaleItem>& cartItems() const { return m_cartItems; }
    [[nodiscard]] double cartTotal() const { return m_cartTotal; }
    [[nodiscard]] int cartRevision() const { return m_cartRevision; }
    void calculateTotal();
    // A new line, or the line merged into the product's line; refused (toast) beyond
    // the stock or at a different price per base unit.
    void addToCart(const SaleItem& line, double stock, const QString& baseUnit);
    // Replaces the product's line (the editor's update).
    void replaceCartLine(const SaleItem& line);
    void removeFromCart(const QString& productId);
    void clearCart();
    // Both lines as one, or none when either quantity is 0 or less or their prices per
    // base unit differ by 0.005 or more.
    static std::optional<SaleItem> mergeCartLines(const SaleItem& existing,
                                                  const SaleItem& incoming,
                                                  const QString& baseUnit);

    // ---- checkout
    // The first loaded sale that looks like this checkout (same customer, total within
    // 0.5, same set of products, recorded at most 30 whole minutes ago or not synced).
    [[nodiscard]] std::optional<Sale> checkDuplicateSale(const QString& customerName,
                                                         const std::vector<SaleItem>& lines,
                                                         double cartTotal) const;
    // Records the checkout: the recorded Sale, or none (the user was told why). A blank
    // operation id gets a new one, an unset time stamp the current time.
    QCoro::Task<std::optional<Sale>> createSale(Checkout checkout);
    [[nodiscard]] bool isProcessingSale() const { return m_isProcessingSale; }

signals:
    // The list changed in any way but an append at its end.
    void salesChanged();
    // Sales were added after the last one listed: sales()[first] and on.
    void salesAppended(int first);
    void isLoadingChanged();
    void isProcessingSaleChanged();
    void errorMessageChanged();
    void cartChanged();
    void syncFilterChanged();
    void searchQueryChanged();
    void pagingChanged();
    void isSyncRunningChanged();
    void analyticsChanged();
    void dateFilterChanged();
    // isFetchingMore changed (a next page started or ended).
    void fetchingChanged();
    // A write changed what the server holds (a repayment, a sync run) while the list kept
    // the pages it had: the copies listed may be older than the write.
    void salesMayHaveChanged();

private:
    enum class Source { localReset, localAppend, continueLocal, offlineFiltered, server };

    QCoro::Task<void> loadServerPage(qint64 load, bool firstPage, bool unfiltered);
    QCoro::Task<int> loadSalesFromLocalDb(qint64 load, bool reset, bool advance = true);
    QCoro::Task<void> continueSalesFromLocalDb(qint64 load);
    QCoro::Task<std::vector<Sale>> getUnsyncedLocalSales();
    // The online attempt got no verdict: kept on this device under the same id.
    QCoro::Task<std::optional<Sale>> saveAfterLostAttempt(Checkout checkout, Failure failure,
                                                          qint64 sessionEpoch);
    // Kept on this device (lease check first) under the same id, in one transaction; the
    // message tells the cashier it is saved.
    QCoro::Task<std::optional<Sale>> saveOfflineSale(Checkout checkout, qint64 sessionEpoch,
                                                     QString savedMessage = {});
    // The server recorded the sale but its answer could not be read: kept on this device
    // under the same id until the sync settles it; none when it could not be kept here.
    QCoro::Task<std::optional<Sale>> keepRecordedSale(Checkout checkout, qint64 sessionEpoch);
    // An online sale or deletion changed this debt: this device's copy follows it.
    static void keepChangedDebt(const std::optional<QString>& debtId);
    // The server refused the sale: nothing is recorded, the cart stays.
    void refuseSale(const Failure& failure);
    void countCompletedSale();
    // The sale is recorded: the message, an empty cart, the busy flag down.
    void finishRecordedSale(const QString& message);
    // A recorded sale whose copy could not be kept here (a full disk).
    static QString keepFailedText();
    Sale saleFromLocal(const db::LocalSale& row, const std::vector<db::LocalSaleItem>& items) const;
    static Item itemFromLocal(const db::LocalSaleItem& row);
    QString cashierDisplayName(const db::LocalSale& row) const;
    // fromDevice: the sales were read from this device's database.
    void appendSales(const std::vector<Sale>& more, bool fromDevice);
    // deviceIds: the ids of the sales read from this device's database.
    void replaceSales(std::vector<Sale> sales, QSet<QString> deviceIds);
    // A server copy read on its own replaces the listed copy with its id, if any.
    void replaceListedSale(const Sale& fresh);
    void setCart(std::vector<SaleItem> items);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setProcessing(bool processing);
    void endLoad(qint64 load);
    // Alive while the controller is there and the load is the newest.
    [[nodiscard]] LivenessGuard loadGuard(qint64 load) const {
        return LivenessGuard(this).load(m_fetchGeneration, load);
    }
    [[nodiscard]] bool isOnline() const;
    [[nodiscard]] bool unfiltered() const;
    void onSyncResult();

    Clock& m_clock;
    std::unique_ptr<SalesRepo> m_repo;
    std::unique_ptr<ClockTimer> m_searchTimer;
    QMetaObject::Connection m_syncResultConnection;
    QMetaObject::Connection m_syncRunningConnection;

    std::optional<QString> m_nextCursor;
    int m_currentPage = 1;
    bool m_hasMore = true;
    bool m_isFetching = false;
    bool m_isRefreshing = false;
    QString m_searchQuery;
    std::optional<QDateTime> m_startDate;
    std::optional<QDateTime> m_endDate;
    // The salesperson filter of the history: none on this desktop, which offers no such
    // filter; the history request and the "unfiltered" rule still read it.
    std::optional<QString> m_salespersonId;
    std::vector<Sale> m_sales;
    // The listed sales whose copy was read from this device's database, by id.
    QSet<QString> m_deviceCopies;
    // The shop's write count as the newest first-page load began, and as the load that
    // gave the list its first page began.
    qint64 m_loadWrites = 0;
    qint64 m_listWrites = 0;
    std::optional<SalesAnalytics> m_analytics;
    UnsyncedTotals m_unsyncedTotals;
    std::vector<SaleItem> m_cartItems;
    double m_cartTotal = 0;
    int m_cartRevision = 0;
    bool m_isLoading = false;
    bool m_isProcessingSale = false;
    std::optional<QString> m_errorMessage;
    QString m_syncFilter = QStringLiteral("All");
    std::optional<Failure> m_lastFailure;
    bool m_lastSaleRecorded = false;
    qint64 m_fetchGeneration = 0;
    bool m_hasAppendedPages = false;
    bool m_pagingLocalDb = false;
    // The last row of the local pages read so far: the next local page goes on after it.
    std::optional<db::ops::SalesPageCursor> m_localCursor;
};

}  // namespace pazuno
