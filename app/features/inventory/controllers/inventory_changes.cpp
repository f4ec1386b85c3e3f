// Product create, update and delete, and packaging sizes: online only. After the
// server accepted a change, the list, the local table and the cache follow it; a
// failed local write never undoes the server's change.

#include <QDateTime>
#include <algorithm>
#include <memory>

#include "core/database/app_database.h"
#include "core/database/database_operations.h"
#include "core/network/api_types.h"
#include "core/routing/main_app_slots.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/utils/console_log.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/models/product_rows.h"

namespace pazuno::inventory {

using namespace record_json;

namespace {

// Fallback text that create and update hand to friendlyError. Deleting a product and changing
// sizes show the failure's own message instead.
const QString couldNotSave() { return QStringLiteral("Couldn't save the product. Try again."); }

// A text that is present and not empty.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    // Turning an empty text into nullopt lets mergeUpdate's firstText pass over it to the next
    // source.
    return (text && !text->isEmpty()) ? text : std::nullopt;
}

}  // namespace

// A blank unit, a blank base unit and an empty size list are left out of the body instead of being
// sent as empty values. The remaining keys are written every time.
Json NewProduct::toBody() const {
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["category"] = category.toStdString();
    body["quantity"] = quantity;
    body["costPrice"] = costPrice;
    body["sellingPrice"] = sellingPrice;
    if (!unit.isEmpty()) body["unit"] = unit.toStdString();
    if (!baseUnit.isEmpty()) body["baseUnit"] = baseUnit.toStdString();
    if (!units.empty()) {
        Json list = Json::array();
        for (const auto& u : units) list.push_back(u.toJson());
        body["units"] = std::move(list);
    }
    body["lowStockThreshold"] = jsonOf(lowStockThreshold);
    body["allowOnMarketplace"] = allowOnMarketplace;
    return body;
}

// The online check comes before m_isSaving is raised, so the early return has no flag to lower.
// True means the server accepted the product, even when the local row could not be written. False
// can also mean that the controller was destroyed during a wait, so it doesn't prove that the
// server refused.
QCoro::Task<bool> InventoryController::createProduct(NewProduct product) {
    if (!isOnline()) {
        setError(QStringLiteral("You need internet to add a new product."));
        errorToast(
            QStringLiteral("You need internet to add a new product. Reconnect and try again."));
        co_return false;
    }
    // The coroutine can resume after the controller is gone, so the guard is taken before the
    // first wait and tested after each one, before any member is touched. The early exits then
    // skip lowering the flag, because it went away with the object.
    const LivenessGuard alive(this);
    setFlag(m_isSaving, true);
    setError(std::nullopt);
    // The window's overlay while the change waits for the server, however it ends.
    const LoadingHold overlay;
    auto request = m_repo->createProduct(product.toBody());
    const auto result = co_await request;
    if (!alive) co_return false;
    bool ok = false;
    if (const Failure* failure = result.failureOrNull()) {
        const QString message = friendlyError(*failure, couldNotSave());
        setError(message);
        errorToast(message);
    } else {
        const Product answer = *result.valueOrNull();
        // The new product goes to the front of the list, and the cache is saved, before the local
        // table is tried. A missing or failing database therefore can't keep it off the screen.
        m_products.insert(m_products.begin(), answer);
        emit productsChanged();
        saveToCache();
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            db::ProductsCompanion row;
            // The row needs a key even when the answer carries no id, so a fresh UUID stands in.
            // remoteId gets no such substitute and only reflects what the server sent.
            row.id = answer.id ? *answer.id : generateUuidV4();
            row.remoteId = db::Value<QString>::fromOptional(answer.id);
            row.name = answer.name.value_or(product.name);
            row.sku = db::Value<QString>::fromOptional(answer.sku);
            row.barcode = db::Value<QString>::fromOptional(answer.sku);
            row.category = answer.category.value_or(product.category);
            // Fields missing from the answer fall back to what was submitted: with 50 entered as
            // the cost price and none in the answer, the row stores 50.
            row.costPrice = answer.costPrice ? answer.costPrice->toDouble() : product.costPrice;
            row.sellingPrice =
                answer.sellingPrice ? answer.sellingPrice->toDouble() : product.sellingPrice;
            row.quantity = answer.quantity ? answer.quantity->toDouble() : double(product.quantity);
            row.unit = answer.unit.value_or(product.baseUnit);
            row.baseUnit = answer.baseUnit.value_or(product.baseUnit);
            // Only a missing size list falls back to the submitted sizes; an empty list in the
            // answer is taken as it is. mergeUpdate differs, since it passes over an empty list.
            row.unitsJson = db::Value<QString>::fromOptional(
                encodeUnitsJson(answer.units ? answer.units : std::optional(product.units)));
            row.synced = true;
            try {
                auto write = database->upsertProducts({row});
                co_await write;
            } catch (...) {
                console_log::line(QStringLiteral(
                    "[InventoryController] createProduct: the local row was not written"));
            }
            // Placed after the catch so that it covers both outcomes: the write may have succeeded
            // or thrown once the controller was already gone.
            if (!alive) co_return false;
        }
        spawn([this] { return fetchLowStock(); }, QStringLiteral("[InventoryController]"));
        spawn([this] { return fetchCategories(); }, QStringLiteral("[InventoryController]"));
        AnalyticsService::tryLog(QStringLiteral("create_product"));
        successToast(QStringLiteral("Product saved."));
        ok = true;
    }
    setFlag(m_isSaving, false);
    co_return ok;
}

