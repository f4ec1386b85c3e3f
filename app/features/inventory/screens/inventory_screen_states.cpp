/*
 * Backs the inventory list, the low-stock list and the product page with objects that QML reads.
 * Each state object listens to the shared InventoryController, turns its products into rows or a
 * map of ready-made values, and emits changed so that QML reads them again. User actions travel
 * the other way: to the controller, as spawned coroutines where a request is needed, or to the
 * router with the product attached as a route argument. The controller can be absent, and the
 * getters then fall back to empty values. Work that outlasts a call holds guarded pointers, since
 * screen and controller can go while it waits.
 */
#include "features/inventory/screens/inventory_screen_states.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/network/answer_worker.h"
#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_watch.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/extensions.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/screens/inventory_display.h"
#include "l10n/app_localizations.h"

namespace pazuno::inventory {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

// Turns a failed lookup into null and a logged warning, so that a state object can still be
// constructed. This is why the methods below test m_controller before using it.
InventoryController* controllerOrNull() {
    try {
        return &boundController<InventoryController>(&InventoryBinding::dependencies);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Inventory] no inventory controller:" << error.what();
        return nullptr;
    }
}

// An empty text counts as absent here, so a name of "" shows the dash too.
QString orDash(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : QStringLiteral("—");
}

// A missing quantity is formatted as 0, although inventoryStockBadge does not call such a product
// out of stock.
QString stockText(const Product& p) {
    return formatStock(p.quantity ? p.quantity->toDouble() : 0, p.units, p.effectiveBaseUnit());
}

// One row of the inventory list (both forms).
QVariantMap listRow(const Product& p) {
    const StockPill pill = inventoryStockBadge(p);
    QVariantMap row;
    row[QStringLiteral("id")] = p.id.value_or(QString());
    row[QStringLiteral("name")] = orDash(p.name);
    row[QStringLiteral("category")] = p.category.value_or(QString());
    row[QStringLiteral("sku")] = p.sku.value_or(QString());
    // The narrow card's one line of both: "Drinks · SKU D-1", either alone, or nothing.
    QStringList details;
    if (p.category && !p.category->isEmpty()) details << *p.category;
    if (p.sku && !p.sku->isEmpty()) details << QStringLiteral("SKU ") + *p.sku;
    row[QStringLiteral("details")] = details.join(QStringLiteral(" · "));
    row[QStringLiteral("stockText")] = stockText(p);
    row[QStringLiteral("badgeLabel")] = pill.label;
    row[QStringLiteral("badgeTone")] = pill.tone;
    const std::optional<double> price = p.sellablePrice();
    // The price falls back to 0.0 when there is none, so only hasPrice tells a missing price from
    // a real price of zero.
    row[QStringLiteral("hasPrice")] = price.has_value();
    row[QStringLiteral("price")] = price.value_or(0.0);
    row[QStringLiteral("image")] = p.primaryImage().value_or(QString());
    return row;
}

// Knows just two conditions, out and low, because it is meant for products already on the
// low-stock list. A missing quantity reads as 0 and so counts as out, in step with the count in
// followList().
QVariantMap lowStockRow(const Product& p) {
    const double quantity = p.quantity ? p.quantity->toDouble() : 0;
    const bool out = quantity <= 0;
    const QString base = p.effectiveBaseUnit();
    // A product without a level of its own is shown as restocked at 10, so the restock line has a
    // number in either case.
    const double level = p.lowStockThreshold ? p.lowStockThreshold->toDouble() : 10;
    QVariantMap row;
    row[QStringLiteral("id")] = p.id.value_or(QString());
    row[QStringLiteral("name")] =
        p.name && !p.name->isEmpty()
            ? *p.name
            : text(QStringLiteral("Unnamed product"), QStringLiteral("Kaya marar suna"));
    QStringList line{p.category ? *p.category : QStringLiteral("General")};
    if (p.sku && !p.sku->isEmpty()) line << QStringLiteral("SKU ") + *p.sku;
    row[QStringLiteral("details")] = line.join(QStringLiteral(" · "));
    row[QStringLiteral("outOfStock")] = out;
    row[QStringLiteral("badgeLabel")] =
        out ? text(QStringLiteral("Out of stock"), QStringLiteral("Ya ƙare"))
            : text(QStringLiteral("Low stock"), QStringLiteral("Kaya sun kusa ƙarewa"));
    row[QStringLiteral("badgeTone")] = out ? QStringLiteral("danger") : QStringLiteral("warning");
    const std::optional<double> price = p.sellablePrice();
    row[QStringLiteral("hasPrice")] = price.has_value();
    row[QStringLiteral("price")] = price.value_or(0.0);
    row[QStringLiteral("quantityText")] =
        text(plainNumber(quantity) + QLatin1Char(' ') + base + QStringLiteral(" left"),
             QStringLiteral("Saura ") + plainNumber(quantity) + QLatin1Char(' ') + base);
    row[QStringLiteral("restockText")] =
        text(QStringLiteral("Restock at "), QStringLiteral("Sake sayo idan ya kai ")) +
        plainNumber(level) + QLatin1Char(' ') + base;
    row[QStringLiteral("image")] = p.primaryImage().value_or(QString());
    return row;
}

