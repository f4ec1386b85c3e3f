#pragma once
// One stateful model of the shop's REST API, served by a FakeApiServer: accounts
// and sessions (salted password hashes, access and refresh tokens with expiry and
// rotation, the second-factor hand-off, the offline session token), businesses and
// workspaces, the catalogue, sales and debts with paging, and the sync batch, whose
// applied operations change the same catalogue, sales and debts that the lists show.
// The tests and the pazuno-local-api demo server both run on it.
//
// Every handler answers the contract's envelope: {"success": true, "message", "data"}
// or {"success": false, "message", "error": {"code", "message"}}. Bad input of any
// kind (malformed JSON, missing fields, unknown ids, values of the wrong kind) is a
// 4xx answer with that envelope; nothing a client sends can crash the server.
//
// The business a request works on is the one of its session (the access token):
// the contract carries no separate business header.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "support/fake_api_server.h"
#include "support/fake_sync_api.h"

namespace pazuno::test {

struct LocalApiOptions {
    // The server's wall clock (UTC); the system clock when none is given.
    std::function<QDateTime()> now;
    int accessTokenSeconds = 15 * 60;
    int refreshTokenSeconds = 30 * 24 * 3600;
    int challengeSeconds = 10 * 60;
    // PBKDF2-HMAC-SHA-256 rounds of the stored password hashes.
    int passwordIterations = 10'000;
    // Called with every one-time code the server "sends" to an e-mail address or a
    // WhatsApp number (the demo prints them).
    std::function<void(const QString& contact, const QString& code)> outbox;
};

class LocalApi {
public:
    struct BusinessSeed {
        QString name;
        QString businessType = QStringLiteral("Retail");
        QString phone;
        QString address;
        QString city;
        QString state;
        QString status = QStringLiteral("active");
        QString logoUrl;  // the profile's logo address; none when empty
        QString referredBy;  // the business whose referral code brought this one, by id
    };
    struct Membership {
        QString businessId;
        QString role;  // "admin", "manager" or "salesperson"
        bool owner = false;
    };
    struct AccountSeed {
        QString email;
        QString password;
        QString firstName;
        QString lastName;
        QString phone;
        QList<Membership> memberships;  // the first is the default business
        bool secondFactor = false;      // sign-in asks for an e-mailed code
        QStringList backupCodes;
        bool active = true;
    };
    struct UnitSeed {
        QString name;
        int conversionFactor = 1;
    };
    struct ProductSeed {
        QString name;
        QString category;
        QString sku;
        QString baseUnit = QStringLiteral("Piece");
        qint64 quantity = 0;  // base units
        double costPrice = 0;
        double sellingPrice = 0;
        QList<UnitSeed> units;
        std::optional<qint64> lowStockThreshold;
        QStringList images;  // picture addresses, the first the main one
    };
    struct SaleLineSeed {
        QString productId;
        qint64 quantity = 1;  // base units
        QString unit;         // selling unit; the base unit when empty
    };
    struct SaleSeed {
        QString businessId;
        QString cashierId;
        QList<SaleLineSeed> lines;
        QString paymentMethod = QStringLiteral("cash");
        std::optional<double> amountPaid;  // the total when none
        QString customerName;
        QString customerPhone;
        QDateTime createdAt;  // now when invalid
    };
    struct DebtItemSeed {
        QString name;
        double quantity = 1;
        double price = 0;
    };
    struct DebtPaymentSeed {
        double amount = 0;
        QString method = QStringLiteral("cash");
        QDateTime at;  // now when invalid
    };
    // A debt recorded by hand (not by a sale), with the repayments made on it since.
    struct DebtSeed {
        QString businessId;
        QString recordedBy;  // the account that recorded it and its repayments
        QString customerName;
        QString customerPhone;
        QString customerEmail;
        QString description;
        double totalAmount = 0;
        QList<DebtItemSeed> items;
        QDateTime createdAt;  // now when invalid
        std::optional<QDateTime> dueDate;
        QList<DebtPaymentSeed> payments;
    };
    struct Tokens {
        QString token;
        QString refreshToken;
    };

    explicit LocalApi(FakeApiServer& server, LocalApiOptions options = {});
    ~LocalApi();
    LocalApi(const LocalApi&) = delete;
    LocalApi& operator=(const LocalApi&) = delete;

    // --- Building the world (ids are returned) ---
    QString addBusiness(const BusinessSeed& seed);
    QString addAccount(const AccountSeed& seed);
    QString addProduct(const QString& businessId, const ProductSeed& seed);
    // A sale recorded on the server (stock lowered, a debt opened when not fully paid).
    QString addSale(const SaleSeed& seed);
    QString addDebt(const DebtSeed& seed);

    // --- Looking at it ---
    [[nodiscard]] FakeSyncApi& sync();
    [[nodiscard]] std::optional<Json> product(const QString& id) const;
    [[nodiscard]] std::optional<Json> sale(const QString& id) const;
    [[nodiscard]] std::optional<Json> debt(const QString& id) const;
    // Newest first.
    [[nodiscard]] QList<Json> sales(const QString& businessId) const;
    [[nodiscard]] QList<Json> debts(const QString& businessId) const;
    [[nodiscard]] QString accountId(const QString& email) const;
    // The last one-time code sent to that e-mail address or WhatsApp number (empty when
    // none).
    [[nodiscard]] QString lastCodeSentTo(const QString& email) const;
    // Opens a session as a sign-in would, without HTTP (for tests that start signed in).
    Tokens openSession(const QString& email, const QString& businessId = {});
    // Every access token of every session stops being accepted (they "expire").
    void expireAccessTokens();
    // Ends every session of the account ("Session invalidated" on its next request).
    void invalidateSessions(const QString& email);

    [[nodiscard]] QDateTime now() const;

    // --- Account security (local_api_account.cpp) ---
    // The six-digit code an authenticator shows for the base32 secret at that time
    // (TOTP, 30-second steps, HMAC-SHA-1).
    [[nodiscard]] static QString totpCode(const QString& base32Secret, const QDateTime& at);
    // The reasons of the account's deletion requests, oldest first.
    [[nodiscard]] QStringList deletionRequests(const QString& email) const;
    // Whether sign-in asks the account for a second factor.
    [[nodiscard]] bool hasSecondFactor(const QString& email) const;
    // A passkey registered elsewhere (passkeys are only listed and removed here).
    QString addPasskey(const QString& email, const QString& name, const QDateTime& createdAt);
    // A device signed in to the account elsewhere.
    void addDevice(const QString& email, const QString& deviceId, const QString& deviceName,
                   const QString& os, const QDateTime& lastActiveAt);

private:
    struct State;
    std::unique_ptr<State> d;
};

// The demo shop of pazuno-local-api: one business, an administrator, a manager and a
// salesperson who share password, a few dozen products in several units, some sales
// (the newest on credit, which opened a debt) and three debts recorded by hand (two of
// them overdue, one settled); and the owner's second shop with a few products, where the manager works
// too (the salesperson does not).
struct DemoShop {
    QString businessId;
    QString secondBusinessId;
    struct Account {
        QString email;
        QString role;
    };
    QList<Account> accounts;
};
DemoShop seedDemoShop(LocalApi& api, const QString& password);

// Adds count generated products to the demo shop's catalogue ("Catalogue item 000001",
// SKU "GEN-000001", …), for trying the application with a large catalogue. Their ids, in
// that order.
QStringList addGeneratedProducts(LocalApi& api, const DemoShop& shop, int count);

}  // namespace pazuno::test