// Starts from a copy of the existing product, so fields not handled here keep their old values.
// Most others take the first value present in the order answer, request body, existing product.
// With a stored quantity of 10 and 12 in the body, an answer of 11 gives 11, while an answer
// without a quantity gives 12.
Product InventoryController::mergeUpdate(const Product& existing, const Product& answer,
                                         const Json& body, const QString& now) {
    Product stored = existing;
    const auto text = [&body](const char* key) { return onlyText(body, key); };
    const auto num = [&body](const char* key) { return numberOf(lenientNumber(body, key)); };
    const auto firstText = [](std::initializer_list<std::optional<QString>> options) {
        for (const auto& o : options)
            if (o) return o;
        return std::optional<QString>();
    };
    const auto firstNum = [](std::initializer_list<std::optional<Number>> options) {
        for (const auto& o : options)
            if (o) return o;
        return std::optional<Number>();
    };
    // Empty answer texts count as absent for these fields.
    stored.name = firstText({nonEmpty(answer.name), text("name"), existing.name});
    stored.category = firstText({nonEmpty(answer.category), text("category"), existing.category});
    stored.unit = firstText({nonEmpty(answer.unit), text("unit"), existing.unit});
    stored.baseUnit = firstText({nonEmpty(answer.baseUnit), text("baseUnit"), existing.baseUnit});
    // The SKU skips nonEmpty, so an empty SKU in the answer counts as a value and replaces the
    // stored one.
    stored.sku = firstText({answer.sku, text("sku"), existing.sku});
    stored.quantity = firstNum({answer.quantity, num("quantity"), existing.quantity});
    stored.costPrice = firstNum({answer.costPrice, num("costPrice"), existing.costPrice});
    stored.sellingPrice =
        firstNum({answer.sellingPrice, num("sellingPrice"), existing.sellingPrice});
    stored.lowStockThreshold =
        firstNum({answer.lowStockThreshold, num("lowStockThreshold"), existing.lowStockThreshold});
    // The body's flag counts only when it is a real boolean. Otherwise the value copied from the
    // existing product stays.
    if (answer.allowOnMarketplace) {
        stored.allowOnMarketplace = answer.allowOnMarketplace;
    } else if (const Json* flag = present(body, "allowOnMarketplace"); flag && flag->is_boolean()) {
        stored.allowOnMarketplace = flag->get<bool>();
    }
    // An empty list in the answer does not clear the sizes, but an empty list in the body does.
    // With neither list given, the existing sizes stay.
    if (answer.units && !answer.units->empty()) {
        stored.units = answer.units;
    } else if (const Json* list = present(body, "units"); list && list->is_array()) {
        std::vector<UnitDefinition> units;
        for (const Json& entry : *list) units.push_back(UnitDefinition::fromJson(entry));
        stored.units = std::move(units);
    }
    if (answer.images && !answer.images->isEmpty()) stored.images = answer.images;
    stored.updatedAt = now;
    return stored;
}