// Read from the auth controller at each call and not cached, so a change of user counts at the
// next read. No auth controller and no signed-in user both give no role.
std::optional<QString> sessionRole() {
    auto* auth = registry().maybeFind<AuthController>();
    if (!auth || !auth->currentUser()) return std::nullopt;
    return auth->currentUser()->role;
}

}  // namespace

// ---------------------------------------------------------------- route helpers

QVariantMap productToVariant(const Product& product) {
    // Goes through the product's own JSON form, so the route argument holds only plain maps, lists
    // and values, and productFromVariant() can read it back with Product::fromJson.
    return QJsonDocument::fromJson(json::dumpBytes(product.toJson())).toVariant().toMap();
}

namespace {
// A map handed over from QML arrives as a script value.
QVariantMap mapOf(const QVariant& value) {
    // The script value must be unwrapped first, because its type is neither of the map types
    // tested below. Anything that is not a map ends as an empty map, which the callers take to
    // mean that no product was passed.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash)
        return value.toMap();
    return {};
}
}  // namespace

std::optional<Product> productFromVariant(const QVariant& value) {
    const QVariantMap map = mapOf(value);
    if (map.isEmpty()) return std::nullopt;
    try {
        // The map is written out as bytes and parsed again because Product::fromJson reads the
        // app's own JSON type, not Qt's. A map that cannot be read as a product is logged and
        // dropped, so a bad route argument does not stop the screen from opening.
        const QByteArray bytes = QJsonDocument::fromVariant(map).toJson();
        return Product::fromJson(json::parse(bytes));
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Inventory] unreadable product argument:" << error.what();
        return std::nullopt;
    }
}

std::optional<Product> productFromRoute(const QVariant& extra, const QString& pathId) {
    const QVariantMap map = mapOf(extra);
    // The passed record counts only when its id equals the one in the path. Otherwise a page
    // opened for "p2" with the record of "p1" attached would show the wrong product.
    if (map.isEmpty() || map.value(QStringLiteral("id")).toString() != pathId) return std::nullopt;
    return productFromVariant(map);
}

void pushInventoryRoute(const QString& name, const std::optional<QString>& id,
                        const QVariant& extra) {
    AppRouter* router = AppRouter::current();
    if (!router) router = &AppRouter::router();
    QVariantMap params;
    // The id becomes a path parameter only when one is given; routes such as the low-stock list
    // and the create form are pushed without it.
    if (id) params[QStringLiteral("id")] = *id;
    router->pushNamed(name, params, {}, extra);
}

// ---------------------------------------------------------------- the list

namespace {
// Gives the row model its key for a product. Products without an id share the empty key.
QString productKey(const Product& p) { return p.id.value_or(QString()); }
}  // namespace

InventoryListState::InventoryListState(QObject* parent)
    : QObject(parent), m_controller(controllerOrNull()), m_model(listRow, productKey) {
    // Without a controller nothing is connected and the model stays empty, which content() reports
    // as "empty".
    if (!m_controller) return;
    connect(m_controller, &InventoryController::productsChanged, this,
            &InventoryListState::followProducts);
    connect(m_controller, &InventoryController::productsAppended, this,
            &InventoryListState::appendProducts);
    connect(m_controller, &InventoryController::searchQueryChanged, this,
            &InventoryListState::resetRows);
    // These signals leave the rows alone and only make QML read the properties again. The braced
    // list compiles because the signals share one member-pointer type, so a signal with other
    // parameters needs its own connect.
    for (auto signal :
         {&InventoryController::stateChanged, &InventoryController::lowStockProductsChanged,
          &InventoryController::categoriesChanged, &InventoryController::selectedCategoryChanged})
        connect(m_controller, signal, this, &InventoryListState::changed);
    // Fills the rows from what the controller already holds, since the signals connected above
    // only report later changes.
    m_model.reset(m_controller->filteredProducts());
}

InventoryListState::~InventoryListState() {
    // The controller is told with this object's address as the key, so the mark has to be
    // withdrawn before the address stops being valid.
    if (m_controller) m_controller->setLowStockShown(this, false);
}

