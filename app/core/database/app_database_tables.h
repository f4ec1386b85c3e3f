/*
 * Defines plain value types and the compile-time schemas that tie them together. Stored data is
 * held as a row and data to be written as a companion, while a schema's fields() pairs each column
 * name with the matching member pointer in both and adds constraints and defaults. The members of
 * the rows and companions reach generic code through that schema, so a table's row, companion and
 * field list have to change together. The values own their contents and do not point at one
 * another; the only shared objects are the constant field tuples, built once per schema.
 */
#pragma once
// The eight tables of the local database, in table order: products, sales,
// sale_items, debts, debt_transactions, stock_movements, sync_queue,
// sync_leases. For each: the row (immutable value, one field per column in
// column order; nullable columns are optional), the write record (one Value
// per column: absent / null / value) and the schema struct whose field list
// drives the generic members of table_family.h, and the table object type.
//
// Write records are built with designated initialisers, e.g.
//   ProductsCompanion{.id = "p1", .name = "Rice", .quantity = 12.0}
// leaving every other column absent.

#include <QDateTime>
#include <QString>
#include <optional>
#include <tuple>

#include "core/database/table_family.h"

namespace pazuno::db {

// Both types are defined further down, after the rows whose copyWith takes them by reference. A
// reference parameter needs no complete type, so these declarations are enough; without them the
// copyWith declarations would not compile.
struct SalesCompanion;
struct SyncLeasesCompanion;

// ---------------------------------------------------------------- products

struct LocalProduct {
    // The key is text and starts empty in a default-built row, so whoever builds the row has to
    // supply it. The schema gives it no default either.
    QString id;
    // An empty optional stands for a null column and is distinct from a present but empty string,
    // so the two also compare as different.
    std::optional<QString> remoteId;
    QString name;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    std::optional<QString> category;
    // Prices and quantities are binary doubles and the defaulted operator== compares them exactly.
    // A price computed as 0.1 + 0.2 is not equal to 0.3, so two rows that differ only by such
    // rounding count as different.
    double costPrice = 0.0;
    double sellingPrice = 0.0;
    double quantity = 0.0;
    // A whole number, unlike quantity, which can hold fractions such as 2.5. Comparing the two
    // converts this one to double.
    qint64 minStockLevel = 0;
    QString unit;
    std::optional<QString> baseUnit;
    // Kept as plain text; this type neither parses it nor checks that it is well formed.
    std::optional<QString> unitsJson;
    std::optional<QString> imageUrl;
    // Member initialisers and column defaults are separate sets. A row built in C++ starts with
    // version 0, synced false and an empty unit, whereas the field list in ProductsSchema declares
    // 1, 1 and 'pcs' for the same columns.
    qint64 version = 0;
    bool isDeleted = false;
    bool synced = false;
    // A default-built QDateTime is invalid, not the current time, so a row assembled by hand needs
    // this set explicitly.
    QDateTime updatedAt;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    // Compares all 18 members in declaration order. A member added to the struct but forgotten in
    // the field list would therefore still decide equality, although the field list would not
    // carry it.
    bool operator==(const LocalProduct&) const = default;
};

// Member order is part of the interface, because C++20 designated initialisers have to follow
// declaration order: naming .name before .id does not compile. Nullability does not show here,
// since sku and name are both Value<QString>; the optional in LocalProduct tells them apart.
struct ProductsCompanion {
    Value<QString> id;
    Value<QString> remoteId;
    Value<QString> name;
    Value<QString> sku;
    Value<QString> barcode;
    Value<QString> category;
    Value<double> costPrice;
    Value<double> sellingPrice;
    Value<double> quantity;
    Value<qint64> minStockLevel;
    Value<QString> unit;
    Value<QString> baseUnit;
    Value<QString> unitsJson;
    Value<QString> imageUrl;
    Value<qint64> version;
    Value<bool> isDeleted;
    Value<bool> synced;
    Value<QDateTime> updatedAt;
    Value<qint64> rowid;  // the engine's row number: never set, never written

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    // Covers 19 members, the 18 listed columns and rowid. As rowid stays unset on both sides, the
    // result rests on the listed columns.
    bool operator==(const ProductsCompanion&) const = default;
};

// ---------------------------------------------------------------- sales

struct LocalSale {
    QString id;
    // Declared unique in SalesSchema, so two stored sales cannot share a receipt number. The empty
    // string of a default-built row is a value like any other and would collide on its second use.
    QString receiptNumber;
    std::optional<QString> remoteId;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    // The four amounts are independent values. Nothing in this type derives one from another or
    // checks that they agree, so code that changes one has to bring the others into step itself.
    double totalAmount = 0.0;
    double discountAmount = 0.0;
    double taxAmount = 0.0;
    double amountPaid = 0.0;
    QString paymentMethod;
    // Method and status are free text as far as this type goes. No enum limits the values, so a
    // misspelt one compiles and compares as just another string.
    QString paymentStatus;
    // The three staff fields are optional separately, so a reader cannot infer from a present
    // cashierId that cashierName is present too.
    std::optional<QString> cashierId;
    std::optional<QString> cashierName;
    std::optional<QString> salespersonId;
    QDateTime createdAt;
    bool synced = false;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    // A copy with the present values of changes (null clears a nullable field).
    [[nodiscard]] LocalSale copyWith(const SalesCompanion& changes) const;
    bool operator==(const LocalSale&) const = default;
};

// Doubles as the argument of LocalSale::copyWith, so one record can describe both the columns to
// write and the same change to a row in memory. Its columns keep the order of LocalSale.
struct SalesCompanion {
    Value<QString> id;
    Value<QString> receiptNumber;
    Value<QString> remoteId;
    Value<QString> customerName;
    Value<QString> customerPhone;
    Value<double> totalAmount;
    Value<double> discountAmount;
    Value<double> taxAmount;
    Value<double> amountPaid;
    Value<QString> paymentMethod;
    Value<QString> paymentStatus;
    Value<QString> cashierId;
    Value<QString> cashierName;
    Value<QString> salespersonId;
    // Leaving this absent is different from setting it to a default-built QDateTime: the first
    // leaves the column to its declared default, the second supplies an invalid time as the value.
    Value<QDateTime> createdAt;
    Value<bool> synced;
    Value<qint64> rowid;  // the engine's row number: never set, never written

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SalesCompanion&) const = default;
};

