#pragma once
// What customers owe, as the debt endpoints send it: a Debt with its items, ledger
// entries, payments and the sales that made it, and the totals of the list.
//
// Readers are strict: a required key must be there with the stated JSON kind, and an
// optional key, when present and not null, must have that kind too; anything else
// throws JsonReadError, which fails the whole answer that carried the record (a debt
// with "outstandingAmount" sent as text is refused, never read as 0). Numbers of any
// JSON kind are accepted where a number is expected. Dates are read by parseDebtDate.
//
// Records are values: equal when every field is equal, in table order. A changed debt
// is a copy with some fields replaced. Writers give the keys in table order, dates as
// ISO-8601 text ("Z" for UTC, no offset for local time).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/utils/json.h"

namespace pazuno {

// A date-time from any JSON value, through record_json::readTimeStamp: ISO-8601 text (with
// a zone: that instant in UTC; without: local time), or {"_seconds": integer,
// "_nanoseconds": integer or absent} as the UTC instant; anything else (text that does not
// parse, "seconds" without the underscore, a part that is no whole number) is the current
// local time. Never throws.
QDateTime parseDebtDate(const Json& value);
// Absent (nullptr) counts as "anything else".
QDateTime parseDebtDate(const Json* value);

struct DebtItem {
    std::optional<QString> productId;
    QString name;              // "name", else "productName"
    Json quantity = Json(1);   // unchanged, integer or real
    double price = 0;          // "price", else "unitPrice"
    std::optional<QString> unit;
    std::optional<Json> unitQuantity;

    static DebtItem fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const DebtItem&, const DebtItem&) = default;
};

struct DebtTransaction {
    QString id;
    QString type;  // "payment" for a repayment; any other word is added credit
    double amount = 0;
    double previousBalance = 0;
    double newBalance = 0;
    std::optional<QString> paymentMethod;
    std::optional<QString> reference;
    std::optional<QString> notes;
    QString processedBy;
    QString processedByName;
    QString processedByRole;
    QDateTime createdAt;

    static DebtTransaction fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] bool isPayment() const { return type == QLatin1String("payment"); }
    friend bool operator==(const DebtTransaction&, const DebtTransaction&) = default;
};

struct DebtPayment {
    double amount = 0;
    QDateTime date;
    std::optional<QString> method;

    static DebtPayment fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const DebtPayment&, const DebtPayment&) = default;
};

struct DebtSaleRecordItem {
    std::optional<QString> productId;
    QString name;             // "name", else "productName"
    Json quantity = Json(1);  // unchanged
    double unitPrice = 0;     // "unitPrice", else "price"
    double totalPrice = 0;    // given, else (unitQuantity, else quantity) × unitPrice
    std::optional<QString> unit;
    std::optional<Json> unitQuantity;

    static DebtSaleRecordItem fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const DebtSaleRecordItem&, const DebtSaleRecordItem&) = default;
};

struct DebtSaleRecord {
    QString saleId;
    std::vector<DebtSaleRecordItem> items;  // elements that are not objects are skipped
    double totalAmount = 0;
    double amountPaid = 0;
    double outstandingAmount = 0;
    QString paymentStatus = QStringLiteral("pending");
    std::optional<QString> paymentMethod;
    QDateTime saleDate;
    QDateTime linkedAt;
    QString createdBy;
    QString createdByName;

    static DebtSaleRecord fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const DebtSaleRecord&, const DebtSaleRecord&) = default;
};

struct Debt {
    QString id;
    QString businessId;
    QString customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    double totalAmount = 0;
    double outstandingAmount = 0;
    double paidAmount = 0;
    double overpaymentAmount = 0;
    std::optional<QDateTime> dueDate;
    QString description;
    QString status = QStringLiteral("pending");
    QString source = QStringLiteral("manual");
    QStringList saleIds;
    std::vector<DebtSaleRecord> linkedSales;
    std::vector<DebtPayment> payments;
    std::vector<DebtTransaction> transactions;
    std::vector<DebtItem> items;
    QDateTime createdAt;
    QDateTime updatedAt;

    static Debt fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Debt&, const Debt&) = default;
};

// The totals of the list (read only).
struct DebtSummary {
    qint64 debtorCount = 0;  // "debtorCount", else "totalDebts"
    double totalOutstanding = 0;
    qint64 overdueCount = 0;  // "overdueCount", else "overdueDebts"

    static DebtSummary fromJson(const Json& object);
    friend bool operator==(const DebtSummary&, const DebtSummary&) = default;
};

// ---- the local debts table

// A debt as its local row stores it: the e-mail in customer_address, marked synced,
// remote_id left as it is; paid amount, due date, lists and the rest are not stored.
db::DebtsCompanion debtToCompanion(const Debt& debt);
// A debt built from its local row: paid = max(0, total − outstanding); business id and
// description "", source "manual", no due date, no overpayment, empty lists.
Debt debtFromLocal(const db::LocalDebt& row);
// The debt with the balance and status of its local row, which a repayment queued on
// this device changed: paid = max(0, total − that balance), no overpayment.
Debt withLocalFigures(const Debt& debt, const db::LocalDebt& row);

}  // namespace pazuno