void InventoryListState::setShown(bool shown) {
    // Only a real change is passed on, so repeated visibility reports from QML neither reach the
    // controller nor cause a redraw.
    if (m_shown == shown) return;
    m_shown = shown;
    if (m_controller) m_controller->setLowStockShown(this, shown);
    emit changed();
}

void InventoryListState::followProducts() {
    // Unfiltered, the controller's list is read in place: copying thousands of listed
    // products at every change was most of the wait after a stock change.
    if (m_controller && m_controller->filtersProducts())
        m_model.reconcile(m_controller->filteredProducts());
    else if (m_controller)
        m_model.reconcile(m_controller->products());
    // Sent whether or not a row changed, because content() and the other properties also depend on
    // the controller's state.
    emit changed();
}

// Takes the index of the first new product in the controller's full list, not in the filtered
// rows. With 100 products held and 40 more arriving, first is 100 and the loop visits 100 to 139,
// adding those that match the search. A negative index starts at 0, and one past the end adds
// nothing.
void InventoryListState::appendProducts(int first) {
    if (!m_controller) return;
    const std::vector<Product>& all = m_controller->products();
    std::vector<Product> more;
    for (std::size_t i = std::size_t(std::max(first, 0)); i < all.size(); ++i)
        if (m_controller->matchesSearch(all[i])) more.push_back(all[i]);
    m_model.append(std::move(more));
    emit changed();
}

void InventoryListState::resetRows() {
    // A new search text replaces the rows as a whole, where followProducts() reconciles them with
    // the ones already shown.
    m_model.reset(m_controller ? m_controller->filteredProducts() : std::vector<Product>{});
    emit changed();
}

// Builds the maps afresh for the whole list at each call, so its cost grows with the number of
// rows.
QVariantList InventoryListState::rows() const {
    QVariantList out;
    for (const Product& p : m_model.records()) out << listRow(p);
    return out;
}

QString InventoryListState::content() const {
    if (!m_controller) return QStringLiteral("empty");
    // Two different lists are tested: the controller's full list decides between placeholders and
    // error, and the filtered rows decide between items and empty. With 40 products loaded and a
    // search that matches none, the result is "empty", not "skeleton".
    switch (chooseListContent(m_controller->isLoading(), !m_controller->products().empty(),
                              m_controller->errorMessage().has_value(), !m_model.empty())) {
        case ListContent::skeleton:
            return QStringLiteral("skeleton");
        case ListContent::error:
            return QStringLiteral("error");
        case ListContent::items:
            return QStringLiteral("items");
        case ListContent::empty:
            break;
    }
    return QStringLiteral("empty");
}

// Title, message and icon each ask inventoryEmptyState() with the same arguments, so the three fit
// together. Those arguments must stay alike, or a title about missing matches could stand over a
// message about an empty shop.
QString InventoryListState::emptyTitle() const {
    return inventoryEmptyState(!isUnfilteredList(searchText(), selectedCategory()),
                               isManagerOrAdmin())
        .title;
}
QString InventoryListState::emptyMessage() const {
    return inventoryEmptyState(!isUnfilteredList(searchText(), selectedCategory()),
                               isManagerOrAdmin())
        .message;
}
QString InventoryListState::emptyIcon() const {
    return inventoryEmptyState(!isUnfilteredList(searchText(), selectedCategory()),
                               isManagerOrAdmin())
        .icon;
}
QString InventoryListState::errorMessage() const {
    return m_controller ? m_controller->errorMessage().value_or(QString()) : QString();
}
bool InventoryListState::isFetchingMore() const {
    return m_controller && m_controller->isFetchingMore();
}
bool InventoryListState::isRefreshing() const {
    return m_controller && m_controller->isRefreshing();
}
bool InventoryListState::hasMore() const { return m_controller && m_controller->hasMore(); }
bool InventoryListState::isManagerOrAdmin() const {
    return m_controller && m_controller->isManagerOrAdmin();
}
QStringList InventoryListState::categories() const {
    return m_controller ? m_controller->categories() : QStringList{};
}
QStringList InventoryListState::availableCategories() const {
    return m_controller ? m_controller->availableCategories() : QStringList{};
}
QString InventoryListState::selectedCategory() const {
    return m_controller ? m_controller->selectedCategory() : QString();
}
void InventoryListState::setSelectedCategory(const QString& category) {
    if (m_controller) m_controller->setSelectedCategory(category);
}
QString InventoryListState::searchText() const {
    return m_controller ? m_controller->searchQuery() : QString();
}
void InventoryListState::setSearchText(const QString& text) {
    // An unchanged text is not passed on, so a search field that writes back the value it has just
    // been given starts no second search.
    if (m_controller && m_controller->searchQuery() != text) m_controller->setSearchQuery(text);
}
int InventoryListState::lowStockCount() const {
    return m_controller ? int(m_controller->lowStockProducts().size()) : 0;
}
QString InventoryListState::lowStockChip() const {
    // The wording fits any count, 1 included, so unlike the tooltip and the summary it needs no
    // separate singular.
    const int n = lowStockCount();
    return text(QString::number(n) + QStringLiteral(" running low"),
                QString::number(n) + QStringLiteral(" sun kusa ƙarewa"));
}
QString InventoryListState::lowStockTooltipText() const { return lowStockTooltip(lowStockCount()); }
QString InventoryListState::lowStockSummaryText() const { return lowStockSummary(lowStockCount()); }

