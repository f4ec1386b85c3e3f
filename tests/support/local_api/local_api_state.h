#pragma once
// The inside of LocalApi: the records of the model and the helpers its handlers
// share. Only the local_api sources include it.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>

#include "support/local_api/local_api.h"

namespace pazuno::test::local_api {

// A refusal raised inside a handler; the router turns it into the error envelope.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status(status), code(std::move(code)) {}
    int status;
    std::string code;
};

[[noreturn]] void fail(int status, const char* code, const QString& message);
[[noreturn]] void invalid(const QString& message);  // 400 VALIDATION_ERROR
[[noreturn]] void notFound(const QString& what);    // 404 NOT_FOUND "<what> not found"

struct Business {
    QString id;
    QString name;
    QString businessType;
    QString ownerId;
    QString phone;
    QString address;
    QString city;
    QString state;
    QString status;
    QString referralCode;
    QString logoUrl;
    QDateTime createdAt;
    QDateTime updatedAt;
    // The profile's other fields, and the business whose referral code brought it.
    QString email;
    QString description;
    QString defaultLanguage = QStringLiteral("en");
    QString referredBy;  // a business id
    // A logo uploaded to this server: its bytes and type, served at logoUrl.
    QByteArray logoBytes;
    QByteArray logoType;
};

struct Account {
    QString uid;
    QString email;  // as registered
    QString firstName;
    QString lastName;
    QString phone;
    QByteArray salt;
    QByteArray passwordHash;
    bool secondFactor = false;
    QStringList backupCodes;
    bool active = true;
    int tokenVersion = 0;
    QList<LocalApi::Membership> memberships;
    QString defaultBusinessId;
    QDateTime createdAt;
    QDateTime updatedAt;
    // The account's security records (local_api_account.cpp).
    QString totpSecret;         // base32; set once two-step verification is on
    QString pendingTotpSecret;  // handed out by the set-up, until it is confirmed
    struct Passkey {
        QString id;
        QString name;
        QDateTime createdAt;
    };
    QList<Passkey> passkeys;
    struct Device {
        QString deviceId;
        QString deviceName;
        QString os;
        QString browser;
        QDateTime firstSeenAt;
        QDateTime lastActiveAt;
    };
    QList<Device> devices;
    QStringList deletionRequests;  // the reasons received, oldest first
    QString avatarUrl;
    QByteArray avatarBytes;
    QByteArray avatarType;

    [[nodiscard]] const LocalApi::Membership* membership(const QString& businessId) const;
};

struct Session {
    QString uid;
    QString deviceId;  // as the sign-in named it; empty when it named none
    QString businessId;
    QString accessToken;
    QDateTime accessExpires;
    QString refreshToken;
    QDateTime refreshExpires;
    QStringList spentRefreshTokens;  // rotated away; presenting one again ends the session
    bool open = true;
};

struct Challenge {
    QString uid;
    QString code;
    QDateTime expires;
    int wrongAttempts = 0;
};

struct Product {
    QString id;
    QString businessId;
    QString name;
    QString category;
    QString sku;
    QString baseUnit;
    qint64 quantity = 0;
    double costPrice = 0;
    double sellingPrice = 0;
    QList<LocalApi::UnitSeed> units;
    std::optional<qint64> lowStockThreshold;
    bool allowOnMarketplace = false;
    QStringList images;
    QDateTime createdAt;
    QDateTime updatedAt;
    // Oldest first: an adjustment is appended, never inserted before the others, so a
    // batch of them takes time in proportion to its length.
    Json adjustments = Json::array();

    // Base units per one of that unit; none when the product has no such unit.
    [[nodiscard]] std::optional<qint64> factorOf(const QString& unit) const;
    // At or below its low-stock threshold; without one, out of stock.
    [[nodiscard]] bool isLowStock() const;
};

