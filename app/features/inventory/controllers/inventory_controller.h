#pragma once
// The product catalogue of the signed-in business on this device: one instance
// shared by the inventory screens, the product form, the stock adjustment, the
// point of sale and the sync engine's product refresh.
//
// Offline first: the cached copy shows at once, then the local products table,
// then the server's pages, each written back into the table and the cache.
// Offline, or after a page failed for lack of a connection, pages come from the
// local table. Every load raises a generation number; a load whose number is no
// longer current changes nothing (its request is not cancelled). Lookups read
// memory, then the local table, then the server.
//
// Server products that queued offline changes still touch keep their local
// quantity (in the table and in this list), so a page from the server never
// erases an offline sale's stock change.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/settlement_log.h"
#include "core/network/failure.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/utils/clock.h"
#include "core/utils/freshness.h"
#include "core/utils/single_flight.h"
#include "features/inventory/models/inventory_model.h"
#include "features/inventory/repo/inventory_repo.h"

namespace pazuno {
class CacheService;
}

namespace pazuno::db {
struct LocalProduct;
}

namespace pazuno::inventory {

// The arguments of a product creation.
struct NewProduct {
    QString name;
    QString category;
    qint64 quantity = 0;  // opening stock in base units
    double costPrice = 0;
    double sellingPrice = 0;
    QString unit;
    QString baseUnit;
    std::vector<UnitDefinition> units;
    std::optional<Number> lowStockThreshold;
    bool allowOnMarketplace = false;

    // POST "/inventory" body: name, category, quantity, costPrice, sellingPrice, then unit,
    // baseUnit and units when not empty, then lowStockThreshold (null when none) and
    // allowOnMarketplace.
    [[nodiscard]] Json toBody() const;
};

class InventoryController : public QObject,
                            public RegistryLifecycle,
                            public ProductRefresher,
                            public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(bool isFetchingMore READ isFetchingMore NOTIFY stateChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY
                   selectedCategoryChanged)

public:
    static constexpr int pageSize = 100;
    static constexpr std::chrono::milliseconds searchDebounce{400};

    explicit InventoryController(Clock& clock = Clock::system());
    ~InventoryController() override;

    // What the sync engine calls after a replay: forwards to the controller when one
    // exists, and otherwise does nothing. Registered once at start-up.
    static void registerProductRefresher();

    void onInit() override;
    void onClose() override;