// ---------------------------------------------------------------- sale_items

struct LocalSaleItem {
    QString id;
    // Has to name an existing sale, as SaleItemsSchema declares it a reference to sales (id). The
    // sale therefore goes in before its items.
    QString saleId;
    QString productId;
    // The name is held beside productId, so the line can be shown without looking up the product.
    // Renaming the product does not by itself change this copy.
    QString productName;
    double unitPrice = 0.0;
    double quantity = 0.0;
    // Stored, not computed from unitPrice and quantity. Changing a quantity from 2 to 3 at a price
    // of 5.0 leaves a subtotal of 10.0 until the caller sets 15.0.
    double subtotal = 0.0;
    std::optional<QString> unit;
    // The only nullable number in this row. An empty optional is not the same as 0.0, so test for
    // presence before using it in arithmetic.
    std::optional<double> unitQuantity;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const LocalSaleItem&) const = default;
};

// unit and unitQuantity are the two values here that may be set to null, which clears the column;
// leaving them absent does not touch it. The other listed columns are non-optional in
// LocalSaleItem.
struct SaleItemsCompanion {
    Value<QString> id;
    Value<QString> saleId;
    Value<QString> productId;
    Value<QString> productName;
    Value<double> unitPrice;
    Value<double> quantity;
    Value<double> subtotal;
    Value<QString> unit;
    Value<double> unitQuantity;
    Value<qint64> rowid;  // the engine's row number: never set, never written

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SaleItemsCompanion&) const = default;
};

// ---------------------------------------------------------------- debts

