// The local catalogue: upsert that keeps absent columns, the products that
// queued operations still change, server figures that keep the local quantity of
// queued or just settled products, the paged list, the ranked search with its
// escaping, and the single-row lookups.

#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using pazuno::test::TestDatabase;

namespace {

// Keeps the order of the rows, so comparing the list checks the sorting and ranking along with the
// selection.
QStringList names(const std::vector<LocalProduct>& rows) {
    QStringList list;
    for (const auto& row : rows) list << row.name;
    return list;
}

// An empty argument leaves its column absent instead of storing an empty text, so a catalogue row
// only sets the codes it really has.
ProductsCompanion item(const QString& id, const QString& name, const QString& barcode = {},
                       const QString& sku = {}, const QString& category = {}) {
    ProductsCompanion p = test::product(id, name);
    if (!barcode.isEmpty()) p.barcode = barcode;
    if (!sku.isEmpty()) p.sku = sku;
    if (!category.isEmpty()) p.category = category;
    return p;
}

// Rice: 10 on the server and here, then 3 sold on this device ("s1" queued, 7 left).
void riceSoldOffline(TestDatabase& t) {
    // p2 takes no part in the sale, so it shows how a product without queued changes is treated in
    // the same call.
    test::await(t.db->upsertProducts(
        {test::product("p1", "Rice", 10.0), test::product("p2", "Beans", 5.0)}));
    const QDateTime at = t.clock.now();
    // The payload has to name p1 like the sale line does: the search for products with pending
    // changes reads the queue's JSON, not the sale_items table.
    test::await(t.db->recordSaleTransaction(
        test::offlineSale("s1", 300, at), {test::saleItem("s1-a", "s1", "p1", 3)}, std::nullopt,
        test::queueEntry("s1", "sale.create", R"({"items":[{"productId":"p1","quantity":3}]})",
                         at)));
}

// The result is dereferenced unchecked, so the id must belong to a stored product.
double quantityOf(TestDatabase& t, const QString& id) {
    return test::await(t.db->getProductById(id))->quantity;
}

// A small catalogue for the list and the search.
std::vector<ProductsCompanion> catalogue() {
    // Several rows exist for one edge case: 5 and 8 carry "rice" as a code in different case, 3
    // and 4 differ only in the underscore, 10 has a category that is also the word for no filter,
    // and 7 starts like "rice" without containing it.
    return {item("1", "Milk 50% fat", "", "", "Dairy"),
            item("2", "Rice 50kg", "", "", "Grains"),
            item("3", "Tomato_paste", "", "", "Cans"),
            item("4", "Tomato paste", "", "", "Cans"),
            item("5", "beans", "RICE", "", "Grains"),
            item("6", "Brown rice", "", "SKU-R", "Grains"),
            item("7", "Ricotta", "", "", "Dairy"),
            item("8", "Apple", "", "rice", "Fruit"),
            item("9", "Discontinued rice", "", "", "Grains"),
            item("10", "All-purpose flour", "", "", "All"),
            item("11", "back\\slash", "", "", "Misc")};
}

}  // namespace

