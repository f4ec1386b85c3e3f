/*
 * Ties each cached value to the owner signed in when it was saved and gives it back to that owner
 * alone. A save checks the value's shape, resolves the owner in write(), then changes the box in
 * memory and flushes it; a getter goes through read(), which checks owner and shape again on the
 * in-memory copy. Storage failures end in guarded(), which passes them to the error handler, while
 * misuse, such as a wrong shape or a call before init(), is thrown. The box handles stay null
 * until init() has opened every box.
 */
#include "core/services/storage/cache_service.h"

#include <QDebug>
#include <stdexcept>

#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/session_identity.h"
#include "core/utils/error_text.h"

namespace pazuno {

namespace {

// The older layout's keys: never read, removed by every write.
constexpr auto legacyListKey = "list";
constexpr auto legacyDataKey = "data";

// Arguments come by value because the coroutine outlives the call that starts it. A QCoro task
// runs at once up to its first wait, so the box already holds the new value in memory when write()
// returns; only the flush remains.
QCoro::Task<> storeOwned(std::shared_ptr<Box> box, QString owner, Json value) {
    box->erase(legacyListKey);
    box->erase(legacyDataKey);
    Json envelope = Json::object();
    envelope["owner"] = json::fromQString(owner);
    envelope["data"] = std::move(value);
    box->set(CacheService::ownedKey, std::move(envelope));
    co_await box->flush();
}

QCoro::Task<> emptyBox(std::shared_ptr<Box> box) {
    box->eraseAll();
    co_await box->flush();
}

}  // namespace

CacheService::CacheService(BoxStore& store, OwnerResolver owner, ErrorHandler onError)
    : m_store(store), m_owner(std::move(owner)), m_onError(std::move(onError)) {}

QCoro::Task<CacheService*> CacheService::init() {
    // Opened together; a box that cannot be opened fails the whole start.
    auto products = m_store.open(QString::fromLatin1(productsBox));
    auto debts = m_store.open(QString::fromLatin1(debtsBox));
    auto referrals = m_store.open(QString::fromLatin1(referralsBox));
    auto dashboard = m_store.open(QString::fromLatin1(dashboardBox));
    auto business = m_store.open(QString::fromLatin1(businessBox));
    auto productsHandle = co_await std::move(products);
    auto debtsHandle = co_await std::move(debts);
    auto referralsHandle = co_await std::move(referrals);
    auto dashboardHandle = co_await std::move(dashboard);
    auto businessHandle = co_await std::move(business);
    // Filled only after all five opens have succeeded: a failure above leaves the members as they
    // were, so box() goes on refusing calls after a failed first start.
    m_productsBox = std::move(productsHandle);
    m_debtsBox = std::move(debtsHandle);
    m_referralsBox = std::move(referralsHandle);
    m_dashboardBox = std::move(dashboardHandle);
    m_businessBox = std::move(businessHandle);
    co_return this;
}

Box& CacheService::box(const std::shared_ptr<Box>& handle) const {
    if (!handle) throw std::logic_error("CacheService used before init() completed");
    return *handle;
}

// Static and with its own copy of the handler, so the wait does not depend on the service. The
// action has already begun when it arrives; its exception is kept in the task and rethrown by the
// co_await, inside the try.
QCoro::Task<> CacheService::guarded(QCoro::Task<> action, ErrorHandler onError) {
    try {
        co_await std::move(action);
    } catch (...) {
        if (onError) onError(std::current_exception());
    }
}

// Not a coroutine, so the logic_error from box() reaches the caller directly instead of the
// handler. With nobody signed in the value is dropped and a finished task returned; the box keeps
// what it held.
QCoro::Task<> CacheService::write(const std::shared_ptr<Box>& handle, Json value) {
    box(handle);
    const auto owner = m_owner ? m_owner() : std::nullopt;
    if (!owner) return []() -> QCoro::Task<> { co_return; }();
    return guarded(storeOwned(handle, *owner, std::move(value)), m_onError);
}

std::optional<Json> CacheService::read(const std::shared_ptr<Box>& handle, Kind kind) const {
    const Box& source = box(handle);
    const auto owner = m_owner ? m_owner() : std::nullopt;
    if (!owner) return std::nullopt;
    const Json* owned = source.find(ownedKey);
    if (!owned || !owned->is_object()) return std::nullopt;
    const auto ownerField = owned->find("owner");
    if (ownerField == owned->end() || !ownerField->is_string() ||
        ownerField->get_ref<const std::string&>() != json::fromQString(*owner))
        return std::nullopt;
    const auto data = owned->find("data");
    if (data == owned->end()) return std::nullopt;
    const bool rightKind = (kind == Kind::list && data->is_array()) ||
                           (kind == Kind::map && data->is_object()) ||
                           (kind == Kind::text && data->is_string());
    if (!rightKind) return std::nullopt;
    // Returned as a copy, since the pointer from find() holds only until the box's next change.
    return *data;
}

QCoro::Task<> CacheService::saveProducts(Json products) {
    if (!products.is_array()) throw std::invalid_argument("saveProducts takes a list of products");
    // Of 1200 products, entries 1000 to 1199 are cut and the first 1000 stay.
    if (products.size() > size_t(maxProducts))
        products.erase(products.begin() + maxProducts, products.end());
    return write(m_productsBox, std::move(products));
}

std::optional<Json> CacheService::getProducts() const { return read(m_productsBox, Kind::list); }

QCoro::Task<> CacheService::saveDashboard(Json dashboard) {
    if (!dashboard.is_object()) throw std::invalid_argument("saveDashboard takes a map");
    return write(m_dashboardBox, std::move(dashboard));
}

std::optional<Json> CacheService::getDashboard() const { return read(m_dashboardBox, Kind::map); }

QCoro::Task<> CacheService::saveReferrals(Json referrals) {
    if (!referrals.is_object()) throw std::invalid_argument("saveReferrals takes a map");
    return write(m_referralsBox, std::move(referrals));
}

std::optional<Json> CacheService::getReferrals() const { return read(m_referralsBox, Kind::map); }

QCoro::Task<> CacheService::saveBusinessLogoUrl(std::optional<QString> url) {
    return write(m_businessBox, Json(json::fromQString(url.value_or(QString()))));
}

// An address saved as absent comes back as an empty text; nothing means that no value of this
// owner is stored.
std::optional<QString> CacheService::getBusinessLogoUrl() const {
    const auto url = read(m_businessBox, Kind::text);
    if (!url) return std::nullopt;
    return json::toQString(url->get<std::string>());
}

QCoro::Task<> CacheService::clearAll() {
    // All five at once, each failure on its own.
    std::vector<QCoro::Task<>> erasing;
    for (const auto* handle :
         {&m_productsBox, &m_debtsBox, &m_referralsBox, &m_dashboardBox, &m_businessBox}) {
        box(*handle);
        // No owner is asked for, so this also works once nobody is signed in. Each emptyBox()
        // erases in memory as it is called, so all five read as empty before the first wait below.
        erasing.push_back(guarded(emptyBox(*handle), m_onError));
    }
    for (auto& task : erasing) co_await std::move(task);
}

std::optional<QString> CacheService::signedInOwner() { return signedInOwnerKey(); }

void CacheService::reportUncaught(std::exception_ptr error) {
    const QString text = errorText(error);
    if (auto* reporter = registry().maybeFind<CrashReporter>()) {
        // The program carries on with the copy in memory: an error, never a crash.
        static_cast<void>(
            reporter->recordError(text, QString(), QStringLiteral("Cache write failed"), false));
        return;
    }
    qWarning().noquote() << "[CacheService] uncaught error:" << text;
}

}  // namespace pazuno