struct LocalDebt {
    QString id;
    std::optional<QString> remoteId;
    QString customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerAddress;
    double totalAmount = 0.0;
    // Kept as a value of its own beside totalAmount. Adding a LocalDebtTransaction does not alter
    // it through these types, so the two writes have to be coordinated by the caller.
    double outstandingBalance = 0.0;
    // Empty in a default-built row, while DebtsSchema declares 'pending' as the column default.
    // Only a write record that leaves status absent gets the latter.
    QString status;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool synced = false;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const LocalDebt&) const = default;
};

// The two times can be left absent independently. A record that sets createdAt alone still leaves
// updatedAt to its own default, so the pair need not be equal.
struct DebtsCompanion {
    Value<QString> id;
    Value<QString> remoteId;
    Value<QString> customerName;
    Value<QString> customerPhone;
    Value<QString> customerAddress;
    Value<double> totalAmount;
    Value<double> outstandingBalance;
    Value<QString> status;
    Value<QDateTime> createdAt;
    Value<QDateTime> updatedAt;
    Value<bool> synced;
    Value<qint64> rowid;  // the engine's row number: never set, never written

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const DebtsCompanion&) const = default;
};

// ---------------------------------------------------------------- debt_transactions

struct LocalDebtTransaction {
    QString id;
    // Ties the transaction to its debt through a declared reference to debts (id), so the debt has
    // to exist first.
    QString debtId;
    // Neither the type nor the field list restricts the sign or the range, so any convention about
    // negative amounts has to be kept by the code that fills this in.
    double amount = 0.0;
    QString paymentMethod;
    QString type;
    std::optional<QString> notes;
    QDateTime createdAt;
    bool synced = false;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const LocalDebtTransaction&) const = default;
};

// Only notes may be given as null, matching the single optional in LocalDebtTransaction. amount,
// paymentMethod, type and debtId have no declared default, so a record for a new row needs to set
// them along with id.
struct DebtTransactionsCompanion {
    Value<QString> id;
    Value<QString> debtId;
    Value<double> amount;
    Value<QString> paymentMethod;
    Value<QString> type;
    Value<QString> notes;
    Value<QDateTime> createdAt;
    Value<bool> synced;
    Value<qint64> rowid;  // the engine's row number: never set, never written

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const DebtTransactionsCompanion&) const = default;
};

// ---------------------------------------------------------------- stock_movements

struct LocalStockMovement {
    QString id;
    // Unlike saleId in a sale item, this carries no declared reference, so the schema does not
    // require a matching row in products.
    QString productId;
    QString productName;
    // A double, so both fractional and negative changes can be expressed. It holds a change and
    // not a resulting level; applying it to a product's quantity is a separate write.
    double changeQty = 0.0;
    QString type;
    std::optional<QString> reason;
    QDateTime createdAt;
    bool synced = false;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const LocalStockMovement&) const = default;
};

// Has the same eight columns as its row, plus rowid. Apart from reason, createdAt and synced, they
// are neither nullable nor defaulted, so a record for a new movement sets the other five.
struct StockMovementsCompanion {
    Value<QString> id;
    Value<QString> productId;
    Value<QString> productName;
    Value<double> changeQty;
    Value<QString> type;
    Value<QString> reason;
    Value<QDateTime> createdAt;
    Value<bool> synced;
    Value<qint64> rowid;  // the engine's row number: never set, never written

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const StockMovementsCompanion&) const = default;
};

// ---------------------------------------------------------------- sync_queue

struct LocalSyncQueue {
    QString id;
    // A second identifier beside id, declared unique in SyncQueueSchema. Queueing the same
    // operation again under a new id but the same operationId breaks that constraint.
    QString operationId;
    QString type;
    QDateTime clientTimestamp;
    // An opaque string to this type: nothing here ties its contents to the value of type, so the
    // writer and the reader of a queue entry have to agree on the form.
    QString payloadJson;
    QString syncStatus;
    std::optional<QString> serverId;
    // Counts from 0 both here and in the column default. Nothing in the type raises it or sets an
    // upper limit.
    qint64 retryCount = 0;
    std::optional<QString> conflictMessage;
    // Empty means that no time is recorded, which differs from a present but invalid QDateTime.
    // Check the optional before comparing it with the current time.
    std::optional<QDateTime> nextRetryAt;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const LocalSyncQueue&) const = default;
};

