#include "features/inventory/controllers/inventory_controller.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QScopeGuard>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "core/database/app_database.h"
#include "core/network/answer_worker.h"
#include "core/network/api_client.h"
#include "core/network/failure_rules.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/cache_service.h"
#include "core/services/sync/catalog_hydration_service.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/main_controller.h"
#include "features/inventory/models/product_rows.h"

namespace pazuno::inventory {

namespace {

// Forwards the sync engine's refresh to the controller while one exists.
class RegisteredControllerRefresher final : public ProductRefresher {
public:
    void refreshProductsAfterSync(const QStringList& productIds) override {
        if (!registry().isPrepared<InventoryController>()) return;
        registry().find<InventoryController>().refreshProductsAfterSync(productIds);
    }
};

}  // namespace

InventoryController::InventoryController(Clock& clock)
    : m_clock(clock), m_repo(std::make_unique<InventoryRepo>(registry().find<ApiClient>())) {
    // Connected first, so the catalogue has followed before any reader of the list hears.
    // Every change of the list is told, so counting them here counts them all.
    connect(this, &InventoryController::productsChanged, this, [this] {
        ++m_listEdits;
        followProducts(std::nullopt);
    });
    connect(this, &InventoryController::productsAppended, this, [this](int first) {
        ++m_listEdits;
        followProducts(first);
    });
}

InventoryController::~InventoryController() { endWork(); }

void InventoryController::registerProductRefresher() {
    registry().put<ProductRefresher>(std::make_shared<RegisteredControllerRefresher>(),
                                     {.permanent = true});
}

void InventoryController::onInit() {
    hydrateFromCache();
    loadInitialProducts();
    spawn([this] { return fetchCategories(); }, QStringLiteral("[InventoryController]"));
    spawn([this] { return fetchLowStock(); }, QStringLiteral("[InventoryController]"));
    resolveRole();
    m_searchTimer = m_clock.createTimer();
    if (auto* watch = registry().maybeFind<SessionWatch>()) {
        m_userWatch =
            connect(watch, &SessionWatch::currentUserChanged, this, [this] { resolveRole(); });
    }
    m_tabWorker = MainController::whenEntryChosen(this, QStringLiteral("Inventory"),
                                                  [this] { showLowStockAgain(); });
    // A sync run that synced something changed stock at the server: the low-stock notice
    // and count in front follow it.
    if (auto* engine = registry().maybeFind<OfflineSyncService>()) {
        m_syncResultWatch = connect(engine, &OfflineSyncService::lastResultChanged, this,
                                    [this, engine] {
                                        const auto& result = engine->lastResult();
                                        if (!result || result->synced <= 0 ||
                                            m_lowStockReaders.isEmpty())
                                            return;
                                        spawn([this] { return fetchLowStock(); },
                                              QStringLiteral("[InventoryController]"));
                                    });
    }
    // Rows read from this device's table carry no low-stock level (the table keeps none):
    // once the server answers again, the list is read from it again, so a product below
    // its level never shows as in stock online.
    if (auto* network = registry().maybeFind<NetworkService>()) {
        m_onlineWatch = connect(network, &NetworkService::isOnlineChanged, this, [this](bool on) {
            if (!on || !m_pagingLocalDb) return;
            spawn([this] { return loadProducts(true); }, QStringLiteral("[InventoryController]"));
        });
    }
}

void InventoryController::onClose() {
    endWork();
    m_searchTimer.reset();
    disconnect(m_hydrationWatch);
    disconnect(m_userWatch);
    disconnect(m_tabWorker);
    disconnect(m_syncResultWatch);
    disconnect(m_onlineWatch);
}

// ---------------------------------------------------------------- state

void InventoryController::setFlag(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    emit stateChanged();
}

void InventoryController::setError(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit stateChanged();
}

void InventoryController::setCatalogueError(std::optional<QString> message) {
    if (m_catalogueError == message) return;
    m_catalogueError = std::move(message);
    emit catalogueErrorChanged();
}

void InventoryController::setProducts(std::vector<Product> list) {
    ++m_listGeneration;
    if (!m_loadFiltered)
        m_unfilteredCatalogue.reset();
    else if (!m_unfilteredCatalogue)
        m_unfilteredCatalogue = std::move(m_products);  // the catalogue as the filter found it
    m_products = std::move(list);
    emit productsChanged();
}

void InventoryController::followProducts(std::optional<int> appendedFrom) {
    // Told after the catalogue's own change below, so its readers see both at once.
    const auto clearError = qScopeGuard([this] {
        if (!catalogue().empty()) setCatalogueError(std::nullopt);
    });
    if (!m_unfilteredCatalogue) {
        if (appendedFrom)
            emit catalogueAppended(*appendedFrom);
        else
            emit catalogueChanged();
        return;
    }
    // The filter's products are the newest copies: they replace the catalogue's, and those
    // it did not hold yet go at its end.
    std::vector<Product>& all = *m_unfilteredCatalogue;
    QHash<QString, std::size_t> at;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].id && !at.contains(*all[i].id)) at.insert(*all[i].id, i);
    const std::size_t from = appendedFrom ? std::size_t(std::max(0, *appendedFrom)) : 0;
    for (std::size_t i = from; i < m_products.size(); ++i) {
        const Product& p = m_products[i];
        const auto it = p.id ? at.constFind(*p.id) : at.constEnd();
        if (it != at.constEnd()) {
            all[*it] = p;
        } else {
            if (p.id) at.insert(*p.id, all.size());
            all.push_back(p);
        }
    }
    emit catalogueChanged();
}