void InventoryListState::showAgain() {
    if (m_controller) m_controller->showLowStockAgain();
}

void InventoryListState::refresh() {
    if (!m_controller) return;
    // The coroutine captures a guarded pointer to the controller and not this object, so it does
    // not depend on the screen staying open. The pointer is tested again inside because the
    // controller may be gone by the time the body runs.
    QPointer<InventoryController> c = m_controller;
    spawn(
        [c]() -> QCoro::Task<> {
            if (c) co_await c->fetchProducts(true);
        },
        QStringLiteral("[Inventory]"));
}

// Called for scroll movements, most of which must cost nothing: it returns at once while a page is
// being fetched, when no more exist, or when the end is far. With the default threshold, an extent
// of 3000 asks for the next page from offset 2800 on.
void InventoryListState::scrolled(double offset, double maxExtent) {
    if (!m_controller || !shouldFetchMore(m_controller->isFetchingMore(), m_controller->hasMore(),
                                          offset, maxExtent))
        return;
    // Counts the requests accepted here, whatever becomes of the fetch afterwards.
    ++m_pagingRequests;
    emit changed();
    // After the current frame, never inside the scroll notification.
    QPointer<InventoryController> c = m_controller;
    // With this object as the timer's context, Qt drops the call if the state is destroyed before
    // the event loop reaches it. The guarded pointer does the same for the controller.
    QTimer::singleShot(0, this, [c] {
        if (!c) return;
        spawn(
            [c]() -> QCoro::Task<> {
                if (c) co_await c->fetchProducts(false);
            },
            QStringLiteral("[Inventory]"));
    });
}

// Hands out a copy, so the caller can keep using the product when navigation or an answer changes
// the model underneath.
std::optional<Product> InventoryListState::productAt(int row) const {
    if (const Product* p = m_model.at(row)) return *p;
    return std::nullopt;
}

void InventoryListState::openProduct(int row) {
    // The product travels with the route so that the next screen has something to show at once. An
    // index without a record does nothing.
    if (const auto p = productAt(row))
        pushInventoryRoute(QString::fromLatin1(AppRoutes::productDetail), p->id.value_or(QString()),
                           productToVariant(*p));
}
void InventoryListState::editProduct(int row) {
    // The role is tested at the moment of the action, so a role that changed after the row was
    // drawn counts here.
    if (!isManagerOrAdmin()) return;
    if (const auto p = productAt(row))
        pushInventoryRoute(QString::fromLatin1(AppRoutes::productEdit), p->id.value_or(QString()),
                           productToVariant(*p));
}
void InventoryListState::adjustProduct(int row) {
    if (!isManagerOrAdmin()) return;
    if (const auto p = productAt(row))
        pushInventoryRoute(QString::fromLatin1(AppRoutes::stockAdjust), p->id.value_or(QString()),
                           productToVariant(*p));
}
void InventoryListState::addProduct() {
    if (isManagerOrAdmin()) pushInventoryRoute(QString::fromLatin1(AppRoutes::productCreate));
}
void InventoryListState::openLowStock() {
    pushInventoryRoute(QString::fromLatin1(AppRoutes::lowStock));
}

// ---------------------------------------------------------------- low stock

LowStockState::LowStockState(QObject* parent)
    : QObject(parent),
      m_controller(controllerOrNull()),
      m_model([](const Entry& e) { return lowStockRow(*e.product); },
              [](const Entry& e) { return e.product->id.value_or(QString()); }) {
    if (!m_controller) return;
    connect(m_controller, &InventoryController::lowStockProductsChanged, this,
            &LowStockState::followList);
    // The loading flag decides between the placeholders and the empty state.
    connect(m_controller, &InventoryController::stateChanged, this, &LowStockState::changed);
    // The list already held is shown before a load is asked for. The connections stand above both
    // calls so that signals sent during the load are not missed.
    followList();
    m_controller->loadLowStockForOpening();
}