// QtTest calls init before every test function and every data row, so no test sees rows changed by
// another. Tests that count rows or need other stock open a local database instead of using the
// catalogue.
class TestProducts : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_t = std::make_unique<TestDatabase>();
        test::await(m_t->db->upsertProducts(catalogue()));
        // The row stays in the table with its deleted flag set, so lists and searches for "rice"
        // must leave it out although its name matches.
        m_t->exec(R"(UPDATE "products" SET "is_deleted" = 1 WHERE "id" = '9')");
    }

    void upsertKeepsAbsentColumns() {
        TestDatabase t;
        // An empty list is accepted and writes nothing.
        test::await(t.db->upsertProducts({}));
        QCOMPARE(t.count("products"), 0);

        test::await(t.db->upsertProducts(
            {ProductsCompanion{.id = "p1", .name = "Rice", .quantity = 7.5, .synced = false}}));
        // Gives two columns that no record here mentions values of their own, so the second upsert
        // would be caught if it reset them.
        t.exec(R"(UPDATE "products" SET "version" = 4, "min_stock_level" = 2 WHERE "id" = 'p1')");
        // The catalogue loader writes a page without quantity and synced for a
        // product with queued changes: the local values stay.
        test::await(t.db->upsertProducts(
            {ProductsCompanion{.id = "p1", .name = "Rice (50kg)", .sellingPrice = 900.0},
             ProductsCompanion{.id = "p2", .name = "Beans"}}));
        const auto p1 = test::await(t.db->getProductById("p1"));
        QCOMPARE(p1->name, QStringLiteral("Rice (50kg)"));
        QCOMPARE(p1->sellingPrice, 900.0);
        QCOMPARE(p1->quantity, 7.5);
        QCOMPARE(p1->synced, false);
        QCOMPARE(p1->version, 4);
        QCOMPARE(p1->minStockLevel, 2);
        // p2 is new, so its absent columns take the table's defaults, whereas for the existing p1
        // the same absence keeps what was stored: 0 here against 7.5 there.
        const auto p2 = test::await(t.db->getProductById("p2"));
        QCOMPARE(p2->quantity, 0.0);
        QCOMPARE(p2->synced, true);
        QCOMPARE(p2->unit, QStringLiteral("pcs"));
        QVERIFY(p2->updatedAt.date().year() >= 2025);  // the column default: SQLite's insert time
    }

    void productsWithPendingStockChanges() {
        TestDatabase t;
        const QDateTime now = t.clock.now();
        // Writes the queue row directly, which allows any status and payloads that the recording
        // methods would not produce.
        const auto add = [&](const QString& op, const QString& type, const QString& payload,
                             const QString& status) {
            SyncQueueCompanion e = test::queueEntry(op, type, payload, now);
            e.syncStatus = status;
            t.on([e](Connection& c) { writeRecord<SyncQueueSchema>(c, e, WriteMode::Insert); });
        };
        // A numeric id is read as text, giving "42". The entry that is not an object and the one
        // with an empty id are passed over without losing the valid ones beside them.
        add("s1", "sale.create",
            R"({"items":[{"productId":42},{"productId":"p1"},"junk",{"productId":""}]})",
            "pending");
        // Only entries in the state "pending" count, so p2 here and p4 below, with "error" and
        // "conflict", are missing from the result.
        add("s2", "sale.create", R"({"items":[{"productId":"p2"}]})", "error");
        // A sale without any items key is simply skipped, unlike the one at the end whose items
        // have the wrong type.
        add("s3", "sale.create", R"({"total":5})", "pending");
        add("a1", "inventory.adjustStock", R"({"productId":"p3"})", "pending");
        add("a2", "inventory.adjustStock", R"({"productId":""})", "pending");
        add("a3", "inventory.adjustStock", R"({"productId":"p4"})", "conflict");
        // A payload that is not JSON, or is JSON but not an object, contributes nothing and does
        // not stop the read.
        add("bad", "inventory.adjustStock", R"(not json)", "pending");
        add("arr", "inventory.adjustStock", R"(["p5"])", "pending");
        // Names a product but is a repayment, which does not change stock, so p6 must not appear.
        add("d1", "debt.recordPayment", R"({"productId":"p6","debtId":"d"})", "pending");
        QCOMPARE(test::await(t.db->productIdsWithPendingStockChanges()),
                 (QSet<QString>{"42", "p1", "p3"}));

        // Items that are not a list make the whole read fail.
        add("s4", "sale.create", R"({"items":{"productId":"p7"}})", "pending");
        // The three good ids are not returned in part: the caller gets an exception and no set at
        // all.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 test::await(t.db->productIdsWithPendingStockChanges()));
    }

    // A server figure never replaces the stock of a product that queued changes still touch,
    // nor of one an operation settled after the figure was asked for: such a page may still
    // carry the quantity from before the sale.
    void serverPagesKeepQueuedAndJustSettledStock() {
        TestDatabase t;
        riceSoldOffline(t);
        const auto page = [](double rice) {
            return std::vector<ProductsCompanion>{
                {.id = "p1", .name = "Rice", .quantity = rice, .synced = true},
                {.id = "p2", .name = "Beans", .quantity = 6.0, .synced = true}};
        };
        // A mark stands for the moment at which a page was requested. Passing this old one again
        // after the settlement is what makes the second page count as outdated.
        const SettlementLog::Mark askedBefore = t.db->settlementMark();
        // The call returns the products whose local quantity was kept, with that quantity. p2 is
        // absent because its figure was taken from the page.
        const QHash<QString, double> kept{{"p1", 7.0}};
        QCOMPARE(test::await(t.db->upsertServerProducts(page(10), askedBefore)), kept);
        // The server applies the sale and this device settles it; a page asked for before
        // the settlement and written after it still says 10.
        test::await(t.db->markSynced("s1", QStringLiteral("srv-1")));
        QVERIFY(t.db->settlementMark() > askedBefore);
        // The sale is no longer pending at this point, so the queue does not protect p1 any more;
        // only the settlement recorded after the mark does.
        QCOMPARE(test::await(t.db->upsertServerProducts(page(10), askedBefore)), kept);
        QCOMPARE(quantityOf(t, "p1"), 7.0);
        // The page said synced, but that flag is held back together with the quantity.
        QVERIFY(!test::await(t.db->getProductById("p1"))->synced);
        QCOMPARE(quantityOf(t, "p2"), 6.0);  // untouched by the sale: the server's figure
        // Asked for after the settlement, the server's figure stands.
        QVERIFY(test::await(t.db->upsertServerProducts(page(7), t.db->settlementMark())).isEmpty());
        QCOMPARE(quantityOf(t, "p1"), 7.0);
        QVERIFY(test::await(t.db->getProductById("p1"))->synced);
    }

    // The answer to an online adjustment (+5 or -5) does not know this device's queue.
    void onlineAdjustmentAnswers_data() {
        QTest::addColumn<QString>("queued");  // "", "pending" or "settled since the request"
        QTest::addColumn<bool>("addition");
        QTest::addColumn<double>("serverFigure");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("synced");
        QTest::newRow("nothing queued: the server's figure") << "" << true << 15.0 << 15.0 << true;
        QTest::newRow("a sale queued: 7 here, +5") << "pending" << true << 15.0 << 12.0 << false;
        QTest::newRow("settled since the request") << "settled" << true << 15.0 << 12.0 << true;
        QTest::newRow("a removal stops at 0") << "pending" << false << 1.0 << 0.0 << false;
    }
    void onlineAdjustmentAnswers() {
        QFETCH(QString, queued);
        QFETCH(bool, addition);
        QFETCH(double, serverFigure);
        QFETCH(double, stored);
        QFETCH(bool, synced);
        TestDatabase t;
        riceSoldOffline(t);
        // Settles the sale and puts the stock back to 10 before the mark is taken, so for the
        // request below there is neither a queued nor a later settled change.
        if (queued.isEmpty()) {
            test::await(t.db->markSynced("s1", QStringLiteral("srv-1")));
            test::await(t.db->upsertProducts({test::product("p1", "Rice", 10.0)}));
        }
        // The order matters: taken before the settlement in the next step, the mark makes that
        // settlement newer than the request.
        const SettlementLog::Mark asked = t.db->settlementMark();
        if (queued == QLatin1String("settled"))
            test::await(t.db->markSynced("s1", QStringLiteral("srv-1")));
        const double amount = addition ? 5 : 9;
        ServerStockChange change{.productId = "p1",
                                 .amount = amount,
                                 .addition = addition,
                                 .serverQuantity = serverFigure,
                                 .requestedAt = asked};
        // The returned value is the quantity now stored, so a caller can show it without reading
        // the row again.
        QCOMPARE(test::await(t.db->applyServerStockChange(change)), std::optional<double>(stored));
        QCOMPARE(quantityOf(t, "p1"), stored);
        QCOMPARE(test::await(t.db->getProductById("p1"))->synced, synced);

        // A product that is not on the device gives no quantity, and the count below shows that no
        // row is created for it.
        ServerStockChange unknown = change;
        unknown.productId = "not-here";
        QCOMPARE(test::await(t.db->applyServerStockChange(unknown)), std::nullopt);
        QCOMPARE(t.count("products"), 2);
    }

    void pagedList_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // Names are compared by their bytes: the space in "Tomato paste" comes before the
        // underscore, and lower-case names follow the capitals. The ranked search sorts without
        // regard to case.
        QTest::newRow("everything, by name (bytes: capitals first)")
            << ""
            << "" << QStringList{"All-purpose flour", "Apple",   "Brown rice",   "Milk 50% fat",
                                 "Rice 50kg",         "Ricotta", "Tomato paste", "Tomato_paste",
                                 "back\\slash",       "beans"};
        // The search also looks at the codes: "Apple" is found by its SKU and "beans" by its
        // barcode, in whatever case they are stored.
        QTest::newRow("All means every category")
            << "All"
            << "rice" << QStringList{"Apple", "Brown rice", "Rice 50kg", "beans"};
        // The word is compared before trimming, so with a leading blank it is no longer the
        // special value; it is then trimmed and matches the category named "All".
        QTest::newRow("a blank and All filters on All") << " All"
                                                        << "" << QStringList{"All-purpose flour"};
        QTest::newRow("exact category") << "Dairy"
                                        << "" << QStringList{"Milk 50% fat", "Ricotta"};
        QTest::newRow("category is case-sensitive") << "dairy"
                                                    << "" << QStringList{};
        QTest::newRow("search is trimmed and lower-cased") << ""
                                                           << "  RICO " << QStringList{"Ricotta"};
        // The percent sign matches any run of characters, so "50%" behaves like "50" and finds
        // "Rice 50kg" too. The ranked search treats the same text literally.
        QTest::newRow("percent is a wildcard here")
            << ""
            << "50%" << QStringList{"Milk 50% fat", "Rice 50kg"};
        QTest::newRow("underscore is a wildcard here")
            << ""
            << "tomato_paste" << QStringList{"Tomato paste", "Tomato_paste"};
    }
    void pagedList() {
        QFETCH(QString, category);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        QCOMPARE(names(test::await(m_t->db->getProductsPaged(category, 0, search))), expected);
    }

    void pagesHoldAHundredRows() {
        TestDatabase t;
        std::vector<ProductsCompanion> many;
        // Padding the numbers to three digits makes the text order of the ids equal to their
        // numeric order; otherwise "id-10" would come before "id-2" and the checks on the first
        // and last row would not hold.
        for (int i = 0; i < 205; ++i)
            many.push_back(
                test::product(QStringLiteral("id-%1").arg(i, 3, 10, QLatin1Char('0')), "Same"));
        test::await(t.db->upsertProducts(many));
        const auto first = test::await(t.db->getProductsPaged("", 0, ""));
        // The second argument is a number of rows to skip, not a page number: 200 of 205 skipped
        // leaves 5.
        const auto third = test::await(t.db->getProductsPaged("", 200, ""));
        QCOMPARE(first.size(), 100u);
        QCOMPARE(first.front().id, QStringLiteral("id-000"));  // equal names: by id
        QCOMPARE(third.size(), 5u);
        QCOMPARE(third.back().id, QStringLiteral("id-204"));
        // Skipping exactly as many rows as exist gives an empty page and no error, which a caller
        // can take as the end of the list.
        QVERIFY(test::await(t.db->getProductsPaged("", 205, "")).empty());
    }

    void searchRanksAndEscapes_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Exact barcode or SKU first (any case), then names starting with the query, then the rest.
        QTest::newRow("ranking") << "RICE"
                                 << QStringList{"Apple", "beans", "Rice 50kg", "Brown rice"};
        QTest::newRow("percent is literal") << "50%" << QStringList{"Milk 50% fat"};
        QTest::newRow("underscore is literal") << "tomato_" << QStringList{"Tomato_paste"};
        QTest::newRow("backslash is literal") << "k\\s" << QStringList{"back\\slash"};
        QTest::newRow("blank: the first by lower-cased name")
            << "   " << QStringList{"All-purpose flour", "Apple",        "back\\slash", "beans",
                                    "Brown rice",        "Milk 50% fat", "Rice 50kg",   "Ricotta",
                                    "Tomato paste",      "Tomato_paste"};
        QTest::newRow("a non-ASCII capital is not folded by SQLite")
            << QString::fromUtf8("é") << QStringList{};
    }
    void searchRanksAndEscapes() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // Added for every row, so each query also shows that this name does not turn up where it
        // should not.
        test::await(m_t->db->upsertProducts({item("12", QString::fromUtf8("Éclair"))}));
        // The first byte of the accented capital is above every ASCII letter and SQLite does not
        // lower it, so the name comes last and can be appended to the expected list.
        if (query.trimmed().isEmpty())
            expected.insert(expected.size(), QString::fromUtf8("Éclair"));
        QCOMPARE(names(test::await(m_t->db->searchProducts(query))), expected);
    }

    void singleRows() {
        TestDatabase& t = *m_t;
        QCOMPARE(test::await(t.db->getProductById("9"))->isDeleted,
                 true);  // deleted rows still found by id
        QCOMPARE(test::await(t.db->getProductById("none")), std::nullopt);
        // Barcodes are matched exactly here, as from a scanner, while the search above ignores
        // case for the same column.
        QCOMPARE(test::await(t.db->getProductByBarcode("RICE"))->id, QStringLiteral("5"));
        QCOMPARE(test::await(t.db->getProductByBarcode("rice")),
                 std::nullopt);  // compared unchanged
        QCOMPARE(test::await(t.db->getProductByBarcode(" RICE")), std::nullopt);  // not trimmed
        // Products 9 and 7 now share a barcode, but 9 is flagged deleted, so the lookup still has
        // a single answer.
        t.exec(R"(UPDATE "products" SET "barcode" = '777' WHERE "id" IN ('9', '7'))");
        QCOMPARE(test::await(t.db->getProductByBarcode("777"))->id,
                 QStringLiteral("7"));  // the deleted one does not count
        // With a second product that is not deleted the barcode is ambiguous, and the lookup
        // reports that instead of picking one of the two.
        t.exec(R"(UPDATE "products" SET "barcode" = '777' WHERE "id" = '8')");
        try {
            test::await(t.db->getProductByBarcode("777"));
            QFAIL("two products with one barcode must fail");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::NotUnique);
        }
    }

private:
    // Replaced by init before each test, which also destroys the database of the test before it.
    std::unique_ptr<TestDatabase> m_t;
};

PAZUNO_TEST_MAIN(TestProducts)
#include "tst_products.moc"
