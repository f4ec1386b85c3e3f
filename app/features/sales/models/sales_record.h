#pragma once
// The sale wire format: a recorded sale (Sale) with its lines (Item), the
// cashier (CreatedByDetails) and the server time stamp (UpdatedAt), and the
// answer of the sales list (SalesRecordModel) with its page (SalesPage).
//
// Readers are strict about kinds and lenient about absence: a missing key or a
// null is "none"; a number sent as text is parsed (unreadable text is none); a
// value of the wrong JSON kind throws JsonReadError and fails the whole read,
// never a part of it. Numbers keep the kind they arrived with (1500 stays
// whole, 1500.5 stays real) and are written back as they came.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno {

// A number as the server sent it (a JSON integer or real), or none.
using SaleNumber = std::optional<Json>;

namespace sale_json {
// The number's value, or fallback when none.
double toDouble(const SaleNumber& number, double fallback = 0.0);
// A whole value as a JSON integer, any other as a real (1500.0 -> 1500).
Json wholeIfPossible(double value);
}  // namespace sale_json

struct CreatedByDetails {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> role;

    static CreatedByDetails fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const CreatedByDetails&, const CreatedByDetails&) = default;
};

// A server time stamp: seconds since the epoch and nanoseconds within it.
struct UpdatedAt {
    SaleNumber seconds;
    SaleNumber nanoseconds;

    // Any JSON value: an object with "_seconds"/"seconds" and "_nanoseconds"/"nanoseconds";
    // anything else gives 0 and 0.
    static UpdatedAt fromJson(const Json& value);
    // An instant (ISO-8601 reading): whole seconds and the milliseconds as nanoseconds.
    static UpdatedAt fromDateTime(const QDateTime& instant);
    // {"_seconds", "_nanoseconds"}, null for none.
    [[nodiscard]] Json toJson() const;
    // The instant in local time (a missing part counts as 0).
    [[nodiscard]] QDateTime dateTime() const;
    // "dd MMM yyyy, hh:mm AM" in local time.
    [[nodiscard]] QString readableDate() const;
    friend bool operator==(const UpdatedAt&, const UpdatedAt&) = default;
};

struct Item {
    std::optional<QString> productId;
    std::optional<QString> productName;
    SaleNumber quantity;   // base units
    SaleNumber unitPrice;  // per selling unit
    SaleNumber costPrice;
    std::optional<QString> unit;  // a value of any kind is read as its text form
    SaleNumber unitQuantity;      // count in the selling unit

    static Item fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Item&, const Item&) = default;
};

struct Sale {
    std::optional<QString> id;
    std::optional<QString> businessId;
    std::optional<QString> createdBy;
    std::optional<CreatedByDetails> createdByDetails;
    std::vector<Item> items;
    SaleNumber subtotal;
    SaleNumber totalCost;
    SaleNumber totalAmount;
    SaleNumber profit;
    SaleNumber amountPaid;
    SaleNumber outstandingBalance;
    std::optional<QString> debtId;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    std::optional<QString> paymentStatus;
    std::optional<QString> paymentMethod;
    std::optional<QString> notes;
    std::optional<QDateTime> createdAt;
    std::optional<UpdatedAt> updatedAt;
    bool isSynced = true;
    QString syncStatus = QStringLiteral("synced");
    std::optional<QString> syncError;

    static Sale fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    // Every field but the notes.
    friend bool operator==(const Sale& a, const Sale& b);
};

// The one time a sale is shown at, on every list, receipt and screen: when it was
// recorded (createdAt), else when the server last changed it (updatedAt), as
// DateTimeExtentions::toDate writes it in the device's local time; "-" when neither is
// known. The server's updatedAt moves when a sale is synced or edited, so it never
// stands for the sale's own time while the recording time is known.
QString saleTimeText(const Sale& sale);

// One page of the sales list.
struct SalesPage {
    std::vector<Sale> items;
    SaleNumber total;
    SaleNumber page;
    Json limit = 20;
    SaleNumber totalPages;
    bool hasNext = false;
    std::optional<bool> hasPrev;
    std::optional<QString> cursor;
    std::optional<QString> nextCursor;
    bool hasMore = false;
    std::optional<QString> paginationMode;

    static SalesPage fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
};

// The answer of GET "/sales", in either of its two shapes (a page object under
// "data", or a bare list under "data" with the paging beside it).
struct SalesRecordModel {
    std::optional<bool> success;
    std::optional<SalesPage> data;
    std::optional<QDateTime> timestamp;

    static SalesRecordModel fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
};

// The sales records' figures and their writing (they are read with record_json).
namespace sale_json {
// ISO-8601 with milliseconds; "Z" for a UTC time.
QString isoText(const QDateTime& dateTime);
// {"success", "data", "timestamp"} of a sales answer, null for what is none.
Json answerJson(const std::optional<bool>& success, Json data,
                const std::optional<QDateTime>& timestamp);
}  // namespace sale_json

}  // namespace pazuno