    // ---- state
    // What the inventory screens list: the catalogue, or the answer to their search and
    // category filter while one is on.
    [[nodiscard]] const std::vector<Product>& products() const { return m_products; }
    // The loaded catalogue, unfiltered by the inventory's search and category: what the
    // point of sale lists and looks its products up in. Without a filter it is
    // products(); while one is on, the list as it stood before the filter, kept up to
    // date with every product the filtered loads, lookups and changes bring (a product
    // deleted goes from it too).
    [[nodiscard]] const std::vector<Product>& catalogue() const {
        return m_unfilteredCatalogue ? *m_unfilteredCatalogue : m_products;
    }
    // Whether the search text or a category (other than "All") filters the list.
    [[nodiscard]] bool filterOn() const;
    [[nodiscard]] const std::vector<Product>& lowStockProducts() const { return *m_lowStock; }
    // The same list, shared: a screen keeps it without copying its products. The list is
    // never changed in place; a new one replaces it.
    [[nodiscard]] std::shared_ptr<const std::vector<Product>> lowStockList() const {
        return m_lowStock;
    }
    [[nodiscard]] const QStringList& categories() const { return m_categories; }
    [[nodiscard]] const std::vector<CategoryWithUnitSuggestions>& unitSuggestions() const {
        return m_unitSuggestions;
    }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] bool isLowStockLoading() const { return m_isLowStockLoading; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] bool isFetching() const { return m_isFetching; }
    // A save of the cached products is under way (its JSON being made, or being written).
    [[nodiscard]] bool isWritingCache() const { return m_cacheWrites > 0; }
    [[nodiscard]] bool isRefreshing() const { return m_isRefreshing; }
    [[nodiscard]] bool isFetchingMore() const { return m_isFetching && !m_isRefreshing; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool isPagingLocalDb() const { return m_pagingLocalDb; }
    [[nodiscard]] int fetchGeneration() const { return m_fetchGeneration; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // Why the catalogue could not be read: the failure of the newest load of its first page
    // from the server (not a filter's answer). Kept until such a load succeeds or the
    // catalogue holds products; while it is empty, an empty catalogue is no proof of an
    // empty shop.
    [[nodiscard]] const std::optional<QString>& catalogueError() const { return m_catalogueError; }
    [[nodiscard]] bool isManagerOrAdmin() const { return m_isManagerOrAdmin; }
    [[nodiscard]] bool isAdmin() const { return m_isAdmin; }
    [[nodiscard]] QString searchQuery() const { return m_searchQuery; }
    [[nodiscard]] QString selectedCategory() const { return m_selectedCategory; }

    // The search box's text: a new product load 400 ms after the last change.
    void setSearchQuery(const QString& text);
    // The category filter: a new product load at once.
    void setSelectedCategory(const QString& category);

    // Products whose name, SKU or category contains the search text (ignoring case).
    [[nodiscard]] std::vector<Product> filteredProducts() const;
    // Whether filteredProducts leaves any product out (else it is products() whole).
    [[nodiscard]] bool filtersProducts() const { return !m_searchQuery.isEmpty(); }
    // Whether a product passes that search.
    [[nodiscard]] bool matchesSearch(const Product& product) const;
    // The server's and the products' categories, trimmed, sorted ignoring case; eight
    // defaults when there are none.
    [[nodiscard]] QStringList availableCategories() const;

    // ---- loading
    // refresh: the first page again (pull to refresh); otherwise the next page.
    QCoro::Task<> fetchProducts(bool refresh = false);
    QCoro::Task<> loadProducts(bool refresh, bool localOnly = false);
    QCoro::Task<> fetchCategories();
    QCoro::Task<> fetchLowStock();
    // A page showing the low-stock list came to the front again (the low-stock page, the
    // inventory list's notice, the Inventory entry chosen): the list is asked for again
    // unless a load runs or it is fresh by the shared rule (core/utils/freshness.h), so a
    // sale or a stock change made meanwhile shows.
    Q_INVOKABLE void showLowStockAgain();
    // Whether a page showing the low-stock notice or list is in front (reader: the page's
    // state; a reader that goes counts as hidden). A sync run that synced something reloads
    // the list while one is.
    void setLowStockShown(const QObject* reader, bool shown);
    // A low-stock page opened: the list is asked for, unless a load is under way that began
    // after the last write (an opening asks the server once, however many of its forms
    // are built and whoever started that load).
    void loadLowStockForOpening();

    // ---- lookups
    // Up to 50 local products ranked for the till, the in-memory copy preferred.
    QCoro::Task<std::vector<Product>> searchLocalCatalog(QString query);
    // Memory, then the local table (keeping its real quantity), then the server.
    QCoro::Task<std::optional<Product>> getProductById(QString id);
    // After a sync run: the products its operations touched, refreshed together (below).
    void refreshProductsAfterSync(const QStringList& productIds) override;
    // The products' requests go out in the given order, at most refreshesInFlight at a
    // time; the answers are stored in the table a page at a time as they come, and applied
    // to the list together when all have answered or failed: one change of the list, one
    // cache write, merged on a worker. A product the server does not answer (or answers
    // without a name) stays as it is, and so does a listed copy that changed while the run
    // was out (a sale, an edit); one not listed goes first, in the given order, unless
    // more than a page of the list's come at once (see placeRefreshed). A sign-out stops
    // the run; a newer list (a new first page) keeps its own copies.
    QCoro::Task<> refreshAfterSync(QStringList ids);
    static constexpr int refreshesInFlight = 4;
    QCoro::Task<> refreshSingleProduct(QString id);
    // GET "/inventory/{id}": a read of a product already asked for and not answered yet is
    // joined rather than sent again (a stock change's refresh and its page's history read,
    // started in the same moment, are one request). A refresh never joins a read sent
    // before it began: that one may not know the write the refresh follows.
    QCoro::Task<Result<Product>> readProduct(QString id);
    QCoro::Task<std::vector<UnitDefinition>> fetchProductUnits(QString productId);
    // One request at a time, shared by every caller; at once when already loaded.
    QCoro::Task<> ensureUnitSuggestions();
    QCoro::Task<> fetchUnitSuggestions();

    // ---- product changes (online only, never queued)
    QCoro::Task<bool> createProduct(NewProduct product);
    // body: the fields to send, keyed as a creation's plus optionally "sku"; also the
    // second source for what the answer lacks.
    QCoro::Task<bool> updateProduct(QString id, Json body);
    QCoro::Task<bool> deleteProduct(QString id);
    QCoro::Task<bool> addProductUnit(QString id, qint64 factor, QString name);
    QCoro::Task<bool> removeProductUnit(QString id, QString name);
    // Notifies the list's readers and writes the list to the cache.
    void commitProductChanges();
    // A sale saved on this device: the loaded copies of these products (id, base units
    // sold) lose that quantity, never below 0; products not loaded are left alone.
    void lowerLoadedStock(const std::vector<std::pair<QString, double>>& sold);
    // A sale or deletion the server accepted: the list from its first page again and,
    // while a filter is on, the catalogue from the server's unfiltered first page (not
    // awaited; a failure keeps what is loaded).
    void reloadAfterSale();

    // ---- stock adjustment
    // How long an unclear adjustment's operation id is kept for a retry of the same change.
    static constexpr std::chrono::milliseconds adjustmentReuseWindow{600'000};
    // quantity: base units above zero; type "add" or anything else for a removal. Online
    // first; recorded through the sync queue when the server is out of reach or the request
    // failed in the transport; a success answer that cannot be read is an applied change,
    // kept here through the queue the same way until the sync's "duplicate" answer settles
    // it. One operation id per adjustment: the online attempt's
    // idempotency key and the queue entry's operation id. It is kept for a retry of the same
    // adjustment within 600 s only when the outcome was unclear (a transport failure whose
    // offline save was refused, a server error): a recorded change or a 4xx refusal forgets
    // it, so a genuine second identical adjustment is never answered "duplicate". True when
    // the change was recorded.
    QCoro::Task<bool> adjustStock(QString productId, qint64 quantity, QString reason, QString type);

signals:
    // The list changed in any way but an append at its end (a new page, a product replaced,
    // added or removed).
    void productsChanged();
    // Products were added after the last one listed: products()[first] and on. Nothing
    // before them changed.
    void productsAppended(int first);
    // The catalogue changed in any way but an append at its end, or products were added
    // after its last one (catalogue()[first] and on).
    void catalogueChanged();
    void catalogueAppended(int first);
    void catalogueErrorChanged();
    void lowStockProductsChanged();
    void categoriesChanged();
    void unitSuggestionsChanged();
    void stateChanged();
    void searchQueryChanged();
    void selectedCategoryChanged();

private:
    void hydrateFromCache();
    [[nodiscard]] std::vector<Product> cachedProducts() const;
    void saveToCache();
    void loadInitialProducts();
    void resolveRole();
    void appendProducts(const std::vector<Product>& more);
    QCoro::Task<> refreshCatalogue();
    // A first page: the list replaced, under the filter of the newest load.
    void setProducts(std::vector<Product> list);
    // The catalogue follows a change of the list (appendedFrom: only products from that
    // index on are new).
    void followProducts(std::optional<int> appendedFrom);
    QCoro::Task<> fetchFromServer(bool firstPage, LivenessGuard current);
    QCoro::Task<int> loadLocalPage(bool firstPage, bool advance, LivenessGuard current);
    QCoro::Task<> continueFromLocal(LivenessGuard current);
    // Writes server products into the table; products that queued changes still touch,
    // or that a settlement touched after requestedAt (the mark taken before the request),
    // come back with their local quantity. rowIds (when given, one per product): the row id
    // of a product that has no id.
    QCoro::Task<std::vector<Product>> storeServerProducts(std::vector<Product> list,
                                                          db::SettlementLog::Mark requestedAt,
                                                          QStringList rowIds = {});
    // A run's stored answers (products[i] for ids[i]) and the list as the run began.
    struct Refreshed {
        std::vector<Product> products;
        QStringList ids;
        std::shared_ptr<const std::vector<Product>> listedAtStart;
    };
    // Refreshed products in place of the listed ones of their requested ids, merged on a
    // worker from a copy of the list; those not listed go first, in order, when they are
    // at most a page (pageSize); more are left to the list's pages. Nothing changes unless
    // sameList still holds after the merge. Notifies once.
    QCoro::Task<> placeRefreshed(std::shared_ptr<const Refreshed> refreshed,
                                 LivenessGuard sameList);
    // The database's settlement mark (0 without a database).
    [[nodiscard]] static db::SettlementLog::Mark settlementMark();
    [[nodiscard]] bool isOnline() const;
    // The stored product of an update: the answer, else the body, else the existing one.
    static Product mergeUpdate(const Product& existing, const Product& answer, const Json& body,
                               const QString& now);
    QCoro::Task<> writeUnits(QString id, std::optional<QString> unitsJson);
    // A size request's outcome: on success every size of that name (ignoring case) goes,
    // and with addedFactor a size of that name and factor is appended.
    QCoro::Task<bool> changeUnits(QCoro::Task<Result<std::vector<UnitDefinition>>> request,
                                  QString id, QString name, std::optional<qint64> addedFactor);
    void replaceUnits(const QString& id,
                      const std::function<void(std::vector<UnitDefinition>&)>& edit);
    void setFlag(bool& flag, bool value);
    // Why an adjustment is kept on this device: no answer from the server, or a success
    // answer that could not be read (applied there; no lease check, and it counts as done
    // even when it cannot be kept here).
    enum class Kept { offline, unreadAnswer };
    QCoro::Task<bool> adjustStockOffline(QString productId, qint64 quantity, QString reason,
                                         QString type, QString operationId,
                                         Kept kept = Kept::offline);
    QCoro::Task<> applyAdjustmentAnswer(QString productId, qint64 quantity, QString type,
                                        Product answer, db::SettlementLog::Mark requestedAt);
    // The operation id of an adjustment: the pending one when the same adjustment (product,
    // quantity, type, reason) was tried within the last 600 s in this session and its outcome
    // was unclear, else a new UUID version 4. Every use restarts the 600 s.
    QString adjustmentOperationId(const QString& productId, qint64 quantity, const QString& type,
                                  const QString& reason);
    void endSaving();
    void setError(std::optional<QString> message);
    void setCatalogueError(std::optional<QString> message);

    Clock& m_clock;
    std::unique_ptr<InventoryRepo> m_repo;
    std::optional<QString> m_nextCursor;
    int m_currentPage = 1;
    bool m_hasMore = true;
    bool m_isFetching = false;
    bool m_isRefreshing = false;
    QString m_searchQuery;
    QString m_selectedCategory;
    std::vector<Product> m_products;
    // The catalogue while m_products holds a filter's answer (see catalogue()).
    std::optional<std::vector<Product>> m_unfilteredCatalogue;
    // Whether the newest product load runs under a filter.
    bool m_loadFiltered = false;
    std::shared_ptr<const std::vector<Product>> m_lowStock =
        std::make_shared<const std::vector<Product>>();
    bool m_isLowStockLoading = false;
    // Raised by every low-stock load; only the newest one's answer is taken.
    quint64 m_lowStockLoads = 0;
    // The shop's write count as the newest low-stock load began.
    qint64 m_lowStockLoadWrites = -1;
    QStringList m_categories;
    std::vector<CategoryWithUnitSuggestions> m_unitSuggestions;
    bool m_isLoading = false;
    bool m_isSaving = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_catalogueError;
    bool m_isManagerOrAdmin = false;
    bool m_isAdmin = false;
    int m_fetchGeneration = 0;
    // Raised by every new list (a first page), and by every change of the list.
    quint64 m_listGeneration = 0;
    quint64 m_listEdits = 0;
    bool m_pagingLocalDb = false;
    SingleFlight<void> m_pendingUnitSuggestions;
    std::unique_ptr<ClockTimer> m_searchTimer;
    QMetaObject::Connection m_hydrationWatch;
    QMetaObject::Connection m_userWatch;
    QMetaObject::Connection m_tabWorker;
    QMetaObject::Connection m_syncResultWatch;
    QMetaObject::Connection m_onlineWatch;
    // The states whose page shows the low-stock notice or list and is in front.
    QSet<const QObject*> m_lowStockReaders;
    // The product reads under way, by id (see readProduct).
    QHash<QString, std::shared_ptr<SingleFlight<Result<Product>>>> m_productReads;
    LoadFreshness m_lowStockFreshness{[this]() -> Clock& { return m_clock; }};
    struct PendingAdjustment {
        QString key;
        QString operationId;
        QDateTime lastUsed;
        SessionIdentity::Ticket session;
    };
    std::optional<PendingAdjustment> m_pendingAdjustment;
    // Writes the products' JSON (made on a worker) to the cache, unless a newer save began,
    // the cache went or the owner changed meanwhile.
    QCoro::Task<> writeCache(CacheService* cache, quint64 generation,
                             std::vector<Product> products);
    // Raised by every cache save; a save whose JSON is ready after a newer one began is
    // dropped.
    quint64 m_cacheSaves = 0;
    int m_cacheWrites = 0;
};

}  // namespace pazuno::inventory