// To clear an earlier nextRetryAt or conflictMessage, set it to null explicitly. Leaving it absent
// keeps whatever the stored row holds.
struct SyncQueueCompanion {
    Value<QString> id;
    Value<QString> operationId;
    Value<QString> type;
    Value<QDateTime> clientTimestamp;
    Value<QString> payloadJson;
    Value<QString> syncStatus;
    Value<QString> serverId;
    Value<qint64> retryCount;
    Value<QString> conflictMessage;
    Value<QDateTime> nextRetryAt;
    Value<qint64> rowid;  // the engine's row number: never set, never written

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SyncQueueCompanion&) const = default;
};

// ---------------------------------------------------------------- sync_leases

struct LocalSyncLease {
    // An integer key, where the other seven rows use text. The 0 is just the starting value of a
    // default-built row; the schema marks the column as auto-incremented.
    qint64 id = 0;
    QDateTime lastSyncedAt;
    // Zero in a default-built row but 3 by column default, so an empty LocalSyncLease is not
    // equivalent to a lease inserted with this column absent.
    qint64 leaseDurationDays = 0;
    bool isLocked = false;

    [[nodiscard]] Json toJson() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] std::size_t hashCode() const;
    // A copy with the present values of changes (null clears a nullable field).
    [[nodiscard]] LocalSyncLease copyWith(const SyncLeasesCompanion& changes) const;
    bool operator==(const LocalSyncLease&) const = default;
};

// Leave id absent when adding a lease so that the engine assigns it. For copyWith an absent id
// keeps the id of the source row.
struct SyncLeasesCompanion {
    Value<qint64> id;
    Value<QDateTime> lastSyncedAt;
    Value<qint64> leaseDurationDays;
    Value<bool> isLocked;

    [[nodiscard]] ColumnMap toColumns() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const SyncLeasesCompanion&) const = default;
};

// Has to follow both structs, because the member pointers in fields() need their complete
// definitions. It is used as a type argument and through static members, so no object of it is
// needed.
struct ProductsSchema {
    using Row = LocalProduct;
    using Companion = ProductsCompanion;
    // One-based position in the table order: products is 1 here but element 0 of tableNames. Both
    // are kept by hand, so inserting a table in the middle means renumbering the schemas after it.
    static constexpr int index = 1;
    static constexpr const char* tableName = "products";
    static constexpr const char* rowClass = "LocalProduct";
    static constexpr const char* companionClass = "ProductsCompanion";
    // Names the key by column name, so it has to match the first string of an entry in the field
    // list. The text-keyed tables give the key this way and set no primaryKey flag on the id
    // field.
    static constexpr const char* keyColumn = "id";
    // Goes with the rowid member of the companion: the seven schemas that set this to true have
    // one, and SyncLeasesSchema, which sets it to false, does not.
    static constexpr bool hasRowid = true;
    // The return type is deduced from a tuple whose type changes with every column, so the body
    // has to be visible in the header to all users.
    static const auto& fields() {
        // Each entry gives the column name, the member name, and the member pointers into row and
        // companion. Pointers to members of equal type can be swapped without a compile error, for
        // instance costPrice and sellingPrice, so check all four parts when editing. The text
        // default carries its own single quotes, as an SQL literal does. synced defaults to 1 here
        // and to 0 in the other tables that have it.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalProduct::id, &ProductsCompanion::id),
            field("remote_id", "remoteId", &LocalProduct::remoteId, &ProductsCompanion::remoteId),
            field("name", "name", &LocalProduct::name, &ProductsCompanion::name),
            field("sku", "sku", &LocalProduct::sku, &ProductsCompanion::sku),
            field("barcode", "barcode", &LocalProduct::barcode, &ProductsCompanion::barcode),
            field("category", "category", &LocalProduct::category, &ProductsCompanion::category),
            field("cost_price", "costPrice", &LocalProduct::costPrice,
                  &ProductsCompanion::costPrice, {.defaultValue = defaultsTo("0.0")}),
            field("selling_price", "sellingPrice", &LocalProduct::sellingPrice,
                  &ProductsCompanion::sellingPrice, {.defaultValue = defaultsTo("0.0")}),
            field("quantity", "quantity", &LocalProduct::quantity, &ProductsCompanion::quantity,
                  {.defaultValue = defaultsTo("0.0")}),
            field("min_stock_level", "minStockLevel", &LocalProduct::minStockLevel,
                  &ProductsCompanion::minStockLevel, {.defaultValue = defaultsTo("0")}),
            field("unit", "unit", &LocalProduct::unit, &ProductsCompanion::unit,
                  {.defaultValue = defaultsTo("'pcs'")}),
            field("base_unit", "baseUnit", &LocalProduct::baseUnit, &ProductsCompanion::baseUnit),
            field("units_json", "unitsJson", &LocalProduct::unitsJson,
                  &ProductsCompanion::unitsJson),
            field("image_url", "imageUrl", &LocalProduct::imageUrl, &ProductsCompanion::imageUrl),
            field("version", "version", &LocalProduct::version, &ProductsCompanion::version,
                  {.defaultValue = defaultsTo("1")}),
            field("is_deleted", "isDeleted", &LocalProduct::isDeleted,
                  &ProductsCompanion::isDeleted, {.defaultValue = defaultsTo("0")}),
            field("synced", "synced", &LocalProduct::synced, &ProductsCompanion::synced,
                  {.defaultValue = defaultsTo("1")}),
            field("updated_at", "updatedAt", &LocalProduct::updatedAt,
                  &ProductsCompanion::updatedAt, {.defaultValue = defaultsToNow()}));
        // The tuple is built on the first call, with initialisation that is thread-safe by the
        // language rules, and later calls return the same object. Callers can keep the reference
        // instead of copying the tuple.
        return list;
    }
};
using ProductsTable = Table<ProductsSchema>;

