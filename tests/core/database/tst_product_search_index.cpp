// The in-memory product search gives exactly what the SQL search gives, over a
// generated catalogue full of awkward characters, and stays in step with every kind of
// write to the products table (upserts, raw updates, deletions, the deleted flag, a
// rolled-back transaction, a whole-table delete, a row replaced under a new number),
// whether a few products changed (kept aside), many (the buffer laid out again) or most
// of the catalogue (read afresh).

#include <QRandomGenerator>
#include <QtTest>

#include "core/database/product_search_index.h"
#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using namespace pazuno::test;

namespace {

// Pieces that LIKE, LOWER and the ranking treat specially.
const QStringList kPieces = {
    QStringLiteral("Rice"),      QStringLiteral("rice"),       QStringLiteral("RICE"),
    QStringLiteral("50%"),       QStringLiteral("a_b"),        QStringLiteral("a\\b"),
    QStringLiteral("O'Neil"),    QStringLiteral("\"Q\""),      QString::fromUtf8("Éclair"),
    QString::fromUtf8("éclair"), QString::fromUtf8("ÇA"),      QString::fromUtf8("Straße"),
    QStringLiteral("Malt"),      QStringLiteral("malt drink"), QStringLiteral("  "),
    QStringLiteral("%"),         QStringLiteral("_"),          QStringLiteral("Ōkami"),
    QStringLiteral("7up"),       QStringLiteral("Milo"),       QStringLiteral("MILO 400g")};

const QStringList kQueries = {QString(),
                              QStringLiteral(" "),
                              QStringLiteral("rice"),
                              QStringLiteral("RICE"),
                              QStringLiteral("%"),
                              QStringLiteral("_"),
                              QStringLiteral("50%"),
                              QStringLiteral("a_b"),
                              QStringLiteral("a\\b"),
                              QStringLiteral("\\"),
                              QStringLiteral("'"),
                              QStringLiteral("\""),
                              QString::fromUtf8("éclair"),
                              QString::fromUtf8("ÉCLAIR"),
                              QString::fromUtf8("ça"),
                              QString::fromUtf8("straße"),
                              QStringLiteral("malt"),
                              QStringLiteral(" Malt "),
                              QStringLiteral("sku-1"),
                              QStringLiteral("bc-00"),
                              QStringLiteral("drinks"),
                              QStringLiteral("m"),
                              QStringLiteral("o"),
                              QStringLiteral("7"),
                              QStringLiteral("zzz"),
                              QStringLiteral("ōkami"),
                              QStringLiteral("400G"),
                              QStringLiteral("e"),
                              QStringLiteral("sku-12"),
                              QStringLiteral("BC-0012")};

QStringList ids(const std::vector<LocalProduct>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.id;
    return out;
}

ProductsCompanion generated(int i, QRandomGenerator& random) {
    const auto piece = [&] { return kPieces[int(random.bounded(kPieces.size()))]; };
    ProductsCompanion row;
    row.id = QStringLiteral("p%1").arg(i);
    row.name = piece() + QLatin1Char(' ') + piece();
    if (random.bounded(3) != 0)
        row.barcode = QStringLiteral("BC-%1").arg(i, 4, 10, QLatin1Char('0'));
    if (random.bounded(4) != 0) row.sku = i % 7 == 0 ? piece() : QStringLiteral("SKU-%1").arg(i);
    if (random.bounded(5) != 0)
        row.category = random.bounded(2) ? QStringLiteral("Drinks") : piece();
    row.quantity = double(random.bounded(100));
    row.unit = QStringLiteral("Piece");
    row.isDeleted = random.bounded(10) == 0;
    return row;
}

}  // namespace

class TestProductSearchIndex : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Every query answered by the index equals the SQL answer, rows and order.
    void compareAll(const char* when) {
        for (const QString& q : kQueries) {
            const auto fromTable = await(t->db->searchProductsInTable(q));
            const auto fromIndex = await(t->db->searchProducts(q));
            if (ids(fromIndex) != ids(fromTable)) {
                qWarning().noquote() << when << "query" << q << "\nindex:" << ids(fromIndex)
                                     << "\ntable:" << ids(fromTable);
                QFAIL("the index and the table disagree");
            }
            QCOMPARE(fromIndex, fromTable);  // whole rows, not just ids
        }
    }

