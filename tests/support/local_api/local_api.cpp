#include "support/local_api/local_api.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "support/local_api/local_api_business.h"
#include "support/local_api/local_api_debts.h"
#include "support/local_api/local_api_state.h"

namespace pazuno::test {

using namespace local_api;

namespace {

QString normalEmail(const QString& email) { return email.trimmed().toLower(); }

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The most base units a stock, a line or a packaging size may count: whole numbers stay
// exact in JSON below it, and sums of two stay far inside a 64-bit integer.
constexpr qint64 kMaxQuantity = 9'000'000'000'000'000;

bool isWhole(double value) {
    return std::floor(value) == value && std::fabs(value) < double(kMaxQuantity);
}

// A member's text, or empty when it is missing or not text (for reading what may be
// malformed without refusing it).
QString textOr(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

// The record an operation of that type changes besides the one it creates: the product
// of a stock adjustment, the debt of a repayment; empty for the others.
QString targetOf(const QString& type, const Json& payload) {
    if (type == QLatin1String("inventory.adjustStock")) return textOr(payload, "productId");
    if (type == QLatin1String("debt.recordPayment")) return textOr(payload, "debtId");
    return {};
}

// Whether an idempotency key already spent on first is being used again for the same
// change: the same type on the same record.
bool sameUse(const FakeSyncApi::Applied& first, const QString& type, const QString& target) {
    return first.type == type && targetOf(first.type, first.payload) == target;
}

[[noreturn]] void keyUsedElsewhere() {
    fail(409, "IDEMPOTENCY_CONFLICT",
         QStringLiteral("This request was already used for another change"));
}

}  // namespace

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

void LocalApi::State::on(const QByteArray& method, const QString& pattern,
                         std::function<FakeResponse(const RecordedRequest&)> handler) {
    guardedRoute(server, method, pattern, std::move(handler));
}

// ---------------------------------------------------------------- accounts

void LocalApi::State::installAccounts() {
    on("POST", QStringLiteral("/auth/login"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString email = requiredText(body, "email");
        const QString password = optionalText(body, "password");
        if (password.isEmpty()) invalid(QStringLiteral("password is required"));
        Account* account = accountByEmail(email);
        // The same answer for an unknown address and a wrong password.
        if (!account || !sameBytes(hash(password, account->salt), account->passwordHash))
            fail(401, "INVALID_CREDENTIALS", QStringLiteral("Invalid email or password"));
        if (!account->active)
            fail(403, "ACCOUNT_DISABLED", QStringLiteral("Account has been disabled"));
        const QString businessId = defaultBusinessOf(*account);
        if (businessId.isEmpty())
            fail(403, "NO_BUSINESS",
                 QStringLiteral("Your access to all businesses has been revoked"));
        if (account->secondFactor) {
            const QString challenge = QStringLiteral("ch_") + randomHex(24);
            const QString code =
                QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
            challenges.insert(
                challenge, Challenge{account->uid, code, now().addSecs(options.challengeSeconds)});
            deliverCode(normalEmail(account->email), code);
            Json data = Json::object();
            data["mfaRequired"] = true;
            data["challengeToken"] = s(challenge);
            data["factors"] = Json::array({"email_otp", "backup_code"});
            data["factor"] = "email_otp";
            data["message"] =
                s(QStringLiteral("Enter the 6-digit code we sent to %1.").arg(account->email));
            return okAnswer(data, QStringLiteral("Verification required"));
        }
        Session& session = openSession(*account, businessId);
        noteSignInDevice(*account, session, body, now());
        return sessionAnswer(session, QStringLiteral("Login successful"));
    });

    on("POST", QStringLiteral("/auth/mfa/verify"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString challengeToken = requiredText(body, "challengeToken");
        const QString code = requiredText(body, "code");
        const QString factor = optionalText(body, "factor").isEmpty()
                                   ? QStringLiteral("email_otp")
                                   : optionalText(body, "factor");
        auto it = challenges.find(challengeToken);
        if (it == challenges.end() || it->expires <= now()) {
            if (it != challenges.end()) challenges.erase(it);
            fail(401, "MFA_CHALLENGE_EXPIRED",
                 QStringLiteral("Your verification has expired. Sign in again."));
        }
        Account* account = accountById(it->uid);
        bool right = false;
        if (factor == QLatin1String("email_otp")) {
            right = sameBytes(code.toUtf8(), it->code.toUtf8());
        } else if (factor == QLatin1String("backup_code") && account) {
            const qsizetype at = account->backupCodes.indexOf(code.toUpper());
            if (at >= 0) {
                account->backupCodes.removeAt(at);  // each backup code works once
                right = true;
            }
        } else {
            invalid(QStringLiteral("This verification method is not available"));
        }
        if (!right) {
            if (++it->wrongAttempts >= 5) challenges.erase(it);
            fail(400, "INVALID_MFA_CODE", QStringLiteral("The verification code is not correct"));
        }
        challenges.erase(it);
        if (!account) notFound(QStringLiteral("Account"));
        return sessionAnswer(openSession(*account, defaultBusinessOf(*account)),
                             QStringLiteral("Device verified"));
    });

    on("POST", QStringLiteral("/auth/refresh-token"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString token = requiredText(body, "refreshToken");
        for (auto& session : sessions) {
            if (session->spentRefreshTokens.contains(token)) {
                // A rotated token presented again: someone kept a copy. End the session.
                session->open = false;
                break;
            }
            if (session->refreshToken != token) continue;
            if (!session->open || session->refreshExpires <= now()) break;
            Account* account = accountById(session->uid);
            if (!account || !account->active)
                fail(401, "AUTHENTICATION_ERROR", QStringLiteral("Account has been disabled"));
            issueTokens(*session);
            return okAnswer(Json{{"token", s(session->accessToken)},
                                 {"refreshToken", s(session->refreshToken)}},
                            QStringLiteral("Token refreshed"));
        }
        fail(401, "INVALID_REFRESH_TOKEN", QStringLiteral("Invalid or expired refresh token"));
    });

    on("POST", QStringLiteral("/auth/logout"), [this](const RecordedRequest& r) {
        Caller c = caller(r);
        c.session->open = false;
        return okAnswer(Json::object(), QStringLiteral("Logged out"));
    });

    on("GET", QStringLiteral("/auth/account/profile"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        return okAnswer(Json{{"profile", userJson(*c.account, c.session->businessId)}},
                        QStringLiteral("Profile"));
    });

    // The session's business profile: {"success", "data", "timestamp"}.
    on("GET", QStringLiteral("/business/profile"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        return FakeResponse::json(200, Json{{"success", true},
                                            {"message", "Business profile"},
                                            {"data", profileBusinessJson(*c.business)},
                                            {"timestamp", s(isoText(now()))}});
    });

    on("GET", QStringLiteral("/auth/workspaces"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Json list = Json::array();
        const QString preferred = defaultBusinessOf(*c.account);
        for (const auto& m : c.account->memberships) {
            const Business* b = business(m.businessId);
            if (!b) continue;
            list.push_back(Json{{"businessId", s(b->id)},
                                {"businessName", s(b->name)},
                                {"businessType", nullable(b->businessType)},
                                {"role", m.owner ? "owner" : s(m.role)},
                                {"isDefault", b->id == preferred}});
        }
        return okAnswer(Json{{"workspaces", list}}, QStringLiteral("Workspaces"));
    });

    on("POST", QStringLiteral("/auth/switch-workspace"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const QString target = requiredText(bodyObject(r), "targetBusinessId");
        if (!business(target)) notFound(QStringLiteral("Business"));
        if (!c.account->membership(target))
            fail(403, "FORBIDDEN", QStringLiteral("You are not a member of this business"));
        // The old session ends: its tokens belong to the other business.
        c.session->open = false;
        return sessionAnswer(openSession(*c.account, target), QStringLiteral("Switched business"));
    });

    on("POST", QStringLiteral("/auth/workspaces/default"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const QString target = requiredText(bodyObject(r), "businessId");
        if (!c.account->membership(target)) notFound(QStringLiteral("Business"));
        c.account->defaultBusinessId = target;
        return okAnswer(Json::object(), QStringLiteral("Default business updated"));
    });

    on("POST", QStringLiteral("/auth/businesses"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Json body = bodyObject(r);
        BusinessSeed seed;
        seed.name = requiredText(body, "businessName");
        seed.businessType = optionalText(body, "businessType").trimmed();
        seed.phone = optionalText(body, "phone").trimmed();
        seed.address = optionalText(body, "address").trimmed();
        seed.city = optionalText(body, "city").trimmed();
        seed.state = optionalText(body, "state").trimmed();
        int owned = 0;
        for (const auto& m : c.account->memberships) owned += m.owner ? 1 : 0;
        if (owned >= 5)
            fail(403, "BUSINESS_LIMIT", QStringLiteral("You can own at most 5 businesses."));
        Business& b = createBusiness(seed);
        b.ownerId = c.account->uid;
        const QString id = b.id;
        c.account->memberships.append(Membership{id, QStringLiteral("admin"), true});
        c.session->open = false;
        return sessionAnswer(openSession(*c.account, id), QStringLiteral("Business created"), 201);
    });
}

// ---------------------------------------------------------------- registration

namespace {

const QRegularExpression& nationalPhone() {
    static const QRegularExpression pattern(QStringLiteral("^0\\d{10}$"));
    return pattern;
}

QString requiredPhone(const Json& body) {
    const QString phone = requiredText(body, "phone").trimmed();
    if (!nationalPhone().match(phone).hasMatch())
        invalid(QStringLiteral("Enter an 11-digit Nigerian number, like 08012345678"));
    return phone;
}

QString requiredEmail(const Json& body) {
    const QString email = requiredText(body, "email").trimmed();
    if (!email.contains(u'@')) invalid(QStringLiteral("Enter a valid email address"));
    return email;
}

}  // namespace

QString LocalApi::State::sendContactCode(const QString& contact) {
    const QString code = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
    contactCodes.insert(contact, ContactCode{code, now().addSecs(options.challengeSeconds)});
    deliverCode(contact, code);
    return code;
}

void LocalApi::State::deliverCode(const QString& contact, const QString& code) {
    lastCode.insert(contact, code);
    if (options.outbox) options.outbox(contact, code);
}

QString LocalApi::State::checkContactCode(const QString& contact, const QString& code) {
    auto it = contactCodes.find(contact);
    if (it == contactCodes.end() || it->expires <= now()) {
        if (it != contactCodes.end()) contactCodes.erase(it);
        fail(400, "OTP_EXPIRED", QStringLiteral("That code has expired. Send a new code."));
    }
    if (!sameBytes(code.trimmed().toUtf8(), it->code.toUtf8())) {
        if (++it->wrongAttempts >= 5) {
            contactCodes.erase(it);
            fail(400, "OTP_TOO_MANY_ATTEMPTS",
                 QStringLiteral("Too many wrong codes. Send a new code."));
        }
        fail(400, "OTP_INVALID",
             QStringLiteral("That code is not correct. Check it and try again."));
    }
    contactCodes.erase(it);
    const QString token = QStringLiteral("vt_") + randomHex(24);
    contactProofs.insert(token, ContactProof{contact, now().addSecs(30 * 60)});
    return token;
}

QString LocalApi::State::provenContact(const QString& token, const char* missingCode) {
    if (token.isEmpty()) fail(400, missingCode, QStringLiteral("Verify your phone number first."));
    const auto it = contactProofs.constFind(token);
    if (it == contactProofs.cend() || it->expires <= now())
        fail(400, "VERIFICATION_TOKEN_INVALID",
             QStringLiteral("Your phone verification has expired. Verify your number again."));
    return it->contact;
}

void LocalApi::State::installRegistration() {
    on("POST", QStringLiteral("/auth/phone/send-otp"), [this](const RecordedRequest& r) {
        sendContactCode(requiredPhone(bodyObject(r)));
        return okAnswer(Json{{"message", "We sent a 6-digit code to your WhatsApp."}},
                        QStringLiteral("Code sent"));
    });
    on("POST", QStringLiteral("/auth/phone/verify-otp"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString token = checkContactCode(requiredPhone(body), requiredText(body, "code"));
        return okAnswer(Json{{"phoneVerificationToken", s(token)}},
                        QStringLiteral("Phone verified"));
    });
    on("POST", QStringLiteral("/auth/email/send-otp"), [this](const RecordedRequest& r) {
        sendContactCode(normalEmail(requiredEmail(bodyObject(r))));
        return okAnswer(Json{{"message", "We sent a 6-digit code to your email."}},
                        QStringLiteral("Code sent"));
    });
    on("POST", QStringLiteral("/auth/email/verify-otp"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString token =
            checkContactCode(normalEmail(requiredEmail(body)), requiredText(body, "code"));
        return okAnswer(Json{{"emailVerificationToken", s(token)}},
                        QStringLiteral("Email verified"));
    });

    // A new account with its first business, owned by it. The WhatsApp number must carry a
    // proof; an address of a closed account is restored with a code e-mailed to it.
    on("POST", QStringLiteral("/auth/register"), [this](const RecordedRequest& r) {
        const Json body = bodyObject(r);
        const QString email = requiredEmail(body);
        const QString password = requiredText(body, "password");
        if (password.size() < 8) invalid(QStringLiteral("Password must be at least 8 characters"));
        const QString businessName = requiredText(body, "businessName").trimmed();
        if (businessName.size() < 2)
            invalid(QStringLiteral("Business name must be at least 2 characters"));
        const QString firstName = requiredText(body, "firstName").trimmed();
        const QString lastName = requiredText(body, "lastName").trimmed();
        if (firstName.isEmpty() || lastName.isEmpty())
            invalid(QStringLiteral("Enter both your first and last name"));
        const QString phone = requiredPhone(body);
        BusinessSeed seed;
        seed.name = businessName;
        seed.businessType = optionalText(body, "businessType").trimmed();
        seed.phone = phone;
        seed.address = optionalText(body, "address").trimmed();
        seed.city = optionalText(body, "city").trimmed();
        seed.state = optionalText(body, "state").trimmed();
        seed.referredBy = businessWithReferralCode(optionalText(body, "referralCode"));
        const QString otp = optionalText(body, "emailOtp");
        const QString tokenText = optionalText(body, "phoneVerificationToken");
        if (provenContact(tokenText, "PHONE_VERIFICATION_REQUIRED") != phone)
            fail(400, "VERIFICATION_MISMATCH",
                 QStringLiteral("The verified number is not the number you entered."));

        Account* existing = accountByEmail(email);
        if (existing && existing->active)
            fail(409, "CONFLICT", QStringLiteral("An account with this email already exists."));
        if (existing) {
            if (otp.isEmpty()) {
                sendContactCode(normalEmail(existing->email));
                return okAnswer(Json{{"otpRequired", true}},
                                QStringLiteral("Enter the code we sent to your email to restore "
                                               "your account."));
            }
            const QString businessId = defaultBusinessOf(*existing);
            if (businessId.isEmpty()) notFound(QStringLiteral("Business"));
            try {
                checkContactCode(normalEmail(existing->email), otp);
            } catch (const ApiError& e) {
                fail(401, e.code.c_str(), QString::fromUtf8(e.what()));
            }
            contactProofs.remove(tokenText);
            existing->active = true;
            setPassword(*existing, password);
            existing->updatedAt = now();
            return sessionAnswer(openSession(*existing, businessId),
                                 QStringLiteral("Account restored"), 200, true);
        }

        contactProofs.remove(tokenText);
        Business& b = createBusiness(seed);
        auto a = std::make_unique<Account>();
        a->uid = newId("usr");
        a->email = email;
        a->firstName = firstName;
        a->lastName = lastName;
        a->phone = phone;
        setPassword(*a, password);
        a->memberships = {Membership{b.id, QStringLiteral("admin"), true}};
        a->createdAt = a->updatedAt = now();
        b.ownerId = a->uid;
        accounts.push_back(std::move(a));
        return sessionAnswer(openSession(*accounts.back(), b.id),
                             QStringLiteral("Registration successful"), 201);
    });
}

// ---------------------------------------------------------------- catalogue

void LocalApi::State::requireStockAdjuster(const Caller& c) {
    if (c.role == QLatin1String("salesperson"))
        fail(403, "FORBIDDEN", QStringLiteral("You do not have permission to adjust stock"));
}

Product& LocalApi::State::adjustStock(const Caller& c, const QString& productId, const Json& body) {
    Product* p = product(c.business->id, productId);
    if (!p) notFound(QStringLiteral("Product"));
    const double quantity = requiredNumber(body, "quantity");
    if (quantity <= 0 || !isWhole(quantity))
        invalid(QStringLiteral("quantity must be a whole number above 0"));
    const QString typeField = optionalText(body, "type");
    const QString adjustmentType = optionalText(body, "adjustmentType");
    const QString type = typeField.isEmpty() ? adjustmentType : typeField;
    if (type != QLatin1String("add") && type != QLatin1String("subtract"))
        invalid(QStringLiteral("type must be \"add\" or \"subtract\""));
    const QString reason = optionalText(body, "reason");
    const QString unitName = optionalText(body, "unitName");
    const double unitQuantity = optionalNumber(body, "unitQuantity").value_or(0);
    const auto delta = static_cast<qint64>(quantity);
    if (type == QLatin1String("subtract") && delta > p->quantity)
        fail(409, "INSUFFICIENT_STOCK",
             QStringLiteral("Only %1 %2 of %3 left in stock")
                 .arg(p->quantity)
                 .arg(p->baseUnit, p->name));
    if (type == QLatin1String("add") && delta > kMaxQuantity - p->quantity)
        invalid(QStringLiteral("The stock of %1 cannot go above %2 %3")
                    .arg(p->name)
                    .arg(kMaxQuantity)
                    .arg(p->baseUnit));

    // Every field is read and checked: now the stock changes.
    const qint64 previous = p->quantity;
    p->quantity += type == QLatin1String("add") ? delta : -delta;
    p->updatedAt = now();
    Json entry = Json::object();
    entry["id"] = s(newId("adj"));
    entry["productId"] = s(p->id);
    entry["businessId"] = s(p->businessId);
    entry["productName"] = s(p->name);
    entry["productSku"] = s(p->sku);
    entry["productCategory"] = s(p->category);
    entry["type"] = s(type);
    entry["quantity"] = delta;
    entry["previousQuantity"] = previous;
    entry["newQuantity"] = p->quantity;
    entry["reason"] = s(reason);
    entry["adjustedBy"] = s(c.account->uid);
    entry["adjustedByName"] = s((c.account->firstName + u' ' + c.account->lastName).trimmed());
    if (!unitName.isEmpty()) {
        entry["unitName"] = s(unitName);
        entry["unitQuantity"] = amount(unitQuantity);
    }
    entry["createdAt"] = s(isoText(now()));
    p->adjustments.push_back(std::move(entry));
    return *p;
}

void LocalApi::State::installCatalogue() {
    on("GET", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        return okAnswer(productDetailJson(*p), QStringLiteral("Product"));
    });