LowStockState::~LowStockState() {
    if (m_controller) m_controller->setLowStockShown(this, false);
}

void LowStockState::setShown(bool shown) {
    if (m_shown == shown) return;
    m_shown = shown;
    if (m_controller) m_controller->setLowStockShown(this, shown);
    emit changed();
}

// Filters the shared list into entries that point at its products instead of copying them. The
// rows are therefore valid only while m_list owns the list they point into, and the two must be
// replaced together. It runs for a new list and for a new search text alike; in the second case
// the controller may hand over the same list again.
void LowStockState::followList() {
    if (!m_controller) return;
    // The old list stays held until the rows have left it.
    std::shared_ptr<const std::vector<Product>> next = m_controller->lowStockList();
    const std::vector<Product>& list = *next;
    // Both totals are taken over the whole list before the search is applied, so the summaries do
    // not change while the user types.
    m_total = int(list.size());
    m_outOfStock = int(std::count_if(list.begin(), list.end(), [](const Product& p) {
        return (p.quantity ? p.quantity->toDouble() : 0) <= 0;
    }));
    std::vector<Entry> shown;
    // Room for the full list is reserved only without a search, because the number of matches is
    // not known beforehand.
    shown.reserve(m_search.isEmpty() ? list.size() : 0);
    for (const Product& p : list)
        if (m_search.isEmpty() || lowStockMatches(p, m_search)) shown.push_back({&p});
    m_model.reconcile(std::move(shown));
    // The rows point into the new list now; if this held the old one last, the worker
    // frees it.
    releaseOnAnswerWorker(std::exchange(m_list, std::move(next)));
    emit changed();
}

QVariantList LowStockState::rows() const {
    QVariantList out;
    for (const Entry& e : m_model.records()) out << lowStockRow(*e.product);
    return out;
}

QString LowStockState::content() const {
    if (!m_controller) return QStringLiteral("empty");
    // Emptiness is judged on the controller's list and not on the rows. That separates a shop with
    // nothing running low ("empty") from a search that hides everything ("noMatch"), and keeps
    // existing rows in view during a reload.
    const bool empty = m_controller->lowStockProducts().empty();
    if (m_controller->isLowStockLoading() && empty) return QStringLiteral("skeleton");
    if (empty) return QStringLiteral("empty");
    if (m_model.empty()) return QStringLiteral("noMatch");
    return QStringLiteral("items");
}

void LowStockState::setSearchText(const QString& text) {
    // Stored in the form lowStockMatches() expects: " Rice " becomes "rice". Edits that change
    // only case or outer blanks give the same stored text and stop at the next line.
    const QString stored = text.trimmed().toLower();
    if (stored == m_search) return;
    m_search = stored;
    followList();
}

QString LowStockState::noMatchMessage() const {
    // Quotes the stored text, so a search typed as "Rice" is shown as "rice".
    const QString quoted = QLatin1Char('"') + m_search + QLatin1Char('"');
    return text(
        QStringLiteral("No low-stock products match ") + quoted + QLatin1Char('.'),
        QStringLiteral("Babu kayan da ya kusa ƙarewa da ya dace da ") + quoted + QLatin1Char('.'));
}

// Products that are out of stock are on the list too and are taken off here: 12 listed with 3 out
// read as "9 products are running low."
QString LowStockState::lowSummary() const { return lowStockSummary(total() - outOfStock()); }
QString LowStockState::totalSummary() const { return lowStockSummary(total()); }
QString LowStockState::outSummary() const { return outOfStockSummary(outOfStock()); }

void LowStockState::refresh() {
    QPointer<InventoryController> c = m_controller;
    if (!c) return;
    spawn(
        [c]() -> QCoro::Task<> {
            if (c) co_await c->fetchLowStock();
        },
        QStringLiteral("[Inventory]"));
}

void LowStockState::showAgain() {
    if (m_controller) m_controller->showLowStockAgain();
}