private slots:
    void init() {
        t = std::make_unique<TestDatabase>();
        QRandomGenerator random(1234);
        std::vector<ProductsCompanion> rows;
        for (int i = 0; i < 600; ++i) rows.push_back(generated(i, random));
        await(t->db->upsertProducts(rows));
        await(t->db->buildProductSearchIndex());
        QVERIFY(t->db->isProductSearchIndexBuilt());
    }
    void cleanup() { t.reset(); }

    void sameAnswersAsTheTable() { compareAll("after the build"); }

    void keptInStepWithEveryWrite() {
        QRandomGenerator random(99);
        std::vector<ProductsCompanion> more;
        for (int i = 600; i < 700; ++i) more.push_back(generated(i, random));
        await(t->db->upsertProducts(more));  // inserts
        ProductsCompanion renamed;
        renamed.id = QStringLiteral("p3");
        renamed.name = QStringLiteral("RICE special");
        renamed.unit = QStringLiteral("Piece");
        await(t->db->upsertProducts({renamed}));  // an upsert over a row
        compareAll("after upserts");

        t->exec(R"(UPDATE "products" SET "sku" = 'malt' WHERE "id" IN ('p10', 'p11'))");
        t->exec(R"(UPDATE "products" SET "is_deleted" = 1 WHERE "id" = 'p12')");
        t->exec(R"(UPDATE "products" SET "is_deleted" = 0 WHERE "is_deleted" = 1 AND "id" < 'p2')");
        t->exec(R"(DELETE FROM "products" WHERE "id" IN ('p20', 'p21', 'p22'))");
        t->exec(R"(UPDATE "products" SET "id" = 'moved-5' WHERE "id" = 'p5')");
        compareAll("after raw writes");

        // A row replaced under a new row number keeps one entry for its id.
        t->exec(
            R"(INSERT OR REPLACE INTO "products" ("id", "name", "unit", "quantity", "cost_price", )"
            R"("selling_price", "min_stock_level", "version", "is_deleted", "synced", "updated_at") )"
            R"(VALUES ('p30', 'Milo replaced', 'Piece', 1, 0, 0, 0, 0, 0, 0, 0))");
        compareAll("after a replace");

        // A rolled-back write leaves the index as the table is.
        try {
            t->on([](Connection& c) {
                c.transaction([&] {
                    c.execute(R"(UPDATE "products" SET "name" = 'zzz gone' WHERE "id" = 'p40')");
                    throw std::runtime_error("rolled back");
                });
            });
            QFAIL("the transaction should fail");
        } catch (const std::runtime_error&) {
        }
        compareAll("after a rollback");
        QVERIFY(ids(await(t->db->searchProducts(QStringLiteral("zzz")))).isEmpty());

        await(t->db->clearAllLocalData());
        QVERIFY(await(t->db->searchProducts(QString())).empty());
        await(t->db->upsertProducts({renamed}));
        compareAll("after clearing");
    }

    // A few changed products stand aside from the laid-out ones and must take their
    // places among them in every group; many are laid out again with the rest; a
    // catalogue download's worth is read afresh.
    void changesOfEverySize_data() {
        QTest::addColumn<int>("changed");
        QTest::newRow("a few") << 3;
        QTest::newRow("some") << 40;
        QTest::newRow("many") << 700;
        QTest::newRow("most") << 1500;
    }
    void changesOfEverySize() {
        QFETCH(int, changed);
        QRandomGenerator random{quint32(changed)};
        std::vector<ProductsCompanion> rows;
        // Existing rows spread over the catalogue; past its size, new ones as well.
        const int step = changed < 600 ? 600 / changed : 1;
        for (int i = 0; i < changed; ++i) rows.push_back(generated(i * step, random));
        await(t->db->upsertProducts(rows));
        t->exec(R"(DELETE FROM "products" WHERE "id" IN ('p1', 'p4', 'p601'))");
        compareAll("after the changes");
        // And again on top of what now stands aside or was laid out afresh.
        for (auto& row : rows) row.name = QStringLiteral("Rice ") + row.name.value();
        await(t->db->upsertProducts(rows));
        compareAll("after renaming the changed ones");
    }

    // The ranking itself, on a small fixture: code first, then name prefix, then the
    // rest; literal %, _ and \.
    void rankingAndLiteralCharacters() {
        t = std::make_unique<TestDatabase>();
        const auto row = [](const char* id, const char* name, const char* sku) {
            ProductsCompanion r;
            r.id = QString::fromLatin1(id);
            r.name = QString::fromLatin1(name);
            r.sku = QString::fromLatin1(sku);
            r.unit = QStringLiteral("Piece");
            return r;
        };
        await(t->db->upsertProducts({row("a", "Big rice", "X1"), row("b", "Rice 5kg", "X2"),
                                     row("c", "Beans", "RICE"), row("d", "rice 1kg", "X3"),
                                     row("e", "100% juice", "X4"), row("f", "100 juice", "X5"),
                                     row("g", "a_b", "X6"), row("h", "axb", "X7")}));
        await(t->db->buildProductSearchIndex());
        QCOMPARE(ids(await(t->db->searchProducts(QStringLiteral("Rice")))),
                 QStringList({"c", "d", "b", "a"}));
        QCOMPARE(ids(await(t->db->searchProducts(QStringLiteral("0%")))), QStringList({"e"}));
        QCOMPARE(ids(await(t->db->searchProducts(QStringLiteral("a_")))), QStringList({"g"}));
    }

    void onlyFiftyRows() {
        QVERIFY(await(t->db->searchProducts(QString())).size() == 50);
        QVERIFY(await(t->db->searchProducts(QStringLiteral("e"))).size() == 50);
    }
};

QTEST_MAIN(TestProductSearchIndex)
#include "tst_product_search_index.moc"