// Pairs the two types that LocalSale::copyWith combines, so the same field list serves writing a
// sale and changing one in memory.
struct SalesSchema {
    using Row = LocalSale;
    using Companion = SalesCompanion;
    static constexpr int index = 2;
    static constexpr const char* tableName = "sales";
    static constexpr const char* rowClass = "LocalSale";
    static constexpr const char* companionClass = "SalesCompanion";
    static constexpr const char* keyColumn = "id";
    static constexpr bool hasRowid = true;
    static const auto& fields() {
        // total_amount and amount_paid have no default while discount_amount and tax_amount fall
        // back to 0.0. A new sale therefore has to state its total and the sum paid, even when
        // that sum is 0, but may leave out discount and tax.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalSale::id, &SalesCompanion::id),
            field("receipt_number", "receiptNumber", &LocalSale::receiptNumber,
                  &SalesCompanion::receiptNumber, {.unique = true}),
            field("remote_id", "remoteId", &LocalSale::remoteId, &SalesCompanion::remoteId),
            field("customer_name", "customerName", &LocalSale::customerName,
                  &SalesCompanion::customerName),
            field("customer_phone", "customerPhone", &LocalSale::customerPhone,
                  &SalesCompanion::customerPhone),
            field("total_amount", "totalAmount", &LocalSale::totalAmount,
                  &SalesCompanion::totalAmount),
            field("discount_amount", "discountAmount", &LocalSale::discountAmount,
                  &SalesCompanion::discountAmount, {.defaultValue = defaultsTo("0.0")}),
            field("tax_amount", "taxAmount", &LocalSale::taxAmount, &SalesCompanion::taxAmount,
                  {.defaultValue = defaultsTo("0.0")}),
            field("amount_paid", "amountPaid", &LocalSale::amountPaid, &SalesCompanion::amountPaid),
            field("payment_method", "paymentMethod", &LocalSale::paymentMethod,
                  &SalesCompanion::paymentMethod),
            field("payment_status", "paymentStatus", &LocalSale::paymentStatus,
                  &SalesCompanion::paymentStatus),
            field("cashier_id", "cashierId", &LocalSale::cashierId, &SalesCompanion::cashierId),
            field("cashier_name", "cashierName", &LocalSale::cashierName,
                  &SalesCompanion::cashierName),
            field("salesperson_id", "salespersonId", &LocalSale::salespersonId,
                  &SalesCompanion::salespersonId),
            field("created_at", "createdAt", &LocalSale::createdAt, &SalesCompanion::createdAt,
                  {.defaultValue = defaultsToNow()}),
            field("synced", "synced", &LocalSale::synced, &SalesCompanion::synced,
                  {.defaultValue = defaultsTo("0")}));
        return list;
    }
};
using SalesTable = Table<SalesSchema>;