    on("GET", QStringLiteral("/inventory"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Page page = pageOf(r);
        const QString search = r.query.value(QStringLiteral("search")).trimmed();
        const QString category = r.query.value(QStringLiteral("category")).trimmed();
        const std::vector<const Product*>& listed = sortedProducts(c.business->id);
        const bool everyCategory =
            category.isEmpty() || category.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0;
        if (search.isEmpty() && everyCategory) {
            const Json answer = pageAnswer(page, static_cast<int>(listed.size()),
                                           [&listed](int i) { return productJson(*listed[i]); });
            return okAnswer(answer, QStringLiteral("Products"));
        }
        std::vector<const Product*> found;
        for (const Product* p : listed) {
            if (!everyCategory && p->category.compare(category, Qt::CaseInsensitive) != 0)
                continue;
            if (!search.isEmpty() && !p->name.contains(search, Qt::CaseInsensitive) &&
                !p->sku.contains(search, Qt::CaseInsensitive) &&
                !p->category.contains(search, Qt::CaseInsensitive))
                continue;
            found.push_back(p);
        }
        // Only the page's products are put into JSON.
        const Json answer = pageAnswer(page, static_cast<int>(found.size()),
                                       [&found](int i) { return productJson(*found[i]); });
        return okAnswer(answer, QStringLiteral("Products"));
    });

