#pragma once
// Copies of server data kept outside the local database so that screens can
// show something at once, offline or before the first answer: the product
// list, the dashboard, the referral data and the business logo's address.
//
// Every value is stored in its box under "owned" as the envelope
// {"owner": <owner key>, "data": <value>} and handed back only while the same
// owner (user and business) is signed in; with nobody signed in nothing is
// read or written. The session controller empties every box at sign-out and
// business switch (clearAll).
//
// Getters are synchronous and read the boxes' in-memory copies. Writers never
// fail towards their caller: a failed write or erase goes to the
// uncaught-error handler (the error log, as a fatal entry).

#include <qcoro/qcorotask.h>

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/storage/box_store.h"
#include "core/utils/json.h"

namespace pazuno {

class CacheService {
public:
    using OwnerResolver = std::function<std::optional<QString>()>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    static constexpr auto productsBox = "products";
    static constexpr auto debtsBox = "debts";
    static constexpr auto referralsBox = "referrals";
    static constexpr auto dashboardBox = "dashboard";
    static constexpr auto businessBox = "business";
    static constexpr auto ownedKey = "owned";
    static constexpr int maxProducts = 1000;

    explicit CacheService(BoxStore& store = BoxStore::defaultStore(),
                          OwnerResolver owner = &CacheService::signedInOwner,
                          ErrorHandler onError = &CacheService::reportUncaught);

    // Opens the five boxes; throws BoxError when one cannot be opened.
    QCoro::Task<CacheService*> init();

    // Keeps the first maxProducts entries of a list of product maps.
    QCoro::Task<> saveProducts(Json products);
    [[nodiscard]] std::optional<Json> getProducts() const;  // a list
    QCoro::Task<> saveDashboard(Json dashboard);
    [[nodiscard]] std::optional<Json> getDashboard() const;  // a map
    QCoro::Task<> saveReferrals(Json referrals);
    [[nodiscard]] std::optional<Json> getReferrals() const;  // a map
    // No address stores an empty text.
    QCoro::Task<> saveBusinessLogoUrl(std::optional<QString> url);
    [[nodiscard]] std::optional<QString> getBusinessLogoUrl() const;

    // Completes when all five boxes are empty (the catalogue download's stamp included).
    QCoro::Task<> clearAll();

    // The signed-in session's owner key (see session_identity.h), or nothing.
    static std::optional<QString> signedInOwner();
    // Hands a failure to the crash reporter as a non-fatal entry (the program carries on), or
    // to the console when none is registered.
    static void reportUncaught(std::exception_ptr error);

private:
    enum class Kind { list, map, text };

    Box& box(const std::shared_ptr<Box>& handle) const;
    QCoro::Task<> write(const std::shared_ptr<Box>& handle, Json value);
    [[nodiscard]] std::optional<Json> read(const std::shared_ptr<Box>& handle, Kind kind) const;
    static QCoro::Task<> guarded(QCoro::Task<> action, ErrorHandler onError);

    BoxStore& m_store;
    OwnerResolver m_owner;
    ErrorHandler m_onError;
    std::shared_ptr<Box> m_productsBox;
    std::shared_ptr<Box> m_debtsBox;
    std::shared_ptr<Box> m_referralsBox;
    std::shared_ptr<Box> m_dashboardBox;
    std::shared_ptr<Box> m_businessBox;
};

}  // namespace pazuno
