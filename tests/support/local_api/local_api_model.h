#pragma once
// The model behind LocalApi: LocalApi::State, which holds the records and wires the
// endpoint families, and the helpers those families share. Only the local API's
// sources include it; each family of endpoints is defined in a file of its own.

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "support/local_api/local_api.h"
#include "support/local_api/local_api_business.h"
#include "support/local_api/local_api_debts.h"
#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

inline QString normalEmail(const QString& email) { return email.trimmed().toLower(); }

inline bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The most base units a stock, a line or a packaging size may count: whole numbers stay
// exact in JSON below it, and sums of two stay far inside a 64-bit integer.
inline constexpr qint64 kMaxQuantity = 9'000'000'000'000'000;

inline bool isWhole(double value) {
    return std::floor(value) == value && std::fabs(value) < double(kMaxQuantity);
}

// A member's text, or empty when it is missing or not text (for reading what may be
// malformed without refusing it).
inline QString textOr(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

// The record an operation of that type changes besides the one it creates: the product
// of a stock adjustment, the debt of a repayment; empty for the others.
inline QString targetOf(const QString& type, const Json& payload) {
    if (type == QLatin1String("inventory.adjustStock")) return textOr(payload, "productId");
    if (type == QLatin1String("debt.recordPayment")) return textOr(payload, "debtId");
    return {};
}

// Whether an idempotency key already spent on first is being used again for the same
// change: the same type on the same record.
inline bool sameUse(const FakeSyncApi::Applied& first, const QString& type, const QString& target) {
    return first.type == type && targetOf(first.type, first.payload) == target;
}

[[noreturn]] inline void keyUsedElsewhere() {
    fail(409, "IDEMPOTENCY_CONFLICT",
         QStringLiteral("This request was already used for another change"));
}

}  // namespace pazuno::test::local_api

namespace pazuno::test {

using namespace local_api;

struct LocalApi::State : TeamModel {
    FakeApiServer& server;
    LocalApiOptions options;
    std::unique_ptr<FakeSyncApi> sync;

    std::vector<std::unique_ptr<Business>> businesses;
    std::vector<std::unique_ptr<Account>> accounts;
    std::vector<std::unique_ptr<Session>> sessions;
    QHash<QString, Challenge> challenges;
    QHash<QString, QString> lastCode;  // normal e-mail or national phone -> code
    // One-time codes sent to a contact (normal e-mail or national phone) and the
    // verification tokens the right codes earned.
    struct ContactCode {
        QString code;
        QDateTime expires;
        int wrongAttempts = 0;
    };
    struct ContactProof {
        QString contact;
        QDateTime expires;
    };
    QHash<QString, ContactCode> contactCodes;
    QHash<QString, ContactProof> contactProofs;  // token -> proof
    std::vector<std::unique_ptr<Product>> products;
    // Each business's products by name (case-insensitive; equal names in the order added),
    // made on the first listing after a product is added, renamed or removed: the list's
    // pages then filter it instead of sorting the whole catalogue per request, and a page
    // without a search or category is cut straight out of it.
    std::map<QString, std::vector<const Product*>> productsByName;
    bool productsByNameValid = false;
    std::vector<Json> sales;  // in the order recorded
    std::unique_ptr<DebtBook> debtBook;

    State(FakeApiServer& s, LocalApiOptions o) : server(s), options(std::move(o)) {}

    QDateTime now() const { return options.now ? options.now() : QDateTime::currentDateTimeUtc(); }

    // After a product is added, removed or its name may have changed.
    void catalogueChanged() {
        productsByName.clear();
        productsByNameValid = false;
    }
    const std::vector<const Product*>& sortedProducts(const QString& businessId) {
        if (!productsByNameValid) {
            productsByName.clear();
            for (const auto& p : products) productsByName[p->businessId].push_back(p.get());
            for (auto& [id, list] : productsByName)
                std::stable_sort(list.begin(), list.end(), [](const Product* a, const Product* b) {
                    return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
                });
            productsByNameValid = true;
        }
        static const std::vector<const Product*> none;
        const auto it = productsByName.find(businessId);
        return it == productsByName.end() ? none : it->second;
    }