bool InventoryController::filterOn() const {
    const QString category = m_selectedCategory.trimmed();
    return !m_searchQuery.trimmed().isEmpty() ||
           (!category.isEmpty() && category != QLatin1String("All"));
}

void InventoryController::setSearchQuery(const QString& text) {
    if (m_searchQuery == text) return;
    m_searchQuery = text;
    emit searchQueryChanged();
    if (!m_searchTimer) return;
    m_searchTimer->start(searchDebounce, [this] {
        spawn([this] { return loadProducts(true); }, QStringLiteral("[InventoryController]"));
    });
}

void InventoryController::setSelectedCategory(const QString& category) {
    if (m_selectedCategory == category) return;
    m_selectedCategory = category;
    emit selectedCategoryChanged();
    spawn([this] { return loadProducts(true); }, QStringLiteral("[InventoryController]"));
}

void InventoryController::resolveRole() {
    try {
        auto* auth = registry().maybeFind<AuthController>();
        if (!auth) return;
        std::optional<QString> role;
        if (const auto& user = auth->currentUser()) role = user->role;
        const bool managerOrAdmin = RoleHelper::isManagerOrAdmin(role);
        const bool admin = RoleHelper::isAdmin(role);
        if (managerOrAdmin != m_isManagerOrAdmin || admin != m_isAdmin) {
            m_isManagerOrAdmin = managerOrAdmin;
            m_isAdmin = admin;
            emit stateChanged();
        }
    } catch (...) {
    }
}

bool InventoryController::isOnline() const {
    const auto* network = registry().maybeFind<NetworkService>();
    return network && network->isOnline();
}

std::vector<Product> InventoryController::filteredProducts() const {
    if (!filtersProducts()) return m_products;
    std::vector<Product> out;
    for (const auto& p : m_products)
        if (matchesSearch(p)) out.push_back(p);
    return out;
}

bool InventoryController::matchesSearch(const Product& product) const {
    return product.matchesQuery(m_searchQuery);
}

QStringList InventoryController::availableCategories() const {
    QSet<QString> set;
    for (const QString& c : m_categories)
        if (!c.trimmed().isEmpty()) set.insert(c.trimmed());
    for (const auto& p : m_products)
        if (p.category && !p.category->trimmed().isEmpty()) set.insert(p.category->trimmed());
    if (set.isEmpty()) {
        for (const char* name :
             {"General", "Groceries", "Electronics", "Clothing & Apparel", "Food & Beverages",
              "Health & Beauty", "Home & Kitchen", "Services"})
            set.insert(QString::fromUtf8(name));
    }
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        const QString la = a.toLower(), lb = b.toLower();
        return la != lb ? la < lb : a < b;
    });
    return list;
}

// ---------------------------------------------------------------- cache

std::vector<Product> InventoryController::cachedProducts() const {
    try {
        const auto* cache = registry().maybeFind<CacheService>();
        if (!cache) return {};
        const auto stored = cache->getProducts();
        if (!stored || !stored->is_array()) return {};
        std::vector<Product> list;
        list.reserve(stored->size());
        for (const Json& entry : *stored) list.push_back(Product::fromJson(entry));
        return list;
    } catch (...) {
        // One unreadable entry drops the whole cached copy.
        return {};
    }
}

