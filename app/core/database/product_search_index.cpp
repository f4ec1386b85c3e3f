#include "core/database/product_search_index.h"

#include <algorithm>
#include <string_view>

#include "core/database/database_operations.h"
#include "core/database/sqlite_connection.h"

namespace pazuno::db {

namespace {

const char* const kInstall[] = {
    R"(CREATE TEMP TABLE IF NOT EXISTS "pz_product_search_log" ("row_id" INTEGER NOT NULL))",
    R"(CREATE TEMP TRIGGER IF NOT EXISTS "pz_product_search_insert" AFTER INSERT ON main."products" )"
    R"(BEGIN INSERT INTO "pz_product_search_log" ("row_id") VALUES (NEW.rowid); END)",
    R"(CREATE TEMP TRIGGER IF NOT EXISTS "pz_product_search_update" AFTER UPDATE ON main."products" )"
    R"(BEGIN INSERT INTO "pz_product_search_log" ("row_id") VALUES (OLD.rowid); )"
    R"(INSERT INTO "pz_product_search_log" ("row_id") VALUES (NEW.rowid); END)",
    R"(CREATE TEMP TRIGGER IF NOT EXISTS "pz_product_search_delete" AFTER DELETE ON main."products" )"
    R"(BEGIN INSERT INTO "pz_product_search_log" ("row_id") VALUES (OLD.rowid); END)",
};

const char* const kRemove[] = {
    R"(DROP TRIGGER IF EXISTS temp."pz_product_search_insert")",
    R"(DROP TRIGGER IF EXISTS temp."pz_product_search_update")",
    R"(DROP TRIGGER IF EXISTS temp."pz_product_search_delete")",
    R"(DROP TABLE IF EXISTS temp."pz_product_search_log")",
};

constexpr auto kColumns =
    R"(SELECT rowid, "id", "name", "barcode", "sku", "category", "is_deleted" FROM "products")";

bool contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

std::string ProductSearchIndex::asciiLower(const QString& text) {
    std::string out = text.toUtf8().toStdString();
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return out;
}

ProductSearchIndex::Entry ProductSearchIndex::entryOf(const Query& q) {
    Entry e;
    e.row = q.integer(0);
    e.live = true;
    e.id = q.text(1).toUtf8().toStdString();
    e.name = asciiLower(q.text(2));
    if (!q.isNull(3)) e.barcode = asciiLower(q.text(3));
    if (!q.isNull(4)) e.sku = asciiLower(q.text(4));
    if (!q.isNull(5)) e.category = asciiLower(q.text(5));
    return e;
}

void ProductSearchIndex::build(Connection& c) {
    m_entries.clear();
    m_free.clear();
    m_byRow.clear();
    m_byId.clear();
    c.transaction([&] {
        for (const char* sql : kInstall) c.execute(sql);
        c.execute(R"(DELETE FROM "pz_product_search_log")");
        Query q = c.query(kColumns);
        while (q.next()) {
            if (q.integer(6) == 0) place(entryOf(q));
        }
    });
    m_built = true;
}

void ProductSearchIndex::drop(Connection& c) {
    for (const char* sql : kRemove) c.execute(sql);
    m_entries.clear();
    m_free.clear();
    m_byRow.clear();
    m_byId.clear();
    m_built = false;
}

std::size_t ProductSearchIndex::memoryBytes() const {
    std::size_t bytes =
        m_entries.capacity() * sizeof(Entry) + m_free.capacity() * sizeof(std::size_t);
    const auto heap = [](const std::string& s) {
        return s.capacity() > 15 ? s.capacity() + 1 : std::size_t(0);
    };
    for (const Entry& e : m_entries)
        bytes += heap(e.id) + heap(e.name) + heap(e.barcode) + heap(e.sku) + heap(e.category);
    // Hash nodes: key, value, next pointer and the bucket slot.
    bytes += m_byRow.size() * (sizeof(qint64) + sizeof(std::size_t) + 2 * sizeof(void*));
    bytes += m_byId.size() * (sizeof(std::string) + sizeof(std::size_t) + 2 * sizeof(void*));
    for (const auto& [id, slot] : m_byId) bytes += heap(id);
    return bytes;
}

void ProductSearchIndex::retire(std::size_t slot) {
    Entry& e = m_entries[slot];
    if (!e.live) return;
    m_byRow.erase(e.row);
    m_byId.erase(e.id);
    e = Entry{};
    m_free.push_back(slot);
}

void ProductSearchIndex::place(Entry entry) {
    // One entry per id: a row replaced under a new row number takes the old one's place.
    if (auto it = m_byId.find(entry.id); it != m_byId.end()) retire(it->second);
    if (auto it = m_byRow.find(entry.row); it != m_byRow.end()) retire(it->second);
    std::size_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
        m_entries[slot] = std::move(entry);
    } else {
        slot = m_entries.size();
        m_entries.push_back(std::move(entry));
    }
    const Entry& placed = m_entries[slot];
    m_byRow.emplace(placed.row, slot);
    m_byId.emplace(placed.id, slot);
}

void ProductSearchIndex::refreshRow(Connection& c, qint64 row) {
    static const std::string sql = std::string(kColumns) + " WHERE rowid = ?";
    Query q = c.query(sql);
    q.bind(row);
    if (!q.next()) {
        if (auto it = m_byRow.find(row); it != m_byRow.end()) retire(it->second);
        return;
    }
    if (q.integer(6) != 0) {
        // Flagged deleted: the row's entry goes, and so does an older entry of its id.
        if (auto it = m_byRow.find(row); it != m_byRow.end()) retire(it->second);
        const std::string id = q.text(1).toUtf8().toStdString();
        if (auto it = m_byId.find(id); it != m_byId.end()) retire(it->second);
        return;
    }
    place(entryOf(q));
}

void ProductSearchIndex::catchUp(Connection& c) {
    std::vector<qint64> rows;
    {
        Query q = c.query(R"(SELECT DISTINCT "row_id" FROM "pz_product_search_log")");
        while (q.next()) rows.push_back(q.integer(0));
    }
    if (rows.empty()) return;
    for (const qint64 row : rows) refreshRow(c, row);
    c.execute(R"(DELETE FROM "pz_product_search_log")");
}

std::vector<QString> ProductSearchIndex::rankedIds(Connection& c, const QString& query) {
    catchUp(c);
    struct Hit {
        int rank;
        const Entry* entry;
    };
    std::vector<Hit> hits;
    const std::string q = query.toLower().trimmed().toUtf8().toStdString();
    if (q.empty()) {
        hits.reserve(m_byId.size());
        for (const Entry& e : m_entries)
            if (e.live) hits.push_back({0, &e});
    } else {
        for (const Entry& e : m_entries) {
            if (!e.live) continue;
            if (!contains(e.name, q) && !contains(e.barcode, q) && !contains(e.sku, q) &&
                !contains(e.category, q))
                continue;
            const int rank = (e.barcode == q || e.sku == q) ? 0 : e.name.starts_with(q) ? 1 : 2;
            hits.push_back({rank, &e});
        }
    }
    const auto before = [](const Hit& a, const Hit& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (const int byName = a.entry->name.compare(b.entry->name); byName != 0) return byName < 0;
        return a.entry->id < b.entry->id;
    };
    const std::size_t keep = std::min<std::size_t>(hits.size(), limit);
    std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(keep), hits.end(), before);
    std::vector<QString> ids;
    ids.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i) ids.push_back(QString::fromStdString(hits[i].entry->id));
    return ids;
}

std::vector<LocalProduct> ProductSearchIndex::search(Connection& c, const QString& query) {
    std::vector<LocalProduct> rows;
    for (const QString& id : rankedIds(c, query))
        if (auto row = ops::getProductById(c, id)) rows.push_back(std::move(*row));
    return rows;
}

}  // namespace pazuno::db
