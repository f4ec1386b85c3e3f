#pragma once
// The till's ranked product search answered from memory instead of a table scan per
// keystroke. It gives exactly what ops::searchProducts gives: at most 50 rows that are
// not deleted and whose name, barcode, SKU or category contains the query (a literal
// text: "%", "_" and "\" are plain characters), an exact barcode or SKU first, then
// names that start with the query, then the rest, each group by lower-cased name and
// then id. Lower-casing follows SQLite's LOWER (ASCII letters only) on the stored
// texts and QString::toLower on the query, as the SQL does.
//
// Layout. The searchable texts of every product, lower-cased, stand in one buffer, in
// the order of the answer's tie-break (name, then id): per product its name, barcode,
// SKU and category, each closed by the byte 0xFF, which UTF-8 never holds, so a match
// never runs from one field into the next. Beside it: where each product starts, the
// ids in one more buffer, and two orders of product numbers (by id, and by barcode or
// SKU). A query then costs
//   - the exact codes: a binary search of the code order;
//   - the names that start with the query: one range of the buffer's order, found by a
//     binary search, read only as far as the answer needs;
//   - the rest: a scan of the buffer in order (two bytes of the query compared 16
//     positions at a time), which stops as soon as the answer is full.
//
// Kept in step with every write to the products table on this connection: temporary
// triggers log the ids of changed rows, and each search first re-reads those rows.
// A changed product's old place in the buffer is marked gone and the product kept
// aside in a small list until the buffer is laid out again (when that list grows, or
// when more than a fraction of the catalogue changed at once, by reading the table
// afresh). A write that bypasses our code still goes through the triggers, and a
// rolled-back write rolls its log entries back with it.
//
// Lives on the database worker thread and is touched by nothing else.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
    // Live entries and the heap the index holds.
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] std::size_t memoryBytes() const;

    // A product's searchable texts, lower-cased (views into a row or a buffer).
    struct Texts {
        std::string_view id;
        std::string_view name;
        std::string_view barcode;
        std::string_view sku;
        std::string_view category;
    };

private:
    // A product changed since the buffer was laid out.
    struct Loose {
        std::string id;
        std::string name;
        std::string barcode;
        std::string sku;
        std::string category;
        [[nodiscard]] Texts texts() const { return {id, name, barcode, sku, category}; }
    };
    struct Hit;
    struct Layout;

    // Lays these products out in the answer's order.
    void layOut(std::vector<Texts> products);
    // Takes a filled layout as the index's and makes its orders by id and by code.
    void adopt(Layout&& layout);
    void readTable(Connection& c);
    void catchUp(Connection& c);
    void refresh(Connection& c, const std::string& id);
    void forget(std::string_view id);

    [[nodiscard]] std::uint32_t count() const { return std::uint32_t(m_start.size() - 1); }
    [[nodiscard]] Texts textsOf(std::uint32_t product) const;
    [[nodiscard]] std::string_view nameOf(std::uint32_t product) const;
    [[nodiscard]] std::string_view idOf(std::uint32_t product) const;
    [[nodiscard]] bool gone(std::uint32_t product) const {
        return (m_gone[product / 64] >> (product % 64)) & 1U;
    }
    // The laid-out product with this id (gone or not), or count().
    [[nodiscard]] std::uint32_t findId(std::string_view id) const;

    // The laid-out products the answer may take, given how many of the kept-aside ones
    // have an exact code and a name that starts with the query.
    void collectLaidOut(std::string_view q, std::vector<Hit>& hits, int looseExact,
                        int looseNameStarts) const;

    bool m_built = false;
    // The laid-out products, in (name, id) order.
    std::string m_text;                // name FF barcode FF sku FF category FF, per product
    std::vector<std::uint32_t> m_start{0};  // where each product starts; one more at the end
    std::string m_ids;
    std::vector<std::uint32_t> m_idStart{0};
    std::vector<std::uint32_t> m_byId;    // product numbers by id
    std::vector<std::uint32_t> m_byCode;  // product number * 2 + (0 barcode, 1 SKU), by code
    std::vector<std::uint64_t> m_gone;    // one bit per product: changed or deleted since
    std::uint32_t m_goneCount = 0;
    // The products changed since, by id.
    std::unordered_map<std::string, Loose> m_loose;
};

}  // namespace pazuno::db