struct SaleItemsSchema {
    using Row = LocalSaleItem;
    using Companion = SaleItemsCompanion;
    // Comes after sales, which is 2, because sale_id refers to that table. Creating in this order
    // puts the parent first, and clearing backwards removes the items before their sales.
    static constexpr int index = 3;
    static constexpr const char* tableName = "sale_items";
    static constexpr const char* rowClass = "LocalSaleItem";
    static constexpr const char* companionClass = "SaleItemsCompanion";
    static constexpr const char* keyColumn = "id";
    static constexpr bool hasRowid = true;
    static const auto& fields() {
        // Only sale_id is a declared reference; product_id is a plain column, so the schema lets
        // an item outlast its product. No entry has a default, so a new item has to supply all
        // columns except the nullable unit and unit_quantity.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalSaleItem::id, &SaleItemsCompanion::id),
            field("sale_id", "saleId", &LocalSaleItem::saleId, &SaleItemsCompanion::saleId,
                  {.references = "sales (id)"}),
            field("product_id", "productId", &LocalSaleItem::productId,
                  &SaleItemsCompanion::productId),
            field("product_name", "productName", &LocalSaleItem::productName,
                  &SaleItemsCompanion::productName),
            field("unit_price", "unitPrice", &LocalSaleItem::unitPrice,
                  &SaleItemsCompanion::unitPrice),
            field("quantity", "quantity", &LocalSaleItem::quantity, &SaleItemsCompanion::quantity),
            field("subtotal", "subtotal", &LocalSaleItem::subtotal, &SaleItemsCompanion::subtotal),
            field("unit", "unit", &LocalSaleItem::unit, &SaleItemsCompanion::unit),
            field("unit_quantity", "unitQuantity", &LocalSaleItem::unitQuantity,
                  &SaleItemsCompanion::unitQuantity));
        return list;
    }
};
using SaleItemsTable = Table<SaleItemsSchema>;

struct DebtsSchema {
    using Row = LocalDebt;
    using Companion = DebtsCompanion;
    // Placed directly before debt_transactions, which refers to it; moving it behind that table
    // would create the child before its parent.
    static constexpr int index = 4;
    static constexpr const char* tableName = "debts";
    static constexpr const char* rowClass = "LocalDebt";
    static constexpr const char* companionClass = "DebtsCompanion";
    static constexpr const char* keyColumn = "id";
    static constexpr bool hasRowid = true;
    static const auto& fields() {
        // created_at and updated_at both default to the current time, but a default matters only
        // when a row is inserted. Nothing in this entry moves updated_at on a later change, so an
        // update has to set it in its write record.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalDebt::id, &DebtsCompanion::id),
            field("remote_id", "remoteId", &LocalDebt::remoteId, &DebtsCompanion::remoteId),
            field("customer_name", "customerName", &LocalDebt::customerName,
                  &DebtsCompanion::customerName),
            field("customer_phone", "customerPhone", &LocalDebt::customerPhone,
                  &DebtsCompanion::customerPhone),
            field("customer_address", "customerAddress", &LocalDebt::customerAddress,
                  &DebtsCompanion::customerAddress),
            field("total_amount", "totalAmount", &LocalDebt::totalAmount,
                  &DebtsCompanion::totalAmount),
            field("outstanding_balance", "outstandingBalance", &LocalDebt::outstandingBalance,
                  &DebtsCompanion::outstandingBalance),
            field("status", "status", &LocalDebt::status, &DebtsCompanion::status,
                  {.defaultValue = defaultsTo("'pending'")}),
            field("created_at", "createdAt", &LocalDebt::createdAt, &DebtsCompanion::createdAt,
                  {.defaultValue = defaultsToNow()}),
            field("updated_at", "updatedAt", &LocalDebt::updatedAt, &DebtsCompanion::updatedAt,
                  {.defaultValue = defaultsToNow()}),
            field("synced", "synced", &LocalDebt::synced, &DebtsCompanion::synced,
                  {.defaultValue = defaultsTo("0")}));
        return list;
    }
};
using DebtsTable = Table<DebtsSchema>;

