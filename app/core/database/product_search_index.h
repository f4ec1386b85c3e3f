#pragma once
// The till's ranked product search answered from memory instead of a table scan per
// keystroke. It gives exactly what ops::searchProducts gives: at most 50 rows that are
// not deleted and whose name, barcode, SKU or category contains the query (a literal
// text: "%", "_" and "\" are plain characters), an exact barcode or SKU first, then
// names that start with the query, then the rest, each group by lower-cased name and
// then id. Lower-casing follows SQLite's LOWER (ASCII letters only) on the stored
// texts and QString::toLower on the query, as the SQL does.
//
// Kept in step with every write to the products table on this connection: temporary
// triggers log the changed row numbers, and each search first re-reads those rows. A
// write that bypasses our code still goes through the triggers, and a rolled-back
// write rolls its log entries back with it.
//
// Lives on the database worker thread and is touched by nothing else.

#include <QString>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/database/app_database_tables.h"

namespace pazuno::db {

class Connection;
class Query;

class ProductSearchIndex {
public:
    static constexpr int limit = 50;

    // Installs the change log and reads every product row.
    void build(Connection& c);
    [[nodiscard]] bool isBuilt() const { return m_built; }
    // Forgets everything and removes the change log (the SQL search answers again).
    void drop(Connection& c);
    // The ranked rows, read from the table by id in rank order.
    std::vector<LocalProduct> search(Connection& c, const QString& query);
    // The ranked ids only (after bringing the index up to date).
    std::vector<QString> rankedIds(Connection& c, const QString& query);
    // Live entries and an estimate of the heap the index holds.
    [[nodiscard]] std::size_t size() const { return m_byId.size(); }
    [[nodiscard]] std::size_t memoryBytes() const;

    // SQLite's LOWER without ICU: ASCII letters only.
    static std::string asciiLower(const QString& text);

private:
    struct Entry {
        qint64 row = 0;
        bool live = false;
        std::string id;
        std::string name;  // all four lower-cased as LOWER() does
        std::string barcode;
        std::string sku;
        std::string category;
    };
    // A row of kColumns (rowid, id, name, barcode, sku, category, is_deleted).
    static Entry entryOf(const Query& q);
    void catchUp(Connection& c);
    void refreshRow(Connection& c, qint64 row);
    void place(Entry entry);
    void retire(std::size_t slot);

    bool m_built = false;
    std::vector<Entry> m_entries;
    std::vector<std::size_t> m_free;
    std::unordered_map<qint64, std::size_t> m_byRow;
    std::unordered_map<std::string, std::size_t> m_byId;
};

}  // namespace pazuno::db