// Here the flag is raised before the online check, so the offline branch has to lower it itself.
// Failures appear only as a toast; setError is not given their text, unlike in createProduct.
QCoro::Task<bool> InventoryController::updateProduct(QString id, Json body) {
    const LivenessGuard alive(this);
    setFlag(m_isSaving, true);
    setError(std::nullopt);
    // The window's overlay while the change waits for the server, however it ends.
    const LoadingHold overlay;
    if (!isOnline()) {
        errorToast(QStringLiteral("You need internet to edit products. Reconnect and try again."));
        setFlag(m_isSaving, false);
        co_return false;
    }
    // Must be taken before the request starts, because storeServerProducts uses it as the moment
    // the answer was asked for. A mark taken after the wait would also cover whatever settled in
    // the meantime.
    const db::SettlementLog::Mark requestedAt = settlementMark();
    auto request = m_repo->updateProduct(id, body);
    const auto result = co_await request;
    if (!alive) co_return false;
    bool ok = false;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(friendlyError(*failure, couldNotSave()));
    } else {
        const Product answer = *result.valueOrNull();
        // Looked up only after the wait, since the list may have changed while the request ran and
        // an earlier iterator could be invalid.
        auto it = std::find_if(m_products.begin(), m_products.end(),
                               [&id](const Product& p) { return p.id == id; });
        Product stored = answer;
        if (it != m_products.end()) {
            stored = mergeUpdate(*it, answer, body,
                                 QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
            *it = stored;
        } else {
            m_products.insert(m_products.begin(), stored);
        }
        emit productsChanged();
        Product forRow = stored;
        // An answer stored without a merge may lack an id, so the row is given the one the update
        // was requested for.
        forRow.id = id;
        try {
            // A product that queued offline changes still touch keeps its local quantity,
            // in the table and in the list.
            auto write = storeServerProducts({forRow}, requestedAt);
            const std::vector<Product> written = co_await write;
            if (!alive) co_return false;
            // Searched again because the list may have changed during the write, which makes the
            // earlier iterator unusable. If the answer said 40 but the row kept 37 for queued
            // changes, the listed product is set to 37 and the signal is sent a second time.
            auto listed = std::find_if(m_products.begin(), m_products.end(),
                                       [&id](const Product& p) { return p.id == id; });
            if (!written.empty() && listed != m_products.end() &&
                listed->quantity != written.front().quantity) {
                listed->quantity = written.front().quantity;
                emit productsChanged();
            }
        } catch (...) {
        }
        if (!alive) co_return false;
        // Runs after the quantity correction so that the cache receives the corrected number.
        saveToCache();
        spawn([this] { return fetchLowStock(); }, QStringLiteral("[InventoryController]"));
        AnalyticsService::tryLog(QStringLiteral("update_product"));
        successToast(QStringLiteral("Product saved."));
        ok = true;
        spawn([this, id] { return refreshSingleProduct(id); },
              QStringLiteral("[InventoryController]"));
    }
    setFlag(m_isSaving, false);
    co_return ok;
}

// Uses m_isLoading, not m_isSaving. The product leaves the lists only after the server agrees, and
// a failed local delete still returns true. The success toast shows the text the server returned.
QCoro::Task<bool> InventoryController::deleteProduct(QString id) {
    const LivenessGuard alive(this);
    setFlag(m_isLoading, true);
    setError(std::nullopt);
    // The window's overlay while the change waits for the server, however it ends.
    const LoadingHold overlay;
    if (!isOnline()) {
        errorToast(
            QStringLiteral("You need internet to delete products. Reconnect and try again."));
        setFlag(m_isLoading, false);
        co_return false;
    }
    auto request = m_repo->deleteProduct(id);
    const auto result = co_await request;
    if (!alive) co_return false;
    bool ok = false;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(failure->message());
    } else {
        const auto match = [&id](const Product& p) { return p.id == id; };
        std::erase_if(m_products, match);
        // This second list exists only at times and must drop the product too, or it would go on
        // holding a deleted one.
        if (m_unfilteredCatalogue) std::erase_if(*m_unfilteredCatalogue, match);
        // The shared low-stock list is copied, edited and swapped in, so anyone holding the old
        // pointer keeps an unchanged list. The copy is made only when the product is in it.
        // m_lowStock is dereferenced unchecked, so it must not be null.
        if (std::any_of(m_lowStock->begin(), m_lowStock->end(), match)) {
            auto rest = std::make_shared<std::vector<Product>>(*m_lowStock);
            std::erase_if(*rest, match);
            m_lowStock = std::move(rest);
        }
        emit productsChanged();
        emit lowStockProductsChanged();
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            try {
                auto remove =
                    database->run([id](db::Connection& c) { db::ops::deleteProduct(c, id); });
                co_await remove;
            } catch (...) {
            }
            if (!alive) co_return false;
        }
        saveToCache();
        AnalyticsService::tryLog(QStringLiteral("delete_product"));
        successToast(*result.valueOrNull());
        ok = true;
    }
    setFlag(m_isLoading, false);
    co_return ok;
}