struct DebtTransactionsSchema {
    using Row = LocalDebtTransaction;
    using Companion = DebtTransactionsCompanion;
    static constexpr int index = 5;
    static constexpr const char* tableName = "debt_transactions";
    static constexpr const char* rowClass = "LocalDebtTransaction";
    static constexpr const char* companionClass = "DebtTransactionsCompanion";
    static constexpr const char* keyColumn = "id";
    static constexpr bool hasRowid = true;
    static const auto& fields() {
        // The reference is written as SQL text, table name and column in brackets, so renaming
        // debts or its key means changing this string by hand; the compiler does not check it
        // against DebtsSchema.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalDebtTransaction::id, &DebtTransactionsCompanion::id),
            field("debt_id", "debtId", &LocalDebtTransaction::debtId,
                  &DebtTransactionsCompanion::debtId, {.references = "debts (id)"}),
            field("amount", "amount", &LocalDebtTransaction::amount,
                  &DebtTransactionsCompanion::amount),
            field("payment_method", "paymentMethod", &LocalDebtTransaction::paymentMethod,
                  &DebtTransactionsCompanion::paymentMethod),
            field("type", "type", &LocalDebtTransaction::type, &DebtTransactionsCompanion::type),
            field("notes", "notes", &LocalDebtTransaction::notes,
                  &DebtTransactionsCompanion::notes),
            field("created_at", "createdAt", &LocalDebtTransaction::createdAt,
                  &DebtTransactionsCompanion::createdAt, {.defaultValue = defaultsToNow()}),
            field("synced", "synced", &LocalDebtTransaction::synced,
                  &DebtTransactionsCompanion::synced, {.defaultValue = defaultsTo("0")}));
        return list;
    }
};
using DebtTransactionsTable = Table<DebtTransactionsSchema>;

struct StockMovementsSchema {
    using Row = LocalStockMovement;
    using Companion = StockMovementsCompanion;
    // Declares no reference to another table, so its place in the order is not forced by a parent
    // as it is for sale_items and debt_transactions.
    static constexpr int index = 6;
    static constexpr const char* tableName = "stock_movements";
    static constexpr const char* rowClass = "LocalStockMovement";
    static constexpr const char* companionClass = "StockMovementsCompanion";
    static constexpr const char* keyColumn = "id";
    static constexpr bool hasRowid = true;
    static const auto& fields() {
        // change_qty has no default, so a movement without an amount is not silently taken as 0.
        // type and product_name are likewise required, and only reason may be null.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalStockMovement::id, &StockMovementsCompanion::id),
            field("product_id", "productId", &LocalStockMovement::productId,
                  &StockMovementsCompanion::productId),
            field("product_name", "productName", &LocalStockMovement::productName,
                  &StockMovementsCompanion::productName),
            field("change_qty", "changeQty", &LocalStockMovement::changeQty,
                  &StockMovementsCompanion::changeQty),
            field("type", "type", &LocalStockMovement::type, &StockMovementsCompanion::type),
            field("reason", "reason", &LocalStockMovement::reason,
                  &StockMovementsCompanion::reason),
            field("created_at", "createdAt", &LocalStockMovement::createdAt,
                  &StockMovementsCompanion::createdAt, {.defaultValue = defaultsToNow()}),
            field("synced", "synced", &LocalStockMovement::synced, &StockMovementsCompanion::synced,
                  {.defaultValue = defaultsTo("0")}));
        return list;
    }
};
using StockMovementsTable = Table<StockMovementsSchema>;