    on("GET", QStringLiteral("/inventory/low-stock"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Json items = Json::array();
        for (const auto& p : products) {
            if (p->businessId != c.business->id) continue;
            if (p->isLowStock()) items.push_back(productJson(*p));
        }
        return okAnswer(Json{{"items", items}}, QStringLiteral("Low stock"));
    });

    on("GET", QStringLiteral("/inventory/categories"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        std::map<QString, int> counts;
        for (const auto& p : products) {
            if (p->businessId == c.business->id && !p->category.isEmpty()) ++counts[p->category];
        }
        Json list = Json::array();
        for (const auto& [name, count] : counts)
            list.push_back(Json{{"name", s(name)}, {"productCount", count}});
        return okAnswer(list, QStringLiteral("Categories"));
    });

    on("POST", QStringLiteral("/inventory/{id}/adjust-stock"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireStockAdjuster(c);
        const QString id = r.params.value(QStringLiteral("id"));
        const Json body = bodyObject(r);
        const QString key = QString::fromLatin1(r.header("X-Idempotency-Key"));
        if (!key.isEmpty()) {
            if (const auto* done = sync->find(key)) {
                Product* p = product(c.business->id, id);
                if (!p || !sameUse(*done, QStringLiteral("inventory.adjustStock"), id))
                    keyUsedElsewhere();
                sync->noteReceipt(key);
                return okAnswer(productDetailJson(*p), QStringLiteral("Stock adjusted"));
            }
        }
        const Json product = productDetailJson(adjustStock(c, id, body));
        if (!key.isEmpty()) {
            Json payload = body;
            payload["productId"] = s(id);
            sync->recordApplied(key, QStringLiteral("inventory.adjustStock"), payload,
                                newId("adj"));
        }
        return okAnswer(product, QStringLiteral("Stock adjusted"));
    });
}

// ---------------------------------------------------------------- catalogue writes

void LocalApi::State::requireManager(const Caller& c) {
    if (c.role != QLatin1String("admin") && c.role != QLatin1String("manager"))
        fail(403, "FORBIDDEN",
             QStringLiteral("Only managers and administrators can change products"));
}

namespace {

// A whole number from minimum to maximum, or a 400 naming the field.
std::optional<qint64> wholeField(const Json& body, const char* key, qint64 minimum,
                                 qint64 maximum = kMaxQuantity - 1) {
    const auto value = optionalNumber(body, key);
    if (!value) return std::nullopt;
    if (!isWhole(*value) || *value < double(minimum) || *value > double(maximum))
        invalid(QStringLiteral("%1 must be a whole number from %2 to %3")
                    .arg(QLatin1String(key))
                    .arg(minimum)
                    .arg(maximum));
    return qint64(*value);
}

// A packaging size is kept as an int.
constexpr qint64 kMaxConversionFactor = std::numeric_limits<int>::max();

QList<LocalApi::UnitSeed> unitsField(const Json& body, const QString& baseUnit) {
    QList<LocalApi::UnitSeed> units;
    const auto list = body.find("units");
    if (list == body.end() || list->is_null()) return units;
    if (!list->is_array()) invalid(QStringLiteral("units must be a list"));
    for (const Json& entry : *list) {
        if (!entry.is_object()) invalid(QStringLiteral("every unit must be an object"));
        const QString name = requiredText(entry, "name").trimmed();
        const auto factor =
            wholeField(entry, "conversionFactor", 1, kMaxConversionFactor).value_or(1);
        if (name.compare(baseUnit, Qt::CaseInsensitive) == 0 || factor < 2) continue;
        for (const auto& u : units)
            if (u.name.compare(name, Qt::CaseInsensitive) == 0)
                invalid(QStringLiteral("unit %1 is listed twice").arg(name));
        units.append({name, int(factor)});
    }
    return units;
}

Json unitsJson(const QList<LocalApi::UnitSeed>& units) {
    Json list = Json::array();
    for (const auto& u : units)
        list.push_back(
            Json{{"name", u.name.toStdString()}, {"conversionFactor", u.conversionFactor}});
    return list;
}

}  // namespace

void LocalApi::State::readProductFields(Product& p, const Json& body, bool creating) {
    if (creating || body.contains("name")) {
        const QString name = requiredText(body, "name").trimmed();
        if (name.isEmpty()) invalid(QStringLiteral("name must not be empty"));
        p.name = name;
    }
    if (body.contains("category")) p.category = optionalText(body, "category").trimmed();
    if (body.contains("sku")) p.sku = optionalText(body, "sku").trimmed();
    if (const auto q = wholeField(body, "quantity", 0)) p.quantity = *q;
    for (const char* key : {"costPrice", "sellingPrice"}) {
        if (const auto v = optionalNumber(body, key)) {
            if (*v < 0) invalid(QStringLiteral("%1 must not be negative").arg(QLatin1String(key)));
            (std::string_view(key) == "costPrice" ? p.costPrice : p.sellingPrice) = *v;
        }
    }
    QString base = optionalText(body, "baseUnit").trimmed();
    if (base.isEmpty()) base = optionalText(body, "unit").trimmed();
    if (!base.isEmpty()) p.baseUnit = base;
    if (p.baseUnit.isEmpty()) p.baseUnit = QStringLiteral("Piece");
    if (body.contains("units")) p.units = unitsField(body, p.baseUnit);
    if (body.contains("lowStockThreshold")) {
        const auto it = body.find("lowStockThreshold");
        p.lowStockThreshold =
            it->is_null() ? std::nullopt : wholeField(body, "lowStockThreshold", 0);
    }
    if (const auto it = body.find("allowOnMarketplace"); it != body.end() && !it->is_null()) {
        if (!it->is_boolean()) invalid(QStringLiteral("allowOnMarketplace must be true or false"));
        p.allowOnMarketplace = it->get<bool>();
    }
}

void LocalApi::State::installCatalogueWrites() {
    on("POST", QStringLiteral("/inventory"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        const Json body = bodyObject(r);
        auto p = std::make_unique<Product>();
        readProductFields(*p, body, /*creating=*/true);
        p->id = newId("prd");
        p->businessId = c.business->id;
        if (p->sku.isEmpty()) p->sku = QStringLiteral("SKU-") + p->id.mid(4).toUpper();
        p->createdAt = p->updatedAt = now();
        const Json answer = productJson(*p);
        products.push_back(std::move(p));
        catalogueChanged();
        return okAnswer(answer, QStringLiteral("Product created"), 201);
    });

    on("PUT", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        const Json body = bodyObject(r);
        Product changed = *p;  // nothing changes unless every field reads
        readProductFields(changed, body, /*creating=*/false);
        changed.updatedAt = now();
        *p = changed;
        catalogueChanged();
        return okAnswer(productJson(*p), QStringLiteral("Product updated"));
    });

