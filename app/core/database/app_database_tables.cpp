/*
 * Binds the generic row and write-record functions to concrete schemas: each member passes itself
 * to a function template whose schema argument supplies the field list. No column is named here,
 * so adding one to an existing table leaves these definitions unchanged, while a new table needs
 * its own set. The members are const, share no state and return by value, so they can be called in
 * any order. Keeping the bodies here means callers of these members need only their declarations.
 */
#include "core/database/app_database_tables.h"

namespace pazuno::db {

// The schema argument has to belong to this row type: ProductsSchema lists pointers to
// LocalProduct members, which cannot be applied to the row of another table.
Json LocalProduct::toJson() const { return rowToJson<ProductsSchema>(*this); }
QString LocalProduct::toString() const { return rowToString<ProductsSchema>(*this); }
ColumnMap LocalProduct::toColumns() const { return rowColumns<ProductsSchema>(*this); }
// Hashing goes by the schema's field list, while operator== is defaulted over the struct's
// members. The two cover the same data only as long as both lists name the same fields.
std::size_t LocalProduct::hashCode() const { return rowHash<ProductsSchema>(*this); }
// A write record needs the companion variant because a column can be absent in it, a state a row
// cannot hold. With only name and quantity set, 16 of the 18 listed columns stay absent.
ColumnMap ProductsCompanion::toColumns() const { return companionColumns<ProductsSchema>(*this); }
QString ProductsCompanion::toString() const { return companionToString<ProductsSchema>(*this); }

Json LocalSale::toJson() const { return rowToJson<SalesSchema>(*this); }
QString LocalSale::toString() const { return rowToString<SalesSchema>(*this); }
ColumnMap LocalSale::toColumns() const { return rowColumns<SalesSchema>(*this); }
std::size_t LocalSale::hashCode() const { return rowHash<SalesSchema>(*this); }
// Builds a new row and leaves this one untouched. With changes holding only paymentStatus and
// synced, two of the 16 listed fields come from changes and the other 14 from this row.
LocalSale LocalSale::copyWith(const SalesCompanion& changes) const {
    return applyChanges<SalesSchema>(*this, changes);
}
ColumnMap SalesCompanion::toColumns() const { return companionColumns<SalesSchema>(*this); }
QString SalesCompanion::toString() const { return companionToString<SalesSchema>(*this); }

Json LocalSaleItem::toJson() const { return rowToJson<SaleItemsSchema>(*this); }
QString LocalSaleItem::toString() const { return rowToString<SaleItemsSchema>(*this); }
ColumnMap LocalSaleItem::toColumns() const { return rowColumns<SaleItemsSchema>(*this); }
std::size_t LocalSaleItem::hashCode() const { return rowHash<SaleItemsSchema>(*this); }
ColumnMap SaleItemsCompanion::toColumns() const { return companionColumns<SaleItemsSchema>(*this); }
QString SaleItemsCompanion::toString() const { return companionToString<SaleItemsSchema>(*this); }

Json LocalDebt::toJson() const { return rowToJson<DebtsSchema>(*this); }
QString LocalDebt::toString() const { return rowToString<DebtsSchema>(*this); }
ColumnMap LocalDebt::toColumns() const { return rowColumns<DebtsSchema>(*this); }
std::size_t LocalDebt::hashCode() const { return rowHash<DebtsSchema>(*this); }
ColumnMap DebtsCompanion::toColumns() const { return companionColumns<DebtsSchema>(*this); }
QString DebtsCompanion::toString() const { return companionToString<DebtsSchema>(*this); }

Json LocalDebtTransaction::toJson() const { return rowToJson<DebtTransactionsSchema>(*this); }
QString LocalDebtTransaction::toString() const {
    return rowToString<DebtTransactionsSchema>(*this);
}
ColumnMap LocalDebtTransaction::toColumns() const {
    return rowColumns<DebtTransactionsSchema>(*this);
}
std::size_t LocalDebtTransaction::hashCode() const {
    return rowHash<DebtTransactionsSchema>(*this);
}
ColumnMap DebtTransactionsCompanion::toColumns() const {
    return companionColumns<DebtTransactionsSchema>(*this);
}
QString DebtTransactionsCompanion::toString() const {
    return companionToString<DebtTransactionsSchema>(*this);
}

Json LocalStockMovement::toJson() const { return rowToJson<StockMovementsSchema>(*this); }
QString LocalStockMovement::toString() const { return rowToString<StockMovementsSchema>(*this); }
ColumnMap LocalStockMovement::toColumns() const { return rowColumns<StockMovementsSchema>(*this); }
std::size_t LocalStockMovement::hashCode() const { return rowHash<StockMovementsSchema>(*this); }
ColumnMap StockMovementsCompanion::toColumns() const {
    return companionColumns<StockMovementsSchema>(*this);
}
QString StockMovementsCompanion::toString() const {
    return companionToString<StockMovementsSchema>(*this);
}

Json LocalSyncQueue::toJson() const { return rowToJson<SyncQueueSchema>(*this); }
QString LocalSyncQueue::toString() const { return rowToString<SyncQueueSchema>(*this); }
ColumnMap LocalSyncQueue::toColumns() const { return rowColumns<SyncQueueSchema>(*this); }
std::size_t LocalSyncQueue::hashCode() const { return rowHash<SyncQueueSchema>(*this); }
ColumnMap SyncQueueCompanion::toColumns() const { return companionColumns<SyncQueueSchema>(*this); }
QString SyncQueueCompanion::toString() const { return companionToString<SyncQueueSchema>(*this); }

Json LocalSyncLease::toJson() const { return rowToJson<SyncLeasesSchema>(*this); }
QString LocalSyncLease::toString() const { return rowToString<SyncLeasesSchema>(*this); }
ColumnMap LocalSyncLease::toColumns() const { return rowColumns<SyncLeasesSchema>(*this); }
std::size_t LocalSyncLease::hashCode() const { return rowHash<SyncLeasesSchema>(*this); }
// A lease with leaseDurationDays 3 and isLocked false, copied with only isLocked set to true,
// keeps its id, lastSyncedAt and 3 days and differs in the flag alone.
LocalSyncLease LocalSyncLease::copyWith(const SyncLeasesCompanion& changes) const {
    return applyChanges<SyncLeasesSchema>(*this, changes);
}
// SyncLeasesCompanion has no rowid member, so its four values match the four listed fields one to
// one.
ColumnMap SyncLeasesCompanion::toColumns() const {
    return companionColumns<SyncLeasesSchema>(*this);
}
QString SyncLeasesCompanion::toString() const { return companionToString<SyncLeasesSchema>(*this); }
}  // namespace pazuno::db
