/*
 * Creates, upgrades and repairs the tables of the local SQLite file. migrate compares the stored
 * user_version with the compiled version: an equal one only gets its indexes, zero gets all
 * tables, and a lower one runs the upgrade steps in ascending order. createTable, rebuild and
 * addColumn take their SQL from the schema types, so an old file receives today's definitions, not
 * those of the version a step was written for. The steps and the new version number share one
 * transaction, in which rebuild opens a nested one.
 */
#include "core/database/schema.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/database/sqlite_connection.h"
#include "core/utils/record_json.h"

namespace pazuno::db {

namespace schema {

namespace {

template <class S>
void createTable(Connection& c) {
    c.execute(createTableSql<S>(S::tableName));
}

// Joins the quoted names with commas and leaves out the skipped ones: id, unit and note with unit
// skipped gives id and note.
std::string columnList(const std::vector<ColumnInfo>& columns,
                       const std::vector<std::string>& skip = {}) {
    std::string list;
    for (const auto& column : columns) {
        if (std::find(skip.begin(), skip.end(), column.sqlName) != skip.end()) continue;
        if (!list.empty()) list += ", ";
        list += quoted(column.sqlName);
    }
    return list;
}

// Rebuilds a table to its present definition, keeping its rows: a new table
// under a temporary name, one INSERT ... SELECT of the copied columns, the old
// table dropped and the new one renamed. `fresh` lists the columns that did not
// exist before and start as NULL.
template <class S>
void rebuild(Connection& c, const std::vector<std::string>& fresh = {}) {
    c.transaction([&] {
        const std::string temporary = std::string("tmp_for_copy_") + S::tableName;
        // A leftover table of this name would get in the way of the new one or mix its rows into
        // the copy.
        c.execute("DROP TABLE IF EXISTS " + quoted(temporary.c_str()));
        c.execute(createTableSql<S>(temporary));
        // One list serves as both INSERT target and SELECT source, so values pair up by name even
        // where the old table orders its columns differently. A column the old table lacks has to
        // be named in `fresh`, because there is nothing to select for it.
        const std::string copied = columnList(columnInfos<S>(), fresh);
        c.execute("INSERT INTO " + quoted(temporary.c_str()) + " (" + copied + ") SELECT " +
                  copied + " FROM " + quoted(S::tableName));
        // The old table goes first because the rename needs its name to be free.
        c.execute("DROP TABLE " + quoted(S::tableName));
        c.execute("ALTER TABLE " + quoted(temporary.c_str()) + " RENAME TO " +
                  quoted(S::tableName));
    });
}

// Looks the column up in the schema type so that its definition is written in one place only. A
// name the schema does not know is a programming error and throws, which abandons the migration.
template <class S>
void addColumn(Connection& c, const char* sqlName) {
    for (const auto& column : columnInfos<S>()) {
        if (std::string_view(column.sqlName) == sqlName) {
            c.execute("ALTER TABLE " + quoted(S::tableName) + " ADD COLUMN " + column.definition());
            return;
        }
    }
    throw std::logic_error(std::string("no such column: ") + sqlName);
}

// The conditions add up: a version 2 file skips the first step and runs the other three, a version
// 4 file runs only the last. New steps belong at the end, since later ones build on the columns of
// earlier ones.
void upgrade(Connection& c, int from) {
    if (from < 2) addColumn<SyncQueueSchema>(c, "next_retry_at");
    if (from < 3) {
        addColumn<ProductsSchema>(c, "base_unit");
        addColumn<ProductsSchema>(c, "units_json");
    }
    if (from < 4) {
        // Relies on the step above: base_unit and units_json exist by now, so they are copied like
        // any other column.
        rebuild<ProductsSchema>(c);
        rebuild<StockMovementsSchema>(c);
        rebuild<SaleItemsSchema>(c, {"unit", "unit_quantity"});
        // Has to follow the rebuild of the sale items, because it writes the unit and
        // unit_quantity columns created there.
        repairQueuedSaleItems(c);
    }
    if (from < 5) {
        // SQLite refuses to add a column twice, so a sales table that already has this one is left
        // alone.
        if (!hasColumn(c, QStringLiteral("sales"), QStringLiteral("cashier_name")))
            addColumn<SalesSchema>(c, "cashier_name");
    }
}

}  // namespace

int userVersion(Connection& c) {
    const auto v = c.scalar("PRAGMA user_version");
    return v ? static_cast<int>(std::get<qint64>(*v)) : 0;
}

void createAll(Connection& c) {
    createTable<ProductsSchema>(c);
    createTable<SalesSchema>(c);
    createTable<SaleItemsSchema>(c);
    createTable<DebtsSchema>(c);
    createTable<DebtTransactionsSchema>(c);
    createTable<StockMovementsSchema>(c);
    createTable<SyncQueueSchema>(c);
    createTable<SyncLeasesSchema>(c);
}

void ensureIndexes(Connection& c) {
    c.execute(R"(CREATE INDEX IF NOT EXISTS "sale_items_by_sale" ON "sale_items" ("sale_id"))");
    c.execute(
        R"(CREATE INDEX IF NOT EXISTS "debt_transactions_by_debt" ON "debt_transactions" ("debt_id"))");
    // The history's order: its pages seek here instead of sorting the table.
    c.execute(
        R"(CREATE INDEX IF NOT EXISTS "sales_by_time" ON "sales" ("created_at" DESC, "id"))");
}

void migrate(Connection& c) {
    const int stored = userVersion(c);
    if (stored == version) {
        // Only an aid to speed: a file whose tables cannot take them still opens.
        try {
            ensureIndexes(c);
        } catch (const std::exception&) {
        }
        return;
    }
    c.transaction([&] {
        if (stored == 0) {
            createAll(c);
        } else if (stored < version) {
            upgrade(c, stored);
        }
        // A newer file runs no step: it is marked with this version.
        c.execute("PRAGMA user_version = 5");
        // Comes after the steps because dropping a table in rebuild drops its indexes too. Unlike
        // on the equal-version path, a failure here is not caught and undoes the whole migration.
        if (stored < version) ensureIndexes(c);
    });
}

bool hasColumn(Connection& c, const QString& table, const QString& column) {
    return c.scalar("SELECT 1 FROM pragma_table_info(?) WHERE name = ?", table, column).has_value();
}

void repairQueuedSaleItems(Connection& c) {
    struct Queued {
        QString operationId;
        QString payload;
    };
    // The queue is read completely and its query closed before any row is updated.
    std::vector<Queued> queued;
    {
        Query q = c.query(
            R"(SELECT "operation_id", "payload_json" FROM "sync_queue" WHERE "type" = ? ORDER BY rowid)");
        q.bind(QStringLiteral("sale.create"));
        while (q.next()) queued.push_back({q.text(0), q.text(1)});
    }
    for (const Queued& entry : queued) {
        const QByteArray utf8 = entry.payload.toUtf8();
        const auto payload = json::tryParse(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        if (!payload || !payload->is_object()) continue;
        const auto itemsIt = payload->find("items");
        // Static because `items` is a reference and the fallback has to outlive this statement.
        static const Json noItems = Json::array();
        const Json& items = itemsIt == payload->end() ? noItems : *itemsIt;
        if (!items.is_array()) continue;

        struct ItemRow {
            QString id;
            QString productId;
            double quantity;
        };
        std::vector<ItemRow> rows;
        {
            Query q = c.query(
                R"(SELECT "id", "product_id", "quantity" FROM "sale_items" WHERE "sale_id" = ? ORDER BY rowid)");
            q.bind(entry.operationId);
            while (q.next()) rows.push_back({q.text(0), q.text(1), q.real(2)});
        }
        // Each payload item serves at most one row, so two lines of the same product and whole
        // quantity are paired in order instead of both taking the first item.
        std::vector<bool> used(items.size(), false);
        for (const ItemRow& row : rows) {
            for (std::size_t pos = 0; pos < items.size(); ++pos) {
                if (used[pos]) continue;
                const Json& item = items[pos];
                if (!item.is_object()) continue;
                const auto productId = record_json::lenientText(item, "productId");
                if (!productId || *productId != row.productId) continue;
                const Json* quantityValue = record_json::present(item, "quantity");
                if (!quantityValue || !quantityValue->is_number()) continue;
                const double quantity = quantityValue->get<double>();
                // Compares whole parts only, as the row may have lost its fraction: a stored 2
                // matches a queued 2.75, while a stored 3 does not.
                if (std::trunc(quantity) != std::trunc(row.quantity)) continue;

                used[pos] = true;
                const auto unit = record_json::lenientText(item, "unit");
                std::optional<double> unitQuantity;
                if (const Json* value = record_json::present(item, "unitQuantity");
                    value && value->is_number())
                    unitQuantity = value->get<double>();
                c.execute(
                    R"(UPDATE "sale_items" SET "quantity" = ?, "unit" = ?, "unit_quantity" = ? WHERE "id" = ?)",
                    quantity, unit, unitQuantity, row.id);
                break;
            }
        }
    }
}

}  // namespace schema
}  // namespace pazuno::db
