#include "core/database/product_search_index.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "core/database/database_operations.h"
#include "core/database/sqlite_connection.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pazuno::db {

namespace {

// Closes each field in the buffer; never part of UTF-8, so never part of a query.
constexpr char kEnd = '\xFF';

const char* const kInstall[] = {
    R"(CREATE TEMP TABLE IF NOT EXISTS "pz_product_search_log" ("id" TEXT NOT NULL))",
    R"(CREATE TEMP TRIGGER IF NOT EXISTS "pz_product_search_insert" AFTER INSERT ON main."products" )"
    R"(BEGIN INSERT INTO "pz_product_search_log" ("id") VALUES (NEW."id"); END)",
    R"(CREATE TEMP TRIGGER IF NOT EXISTS "pz_product_search_update" AFTER UPDATE OF )"
    R"("id", "name", "barcode", "sku", "category", "is_deleted" ON main."products" )"
    R"(BEGIN INSERT INTO "pz_product_search_log" ("id") SELECT OLD."id" WHERE OLD."id" IS NOT NEW."id"; )"
    R"(INSERT INTO "pz_product_search_log" ("id") VALUES (NEW."id"); END)",
    R"(CREATE TEMP TRIGGER IF NOT EXISTS "pz_product_search_delete" AFTER DELETE ON main."products" )"
    R"(BEGIN INSERT INTO "pz_product_search_log" ("id") VALUES (OLD."id"); END)",
};

const char* const kRemove[] = {
    R"(DROP TRIGGER IF EXISTS temp."pz_product_search_insert")",
    R"(DROP TRIGGER IF EXISTS temp."pz_product_search_update")",
    R"(DROP TRIGGER IF EXISTS temp."pz_product_search_delete")",
    R"(DROP TABLE IF EXISTS temp."pz_product_search_log")",
};

// The searchable columns of the live products: all of them in the answer's order (the
// lower-cased name, then the id), and one by id; and their sizes in bytes (the
// searchable texts together, the ids together).
constexpr auto kLiveProductsInOrder =
    R"(SELECT "id", "name", "barcode", "sku", "category" FROM "products" WHERE "is_deleted" = 0 )"
    R"(ORDER BY LOWER("name"), "id")";
constexpr auto kLiveSizes =
    R"(SELECT count(*), ifnull(sum(ifnull(length(CAST("name" AS BLOB)), 0) + )"
    R"(ifnull(length(CAST("barcode" AS BLOB)), 0) + ifnull(length(CAST("sku" AS BLOB)), 0) + )"
    R"(ifnull(length(CAST("category" AS BLOB)), 0)), 0), )"
    R"(ifnull(sum(length(CAST("id" AS BLOB))), 0) FROM "products" WHERE "is_deleted" = 0)";
constexpr auto kLiveProduct =
    R"(SELECT "id", "name", "barcode", "sku", "category" FROM "products" )"
    R"(WHERE "id" = ? AND "is_deleted" = 0)";

// Lays a catalogue out again from the table when more than this many products changed
// at once (a catalogue download), rather than re-reading them one by one.
constexpr std::size_t kRereadAbove = 1024;
// Lays the buffer out again once this many products stand aside (plus a share of the
// catalogue), so a search never scans a long list of them.
constexpr std::size_t kLooseAbove = 512;

// Lower-cases text from the given place on.
void lowerAscii(std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = char(text[i] - 'A' + 'a');
}

std::string loweredCopy(std::string_view text) {
    std::string out(text);
    lowerAscii(out);
    return out;
}

// The first place at or after from where needle (not empty) starts, or end.
const char* findText(const char* from, const char* end, std::string_view needle) {
    const std::size_t n = needle.size();
    if (std::size_t(end - from) < n) return end;
    if (n == 1) {
        const void* at = std::memchr(from, needle[0], std::size_t(end - from));
        return at ? static_cast<const char*>(at) : end;
    }
    const char* last = end - n;  // the last place a match can start
#if defined(__SSE2__)
    // The first and the last byte of the needle compared at 16 places at once; only
    // where both agree are the bytes between compared.
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i final = _mm_set1_epi8(needle.back());
    for (; from + 15 <= last; from += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
        while (mask != 0) {
            const int at = __builtin_ctz(mask);
            if (std::memcmp(from + at + 1, needle.data() + 1, n - 2) == 0) return from + at;
            mask &= mask - 1;
        }
    }
#endif
    for (; from <= last; ++from)
        if (*from == needle.front() && std::memcmp(from, needle.data(), n) == 0) return from;
    return end;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// Which group of the answer the product falls in, or -1 when it does not match.
int rankOf(const ProductSearchIndex::Texts& t, std::string_view q) {
    if (q.empty()) return 0;
    if (!contains(t.name, q) && !contains(t.barcode, q) && !contains(t.sku, q) &&
        !contains(t.category, q))
        return -1;
    return (t.barcode == q || t.sku == q) ? 0 : t.name.starts_with(q) ? 1 : 2;
}

}  // namespace

struct ProductSearchIndex::Hit {
    int rank;
    std::string_view name;
    std::string_view id;
};

std::size_t ProductSearchIndex::size() const {
    return count() - m_goneCount + m_loose.size();
}

ProductSearchIndex::Texts ProductSearchIndex::textsOf(std::uint32_t product) const {
    std::array<std::string_view, 4> fields;
    const char* at = m_text.data() + m_start[product];
    for (auto& field : fields) {
        const char* end = static_cast<const char*>(
            std::memchr(at, kEnd, std::size_t(m_text.data() + m_text.size() - at)));
        field = std::string_view(at, std::size_t(end - at));
        at = end + 1;
    }
    return {idOf(product), fields[0], fields[1], fields[2], fields[3]};
}

std::string_view ProductSearchIndex::nameOf(std::uint32_t product) const {
    const char* at = m_text.data() + m_start[product];
    const char* end = static_cast<const char*>(
        std::memchr(at, kEnd, std::size_t(m_start[product + 1] - m_start[product])));
    return {at, std::size_t(end - at)};
}

std::string_view ProductSearchIndex::idOf(std::uint32_t product) const {
    return std::string_view(m_ids).substr(m_idStart[product],
                                          m_idStart[product + 1] - m_idStart[product]);
}

std::uint32_t ProductSearchIndex::findId(std::string_view id) const {
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [&](std::uint32_t p, std::string_view v) { return idOf(p) < v; });
    return it != m_byId.end() && idOf(*it) == id ? *it : count();
}