void LowStockState::openProduct(int row) {
    const Entry* e = m_model.at(row);
    const Product* p = e ? e->product : nullptr;
    // The product page is addressed by id, so a row without one cannot be opened.
    if (!p || !p->id || p->id->isEmpty()) return;
    pushInventoryRoute(QString::fromLatin1(AppRoutes::productDetail), *p->id,
                       productToVariant(*p));
}
void LowStockState::restock(int row) {
    const Entry* e = m_model.at(row);
    const Product* p = e ? e->product : nullptr;
    if (!p) return;
    // Copied first: the route's change may reload the list under it.
    const Product product = *p;
    pushInventoryRoute(QString::fromLatin1(AppRoutes::stockAdjust), product.id.value_or(QString()),
                       productToVariant(product));
}
void LowStockState::goToInventory() {
    AppRouter* router = AppRouter::current();
    if (!router) router = &AppRouter::router();
    router->go(QString::fromLatin1(AppRoutes::inventory), QVariant());
}

// ---------------------------------------------------------------- product detail

ProductDetailState::ProductDetailState(QObject* parent)
    : QObject(parent), m_controller(registry().maybeFind<InventoryController>()) {
    // A controller that is already registered is used as it is; the lookup through the binding is
    // tried only when there is none.
    if (!m_controller) m_controller = controllerOrNull();
    if (m_controller) {
        connect(m_controller, &InventoryController::productsChanged, this,
                &ProductDetailState::rebuild);
        connect(m_controller, &InventoryController::productsAppended, this,
                &ProductDetailState::rebuild);
        connect(m_controller, &InventoryController::stateChanged, this,
                &ProductDetailState::rebuild);
    }
    // The view map itself holds nothing about the role, but rebuild() emits changed, which lets
    // QML read showCost, showProfit and the permissions again for the new user.
    if (auto* watch = registry().maybeFind<SessionWatch>())
        connect(watch, &SessionWatch::currentUserChanged, this, &ProductDetailState::rebuild);
    // Fills the view even when no product is known yet, so the keys QML binds to exist from the
    // start, with dashes and empty texts as values.
    rebuild();
}

void ProductDetailState::setRouteId(const QString& id) {
    if (id == m_routeId) return;
    m_routeId = id;
    // The id and the extra can arrive in either order, so each setter works out the passed product
    // again. If the extra came first with id "p1", it was accepted alone; when the path id then
    // turns out to be "p2", it is dropped here and ensureLoaded() looks for "p2".
    m_passed = productFromRoute(m_routeExtra, m_routeId);
    ensureLoaded();
    rebuild();
}

void ProductDetailState::setRouteExtra(const QVariant& extra) {
    m_routeExtra = extra;
    // A product map without a path id (the record passed on its own) is taken as it is.
    m_passed = m_routeId.isEmpty() ? productFromVariant(extra) : productFromRoute(extra, m_routeId);
    ensureLoaded();
    rebuild();
}

void ProductDetailState::setSelectedImage(int index) {
    if (index == m_selectedImage) return;
    // The index is stored as given and is brought into range only when rebuild() picks the image,
    // because the number of images can change later.
    m_selectedImage = index;
    rebuild();
}

// The path id wins over the id of the passed record, which serves only when the screen was given a
// record alone.
QString ProductDetailState::effectiveId() const {
    if (!m_routeId.isEmpty()) return m_routeId;
    return m_passed ? m_passed->id.value_or(QString()) : QString();
}

// Prefers the controller's copy, which follows later edits and stock changes, over the record
// passed with the route, which is a snapshot from the moment of navigation. If neither exists, an
// empty product keeps rebuild() free of special cases. Comparing the optional id with a text is
// false when the id is absent.
Product ProductDetailState::shownProduct() const {
    const QString id = effectiveId();
    if (!id.isEmpty() && m_controller)
        for (const Product& p : m_controller->products())
            if (p.id == id) return p;
    if (m_passed) return *m_passed;
    return Product{};
}

// Asks the controller for a product that is not in its list, even when a passed record is already
// on show.
void ProductDetailState::ensureLoaded() {
    const QString id = effectiveId();
    if (id.isEmpty() || !m_controller || id == m_lookedUp) return;
    for (const Product& p : m_controller->products())
        if (p.id == id) return;
    // Remembered before the request starts, so the second route setter does not send the same
    // request again while the first is waiting. It is not cleared on failure, so the same id is
    // not asked for again in a row.
    m_lookedUp = id;
    QPointer<InventoryController> c = m_controller;
    spawn(
        [c, id]() -> QCoro::Task<> {
            if (!c) co_return;
            // The answer is not used here: a product that enters the controller's list reaches the
            // screen through the signals that run rebuild().
            auto found = co_await c->getProductById(id);
            Q_UNUSED(found);
        },
        QStringLiteral("[Inventory]"));
}

