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

    [[nodiscard]] const LocalApi::Membership* membership(const QString& businessId) const;
};

struct Session {
    QString uid;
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
    QDateTime createdAt;
    QDateTime updatedAt;
    Json adjustments = Json::array();  // newest first

    // Base units per one of that unit; none when the product has no such unit.
    [[nodiscard]] std::optional<qint64> factorOf(const QString& unit) const;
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

}  // namespace pazuno::test::local_api