struct SyncQueueSchema {
    using Row = LocalSyncQueue;
    using Companion = SyncQueueCompanion;
    static constexpr int index = 7;
    static constexpr const char* tableName = "sync_queue";
    static constexpr const char* rowClass = "LocalSyncQueue";
    static constexpr const char* companionClass = "SyncQueueCompanion";
    static constexpr const char* keyColumn = "id";
    static constexpr bool hasRowid = true;
    static const auto& fields() {
        // operation_id carries the unique flag while id serves as the key, so an entry is held to
        // two separate uniqueness rules. A record that leaves sync_status and retry_count absent
        // starts as 'pending' with 0 retries, and next_retry_at stays null unless given.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalSyncQueue::id, &SyncQueueCompanion::id),
            field("operation_id", "operationId", &LocalSyncQueue::operationId,
                  &SyncQueueCompanion::operationId, {.unique = true}),
            field("type", "type", &LocalSyncQueue::type, &SyncQueueCompanion::type),
            field("client_timestamp", "clientTimestamp", &LocalSyncQueue::clientTimestamp,
                  &SyncQueueCompanion::clientTimestamp, {.defaultValue = defaultsToNow()}),
            field("payload_json", "payloadJson", &LocalSyncQueue::payloadJson,
                  &SyncQueueCompanion::payloadJson),
            field("sync_status", "syncStatus", &LocalSyncQueue::syncStatus,
                  &SyncQueueCompanion::syncStatus, {.defaultValue = defaultsTo("'pending'")}),
            field("server_id", "serverId", &LocalSyncQueue::serverId,
                  &SyncQueueCompanion::serverId),
            field("retry_count", "retryCount", &LocalSyncQueue::retryCount,
                  &SyncQueueCompanion::retryCount, {.defaultValue = defaultsTo("0")}),
            field("conflict_message", "conflictMessage", &LocalSyncQueue::conflictMessage,
                  &SyncQueueCompanion::conflictMessage),
            field("next_retry_at", "nextRetryAt", &LocalSyncQueue::nextRetryAt,
                  &SyncQueueCompanion::nextRetryAt));
        return list;
    }
};
using SyncQueueTable = Table<SyncQueueSchema>;

struct SyncLeasesSchema {
    using Row = LocalSyncLease;
    using Companion = SyncLeasesCompanion;
    // The last position, matching element 7 of tableNames. A further table would take 9 and be
    // appended to that list, leaving the existing numbers alone.
    static constexpr int index = 8;
    static constexpr const char* tableName = "sync_leases";
    static constexpr const char* rowClass = "LocalSyncLease";
    static constexpr const char* companionClass = "SyncLeasesCompanion";
    static constexpr const char* keyColumn = "id";
    // The only schema with false here: the table's own id is an auto-incremented integer, and the
    // companion has no separate rowid value.
    static constexpr bool hasRowid = false;
    static const auto& fields() {
        // The key flags sit on the field itself, unlike in the other schemas, because
        // auto-increment has to be declared on the column. A lease written with all columns absent
        // would get an assigned id, the current time, 3 days and an unlocked flag, as the other
        // three columns have defaults.
        static const auto list = std::make_tuple(
            field("id", "id", &LocalSyncLease::id, &SyncLeasesCompanion::id,
                  {.primaryKey = true, .autoIncrement = true}),
            field("last_synced_at", "lastSyncedAt", &LocalSyncLease::lastSyncedAt,
                  &SyncLeasesCompanion::lastSyncedAt, {.defaultValue = defaultsToNow()}),
            field("lease_duration_days", "leaseDurationDays", &LocalSyncLease::leaseDurationDays,
                  &SyncLeasesCompanion::leaseDurationDays, {.defaultValue = defaultsTo("3")}),
            field("is_locked", "isLocked", &LocalSyncLease::isLocked,
                  &SyncLeasesCompanion::isLocked, {.defaultValue = defaultsTo("0")}));
        return list;
    }
};
using SyncLeasesTable = Table<SyncLeasesSchema>;

// The table list, in table order (also the order of creation; clearing walks it backwards).
inline constexpr const char* tableNames[] = {
    "products",          "sales",           "sale_items", "debts",
    "debt_transactions", "stock_movements", "sync_queue", "sync_leases"};

}  // namespace pazuno::db