// The buffers of a layout, filled product by product in the answer's order.
struct ProductSearchIndex::Layout {
    std::string text;
    std::string ids;
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> idStart;

    Layout(std::size_t products, std::size_t textBytes, std::size_t idBytes) {
        text.reserve(textBytes);
        ids.reserve(idBytes);
        start.reserve(products + 1);
        idStart.reserve(products + 1);
    }
    // The product's texts as given (already lower-cased).
    void add(const Texts& p) {
        start.push_back(std::uint32_t(text.size()));
        for (const std::string_view field : {p.name, p.barcode, p.sku, p.category}) {
            text.append(field);
            text.push_back(kEnd);
        }
        idStart.push_back(std::uint32_t(ids.size()));
        ids.append(p.id);
    }
    // Closes the layout; throws when its offsets outgrow 32 bits.
    void close() {
        if (text.size() > UINT32_MAX || ids.size() > UINT32_MAX)
            throw std::length_error("the catalogue's texts outgrow the search index");
        start.push_back(std::uint32_t(text.size()));
        idStart.push_back(std::uint32_t(ids.size()));
    }
};

void ProductSearchIndex::layOut(std::vector<Texts> products) {
    std::sort(products.begin(), products.end(), [](const Texts& a, const Texts& b) {
        if (const int byName = a.name.compare(b.name); byName != 0) return byName < 0;
        return a.id < b.id;
    });
    std::size_t textBytes = 0;
    std::size_t idBytes = 0;
    for (const Texts& p : products) {
        textBytes += p.name.size() + p.barcode.size() + p.sku.size() + p.category.size() + 4;
        idBytes += p.id.size();
    }
    // Built aside first: the views may point into the current buffers.
    Layout layout(products.size(), textBytes, idBytes);
    for (const Texts& p : products) layout.add(p);
    products = {};
    adopt(std::move(layout));
}

void ProductSearchIndex::adopt(Layout&& layout) {
    layout.close();
    m_text.swap(layout.text);
    m_ids.swap(layout.ids);
    m_start.swap(layout.start);
    m_idStart.swap(layout.idStart);
    layout = Layout(0, 0, 0);  // the old buffers go before the orders are made
    m_loose.clear();

    const std::uint32_t n = count();
    m_byId.resize(n);
    m_byId.shrink_to_fit();
    std::iota(m_byId.begin(), m_byId.end(), 0U);
    std::sort(m_byId.begin(), m_byId.end(),
              [&](std::uint32_t a, std::uint32_t b) { return idOf(a) < idOf(b); });

    std::vector<std::pair<std::string_view, std::uint32_t>> codes;
    for (std::uint32_t p = 0; p < n; ++p) {
        const Texts t = textsOf(p);
        if (!t.barcode.empty()) codes.emplace_back(t.barcode, p * 2);
        if (!t.sku.empty()) codes.emplace_back(t.sku, p * 2 + 1);
    }
    std::sort(codes.begin(), codes.end());
    m_byCode.resize(codes.size());
    m_byCode.shrink_to_fit();
    std::transform(codes.begin(), codes.end(), m_byCode.begin(),
                   [](const auto& code) { return code.second; });

    m_gone.assign((n + 63) / 64, 0);
    m_goneCount = 0;
}