void InventoryController::hydrateFromCache() {
    auto cached = cachedProducts();
    if (!cached.empty()) setProducts(std::move(cached));
}

void InventoryController::saveToCache() {
    auto* cache = registry().maybeFind<CacheService>();
    if (!cache) return;
    // The catalogue, not a filter's answer: the cached copy is what every screen starts
    // from. Its JSON is made from a copy on a worker thread; only the newest save is
    // written, and only to the cache of the owner it was made for.
    const quint64 generation = ++m_cacheSaves;
    ++m_cacheWrites;
    // Only what the cache keeps is copied.
    const std::vector<Product>& all = catalogue();
    std::vector<Product> products(
        all.begin(), all.begin() + std::min(all.size(), std::size_t(CacheService::maxProducts)));
    spawn(
        [this, cache, generation, products = std::move(products)]() mutable {
            return writeCache(cache, generation, std::move(products));
        },
        QStringLiteral("[InventoryController] cache"));
}

QCoro::Task<> InventoryController::writeCache(CacheService* cache, quint64 generation,
                                              std::vector<Product> products) {
    const LivenessGuard alive(this);
    const auto finished = qScopeGuard([this, &alive] {
        if (alive) --m_cacheWrites;
    });
    const std::optional<QString> owner = CacheService::signedInOwner();
    // Named before it is awaited: gcc 12 destroys a temporary of a co_await twice.
    // The result comes back behind a pointer: a future hands out copies of its value.
    QFuture<std::shared_ptr<Json>> job = QtConcurrent::run([products = std::move(products)] {
        auto out = std::make_shared<Json>(Json::array());
        for (const Product& product : products) out->push_back(product.toJson());
        return out;
    });
    const std::shared_ptr<Json> list = co_await job;
    if (!alive || generation != m_cacheSaves) co_return;
    if (registry().maybeFind<CacheService>() != cache || CacheService::signedInOwner() != owner)
        co_return;
    auto save = cache->saveProducts(std::move(*list));
    co_await save;
}

void InventoryController::appendProducts(const std::vector<Product>& more) {
    QSet<QString> ids;
    for (const auto& p : m_products)
        if (p.id) ids.insert(*p.id);
    const int first = int(m_products.size());
    for (const auto& p : more) {
        if (p.id && ids.contains(*p.id)) continue;
        if (p.id) ids.insert(*p.id);
        m_products.push_back(p);
    }
    if (int(m_products.size()) > first) emit productsAppended(first);
}

// ---------------------------------------------------------------- loading

void InventoryController::loadInitialProducts() {
    auto* hydration = registry().maybeFind<CatalogHydrationService>();
    if (hydration && hydration->isHydrating()) {
        spawn([this] { return loadProducts(true, true); }, QStringLiteral("[InventoryController]"));
        // Once, at the next change of the download's state, unless a newer load began.
        const LivenessGuard current =
            LivenessGuard(this).load(m_fetchGeneration, m_fetchGeneration);
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(hydration, &CatalogHydrationService::isHydratingChanged, this,
                        [this, once, current](bool hydrating) {
                            disconnect(*once);
                            if (hydrating || !current) return;
                            spawn([this] { return loadProducts(true, true); },
                                  QStringLiteral("[InventoryController]"));
                        });
        m_hydrationWatch = *once;
        return;
    }
    spawn([this] { return loadProducts(true); }, QStringLiteral("[InventoryController]"));
}

QCoro::Task<> InventoryController::fetchProducts(bool refresh) {
    auto load = loadProducts(refresh, false);
    co_await load;
}

QCoro::Task<> InventoryController::loadProducts(bool refresh, bool localOnly) {
    if (refresh) {
        m_nextCursor.reset();
        m_currentPage = 1;
        setFlag(m_hasMore, true);
    }
    if (!m_hasMore) co_return;
    if (m_isFetching && !refresh) co_return;
    const int generation = ++m_fetchGeneration;
    m_loadFiltered = filterOn();
    const LivenessGuard current = LivenessGuard(this).load(m_fetchGeneration, generation);
    const bool firstPage = !m_nextCursor && m_currentPage == 1;
    if (firstPage && !(localOnly && !m_products.empty())) setFlag(m_isLoading, true);
    setFlag(m_isFetching, true);
    setError(std::nullopt);
    const bool online = isOnline();

    if (!firstPage && !m_pagingLocalDb && !online) {
        auto step = continueFromLocal(current);
        co_await step;
    } else if (localOnly && online && firstPage) {
        auto local = loadLocalPage(true, true, current);
        const int rows = co_await local;
        if (!current) co_return;
        if (rows == 0 && m_products.empty()) {
            auto server = fetchFromServer(true, current);
            co_await server;
        }
    } else if (!online || (!firstPage && m_pagingLocalDb)) {
        auto local = loadLocalPage(firstPage, true, current);
        co_await local;
    } else {
        auto server = fetchFromServer(firstPage, current);
        co_await server;
    }
    if (!current) co_return;
    setFlag(m_isLoading, false);
    setFlag(m_isFetching, false);
    setFlag(m_isRefreshing, false);
}