bool ProductDetailState::canManage() const {
    return m_controller && m_controller->isManagerOrAdmin();
}
bool ProductDetailState::canDelete() const { return m_controller && m_controller->isAdmin(); }
// These two read the session's role directly and not through the controller, so they still answer
// when there is no controller. Managers and admins see the cost; profit is for admins alone.
bool ProductDetailState::showCost() const { return RoleHelper::isManagerOrAdmin(sessionRole()); }
bool ProductDetailState::showProfit() const { return RoleHelper::isAdmin(sessionRole()); }

// Works out every value from one copy of the product and a local map, which replaces m_view at the
// end in a single step. QML therefore does not meet a mix of old and new figures. A new value for
// the page belongs in this map.
void ProductDetailState::rebuild() {
    const Product p = shownProduct();
    const QString base = p.effectiveBaseUnit();
    const double quantity = p.quantity ? p.quantity->toDouble() : 0;
    QVariantMap v;
    v[QStringLiteral("id")] = p.id.value_or(QString());
    v[QStringLiteral("name")] = orDash(p.name);
    // The raw name stays empty where the name above shows a dash, for uses in which a dash would
    // pass for a real name.
    v[QStringLiteral("rawName")] = p.name.value_or(QString());
    v[QStringLiteral("category")] = p.category.value_or(QString());
    v[QStringLiteral("hasCategory")] = p.category && !p.category->isEmpty();
    v[QStringLiteral("categoryText")] = p.category ? *p.category : QStringLiteral("General");
    v[QStringLiteral("sku")] = p.sku.value_or(QString());
    v[QStringLiteral("baseUnit")] = base;
    v[QStringLiteral("perUnit")] = text(QStringLiteral("per "), QStringLiteral("kowane ")) + base;
    const std::optional<double> price = p.sellablePrice();
    v[QStringLiteral("hasPrice")] = price.has_value();
    v[QStringLiteral("sellingPrice")] = price.value_or(0.0);
    v[QStringLiteral("hasCost")] = p.costPrice.has_value();
    v[QStringLiteral("costPrice")] = p.costPrice ? p.costPrice->toDouble() : 0.0;
    // No quantity means no badge at all, although the stock text below is still written as for 0.
    const auto pill = productStockBadge(p);
    v[QStringLiteral("hasBadge")] = pill.has_value();
    v[QStringLiteral("badgeLabel")] = pill ? pill->label : QString();
    v[QStringLiteral("badgeTone")] = pill ? pill->tone : QString();
    const bool out = isProductOutOfStock(p);
    // Out of stock is tested first because the low-stock test can hold for a quantity of 0 as
    // well. The empty text means no special tone.
    v[QStringLiteral("stockTone")] = out              ? QStringLiteral("danger")
                                     : p.isLowStock() ? QStringLiteral("warning")
                                                      : QString();
    v[QStringLiteral("stockText")] = formatStock(quantity, p.units, base);
    // Word order differs by language: for 5 and "Bottle" the English text is "5 Bottles" and the
    // Hausa one "Bottle 5". The number is passed as text so that a dash can take its place.
    const auto countText = [&](const QString& number) {
        return text(unitCount(number, base), base + QLatin1Char(' ') + number);
    };
    // Counted in base units, where the stock text above is also given the packaging units to work
    // with.
    v[QStringLiteral("totalText")] = text(QStringLiteral("Total: "), QStringLiteral("Jimilla: ")) +
                                     countText(QString::number(truncateToWhole(quantity)));
    // No default is filled in here: a product without its own level shows a dash, whereas
    // lowStockRow() assumes 10.
    const QString level =
        p.lowStockThreshold ? plainNumber(p.lowStockThreshold->toDouble()) : QStringLiteral("—");
    v[QStringLiteral("lowStockText")] = countText(level);
    v[QStringLiteral("lowStockLine")] =
        text(QStringLiteral("Low-stock alert at: "), QStringLiteral("Sanarwar ƙarewa a: ")) +
        countText(level);
    // An absent flag counts as not listed.
    const bool marketplace = p.allowOnMarketplace.value_or(false);
    v[QStringLiteral("marketplace")] = marketplace;
    v[QStringLiteral("marketplaceText")] =
        marketplace ? text(QStringLiteral("Listed on the marketplace"),
                           QStringLiteral("An saka a kasuwar intanet"))
                    : text(QStringLiteral("Your shop only"), QStringLiteral("Shagonku kawai"));
    const QString created = p.createdAt.value_or(QString());
    const QString updated = p.updatedAt.value_or(QString());
    v[QStringLiteral("createdText")] =
        created.isEmpty() ? QString() : StringExtensions::toFormattedDate(created);
    v[QStringLiteral("updatedText")] =
        updated.isEmpty() ? QString() : StringExtensions::toFormattedDate(updated);
    const QStringList images = p.images.value_or(QStringList{});
    v[QStringLiteral("images")] = images;
    // The selected index is forced into the list: with 3 images, 4 shows the last one and -1 the
    // first. The empty case must be split off before, because std::clamp is undefined when its
    // upper bound, here -1, lies below the lower one.
    v[QStringLiteral("shownImage")] =
        images.isEmpty() ? QString()
                         : images.at(std::clamp(m_selectedImage, 0, int(images.size()) - 1));
    const ProductFigures f = productFigures(p);
    // The amount is given without its sign, which profitPrefix carries: a loss of 20 arrives as
    // "−" and 20. Using the signed value as well would print the minus twice.
    v[QStringLiteral("profit")] = std::abs(f.profit);
    v[QStringLiteral("profitPrefix")] = f.profitPrefix;
    v[QStringLiteral("profitPositive")] = f.profit >= 0;
    v[QStringLiteral("profitCaption")] = f.caption;
    v[QStringLiteral("stockValue")] = f.stockValue;
    QVariantList packaging;
    for (const UnitDefinition& u : sortedPackaging(p)) {
        // For a unit "Carton" of factor 24, base unit "Bottle" and price 50, the line reads "1
        // Carton = 24 Bottles" and the price is 1200. A product without a price gives 0 here, so
        // hasPrice decides whether the figure means anything.
        QVariantMap line;
        line[QStringLiteral("line")] = QStringLiteral("1 ") + u.name + QStringLiteral(" = ") +
                                       countText(QString::number(u.conversionFactor));
        line[QStringLiteral("factorLine")] =
            QString::number(u.conversionFactor) +
            text(QStringLiteral(" × base unit"), QStringLiteral(" × asalin ma'auni"));
        line[QStringLiteral("price")] = price.value_or(0.0) * double(u.conversionFactor);
        line[QStringLiteral("per")] =
            text(QStringLiteral("per "), QStringLiteral("kowane ")) + u.name;
        packaging << line;
    }
    v[QStringLiteral("packaging")] = packaging;
    v[QStringLiteral("deleteMessage")] =
        text(QStringLiteral("Delete \"%1\" from your inventory? You can't undo this.")
                 .arg(p.name.value_or(QString())),
             QStringLiteral("A goge \"%1\" daga kayayyakinku? Ba za a iya mayar da shi ba.")
                 .arg(p.name.value_or(QString())));
    m_view = std::move(v);
    emit changed();
}