void ProductSearchIndex::readTable(Connection& c) {
    // The sizes first, so that each buffer is allocated once at its size; then the rows,
    // already in the answer's order (the search's own SQL order: LOWER folds ASCII
    // letters only, as lowerAscii does, and both compare bytes), appended straight into
    // the buffers: no copy of the catalogue beside them and no sort of it here.
    std::size_t rows = 0;
    std::size_t textBytes = 0;
    std::size_t idBytes = 0;
    {
        Query q = c.query(kLiveSizes);
        if (q.next()) {
            rows = std::size_t(std::max<qint64>(0, q.integer(0)));
            textBytes = std::size_t(std::max<qint64>(0, q.integer(1))) + 4 * rows;
            idBytes = std::size_t(std::max<qint64>(0, q.integer(2)));
        }
    }
    Layout layout(rows, textBytes, idBytes);
    Query q = c.query(kLiveProductsInOrder);
    while (q.next()) {
        const std::size_t from = layout.text.size();
        layout.add({q.utf8(0), q.utf8(1), q.utf8(2), q.utf8(3), q.utf8(4)});
        lowerAscii(layout.text, from);  // the id stands apart, as stored
    }
    adopt(std::move(layout));
}

void ProductSearchIndex::build(Connection& c) {
    c.transaction([&] {
        for (const char* sql : kInstall) c.execute(sql);
        c.execute(R"(DELETE FROM "pz_product_search_log")");
        readTable(c);
    });
    m_built = true;
}

void ProductSearchIndex::drop(Connection& c) {
    for (const char* sql : kRemove) c.execute(sql);
    layOut({});
    m_text.shrink_to_fit();
    m_ids.shrink_to_fit();
    m_built = false;
}

std::size_t ProductSearchIndex::memoryBytes() const {
    std::size_t bytes = m_text.capacity() + m_ids.capacity() +
                        sizeof(std::uint32_t) * (m_start.capacity() + m_idStart.capacity() +
                                                 m_byId.capacity() + m_byCode.capacity()) +
                        sizeof(std::uint64_t) * m_gone.capacity();
    const auto heap = [](const std::string& s) {
        return s.capacity() > 15 ? s.capacity() + 1 : std::size_t(0);
    };
    // A hash node: the pair, the next pointer and the cached hash; the bucket slot.
    bytes += m_loose.size() * (sizeof(std::pair<const std::string, Loose>) + 2 * sizeof(void*)) +
             m_loose.bucket_count() * sizeof(void*);
    for (const auto& [id, l] : m_loose)
        bytes += heap(id) + heap(l.id) + heap(l.name) + heap(l.barcode) + heap(l.sku) +
                 heap(l.category);
    return bytes;
}

void ProductSearchIndex::forget(std::string_view id) {
    if (const std::uint32_t p = findId(id); p < count() && !gone(p)) {
        m_gone[p / 64] |= std::uint64_t(1) << (p % 64);
        ++m_goneCount;
    }
    m_loose.erase(std::string(id));
}

void ProductSearchIndex::refresh(Connection& c, const std::string& id) {
    forget(id);
    Query q = c.query(kLiveProduct);
    q.bind(std::string_view(id));
    if (!q.next()) return;
    Loose l{std::string(q.utf8(0)), loweredCopy(q.utf8(1)), loweredCopy(q.utf8(2)),
            loweredCopy(q.utf8(3)), loweredCopy(q.utf8(4))};
    m_loose.insert_or_assign(id, std::move(l));
}

void ProductSearchIndex::catchUp(Connection& c) {
    std::vector<std::string> ids;
    {
        Query q = c.query(R"(SELECT DISTINCT "id" FROM "pz_product_search_log")");
        while (q.next()) ids.emplace_back(q.utf8(0));
    }
    if (ids.empty()) return;
    if (ids.size() > kRereadAbove + count() / 8) {
        // Read afresh, the old layout let go first: the reading needs none of it, and
        // holding both would hold the whole catalogue's texts twice. Should the reading
        // fail, the log still names the changed rows (it is emptied only below) and every
        // later search, or the rebuild after a failed one, reads the table again.
        layOut({});
        readTable(c);
    } else {
        for (const std::string& id : ids) refresh(c, id);
        if (m_loose.size() > kLooseAbove + count() / 32) {
            std::vector<Texts> products;
            products.reserve(size());
            for (std::uint32_t p = 0; p < count(); ++p)
                if (!gone(p)) products.push_back(textsOf(p));
            for (const auto& [id, l] : m_loose) products.push_back(l.texts());
            layOut(std::move(products));
        }
    }
    c.execute(R"(DELETE FROM "pz_product_search_log")");
}