QCoro::Task<> InventoryController::fetchFromServer(bool firstPage, LivenessGuard current) {
    ProductQuery query;
    query.cursor = m_nextCursor;
    if (!m_nextCursor) query.page = m_currentPage;
    query.search = m_searchQuery;
    query.category = m_selectedCategory;
    const db::SettlementLog::Mark requestedAt = settlementMark();
    // Started now: the local rows show while the server answers.
    auto request = m_repo->fetchProducts(query);
    if (firstPage) {
        setFlag(m_isRefreshing, true);
        auto local = loadLocalPage(true, false, current);
        co_await local;
        if (!current) co_return;
        if (!m_products.empty()) setFlag(m_isLoading, false);
    }
    const Result<ProductListModel> result = co_await request;
    if (!current) co_return;

    if (const Failure* failure = result.failureOrNull()) {
        const Failure kept = *failure;
        if (!failure_rules::wasCancelled(kept))
            console_log::line(QStringLiteral("fetchProducts failed, keeping local data: ") +
                              kept.message());
        if (firstPage) {
            auto local = loadLocalPage(true, true, current);
            co_await local;
        } else if (kept.isNetworkError()) {
            auto rest = continueFromLocal(current);
            co_await rest;
        }
        if (!current) co_return;
        setError(kept.message());
        if (firstPage && !m_loadFiltered && catalogue().empty()) setCatalogueError(kept.message());
        co_return;
    }

    const ProductListModel page = *result.valueOrNull();
    std::vector<Product> products = page.products.value_or(std::vector<Product>{});
    const std::size_t received = products.size();
    if (!products.empty()) {
        auto store = storeServerProducts(std::move(products), requestedAt);
        products = co_await store;
        if (!current) co_return;
    }
    if (firstPage) {
        setProducts(products);
        m_pagingLocalDb = false;
        saveToCache();
        if (!m_loadFiltered) {
            setCatalogueError(std::nullopt);
            if (hostDiagnostics())
                qInfo().noquote() << QStringLiteral("[App] catalogue: %1 products kept")
                                         .arg(m_products.size());
        }
    } else {
        appendProducts(products);
    }
    m_nextCursor = page.nextCursor;
    setFlag(m_hasMore, page.hasNext || received >= std::size_t(pageSize));
    if (m_hasMore) {
        ++m_currentPage;
        emit stateChanged();
    } else if (!firstPage) {
        saveToCache();  // the last page reached
    }
}

db::SettlementLog::Mark InventoryController::settlementMark() {
    const auto* database = registry().maybeFind<db::AppDatabase>();
    return database ? database->settlementMark() : 0;
}

QCoro::Task<std::vector<Product>> InventoryController::storeServerProducts(
    std::vector<Product> list, db::SettlementLog::Mark requestedAt, QStringList rowIds) {
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return list;
    const auto rowIdOf = [&rowIds](std::size_t i) -> std::optional<QString> {
        if (qsizetype(i) < rowIds.size()) return rowIds[qsizetype(i)];
        return std::nullopt;
    };
    try {
        std::vector<db::ProductsCompanion> rows;
        rows.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            rows.push_back(productRow(list[i], rowIdOf(i)));
        auto write = database->upsertServerProducts(std::move(rows), requestedAt);
        const QHash<QString, double> kept = co_await write;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Product& p = list[i];
            const QString id = p.id ? *p.id : rowIdOf(i).value_or(QString());
            if (const auto it = kept.constFind(id); it != kept.constEnd())
                p = p.copyWith({.quantity = toWholeIfPossible(*it)});
        }
    } catch (...) {
        console_log::line(QStringLiteral("Failed to upsert products to local DB: ") +
                          errorText(std::current_exception()));
    }
    co_return list;
}