    // --- lookups ---
    Business* business(const QString& id) {
        for (auto& b : businesses)
            if (b->id == id) return b.get();
        return nullptr;
    }
    // The id of the business whose referral code this is (any letter case); empty when none.
    QString businessWithReferralCode(const QString& code) {
        const QString wanted = code.trimmed();
        if (wanted.isEmpty()) return {};
        for (auto& b : businesses)
            if (b->referralCode.compare(wanted, Qt::CaseInsensitive) == 0) return b->id;
        return {};
    }
    Account* accountById(const QString& uid) {
        for (auto& a : accounts)
            if (a->uid == uid) return a.get();
        return nullptr;
    }
    Account* accountByEmail(const QString& email) {
        const QString wanted = normalEmail(email);
        for (auto& a : accounts)
            if (normalEmail(a->email) == wanted) return a.get();
        return nullptr;
    }
    Product* product(const QString& businessId, const QString& id) {
        for (auto& p : products)
            if (p->id == id && p->businessId == businessId) return p.get();
        return nullptr;
    }
    Json* saleRecord(const QString& businessId, const QString& id) {
        for (auto& sale : sales) {
            if (sale.value("id", std::string()) == s(id) &&
                sale.value("businessId", std::string()) == s(businessId))
                return &sale;
        }
        return nullptr;
    }

    // --- passwords ---
    QByteArray hash(const QString& password, const QByteArray& salt) const {
        return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                  salt, options.passwordIterations, 32);
    }
    // A new password under a fresh salt.
    void setPassword(Account& account, const QString& password) const {
        account.salt = QByteArray(16, Qt::Uninitialized);
        QRandomGenerator::system()->generate(account.salt.begin(), account.salt.end());
        account.passwordHash = hash(password, account.salt);
    }

    // --- records as the client reads them ---
    Json userJson(const Account& a, const QString& businessId) const {
        const auto* m = a.membership(businessId);
        Json user = Json::object();
        user["uid"] = s(a.uid);
        user["email"] = s(a.email);
        user["firstName"] = s(a.firstName);
        user["lastName"] = s(a.lastName);
        user["phone"] = s(a.phone);
        user["businessId"] = s(businessId);
        user["role"] = m ? s(m->role) : "salesperson";
        user["isActive"] = a.active;
        user["tokenVersion"] = a.tokenVersion;
        user["createdAt"] = s(isoText(a.createdAt));
        user["updatedAt"] = s(isoText(a.updatedAt));
        user["preferredLanguage"] = "en";
        if (!a.avatarUrl.isEmpty()) user["avatarUrl"] = s(a.avatarUrl);
        return user;
    }
    static Json businessJson(const Business& b) {
        Json out = Json::object();
        out["id"] = s(b.id);
        out["name"] = s(b.name);
        out["ownerId"] = s(b.ownerId);
        out["phone"] = nullable(b.phone);
        out["address"] = nullable(b.address);
        out["city"] = nullable(b.city);
        out["state"] = nullable(b.state);
        out["status"] = s(b.status);
        out["verified"] = true;
        out["createdAt"] = timestampObject(b.createdAt);
        out["updatedAt"] = timestampObject(b.updatedAt);
        out["referralCode"] = s(b.referralCode);
        return out;
    }
    // The business as its profile request answers it: every key, null when unknown.
    static Json profileBusinessJson(const Business& b) {
        Json out = Json::object();
        out["id"] = s(b.id);
        out["name"] = s(b.name);
        out["ownerId"] = nullable(b.ownerId);
        out["phone"] = nullable(b.phone);
        out["address"] = nullable(b.address);
        out["verified"] = true;
        out["logo"] = nullable(b.logoUrl);
        out["state"] = nullable(b.state);
        out["logoUrl"] = nullable(b.logoUrl);
        out["logoPath"] = nullptr;
        out["referralCode"] = s(b.referralCode);
        out["email"] = nullable(b.email);
        out["type"] = nullable(b.businessType);
        out["description"] = nullable(b.description);
        out["city"] = nullable(b.city);
        out["defaultLanguage"] = s(b.defaultLanguage);
        out["createdAt"] = timestampObject(b.createdAt);
        out["updatedAt"] = timestampObject(b.updatedAt);
        return out;
    }
    // One product as its own request answers it: with its stock history, newest first.
    static Json productDetailJson(const Product& p) {
        Json out = productJson(p);
        Json history = Json::array();
        for (auto it = p.adjustments.rbegin(); it != p.adjustments.rend(); ++it)
            history.push_back(*it);
        out["stockAdjustments"] = std::move(history);
        out["totalAdjustments"] = p.adjustments.size();
        return out;
    }
    static Json productJson(const Product& p) {
        Json out = Json::object();
        out["id"] = s(p.id);
        out["name"] = s(p.name);
        out["category"] = s(p.category);
        out["quantity"] = p.quantity;
        out["costPrice"] = amount(p.costPrice);
        out["sellingPrice"] = amount(p.sellingPrice);
        out["sku"] = s(p.sku);
        out["unit"] = s(p.baseUnit);
        out["baseUnit"] = s(p.baseUnit);
        Json units = Json::array();
        for (const auto& u : p.units)
            units.push_back(Json{{"name", s(u.name)}, {"conversionFactor", u.conversionFactor}});
        out["units"] = units;
        out["lowStockThreshold"] = p.lowStockThreshold ? Json(*p.lowStockThreshold) : Json(nullptr);
        out["allowOnMarketplace"] = p.allowOnMarketplace;
        Json images = Json::array();
        for (const QString& image : p.images) images.push_back(s(image));
        out["images"] = std::move(images);
        out["createdAt"] = s(isoText(p.createdAt));
        out["updatedAt"] = s(isoText(p.updatedAt));
        return out;
    }
    Business& createBusiness(const BusinessSeed& seed) {
        auto b = std::make_unique<Business>();
        b->id = newId("biz");
        b->name = seed.name;
        b->businessType = seed.businessType;
        b->phone = seed.phone;
        b->address = seed.address;
        b->city = seed.city;
        b->state = seed.state;
        b->status = seed.status;
        b->logoUrl = seed.logoUrl;
        b->referredBy = seed.referredBy;
        b->referralCode = randomHex(4).toUpper();
        b->createdAt = b->updatedAt = now();
        businesses.push_back(std::move(b));
        return *businesses.back();
    }