    on("DELETE", QStringLiteral("/inventory/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        const QString id = r.params.value(QStringLiteral("id"));
        Product* p = product(c.business->id, id);
        if (!p) notFound(QStringLiteral("Product"));
        catalogueChanged();
        std::erase_if(products, [p](const std::unique_ptr<Product>& e) { return e.get() == p; });
        return okAnswer(Json{{"message", "Product deleted successfully"}},
                        QStringLiteral("Product deleted successfully"));
    });

    on("GET", QStringLiteral("/inventory/{id}/units"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        return okAnswer(unitsJson(p->units), QStringLiteral("Units"));
    });

    on("POST", QStringLiteral("/inventory/{id}/units"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        const Json body = bodyObject(r);
        const QString name = requiredText(body, "name").trimmed();
        if (name.isEmpty()) invalid(QStringLiteral("name must not be empty"));
        const auto factor = wholeField(body, "conversionFactor", 2, kMaxConversionFactor);
        if (!factor) invalid(QStringLiteral("conversionFactor is required"));
        if (name.compare(p->baseUnit, Qt::CaseInsensitive) == 0 ||
            std::any_of(p->units.begin(), p->units.end(), [&](const UnitSeed& u) {
                return u.name.compare(name, Qt::CaseInsensitive) == 0;
            }))
            fail(409, "UNIT_EXISTS",
                 QStringLiteral("%1 already has a unit named %2").arg(p->name, name));
        p->units.append({name, int(*factor)});
        p->updatedAt = now();
        return okAnswer(unitsJson(p->units), QStringLiteral("Unit added"), 201);
    });

