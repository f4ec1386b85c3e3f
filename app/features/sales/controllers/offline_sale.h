#pragma once
// A sale kept on this device: the rows its one local transaction writes (the sale,
// its lines, the debt of a credit or part-paid sale, the "sale.create" queue entry)
// and the sale shown for it, all made from the checkout record and the cashier.

#include <QString>
#include <optional>
#include <vector>

#include "core/database/app_database_tables.h"
#include "features/sales/models/checkout.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

// Who records the sale, from the signed-in session.
struct SaleCashier {
    std::optional<QString> id;    // the user's id
    QString name;                 // "first last", else the e-mail, else "Cashier"
    QString role;                 // "staff" when nobody is signed in
    QString businessId;           // empty when none
};

struct OfflineSaleRows {
    db::SalesCompanion sale;
    std::vector<db::SaleItemsCompanion> items;
    std::optional<db::DebtsCompanion> debt;
    db::SyncQueueCompanion queue;
};

// The rows of the checkout (its operation id and time stamp set) under this receipt
// number; every line and the queue entry get a new id.
OfflineSaleRows offlineSaleRows(const Checkout& checkout, const SaleCashier& cashier,
                                const QString& receiptNumber);
// The unsynced sale shown once the rows are written: its customer name as stored (none
// for an unnamed sale), and the balance its debt holds when it leaves one.
Sale offlineSale(const Checkout& checkout, const SaleCashier& cashier);

}  // namespace pazuno