QCoro::Task<int> InventoryController::loadLocalPage(bool firstPage, bool advance,
                                                    LivenessGuard current) {
    try {
        auto* database = registry().maybeFind<db::AppDatabase>();
        if (!database) co_return 0;
        const qint64 offset = firstPage ? 0 : qint64(m_currentPage - 1) * pageSize;
        auto read = database->getProductsPaged(m_selectedCategory, offset, m_searchQuery);
        const std::vector<db::LocalProduct> rows = co_await read;
        if (!current) co_return 0;
        std::vector<Product> products;
        products.reserve(rows.size());
        for (const auto& row : rows) products.push_back(productOfRow(row, true));
        if (firstPage) {
            if (advance) m_pagingLocalDb = true;
            setProducts((!products.empty() || filterOn()) ? std::move(products) : cachedProducts());
        } else {
            appendProducts(products);
        }
        if (advance) {
            m_nextCursor.reset();
            setFlag(m_hasMore, rows.size() == std::size_t(pageSize));
            if (m_hasMore) {
                ++m_currentPage;
                emit stateChanged();
            }
        }
        co_return static_cast<int>(rows.size());
    } catch (...) {
        console_log::line(QStringLiteral("Local DB product search error: ") +
                          errorText(std::current_exception()));
    }
    co_return 0;
}

QCoro::Task<> InventoryController::continueFromLocal(LivenessGuard current) {
    m_pagingLocalDb = true;
    m_currentPage = 1;
    for (;;) {
        const std::size_t before = m_products.size();
        // Appended after what is listed: the server's pages are local rows too, so the
        // first local pages may add nothing and are skipped.
        auto local = loadLocalPage(false, true, current);
        const int rows = co_await local;
        if (!current || rows == 0) co_return;
        if (m_products.size() > before || !m_hasMore) co_return;
    }
}

QCoro::Task<> InventoryController::fetchCategories() {
    const LivenessGuard alive(this);
    auto request = m_repo->fetchCategories();
    const auto result = co_await request;
    if (!alive) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("fetchCategories error: ") + failure->message());
        co_return;
    }
    m_categories = *result.valueOrNull();
    emit categoriesChanged();
}

QCoro::Task<> InventoryController::fetchLowStock() {
    // Only the newest load is taken: an older answer read after it (a longer one) is not.
    const quint64 load = ++m_lowStockLoads;
    const LivenessGuard alive = LivenessGuard(this).load(m_lowStockLoads, load);
    const qint64 writes = LoadFreshness::loadBegins();
    m_lowStockLoadWrites = writes;
    setFlag(m_isLowStockLoading, true);
    try {
        auto request = m_repo->fetchLowStock();
        auto result = co_await request;
        if (!alive) co_return;
        if (const Failure* failure = result.failureOrNull()) {
            // A request cancelled (the application closing) is no failure.
            if (!failure_rules::wasCancelled(*failure))
                console_log::line(QStringLiteral("fetchLowStock error: ") + failure->message());
        } else {
            // Moved in, never copied: the list can hold thousands. The old one is let go on
            // the answer worker (a screen that still holds it does the same as it follows).
            releaseOnAnswerWorker(std::exchange(
                m_lowStock,
                std::make_shared<const std::vector<Product>>(*std::move(result).valueOrNull())));
            m_lowStockFreshness.loaded(writes);
            emit lowStockProductsChanged();
        }
    } catch (...) {
        if (!alive) co_return;
        console_log::line(QStringLiteral("fetchLowStock exception: ") +
                          errorText(std::current_exception()));
    }
    setFlag(m_isLowStockLoading, false);
}

void InventoryController::setLowStockShown(const QObject* reader, bool shown) {
    if (shown)
        m_lowStockReaders.insert(reader);
    else
        m_lowStockReaders.remove(reader);
}

void InventoryController::loadLowStockForOpening() {
    if (m_isLowStockLoading && m_lowStockLoadWrites == LoadFreshness::loadBegins()) return;
    spawn([this] { return fetchLowStock(); }, QStringLiteral("[InventoryController]"));
}

void InventoryController::showLowStockAgain() {
    if (m_isLowStockLoading || m_lowStockFreshness.isFresh()) return;
    spawn([this] { return fetchLowStock(); }, QStringLiteral("[InventoryController]"));
}

// ---------------------------------------------------------------- lookups