    // --- sessions ---
    Session& openSession(Account& account, const QString& businessId) {
        auto session = std::make_unique<Session>();
        session->uid = account.uid;
        session->businessId = businessId;
        issueTokens(*session);
        sessions.push_back(std::move(session));
        return *sessions.back();
    }
    void issueTokens(Session& session) {
        session.accessToken = QStringLiteral("at_") + randomHex(24);
        session.accessExpires = now().addSecs(options.accessTokenSeconds);
        if (!session.refreshToken.isEmpty()) session.spentRefreshTokens << session.refreshToken;
        session.refreshToken = QStringLiteral("rt_") + randomHex(24);
        session.refreshExpires = now().addSecs(options.refreshTokenSeconds);
    }
    QString defaultBusinessOf(const Account& a) const {
        if (!a.defaultBusinessId.isEmpty() && a.membership(a.defaultBusinessId))
            return a.defaultBusinessId;
        return a.memberships.isEmpty() ? QString() : a.memberships.first().businessId;
    }
    FakeResponse sessionAnswer(const Session& session, const QString& message, int status = 200,
                               bool restored = false) {
        Account* account = accountById(session.uid);
        Business* b = business(session.businessId);
        Json data = Json::object();
        data["user"] = userJson(*account, session.businessId);
        if (b) data["business"] = businessJson(*b);
        data["token"] = s(session.accessToken);
        data["refreshToken"] = s(session.refreshToken);
        if (restored) data["restored"] = true;
        return okAnswer(data, message, status);
    }