// Applies the edit to a copy of the product's sizes, puts the result in the list and starts the
// table write without waiting. An unknown id changes nothing and writes nothing. No signal is sent
// and no cache saved here; commitProductChanges does both.
void InventoryController::replaceUnits(
    const QString& id, const std::function<void(std::vector<UnitDefinition>&)>& edit) {
    auto it = std::find_if(m_products.begin(), m_products.end(),
                           [&id](const Product& p) { return p.id == id; });
    if (it == m_products.end()) return;
    // A product without a size list starts from an empty one, so a first size can be added.
    std::vector<UnitDefinition> units = it->units.value_or(std::vector<UnitDefinition>{});
    edit(units);
    Product changed = *it;
    changed.units = units;
    *it = changed;
    // The write can outlast this call, so it takes its own copy of the id, not the caller's
    // reference.
    const QString copyId = id;
    const auto text = encodeUnitsJson(units);
    spawn([this, copyId, text] { return writeUnits(copyId, text); },
          QStringLiteral("[InventoryController]"));
}

// Parameters are taken by value because the coroutine may outlive its caller's variables. No
// member is used after the wait, so no liveness guard is needed. Without a database, or when the
// write fails, it ends silently.
QCoro::Task<> InventoryController::writeUnits(QString id, std::optional<QString> unitsJson) {
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return;
    try {
        auto write = database->run(
            [id, unitsJson](db::Connection& c) { db::ops::setProductUnitsJson(c, id, unitsJson); });
        co_await write;
    } catch (...) {
    }
}

// Shared by adding and removing a size: the caller passes the matching request, and addedFactor is
// set only for an add. A failure leaves the local sizes untouched.
QCoro::Task<bool> InventoryController::changeUnits(
    QCoro::Task<Result<std::vector<UnitDefinition>>> request, QString id, QString name,
    std::optional<qint64> addedFactor) {
    const LivenessGuard alive(this);
    // The server's list is not used: the product's own sizes are edited the same way.
    const auto result = co_await request;
    if (!alive) co_return false;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(failure->message());
        co_return false;
    }
    replaceUnits(id, [&](std::vector<UnitDefinition>& units) {
        const QString lower = name.toLower();
        // Names match regardless of case, and an add first removes its namesake. Adding "carton"
        // with 24 to Carton 12 and Pack 6 leaves Pack 6, then carton 24. A removal stops after the
        // erase.
        std::erase_if(units,
                      [&lower](const UnitDefinition& u) { return u.name.toLower() == lower; });
        if (addedFactor) units.emplace_back(name, *addedFactor);
    });
    co_return true;
}

QCoro::Task<bool> InventoryController::addProductUnit(QString id, qint64 factor, QString name) {
    return changeUnits(m_repo->addProductUnit(id, factor, name), id, name, factor);
}

QCoro::Task<bool> InventoryController::removeProductUnit(QString id, QString name) {
    return changeUnits(m_repo->removeProductUnit(id, name), id, name, std::nullopt);
}

// Publishes edits already made to m_products without a signal, such as those of replaceUnits, and
// saves them to the cache.
void InventoryController::commitProductChanges() {
    emit productsChanged();
    saveToCache();
}

}  // namespace pazuno::inventory