void ProductSearchIndex::collectLaidOut(std::string_view q, std::vector<Hit>& hits,
                                        int looseExact, int looseNameStarts) const {
    const std::uint32_t n = count();
    const auto add = [&](int rank, std::uint32_t p) { hits.push_back({rank, nameOf(p), idOf(p)}); };
    if (q.empty()) {
        int taken = 0;
        for (std::uint32_t p = 0; p < n && taken < limit; ++p)
            if (!gone(p)) add(0, p), ++taken;
        return;
    }
    // An exact barcode or SKU.
    std::vector<std::uint32_t> exact;
    const auto code = [&](std::uint32_t k) {
        const Texts t = textsOf(k / 2);
        return k % 2 == 0 ? t.barcode : t.sku;
    };
    const auto codeLess = [&](std::uint32_t k, std::string_view v) { return code(k) < v; };
    for (auto it = std::lower_bound(m_byCode.begin(), m_byCode.end(), q, codeLess);
         it != m_byCode.end() && code(*it) == q; ++it)
        if (!gone(*it / 2)) exact.push_back(*it / 2);
    std::sort(exact.begin(), exact.end());
    exact.erase(std::unique(exact.begin(), exact.end()), exact.end());
    for (const std::uint32_t p : exact) add(0, p);
    const auto isExact = [&](std::uint32_t p) {
        return std::binary_search(exact.begin(), exact.end(), p);
    };
    // How many names that start with the query the answer can hold: the first ones in
    // order after every exact code.
    int room = limit - int(exact.size()) - looseExact;

    // Names that start with the query: one range of the order, from the first name not
    // below the query.
    const auto firstWhere = [&](std::uint32_t from, auto&& isPast) {
        std::uint32_t to = n;
        while (from < to) {
            const std::uint32_t mid = from + (to - from) / 2;
            if (isPast(nameOf(mid))) to = mid;
            else from = mid + 1;
        }
        return from;
    };
    const std::uint32_t lo = firstWhere(0, [&](std::string_view name) { return name >= q; });
    const std::uint32_t hi =
        firstWhere(lo, [&](std::string_view name) { return !name.starts_with(q); });
    for (std::uint32_t p = lo; p < hi && room > 0; ++p) {
        if (gone(p) || isExact(p)) continue;
        add(1, p);
        --room;
    }
    // What is left for the rest, after the name starts kept aside.
    room -= looseNameStarts;
    if (room <= 0) return;

    // The rest, in order, until the answer is full.
    const char* const text = m_text.data();
    const char* const end = text + m_text.size();
    std::uint32_t p = 0;
    for (const char* from = text; room > 0;) {
        const char* at = findText(from, end, q);
        if (at == end) break;
        const auto offset = std::uint32_t(at - text);
        p = std::uint32_t(std::upper_bound(m_start.begin() + p, m_start.end(), offset) -
                          m_start.begin() - 1);
        if (p >= lo && p < hi) {
            p = hi;  // the names that start with the query are counted above
        } else {
            if (!gone(p) && !isExact(p)) {
                add(2, p);
                --room;
            }
            ++p;
        }
        if (p >= n) break;
        from = text + m_start[p];
    }
}

std::vector<QString> ProductSearchIndex::rankedIds(Connection& c, const QString& query) {
    catchUp(c);
    const std::string q = query.toLower().trimmed().toUtf8().toStdString();
    std::vector<Hit> hits;
    std::array<int, 3> loose{};  // the kept-aside products per group
    for (const auto& [id, l] : m_loose) {
        const int rank = rankOf(l.texts(), q);
        if (rank < 0) continue;
        hits.push_back({rank, l.name, l.id});
        ++loose[std::size_t(rank)];
    }
    collectLaidOut(q, hits, loose[0], loose[1]);
    const auto before = [](const Hit& a, const Hit& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (const int byName = a.name.compare(b.name); byName != 0) return byName < 0;
        return a.id < b.id;
    };
    const std::size_t keep = std::min<std::size_t>(hits.size(), limit);
    std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(keep), hits.end(), before);
    std::vector<QString> ids;
    ids.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i)
        ids.push_back(QString::fromUtf8(hits[i].id.data(), qsizetype(hits[i].id.size())));
    return ids;
}

std::vector<LocalProduct> ProductSearchIndex::search(Connection& c, const QString& query) {
    return ops::getProductsByIds(c, rankedIds(c, query));
}

}  // namespace pazuno::db
