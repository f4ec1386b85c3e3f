#pragma once
// The sales history's search, one rule for the loaded sales and for the rows of the local
// table: a sale is kept when the lower-cased search text occurs in its customer name, its
// time as the list writes it ("dd MMM, yy | hh:mm AP", local time), its phone, its
// payment status or its total written as held (1500, 1500.5); the sync filter ("Synced",
// "Unsynced", anything else: all) comes first. Lower-casing is Qt's, over all of Unicode
// ("Ɗan" finds "ɗan").

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/utils/json.h"

namespace pazuno {

struct Sale;
namespace db {
struct LocalSale;
}

struct SaleSearchFields {
    std::optional<QString> customerName;
    std::optional<QDateTime> createdAt;
    std::optional<QString> customerPhone;
    std::optional<QString> paymentStatus;
    std::optional<Json> totalAmount;
    bool isSynced = false;
};

// What the sale shows (a sale without a customer name reads "Walk-in customer").
SaleSearchFields saleSearchFields(const Sale& sale);
// What the sale made of a local row shows (its missing customer reads "Walk-in Customer";
// the search ignores case).
SaleSearchFields saleSearchFields(const db::LocalSale& row);

// query: the search text as typed (lower-cased here).
bool saleMatchesSearch(const SaleSearchFields& sale, const QString& syncFilter,
                       const QString& query);

}  // namespace pazuno