    on("DELETE", QStringLiteral("/inventory/{id}/units/{name}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        requireManager(c);
        Product* p = product(c.business->id, r.params.value(QStringLiteral("id")));
        if (!p) notFound(QStringLiteral("Product"));
        const QString name =
            QUrl::fromPercentEncoding(r.params.value(QStringLiteral("name")).toUtf8());
        const auto before = p->units.size();
        p->units.removeIf(
            [&](const UnitSeed& u) { return u.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (p->units.size() == before) notFound(QStringLiteral("Unit"));
        p->updatedAt = now();
        return okAnswer(unitsJson(p->units), QStringLiteral("Unit removed"));
    });

    on("GET", QStringLiteral("/inventory/unit-suggestions"), [this](const RecordedRequest& r) {
        caller(r);
        struct Suggestion {
            const char* category;
            const char* base;
            QList<UnitSeed> units;
        };
        const Suggestion table[] = {
            {"Drinks", "Bottle", {{QStringLiteral("Pack"), 6}, {QStringLiteral("Carton"), 24}}},
            {"Food", "Piece", {{QStringLiteral("Bag"), 10}, {QStringLiteral("Carton"), 50}}},
            {"Pharmacy", "Tablet", {{QStringLiteral("Strip"), 10}, {QStringLiteral("Pack"), 100}}},
        };
        Json list = Json::array();
        int n = 0;
        for (const auto& row : table) {
            Json config = Json{{"baseUnit", row.base}, {"units", unitsJson(row.units)}};
            list.push_back(Json{{"id", QStringLiteral("cat_%1").arg(++n).toStdString()},
                                {"name", row.category},
                                {"suggestedUnits", Json::array({config})}});
        }
        return okAnswer(list, QStringLiteral("Unit suggestions"));
    });
}

// ---------------------------------------------------------------- sales

Json LocalApi::State::recordSale(const Caller& c, const Json& payload, const QString& saleId,
                                 const QDateTime& at) {
    const auto lines = payload.find("items");
    if (lines == payload.end() || !lines->is_array() || lines->empty())
        invalid(QStringLiteral("items must be a non-empty list"));
    struct Line {
        Product* product;
        qint64 quantity;
        QString unit;
        double unitQuantity;
        double unitPrice;
        double costPrice;
    };
    std::vector<Line> read;
    QHash<Product*, qint64> wanted;
    for (const Json& item : *lines) {
        if (!item.is_object()) invalid(QStringLiteral("every item must be an object"));
        const QString productId = requiredText(item, "productId");
        Product* p = product(c.business->id, productId);
        if (!p) fail(404, "NOT_FOUND", QStringLiteral("Product %1 not found").arg(productId));
        const double quantity = requiredNumber(item, "quantity");
        if (quantity <= 0 || !isWhole(quantity))
            invalid(QStringLiteral("quantity must be a whole number of base units above 0"));
        QString unit = optionalText(item, "unit").trimmed();
        if (unit.isEmpty()) unit = p->baseUnit;
        const auto factor = p->factorOf(unit);
        if (!factor) invalid(QStringLiteral("%1 is not sold by the %2").arg(p->name, unit));
        const double unitQuantity =
            optionalNumber(item, "unitQuantity").value_or(quantity / static_cast<double>(*factor));
        const double unitPrice = optionalNumber(item, "unitPrice")
                                     .value_or(p->sellingPrice * static_cast<double>(*factor));
        const double costPrice = optionalNumber(item, "costPrice").value_or(p->costPrice);
        if (unitPrice < 0 || unitQuantity <= 0 || costPrice < 0)
            invalid(QStringLiteral("prices and quantities cannot be negative"));
        read.push_back(
            {p, static_cast<qint64>(quantity), unit, unitQuantity, unitPrice, costPrice});
        // Counted up to one past the bound: a thousand lines of near-bound quantities must
        // not wrap around into a figure the stock check passes.
        qint64& sum = wanted[p];
        sum = std::min(sum + static_cast<qint64>(quantity), kMaxQuantity + 1);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (it.value() > it.key()->quantity)
            fail(409, "INSUFFICIENT_STOCK",
                 QStringLiteral("Only %1 %2 of %3 left in stock")
                     .arg(it.key()->quantity)
                     .arg(it.key()->baseUnit, it.key()->name));
    }
    double total = 0;
    double cost = 0;
    Json items = Json::array();
    for (const Line& line : read) {
        total += line.unitPrice * line.unitQuantity;
        cost += line.costPrice * static_cast<double>(line.quantity);
        items.push_back(Json{{"productId", s(line.product->id)},
                             {"productName", s(line.product->name)},
                             {"quantity", line.quantity},
                             {"unitPrice", amount(line.unitPrice)},
                             {"costPrice", amount(line.costPrice)},
                             {"unit", s(line.unit)},
                             {"unitQuantity", amount(line.unitQuantity)}});
    }
    const QString status = optionalText(payload, "paymentStatus");
    const bool unpaid = status == QLatin1String("pending") || status == QLatin1String("partial");
    if (!std::isfinite(total) || !std::isfinite(cost))
        invalid(QStringLiteral("The sale's total is too large"));
    double paid = optionalNumber(payload, "amountPaid").value_or(unpaid ? 0.0 : total);
    if (paid < 0) invalid(QStringLiteral("amountPaid cannot be negative"));
    paid = std::min(paid, total);
    const double outstanding = total - paid;
    const QString customerName = optionalText(payload, "customerName").trimmed();
    if (outstanding > 0.004 && customerName.isEmpty())
        invalid(QStringLiteral("customerName is required for a sale on credit"));
    const QString customerPhone = optionalText(payload, "customerPhone").trimmed();
    const QString customerEmail = optionalText(payload, "customerEmail").trimmed();
    const QString notes = optionalText(payload, "notes");
    QString method = optionalText(payload, "paymentMethod").trimmed();
    if (method.isEmpty()) method = QStringLiteral("cash");

    // Every field is read and checked: now the sale takes effect.
    for (const Line& line : read) {
        line.product->quantity -= line.quantity;
        line.product->updatedAt = now();
    }
    QString debtId;
    if (outstanding > 0.004) {
        debtId = debtBook->openForSale(c, saleId, customerName, customerPhone, customerEmail,
                                       outstanding, at);
    }
    Json sale = Json::object();
    sale["id"] = s(saleId);
    sale["businessId"] = s(c.business->id);
    sale["createdBy"] = s(c.account->uid);
    sale["createdByDetails"] =
        Json{{"id", s(c.account->uid)},
             {"name", s((c.account->firstName + u' ' + c.account->lastName).trimmed())},
             {"role", s(c.role)}};
    sale["items"] = items;
    sale["subtotal"] = amount(total);
    sale["totalCost"] = amount(cost);
    sale["totalAmount"] = amount(total);
    sale["profit"] = amount(total - cost);
    sale["amountPaid"] = amount(paid);
    sale["outstandingBalance"] = amount(outstanding);
    sale["debtId"] = nullable(debtId);
    sale["customerName"] = nullable(customerName);
    sale["customerPhone"] = nullable(customerPhone);
    sale["customerEmail"] = nullable(customerEmail);
    sale["paymentStatus"] = outstanding <= 0.004 ? "paid" : paid > 0 ? "partial" : "pending";
    sale["paymentMethod"] = s(method);
    sale["notes"] = nullable(notes);
    sale["createdAt"] = s(isoText(at));
    sale["updatedAt"] = timestampObject(now());
    sales.push_back(sale);
    return sale;
}

void LocalApi::State::installSales() {
    on("GET", QStringLiteral("/sales"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Page page = pageOf(r);
        auto dateOf = [&](const char* key) -> std::optional<QDate> {
            const QString text = r.query.value(QLatin1String(key)).trimmed();
            if (text.isEmpty()) return std::nullopt;
            QDate date = QDate::fromString(text.left(10), Qt::ISODate);
            if (!date.isValid())
                invalid(QStringLiteral("%1 must be a date (yyyy-MM-dd)").arg(QLatin1String(key)));
            return date;
        };
        const auto start = dateOf("startDate");
        const auto end = dateOf("endDate");
        const QString salesperson = r.query.value(QStringLiteral("salespersonId")).trimmed();
        QList<Json> all;
        for (auto it = sales.rbegin(); it != sales.rend(); ++it) {
            if (it->value("businessId", std::string()) != s(c.business->id)) continue;
            const QDate day =
                QDateTime::fromString(QString::fromStdString(it->value("createdAt", std::string())),
                                      Qt::ISODateWithMs)
                    .toLocalTime()
                    .date();
            if (start && day < *start) continue;
            if (end && day > *end) continue;
            if (!salesperson.isEmpty() && it->value("createdBy", std::string()) != s(salesperson))
                continue;
            all << *it;
        }
        std::stable_sort(all.begin(), all.end(), [](const Json& a, const Json& b) {
            return a.value("createdAt", std::string()) > b.value("createdAt", std::string());
        });
        return okAnswer(pageAnswer(page, all), QStringLiteral("Sales"));
    });

    on("POST", QStringLiteral("/sales"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        const Json body = bodyObject(r);
        const QString key = QString::fromLatin1(r.header("X-Idempotency-Key"));
        if (!key.isEmpty()) {
            if (const auto* done = sync->find(key)) {
                Json* sale = saleRecord(c.business->id, done->serverId);
                if (!sale || !sameUse(*done, QStringLiteral("sale.create"), {})) keyUsedElsewhere();
                sync->noteReceipt(key);
                return okAnswer(*sale, QStringLiteral("Sale recorded"));
            }
        }
        const QString id = newRecordId();
        Json sale = recordSale(c, body, id, now());
        if (!key.isEmpty()) sync->recordApplied(key, QStringLiteral("sale.create"), body, id);
        return okAnswer(sale, QStringLiteral("Sale recorded"), 201);
    });

    on("GET", QStringLiteral("/sales/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        Json* sale = saleRecord(c.business->id, r.params.value(QStringLiteral("id")));
        if (!sale) notFound(QStringLiteral("Sale"));
        return okAnswer(*sale, QStringLiteral("Sale"));
    });

    on("DELETE", QStringLiteral("/sales/{id}"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        if (c.role == QLatin1String("salesperson"))
            fail(403, "FORBIDDEN", QStringLiteral("You do not have permission to delete sales"));
        Json* sale = saleRecord(c.business->id, r.params.value(QStringLiteral("id")));
        if (!sale) notFound(QStringLiteral("Sale"));
        // The goods come back into stock.
        for (const Json& item : sale->at("items")) {
            if (Product* p = product(c.business->id, QString::fromStdString(
                                                         item.value("productId", std::string())))) {
                p->quantity += item.value("quantity", qint64(0));
                p->updatedAt = now();
            }
        }
        const QString id = QString::fromStdString(sale->at("id").get<std::string>());
        sales.erase(sales.begin() + (sale - sales.data()));
        const QString message = QStringLiteral("Sale deleted successfully");
        return okAnswer(Json{{"id", s(id)}, {"message", s(message)}}, message);
    });

    on("GET", QStringLiteral("/sales/analytics/summary"), [this](const RecordedRequest& r) {
        const Caller c = caller(r);
        double revenue = 0;
        double profit = 0;
        int count = 0;
        int paid = 0;
        int pending = 0;
        QString first;
        QString last;
        for (const Json& sale : sales) {
            if (sale.value("businessId", std::string()) != s(c.business->id)) continue;
            ++count;
            revenue += sale.value("totalAmount", 0.0);
            profit += sale.value("profit", 0.0);
            (sale.value("paymentStatus", std::string()) == "paid" ? paid : pending) += 1;
            const QString at = QString::fromStdString(sale.value("createdAt", std::string()));
            if (first.isEmpty() || at < first) first = at;
            if (last.isEmpty() || at > last) last = at;
        }
        Json data = Json::object();
        data["totalRevenue"] = amount(revenue);
        data["totalProfit"] = amount(profit);
        data["totalSales"] = count;
        data["paidSales"] = paid;
        data["pendingSales"] = pending;
        data["averageOrderValue"] = amount(count ? revenue / count : 0.0);
        data["dateRange"] = count ? Json{{"start", s(first)}, {"end", s(last)}} : Json(nullptr);
        return okAnswer(data, QStringLiteral("Sales summary"));
    });
}

// ---------------------------------------------------------------- debts

void LocalApi::State::installDebts() {
    DebtBook::Host host;
    host.caller = [this](const RecordedRequest& r) { return caller(r); };
    host.now = [this] { return now(); };
    host.sync = [this]() -> FakeSyncApi& { return *sync; };
    host.sale = [this](const QString& businessId, const QString& id) -> Json* {
        return saleRecord(businessId, id);
    };
    host.on = [this](const QByteArray& method, const QString& pattern,
                     std::function<FakeResponse(const RecordedRequest&)> handler) {
        on(method, pattern, std::move(handler));
    };
    debtBook = std::make_unique<DebtBook>(std::move(host));
    debtBook->install();
}

// ---------------------------------------------------------------- sync

std::optional<FakeSyncApi::Verdict> LocalApi::State::applyOperation(const QString& owner,
                                                                    const Json& op,
                                                                    const QString& serverId) {
    auto refuse = [](const char* status, const QString& message) {
        return FakeSyncApi::Verdict{QString::fromLatin1(status), std::nullopt, message};
    };
    try {
        if (!op.is_object()) invalid(QStringLiteral("An operation must be an object"));
        requiredText(op, "operationId");
        const QString type = requiredText(op, "type");
        const auto payload = op.find("payload");
        if (payload == op.end() || !payload->is_object())
            invalid(QStringLiteral("payload must be an object"));
        Caller c;
        c.account = accountById(owner.section(u'|', 0, 0));
        c.business = business(owner.section(u'|', 1));
        const auto* m = c.account && c.business ? c.account->membership(c.business->id) : nullptr;
        if (!m)
            return refuse("conflict", QStringLiteral("You no longer have access to this business"));
        c.role = m->role;
        QDateTime at =
            QDateTime::fromString(optionalText(op, "clientTimestamp"), Qt::ISODateWithMs);
        if (!at.isValid() || at > now()) at = now();
        if (type == QLatin1String("sale.create")) {
            recordSale(c, *payload, serverId, at);
        } else if (type == QLatin1String("inventory.adjustStock")) {
            requireStockAdjuster(c);
            adjustStock(c, requiredText(*payload, "productId"), *payload);
        } else if (type == QLatin1String("debt.recordPayment")) {
            debtBook->recordPayment(c, requiredText(*payload, "debtId"), *payload, serverId);
        } else if (type == QLatin1String("debt.create")) {
            debtBook->createDebt(c, *payload, serverId);
        } else {
            return refuse("error", QStringLiteral("Unsupported operation type %1").arg(type));
        }
        return std::nullopt;
    } catch (const ApiError& e) {
        // What review can settle (stock, unknown records) is a conflict; malformed
        // operations are errors.
        return refuse(e.status == 400 ? "error" : "conflict", QString::fromUtf8(e.what()));
    } catch (const std::exception&) {
        return refuse("error", QStringLiteral("The operation could not be read"));
    }
}

void LocalApi::State::installSync() {
    sync = std::make_unique<FakeSyncApi>(server);
    sync->randomTokens = true;
    sync->sessionOwner = [this](const RecordedRequest& r) -> std::variant<QString, FakeResponse> {
        try {
            const Caller c = caller(r);
            return c.account->uid + u'|' + c.business->id;
        } catch (const ApiError& e) {
            return FakeResponse::error(e.status, e.what(), e.code);
        }
    };
    // Called on whatever the operation holds, before it is read: it must not throw.
    sync->serverIdFor = [](const Json& op) {
        const QString type = textOr(op, "type");
        if (type == QLatin1String("sale.create")) return newRecordId();
        return newId(type == QLatin1String("inventory.adjustStock") ? "adj"
                     : type == QLatin1String("debt.create")         ? "debt"
                                                                    : "txn");
    };
    // A batch comes from the offline token's own user, signed in: an offline token alone
    // (kept after sign-out, or copied) applies nothing.
    sync->admitBatch = [this](const RecordedRequest& r,
                              const QString& owner) -> std::optional<FakeResponse> {
        try {
            const Caller c = caller(r);
            if (c.account->uid != owner.section(u'|', 0, 0))
                fail(401, "OFFLINE_SESSION_MISMATCH",
                     QStringLiteral("This offline session belongs to another account"));
            return std::nullopt;
        } catch (const ApiError& e) {
            return FakeResponse::error(e.status, e.what(), e.code);
        }
    };
    sync->checkReplay = [](const FakeSyncApi::Applied& first,
                           const Json& op) -> std::optional<FakeSyncApi::Verdict> {
        const QString type = textOr(op, "type");
        const Json payload = op.is_object() ? op.value("payload", Json()) : Json();
        if (sameUse(first, type, targetOf(type, payload))) return std::nullopt;
        return FakeSyncApi::Verdict{
            QStringLiteral("conflict"), std::nullopt,
            QStringLiteral("This operation id was already used for another change")};
    };
    sync->apply = [this](const QString& owner, const Json& op, const QString& serverId) {
        return applyOperation(owner, op, serverId);
    };
}

Account& LocalApi::State::createAccount(const LocalApi::AccountSeed& seed) {
    if (seed.password.isEmpty()) throw std::invalid_argument("an account needs a password");
    auto a = std::make_unique<Account>();
    a->uid = newId("usr");
    a->email = seed.email.trimmed();
    a->firstName = seed.firstName;
    a->lastName = seed.lastName;
    a->phone = seed.phone;
    setPassword(*a, seed.password);
    a->secondFactor = seed.secondFactor;
    for (const auto& code : seed.backupCodes) a->backupCodes << code.toUpper();
    a->active = seed.active;
    a->memberships = seed.memberships;
    a->createdAt = a->updatedAt = now();
    for (const auto& m : seed.memberships) {
        if (Business* b = business(m.businessId); b && m.owner) b->ownerId = a->uid;
    }
    accounts.push_back(std::move(a));
    return *accounts.back();
}

void LocalApi::State::install() {
    installSync();
    installAccounts();
    installRegistration();
    installCatalogue();
    installCatalogueWrites();
    installSales();
    installDebts();
    installPasswordRecovery(
        server,
        AccountDesk{
            [this] { return now(); }, options.challengeSeconds,
            [this](const QString& email) { return accountByEmail(email); },
            [this](Account& account, const QString& password) { setPassword(account, password); },
            [this](const QString& contact, const QString& code) { deliverCode(contact, code); }});
    installAttribution(server);
    installNotifications({[this](const QByteArray& method, const QString& pattern,
                                 std::function<FakeResponse(const RecordedRequest&)> handler) {
                              on(method, pattern, std::move(handler));
                          },
                          [this](const RecordedRequest& r) { return caller(r); },
                          [this] { return now(); },
                          [this](const QString& businessId) { return salesOf(businessId); },
                          [this](const QString& businessId) {
                              QList<const Debt*> out;
                              for (const auto& d : debtBook->debts)
                                  if (d->businessId == businessId) out << d.get();
                              return out;
                          }});
    installBusinessEndpoints(businessModel());
    installTeamEndpoints(*this);
    installAccountEndpoints(accountModel());
}

AccountModel LocalApi::State::accountModel() {
    AccountModel m;
    m.on = [this](const QByteArray& method, const QString& pattern,
                  std::function<FakeResponse(const RecordedRequest&)> h) {
        on(method, pattern, std::move(h));
    };
    m.caller = [this](const RecordedRequest& r) { return caller(r); };
    m.now = [this] { return now(); };
    m.baseUrl = [this] { return server.baseUrl().toString(); };
    m.passwordMatches = [this](const Account& a, const QString& password) {
        return sameBytes(hash(password, a.salt), a.passwordHash);
    };
    m.setPassword = [this](Account& a, const QString& password) { setPassword(a, password); };
    m.provenContact = [this](const QString& token) -> std::optional<QString> {
        const auto it = contactProofs.constFind(token);
        if (it == contactProofs.cend() || it->expires <= now()) return std::nullopt;
        return it->contact;
    };
    m.spendProof = [this](const QString& token) { contactProofs.remove(token); };
    m.sessionsOf = [this](const QString& uid) {
        QList<Session*> found;
        for (auto& session : sessions)
            if (session->uid == uid) found << session.get();
        return found;
    };
    m.account = [this](const QString& uid) { return accountById(uid); };
    return m;
}

BusinessModel LocalApi::State::businessModel() {
    BusinessModel m;
    m.on = [this](const QByteArray& method, const QString& pattern, BusinessModel::Handler h) {
        on(method, pattern, std::move(h));
    };
    m.caller = [this](const RecordedRequest& r) { return caller(r); };
    m.now = [this] { return now(); };
    m.baseUrl = [this] { return server.baseUrl().toString(); };
    m.businesses = [this] {
        std::vector<Business*> all;
        for (auto& b : businesses) all.push_back(b.get());
        return all;
    };
    m.products = [this](const QString& id) {
        std::vector<const Product*> found;
        for (const auto& p : products)
            if (p->businessId == id) found.push_back(p.get());
        return found;
    };
    m.sales = [this](const QString& id) {
        std::vector<const Json*> found;
        for (const Json& sale : sales)
            if (sale.value("businessId", std::string()) == s(id)) found.push_back(&sale);
        return found;
    };
    m.debts = [this](const QString& id) {
        std::vector<const Debt*> found;
        for (const auto& d : debtBook->debts)
            if (d->businessId == id) found.push_back(d.get());
        return found;
    };
    m.memberCount = [this](const QString& id) {
        int count = 0;
        for (const auto& a : accounts) count += a->membership(id) ? 1 : 0;
        return count;
    };
    m.owns = [this](const QString& accountId, const QString& businessId) {
        const Account* a = accountById(accountId);
        const auto* membership = a ? a->membership(businessId) : nullptr;
        return membership && membership->owner;
    };
    m.profileJson = [](const Business& b) { return profileBusinessJson(b); };
    m.provenContact = [this](const QString& token) -> std::optional<QString> {
        const auto it = contactProofs.constFind(token);
        if (it == contactProofs.cend() || it->expires <= now()) return std::nullopt;
        return it->contact;
    };
    m.spendProof = [this](const QString& token) { contactProofs.remove(token); };
    return m;
}

// ---------------------------------------------------------------- public face

LocalApi::LocalApi(FakeApiServer& server, LocalApiOptions options)
    : d(std::make_unique<State>(server, std::move(options))) {
    d->install();
}

LocalApi::~LocalApi() = default;

QDateTime LocalApi::now() const { return d->now(); }

QString LocalApi::totpCode(const QString& base32Secret, const QDateTime& at) {
    return local_api::totpCodeAt(base32Secret, at);
}

QStringList LocalApi::deletionRequests(const QString& email) const {
    const Account* a = d->accountByEmail(email);
    return a ? a->deletionRequests : QStringList();
}

bool LocalApi::hasSecondFactor(const QString& email) const {
    const Account* a = d->accountByEmail(email);
    return a && a->secondFactor;
}

QString LocalApi::addPasskey(const QString& email, const QString& name, const QDateTime& createdAt) {
    Account* a = d->accountByEmail(email);
    if (!a) throw std::invalid_argument("no such account");
    const QString id = local_api::newId("pk");
    a->passkeys << Account::Passkey{id, name, createdAt};
    return id;
}

void LocalApi::addDevice(const QString& email, const QString& deviceId, const QString& deviceName,
                         const QString& os, const QDateTime& lastActiveAt) {
    Account* a = d->accountByEmail(email);
    if (!a) throw std::invalid_argument("no such account");
    a->devices << Account::Device{deviceId, deviceName, os, QStringLiteral("App"), lastActiveAt,
                                  lastActiveAt};
}

FakeSyncApi& LocalApi::sync() { return *d->sync; }

QString LocalApi::addBusiness(const BusinessSeed& seed) { return d->createBusiness(seed).id; }

QString LocalApi::addAccount(const AccountSeed& seed) { return d->createAccount(seed).uid; }

QString LocalApi::addProduct(const QString& businessId, const ProductSeed& seed) {
    auto p = std::make_unique<Product>();
    p->id = newId("prd");
    p->businessId = businessId;
    p->name = seed.name;
    p->category = seed.category;
    p->sku = seed.sku;
    p->baseUnit = seed.baseUnit;
    p->quantity = seed.quantity;
    p->costPrice = seed.costPrice;
    p->sellingPrice = seed.sellingPrice;
    p->units = seed.units;
    p->lowStockThreshold = seed.lowStockThreshold;
    p->images = seed.images;
    p->createdAt = p->updatedAt = now();
    d->products.push_back(std::move(p));
    d->catalogueChanged();
    return d->products.back()->id;
}

QString LocalApi::addSale(const SaleSeed& seed) {
    Caller c;
    c.business = d->business(seed.businessId);
    c.account = d->accountById(seed.cashierId);
    const auto* m = c.account && c.business ? c.account->membership(c.business->id) : nullptr;
    if (!m) throw std::invalid_argument("the cashier does not work in that business");
    c.role = m->role;
    Json payload = Json::object();
    Json items = Json::array();
    for (const auto& line : seed.lines) {
        Json item = Json{{"productId", s(line.productId)}, {"quantity", line.quantity}};
        if (!line.unit.isEmpty()) item["unit"] = s(line.unit);
        items.push_back(item);
    }
    payload["items"] = items;
    payload["paymentMethod"] = s(seed.paymentMethod);
    if (seed.amountPaid) payload["amountPaid"] = amount(*seed.amountPaid);
    if (!seed.customerName.isEmpty()) payload["customerName"] = s(seed.customerName);
    if (!seed.customerPhone.isEmpty()) payload["customerPhone"] = s(seed.customerPhone);
    const QString id = newRecordId();
    try {
        d->recordSale(c, payload, id, seed.createdAt.isValid() ? seed.createdAt : now());
    } catch (const ApiError& e) {
        throw std::invalid_argument(e.what());
    }
    return id;
}

std::optional<Json> LocalApi::product(const QString& id) const {
    for (const auto& p : d->products)
        if (p->id == id) return State::productJson(*p);
    return std::nullopt;
}

std::optional<Json> LocalApi::sale(const QString& id) const {
    for (const Json& sale : d->sales)
        if (sale.value("id", std::string()) == s(id)) return sale;
    return std::nullopt;
}

std::optional<Json> LocalApi::debt(const QString& id) const {
    for (const auto& x : d->debtBook->debts)
        if (x->id == id) return d->debtBook->debtJson(*x);
    return std::nullopt;
}

QList<Json> LocalApi::sales(const QString& businessId) const {
    QList<Json> out;
    for (auto it = d->sales.rbegin(); it != d->sales.rend(); ++it)
        if (it->value("businessId", std::string()) == s(businessId)) out << *it;
    return out;
}

QList<Json> LocalApi::debts(const QString& businessId) const {
    QList<Json> out;
    const auto& all = d->debtBook->debts;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->businessId == businessId) out << d->debtBook->debtJson(**it);
    return out;
}

QString LocalApi::addDebt(const DebtSeed& seed) {
    if (!d->business(seed.businessId)) throw std::invalid_argument("no such business");
    if (seed.customerName.trimmed().isEmpty() || seed.totalAmount <= 0)
        throw std::invalid_argument("a debt needs a customer and an amount above 0");
    return d->debtBook->addDebt(seed, d->accountById(seed.recordedBy));
}

QString LocalApi::accountId(const QString& email) const {
    const Account* a = d->accountByEmail(email);
    return a ? a->uid : QString();
}

QString LocalApi::lastCodeSentTo(const QString& email) const {
    return d->lastCode.value(normalEmail(email));
}

LocalApi::Tokens LocalApi::openSession(const QString& email, const QString& businessId) {
    Account* a = d->accountByEmail(email);
    if (!a) throw std::invalid_argument("no such account");
    const QString business = businessId.isEmpty() ? d->defaultBusinessOf(*a) : businessId;
    const Session& session = d->openSession(*a, business);
    return {session.accessToken, session.refreshToken};
}

void LocalApi::expireAccessTokens() {
    for (auto& session : d->sessions) session->accessExpires = now().addSecs(-1);
}

void LocalApi::invalidateSessions(const QString& email) {
    const Account* a = d->accountByEmail(email);
    if (!a) return;
    for (auto& session : d->sessions)
        if (session->uid == a->uid) session->open = false;
}

}  // namespace pazuno::test