void ProductDetailState::adjustStock() {
    if (!canManage()) return;
    // Passes on the product as shown now, so the next screen starts from the controller's current
    // figures and not from the record this page was opened with.
    const Product p = shownProduct();
    pushInventoryRoute(QString::fromLatin1(AppRoutes::stockAdjust), p.id.value_or(QString()),
                       productToVariant(p));
}

void ProductDetailState::edit() {
    if (!canManage()) return;
    const Product p = shownProduct();
    pushInventoryRoute(QString::fromLatin1(AppRoutes::productEdit), p.id.value_or(QString()),
                       productToVariant(p));
}

void ProductDetailState::deleteConfirmed() {
    const Product p = shownProduct();
    // A delete already under way blocks another, so a double tap sends one request.
    if (!p.id || p.id->isEmpty() || !m_controller || m_deleting) return;
    m_deleting = true;
    emit changed();
    QPointer<InventoryController> c = m_controller;
    // The id is copied out because the coroutine outlives this call and its local product.
    const QString id = *p.id;
    // The coroutine touches this object after the wait, so it carries a liveness guard, and
    // nothing of the object may be used after the co_await until that guard has been tested.
    spawn(
        [this, guard = LivenessGuard(this), c, id]() -> QCoro::Task<> {
            if (!c) co_return;
            const bool deleted = co_await c->deleteProduct(id);
            if (!guard) co_return;  // the screen went while the server answered
            // Cleared for a refused delete as well as a successful one, so the user can try again
            // after a refusal.
            m_deleting = false;
            emit changed();
            // After a failure the page stays open; only a confirmed delete leaves it, since its
            // product no longer exists.
            if (!deleted) co_return;
            AppRouter* router = AppRouter::current();
            if (!router) router = &AppRouter::router();
            router->pop();
        },
        QStringLiteral("[Inventory]"));
}

void ProductDetailState::copyText(const QString& label, const QString& value) {
    // An empty value leaves the clipboard as it was and shows no message.
    if (value.isEmpty()) return;
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(value);
    successToast(text(label + QStringLiteral(" copied"), QStringLiteral("An kwafi ") + label));
}

}  // namespace pazuno::inventory