    Caller caller(const RecordedRequest& request) {
        const QByteArray header = request.header("Authorization");
        if (!header.startsWith("Bearer ") || header.size() <= 7)
            fail(401, "AUTHENTICATION_ERROR", QStringLiteral("Authentication required"));
        const QString token = QString::fromLatin1(header.mid(7)).trimmed();
        for (auto& session : sessions) {
            if (session->accessToken != token) continue;
            if (!session->open)
                fail(401, "AUTHENTICATION_ERROR", QStringLiteral("Session invalidated"));
            if (session->accessExpires <= now())
                fail(401, "AUTHENTICATION_ERROR", QStringLiteral("Token expired"));
            Caller c;
            c.session = session.get();
            c.account = accountById(session->uid);
            if (!c.account || !c.account->active)
                fail(401, "AUTHENTICATION_ERROR", QStringLiteral("Account has been disabled"));
            c.business = business(session->businessId);
            const auto* m = c.account->membership(session->businessId);
            if (!c.business || !m)
                fail(401, "AUTHENTICATION_ERROR",
                     QStringLiteral("Your access to all businesses has been revoked"));
            c.role = m->role;
            return c;
        }
        fail(401, "AUTHENTICATION_ERROR", QStringLiteral("Invalid or expired token"));
    }

    // --- shared domain operations (online requests and the sync batch) ---
    Json recordSale(const Caller& c, const Json& payload, const QString& saleId,
                    const QDateTime& at);
    // Changes the stock and records the adjustment; gives the product changed. The
    // answer's JSON is for the caller to build: the batch needs none.
    Product& adjustStock(const Caller& c, const QString& productId, const Json& body);
    // Stock adjustments (managers and administrators only, online and in the batch).
    static void requireStockAdjuster(const Caller& c);
    // Catalogue writes (managers and administrators only).
    static void requireManager(const Caller& c);
    void readProductFields(Product& p, const Json& body, bool creating);
    void installCatalogueWrites();
    std::optional<FakeSyncApi::Verdict> applyOperation(const QString& owner, const Json& op,
                                                       const QString& serverId);

    void install();
    void installAccounts();
    void installRegistration();
    QString sendContactCode(const QString& contact);
    // Hands a one-time code to the outbox and keeps it as the last one sent there.
    void deliverCode(const QString& contact, const QString& code);
    // The token of a right code; the refusals of a wrong, spent or missing one.
    QString checkContactCode(const QString& contact, const QString& code);
    // The contact a verification token proves, refused when unknown or expired.
    QString provenContact(const QString& token, const char* missingCode);
    void installCatalogue();
    void installSales();
    void installDebts();
    void installSync();
    // What the business endpoints (local_api_business.cpp) read and change.
    BusinessModel businessModel();
    AccountModel accountModel();
    // Registers a handler whose refusals become the error envelope.
    void on(const QByteArray& method, const QString& pattern,
            std::function<FakeResponse(const RecordedRequest&)> handler);

    // --- TeamModel (the team endpoints live in local_api_team.cpp)
    void handle(const QByteArray& method, const QString& pattern,
                std::function<FakeResponse(const RecordedRequest&)> handler) override {
        on(method, pattern, std::move(handler));
    }
    Caller signedInCaller(const RecordedRequest& request) override { return caller(request); }
    QDateTime clockNow() const override { return now(); }
    Account* accountWithUid(const QString& uid) override { return accountById(uid); }
    Account* accountWithEmail(const QString& email) override { return accountByEmail(email); }
    QList<Account*> membersOf(const QString& businessId) override {
        QList<Account*> out;
        for (auto& a : accounts)
            if (a->membership(businessId)) out << a.get();
        return out;
    }
    Account& createAccount(const LocalApi::AccountSeed& seed) override;
    void deleteAccount(const QString& uid) override {
        for (auto& session : sessions)
            if (session->uid == uid) session->open = false;
        std::erase_if(accounts, [&](const auto& a) { return a->uid == uid; });
    }
    void endSessions(const QString& uid, const QString& businessId) override {
        for (auto& session : sessions)
            if (session->uid == uid && (businessId.isEmpty() || session->businessId == businessId))
                session->open = false;
    }
    QList<Json> salesOf(const QString& businessId) const override {
        QList<Json> out;
        for (auto it = sales.rbegin(); it != sales.rend(); ++it)
            if (it->value("businessId", std::string()) == s(businessId)) out << *it;
        return out;
    }
};

}  // namespace pazuno::test