void InventoryController::lowerLoadedStock(const std::vector<std::pair<QString, double>>& sold) {
    bool changed = false;
    const auto lower = [&sold, &changed](std::vector<Product>& list) {
        for (const auto& [id, quantity] : sold) {
            for (Product& product : list) {
                if (product.id != id) continue;
                const double now = product.quantity ? product.quantity->toDouble() : 0.0;
                const double left = std::max(0.0, now - quantity);
                ProductChanges changes;
                changes.quantity = std::trunc(left) == left ? Number(qint64(left)) : Number(left);
                product = product.copyWith(changes);
                changed = true;
            }
        }
    };
    lower(m_products);
    // A product sold from the till may be outside the inventory's filter.
    if (m_unfilteredCatalogue) lower(*m_unfilteredCatalogue);
    if (changed) commitProductChanges();
}

void InventoryController::reloadAfterSale() {
    spawn([this] { return loadProducts(true); }, QStringLiteral("[InventoryController]"));
    if (m_unfilteredCatalogue)
        spawn([this] { return refreshCatalogue(); }, QStringLiteral("[InventoryController]"));
}

QCoro::Task<> InventoryController::refreshCatalogue() {
    const LivenessGuard alive(this);
    ProductQuery query;
    query.page = 1;
    const db::SettlementLog::Mark requestedAt = settlementMark();
    auto request = m_repo->fetchProducts(query);
    const Result<ProductListModel> result = co_await request;
    if (!alive) co_return;
    const std::optional<ProductListModel> page = result.valueOrNull();
    if (!page || !page->products || page->products->empty()) co_return;
    auto store = storeServerProducts(*page->products, requestedAt);
    std::vector<Product> fresh = co_await store;
    // The filter went meanwhile: the list's own reload is the catalogue now.
    if (!alive || !m_unfilteredCatalogue) co_return;
    *m_unfilteredCatalogue = std::move(fresh);
    for (const Product& p : m_products) {
        // The filter's answer may hold fresher copies than that first page, or more.
        const auto it = std::find_if(m_unfilteredCatalogue->begin(), m_unfilteredCatalogue->end(),
                                     [&p](const Product& c) { return c.id && c.id == p.id; });
        if (it != m_unfilteredCatalogue->end()) *it = p;
    }
    emit catalogueChanged();
}

QCoro::Task<std::vector<Product>> InventoryController::searchLocalCatalog(QString query) {
    const LivenessGuard alive(this);
    try {
        auto* database = registry().maybeFind<db::AppDatabase>();
        if (!database) co_return std::vector<Product>{};
        auto read = database->searchProducts(query);
        const std::vector<db::LocalProduct> rows = co_await read;
        if (!alive) co_return std::vector<Product>{};
        QHash<QString, const Product*> byId;
        for (const auto& p : catalogue())
            if (p.id && !byId.contains(*p.id)) byId.insert(*p.id, &p);
        std::vector<Product> out;
        out.reserve(rows.size());
        for (const auto& row : rows) {
            const auto it = byId.constFind(row.id);
            out.push_back(it != byId.constEnd() ? **it : productOfRow(row, true));
        }
        co_return out;
    } catch (...) {
        console_log::line(QStringLiteral("searchLocalCatalog error: ") +
                          errorText(std::current_exception()));
    }
    co_return std::vector<Product>{};
}