struct Debt {
    QString id;
    QString businessId;
    QString customerName;
    QString customerPhone;
    QString customerEmail;
    double totalAmount = 0;  // every credit entry of the ledger
    double paidAmount = 0;   // every payment entry of the ledger
    QString description;
    QString source;  // "sale" or "manual"
    QStringList saleIds;
    Json items = Json::array();  // what a debt recorded by hand was for
    Json transactions = Json::array();  // the ledger, newest first
    std::optional<QDateTime> dueDate;
    QDateTime createdAt;
    QDateTime updatedAt;

    [[nodiscard]] double outstanding() const;
    // "paid", "partial" or "pending" by the figures alone (the due date aside).
    [[nodiscard]] QString status() const;
};

// The signed-in caller of a request.
struct Caller {
    Session* session = nullptr;
    Account* account = nullptr;
    Business* business = nullptr;
    QString role;  // in the session's business
};

// "<prefix>_" and 16 random hexadecimal digits.
QString newId(const char* prefix);
// 20 random letters and digits with no prefix, as a document store mints ids: a sale's
// receipt number is the first six characters of its id, so sales must not share them.
QString newRecordId();
QString randomHex(int bytes);
std::string s(const QString& text);
// Null for an empty text.
Json nullable(const QString& text);
// The success envelope with data and message, at that status.
FakeResponse okAnswer(const Json& data, const QString& message, int status = 200);

// A JSON number as sent: whole values as integers, others as reals.
Json amount(double value);
QString isoText(const QDateTime& time);
Json timestampObject(const QDateTime& time);

// Reading request bodies; every mistake is a 400 with a message naming the field.
Json bodyObject(const RecordedRequest& request);
QString requiredText(const Json& object, const char* key);
QString optionalText(const Json& object, const char* key);
std::optional<double> optionalNumber(const Json& object, const char* key);
double requiredNumber(const Json& object, const char* key);

// Paging of every list: "limit" (1..100, default 20), then "cursor" or "page".
struct Page {
    int offset = 0;
    int limit = 20;
    int page = 1;
    bool byCursor = false;
};
Page pageOf(const RecordedRequest& request, int defaultLimit = 20);
// {"items", "total", "page", "limit", "totalPages", "hasNext", "hasPrev", "hasMore",
//  "nextCursor" (when there is a next page), "paginationMode"}
Json pageAnswer(const Page& page, const QList<Json>& all);
// The same for a list of total entries of which only the page's are made, by item(i).
Json pageAnswer(const Page& page, int total, const std::function<Json(int)>& item);

// Adds a route whose handler cannot take the server down: a refusal it raises (fail,
// invalid, notFound) becomes the error envelope, unreadable JSON a 400, anything else
// a 500. Every handler reads and checks the whole request before it changes anything,
// so a refused request leaves the model as it was.
void guardedRoute(FakeApiServer& server, const QByteArray& method, const QString& pattern,
                  std::function<FakeResponse(const RecordedRequest&)> handler);

// What the password-recovery routes need of the accounts (local_api_recovery.cpp).
struct AccountDesk {
    std::function<QDateTime()> now;
    int codeSeconds = 10 * 60;
    // The account of an e-mail address, typed loosely; null when there is none.
    std::function<Account*(const QString& email)> find;
    // Stores a new password (a fresh salt and hash).
    std::function<void(Account& account, const QString& password)> setPassword;
    // Hands a one-time code to the outbox, as sent to that contact.
    std::function<void(const QString& contact, const QString& code)> send;
};
// POST "/auth/forgot-password" and POST "/auth/reset-password-with-code".
void installPasswordRecovery(FakeApiServer& server, AccountDesk desk);
// POST "/attribution/install": the first open of an installation, once per install id.
void installAttribution(FakeApiServer& server);
// What an endpoint family kept in a file of its own needs of the model: the router
// (refusals become the error envelope), the signed-in caller of a request and the clock.
struct Endpoints {
    std::function<void(const QByteArray& method, const QString& pattern,
                       std::function<FakeResponse(const RecordedRequest&)> handler)>
        on;
    std::function<Caller(const RecordedRequest&)> caller;
    std::function<QDateTime()> now;
    // The business's sales (newest first) and debts (in the order opened): the seeded
    // inbox names the shop's own sales and customers.
    std::function<QList<Json>(const QString& businessId)> sales;
    std::function<QList<const Debt*>(const QString& businessId)> debts;
};