QCoro::Task<std::optional<Product>> InventoryController::getProductById(QString id) {
    for (const auto& p : m_products)
        if (p.id == id) co_return p;
    const LivenessGuard alive(this);
    const auto place = [this](const Product& product, const std::optional<QString>& key) {
        auto it = std::find_if(m_products.begin(), m_products.end(),
                               [&key](const Product& p) { return p.id == key; });
        if (it != m_products.end())
            *it = product;
        else
            m_products.push_back(product);
        emit productsChanged();
    };
    try {
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            auto read = database->getProductById(id);
            const auto row = co_await read;
            if (!alive) co_return std::nullopt;
            if (row) {
                Product product = productOfRow(*row, false);
                place(product, id);
                co_return product;
            }
        }
    } catch (...) {
    }
    try {
        auto request = m_repo->getProduct(id);
        const auto result = co_await request;
        if (!alive) co_return std::nullopt;
        if (const auto fetched = result.valueOrNull()) {
            place(*fetched, fetched->id);
            co_return *fetched;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

void InventoryController::refreshProductsAfterSync(const QStringList& productIds) {
    const QStringList ids = productIds;
    spawn([this, ids] { return refreshAfterSync(ids); }, QStringLiteral("[InventoryController]"));
}

QCoro::Task<> InventoryController::refreshSingleProduct(QString id) {
    auto refresh = refreshAfterSync({id});
    co_await refresh;
}

QCoro::Task<Result<Product>> InventoryController::readProduct(QString id) {
    std::shared_ptr<SingleFlight<Result<Product>>>& slot = m_productReads[id];
    if (!slot) slot = std::make_shared<SingleFlight<Result<Product>>>();
    const std::shared_ptr<SingleFlight<Result<Product>>> flight = slot;
    InventoryRepo* repo = m_repo.get();
    // The request is sent as the flight starts, while this controller is here.
    auto reading = flight->run([repo, id] { return repo->getProduct(id); });
    const LivenessGuard alive(this);
    Result<Product> result = co_await reading;
    if (alive) {
        const auto it = m_productReads.constFind(id);
        if (it != m_productReads.constEnd() && *it == flight && !flight->inFlight())
            m_productReads.erase(it);
    }
    co_return result;
}

QCoro::Task<> InventoryController::refreshAfterSync(QStringList ids) {
    // Requests and writes stop once the controller is gone or the session changed; the
    // list takes the answers only while it is still the one the run began on.
    const LivenessGuard alive = LivenessGuard(this).session();
    const LivenessGuard sameList =
        LivenessGuard(this).load(m_listGeneration, m_listGeneration).session();
    if (ids.isEmpty()) co_return;
    // Every refresh follows a write (a sync run's upload, a stock change, an edit): a read
    // of one of these products sent before it may carry the figures from before the
    // write, so it is not joined. Reads started from here on join this run's requests.
    for (const QString& id : std::as_const(ids)) m_productReads.remove(id);
    try {
        const db::SettlementLog::Mark requestedAt = settlementMark();
        // The list as the run found it: a listed copy that changes before the answers are
        // placed (a sale, an edit) is newer than they are and stays.
        auto listedAtStart = std::make_shared<const std::vector<Product>>(m_products);
        // At most refreshesInFlight requests out at a time, each answer awaited in order
        // (none is left running); a new one goes out as each comes back. Nothing more goes
        // out once the controller is gone.
        std::deque<QCoro::Task<Result<Product>>> inFlight;
        qsizetype sent = 0;
        const auto sendMore = [&] {
            while (alive && sent < ids.size() && qsizetype(inFlight.size()) < refreshesInFlight)
                inFlight.push_back(readProduct(ids[sent++]));
        };
        sendMore();
        std::vector<Product> stored;
        QStringList storedIds;
        std::vector<Product> answers;
        QStringList answered;
        // Each slice of answers is stored in one write on the database's thread while the
        // next requests are out; the list changes once, when every answer is in.
        const auto storeSlice = [&]() -> QCoro::Task<> {
            if (answers.empty()) co_return;
            auto store = storeServerProducts(std::move(answers), requestedAt, answered);
            std::vector<Product> kept = co_await store;
            for (Product& p : kept) stored.push_back(std::move(p));
            storedIds << answered;
            answers.clear();
            answered.clear();
        };
        for (qsizetype i = 0; !inFlight.empty(); ++i) {
            auto request = std::move(inFlight.front());
            inFlight.pop_front();
            const Result<Product> result = co_await request;
            sendMore();
            const std::optional<Product> fetched = result.valueOrNull();
            if (!fetched || !fetched->name || fetched->name->isEmpty()) continue;
            answers.push_back(*fetched);
            answered << ids[i];
            if (alive && qsizetype(answers.size()) >= pageSize) {
                auto slice = storeSlice();
                co_await slice;
            }
        }
        if (!alive) co_return;
        auto last = storeSlice();
        co_await last;
        if (!sameList || stored.empty()) co_return;
        auto place =
            placeRefreshed(std::make_shared<const Refreshed>(Refreshed{
                               std::move(stored), std::move(storedIds), std::move(listedAtStart)}),
                           sameList);
        co_await place;
    } catch (...) {
    }
}

namespace {

// `list` with each refreshed product in place of the listed copy of its id, unless that
// copy changed since `before` was taken (then the listed copy is the newer one and
// stays). Refreshed products not listed go first (the last one on top) when they are at
// most `page`; more would push the list's own order down by hundreds of rows, so then
// none goes first, and each comes with the page its place in the list's order falls on
// (they are in the table already).
std::vector<Product> withRefreshed(std::vector<Product> list, const std::vector<Product>& refreshed,
                                   const QStringList& ids, const std::vector<Product>& before,
                                   std::size_t page) {
    QHash<QString, std::size_t> listed;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id && !listed.contains(*list[i].id)) listed.insert(*list[i].id, i);
    QHash<QString, const Product*> was;
    for (const Product& p : before)
        if (p.id && !was.contains(*p.id)) was.insert(*p.id, &p);
    std::vector<Product> first;
    for (std::size_t i = 0; i < refreshed.size(); ++i) {
        const QString& id = ids[qsizetype(i)];
        const auto at = listed.constFind(id);
        if (at == listed.constEnd()) {
            first.push_back(refreshed[i]);
            continue;
        }
        const auto old = was.constFind(id);
        if (old != was.constEnd() && **old == list[*at]) list[*at] = refreshed[i];
    }
    if (first.size() <= page) list.insert(list.begin(), first.rbegin(), first.rend());
    return list;
}

}  // namespace

QCoro::Task<> InventoryController::placeRefreshed(std::shared_ptr<const Refreshed> refreshed,
                                                  LivenessGuard sameList) {
    // Merged on a worker from a copy of the list; the list is replaced once, on this
    // thread, if it did not change meanwhile.
    const quint64 edits = m_listEdits;
    // The result comes back behind a pointer: a future hands out copies of its value.
    QFuture<std::shared_ptr<std::vector<Product>>> job =
        QtConcurrent::run([listed = m_products, refreshed]() mutable {
            return std::make_shared<std::vector<Product>>(
                withRefreshed(std::move(listed), refreshed->products, refreshed->ids,
                              *refreshed->listedAtStart, std::size_t(pageSize)));
        });
    const std::shared_ptr<std::vector<Product>> result = co_await job;
    std::vector<Product> merged = std::move(*result);
    // A newer list, a sign-out or the controller gone: the answers are in the table, and
    // the list that replaced this one is read from there or from the server.
    if (!sameList) co_return;
    // Changed while the worker merged (a sale, a page appended): merged again here, over
    // the list as it is now.
    if (edits != m_listEdits)
        merged = withRefreshed(std::move(m_products), refreshed->products, refreshed->ids,
                               *refreshed->listedAtStart, std::size_t(pageSize));
    m_products = std::move(merged);
    emit productsChanged();
    saveToCache();
}

QCoro::Task<std::vector<UnitDefinition>> InventoryController::fetchProductUnits(QString productId) {
    const LivenessGuard alive(this);
    std::optional<Product> found;
    for (const auto& p : m_products) {
        if (p.id == productId) {
            found = p;
            break;
        }
    }
    if (found && found->units && !found->units->empty()) co_return *found->units;
    try {
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            auto read = database->getProductById(productId);
            const auto row = co_await read;
            if (!alive) co_return std::vector<UnitDefinition>{};
            if (row) {
                if (auto units = parseUnitsJson(row->unitsJson); units && !units->empty())
                    co_return *units;
            }
        }
    } catch (...) {
    }
    if (!isOnline()) co_return std::vector<UnitDefinition>{};
    auto request = m_repo->fetchProductUnits(productId);
    const auto result = co_await request;
    if (!alive) co_return std::vector<UnitDefinition>{};
    if (const Failure* failure = result.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("fetchProductUnits error: ") + failure->message());
        co_return std::vector<UnitDefinition>{};
    }
    const std::vector<UnitDefinition> units = *result.valueOrNull();
    if (found) {
        auto it = std::find_if(m_products.begin(), m_products.end(),
                               [&productId](const Product& p) { return p.id == productId; });
        if (it != m_products.end()) {
            *it = found->copyWith({.units = units});
            emit productsChanged();
        }
    }
    co_return units;
}

QCoro::Task<> InventoryController::ensureUnitSuggestions() {
    if (!m_unitSuggestions.empty()) co_return;
    auto flight = m_pendingUnitSuggestions.run([this]() { return fetchUnitSuggestions(); });
    co_await flight;
}

QCoro::Task<> InventoryController::fetchUnitSuggestions() {
    const LivenessGuard alive(this);
    auto request = m_repo->fetchUnitSuggestions();
    const auto result = co_await request;
    if (!alive) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            console_log::line(QStringLiteral("fetchUnitSuggestions error: ") + failure->message());
        co_return;
    }
    m_unitSuggestions = *result.valueOrNull();
    emit unitSuggestionsChanged();
}

}  // namespace pazuno::inventory