// The "/notifications" family: each user's inbox (seeded at its first request) and the
// topics with the user's subscriptions.
void installNotifications(const Endpoints& endpoints);
// What the team endpoints (local_api_team.cpp) use of the model: the accounts with their
// memberships, the sessions, the sales, and the handler registration.
class TeamModel {
public:
    virtual ~TeamModel() = default;
    // Registers a handler whose refusals become the error envelope.
    virtual void handle(const QByteArray& method, const QString& pattern,
                        std::function<FakeResponse(const RecordedRequest&)> handler) = 0;
    virtual Caller signedInCaller(const RecordedRequest& request) = 0;
    [[nodiscard]] virtual QDateTime clockNow() const = 0;
    virtual Account* accountWithUid(const QString& uid) = 0;
    virtual Account* accountWithEmail(const QString& email) = 0;
    // Every account with a membership of the business, in the order they were made.
    virtual QList<Account*> membersOf(const QString& businessId) = 0;
    // A new account with a hashed password (the seed's memberships, the first its home).
    virtual Account& createAccount(const LocalApi::AccountSeed& seed) = 0;
    virtual void deleteAccount(const QString& uid) = 0;
    // Closes the account's sessions in the business (in every business when it is empty).
    virtual void endSessions(const QString& uid, const QString& businessId) = 0;
    // The business's sales, newest first.
    [[nodiscard]] virtual QList<Json> salesOf(const QString& businessId) const = 0;
};

// What the account-security endpoints (local_api_account.cpp) use of the model.
struct AccountModel {
    std::function<void(const QByteArray& method, const QString& pattern,
                       std::function<FakeResponse(const RecordedRequest&)> handler)>
        on;
    std::function<Caller(const RecordedRequest&)> caller;
    std::function<QDateTime()> now;
    std::function<QString()> baseUrl;
    std::function<bool(const Account& account, const QString& password)> passwordMatches;
    std::function<void(Account& account, const QString& password)> setPassword;
    // The contact a phone proof was made for, or none; spent once its change is made.
    std::function<std::optional<QString>(const QString& token)> provenContact;
    std::function<void(const QString& token)> spendProof;
    // The account's sessions (open or not).
    std::function<QList<Session*>(const QString& uid)> sessionsOf;
    std::function<Account*(const QString& uid)> account;
};
// PUT "/auth/account/profile", PUT "/auth/account/password", DELETE "/auth/account",
// GET and DELETE "/auth/passkey[/{id}]", GET "/auth/devices", POST
// "/auth/devices/{id}/revoke", POST "/auth/devices/revoke-others", POST
// "/auth/mfa/totp/setup", POST "/auth/mfa/totp/enable", POST "/auth/mfa/disable", POST
// "/auth/mfa/backup-codes/regenerate", POST "/upload/profile-picture" and GET
// "/uploads/avatars/{uid}".
void installAccountEndpoints(AccountModel model);
// Records the device a sign-in names (body keys "deviceId", "deviceName", "os",
// "browser"); a sign-in that names none records nothing.
void noteSignInDevice(Account& account, Session& session, const Json& body, const QDateTime& now);
// The TOTP code of a base32 secret at a time (LocalApi::totpCode).
QString totpCodeAt(const QString& base32Secret, const QDateTime& at);

// GET "/team", GET "/team/{uid}", GET "/team/{uid}/activity", POST "/team", POST
// "/team/existing", PUT and DELETE "/team/{uid}", PATCH and DELETE
// "/team/memberships/{uid}", POST "/team/transfer-ownership".
void installTeamEndpoints(TeamModel& model);

}  // namespace pazuno::test::local_api
