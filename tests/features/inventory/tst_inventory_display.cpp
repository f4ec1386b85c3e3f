// What the inventory screens show of a product, decided without a screen: the two stock
// pills, the list's content precedence, the empty states, the low-stock sentences and
// search, the money figures and the paging rule.

#include <QtTest>

#include "features/inventory/screens/inventory_display.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::inventory;

namespace {

// An absent argument leaves the Product field unset, which is not the same as storing zero.
// product(std::nullopt, 5) has a low-stock level and an unknown quantity, while product(0) is a
// stock that was counted and found empty.
Product product(std::optional<double> quantity, std::optional<double> lowStock = std::nullopt) {
    Product p;
    if (quantity) p.quantity = Number(*quantity);
    if (lowStock) p.lowStockThreshold = Number(*lowStock);
    return p;
}

}  // namespace

// QtTest carries column values in QVariant, so addColumn and QFETCH need this type registered. The
// macro must stand at global scope and before the first column that uses the type.
Q_DECLARE_METATYPE(std::optional<double>)

class TestInventoryDisplay : public QObject {
    Q_OBJECT

private slots:
    // QtTest fills the table from the slot with the _data suffix, then runs stockPills once for
    // each row. QFETCH finds a column by its name and type, so a column renamed or retyped here
    // must change there too.
    void stockPills_data() {
        QTest::addColumn<std::optional<double>>("quantity");
        QTest::addColumn<std::optional<double>>("level");
        QTest::addColumn<QString>("listLabel");
        QTest::addColumn<QString>("listTone");
        QTest::addColumn<QString>("detailLabel");  // empty: no pill on the product screens
        using O = std::optional<double>;
        // O() is an absent value. With no quantity the level of 5 has nothing to be compared with:
        // the list falls back to "In stock" and the product screens show no pill.
        QTest::newRow("no quantity") << O() << O(5) << "In stock"
                                     << "success"
                                     << "";
        QTest::newRow("zero, no level") << O(0) << O() << "Out of stock"
                                        << "danger"
                                        << "Out of stock";
        // Both conditions hold here, since 0 is out of stock and also not above the level 0. The
        // out-of-stock check has to win.
        QTest::newRow("zero, level 0") << O(0) << O(0) << "Out of stock"
                                       << "danger"
                                       << "Out of stock";
        // -3 is also below the level of 5, so testing for low stock first would wrongly give the
        // warning pill.
        QTest::newRow("negative") << O(-3) << O(5) << "Out of stock"
                                  << "danger"
                                  << "Out of stock";
        // The level itself counts as low: 5 of 5 warns, and 6 of 5 further down does not.
        QTest::newRow("equal to the level") << O(5) << O(5) << "Low stock"
                                            << "warning"
                                            << "Low stock";
        QTest::newRow("3 of 5") << O(3) << O(5) << "Low stock"
                                << "warning"
                                << "Low stock";
        QTest::newRow("above the level") << O(6) << O(5) << "In stock"
                                         << "success"
                                         << "In stock";
        // Without a level no quantity above zero is low, not even 2.
        QTest::newRow("no level") << O(2) << O() << "In stock"
                                  << "success"
                                  << "In stock";
    }
    void stockPills() {
        QFETCH(std::optional<double>, quantity);
        QFETCH(std::optional<double>, level);
        QFETCH(QString, listLabel);
        QFETCH(QString, listTone);
        QFETCH(QString, detailLabel);
        const Product p = product(quantity, level);
        const StockPill pill = inventoryStockBadge(p);
        QCOMPARE(pill.label, listLabel);
        QCOMPARE(pill.tone, listTone);
        const auto detail = productStockBadge(p);
        // The product screens' badge is optional. An absent one becomes a null QString, which
        // compares equal to the empty text in the "no quantity" row.
        QCOMPARE(detail ? detail->label : QString(), detailLabel);
        // The flag has no column of its own and must agree with the detail label. A product
        // without a quantity therefore has to report that it is not out of stock.
        QCOMPARE(isProductOutOfStock(p), detailLabel == QLatin1String("Out of stock"));
    }

    void listContentPrecedence_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("hasProducts");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<bool>("hasShown");
        QTest::addColumn<int>("content");
        // The enum values travel as int, so ListContent needs no metatype declaration of its own.
        const int skeleton = int(ListContent::skeleton), error = int(ListContent::error),
                  items = int(ListContent::items), empty = int(ListContent::empty);
        QTest::newRow("first load") << true << false << false << false << skeleton;
        // While nothing is loaded yet, a running load hides an earlier error, so a retry shows the
        // skeleton and not the old failure.
        QTest::newRow("loading beats an error") << true << false << true << false << skeleton;
        QTest::newRow("cached products while loading") << true << true << false << true << items;
        QTest::newRow("error, nothing listed") << false << false << true << false << error;
        // Products already on display stay there when a refresh fails. The error takes over the
        // list only when there are no products at all.
        QTest::newRow("error with products listed") << false << true << true << true << items;
        // hasProducts is about what was loaded and hasShown about what passes the filter. True and
        // false together mean that the filter removed everything.
        QTest::newRow("filtered to nothing") << false << true << false << false << empty;
        // The error gives way even though no row is visible, because products exist and the filter
        // is what hides them.
        QTest::newRow("error, filtered to nothing") << false << true << true << false << empty;
        QTest::newRow("no products") << false << false << false << false << empty;
    }
    void listContentPrecedence() {
        QFETCH(bool, loading);
        QFETCH(bool, hasProducts);
        QFETCH(bool, hasError);
        QFETCH(bool, hasShown);
        QFETCH(int, content);
        QCOMPARE(int(chooseListContent(loading, hasProducts, hasError, hasShown)), content);
    }

    void emptyStates_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("manager") << ""
                                 << "" << true << "No products yet"
                                 << "Add your first product to start selling.";
        QTest::newRow("salesperson") << ""
                                     << "" << false << "No products yet"
                                     << "Your shop has no products yet.";
        // A search of blanks only counts as no search, so the text is the one for an empty shop
        // and not "No matches".
        QTest::newRow("blanks are no search") << "   "
                                              << "" << true << "No products yet"
                                              << "Add your first product to start selling.";
        // "All" is the category choice that filters nothing, so it must be treated like the empty
        // category.
        QTest::newRow("All is no category") << ""
                                            << "All" << false << "No products yet"
                                            << "Your shop has no products yet.";
        // Once a filter is on, the role no longer matters: this manager row and the salesperson
        // row below expect the same text.
        QTest::newRow("search") << "milk"
                                << "" << true << "No matches"
                                << "No products match your search or category.";
        QTest::newRow("category") << ""
                                  << "Drinks" << false << "No matches"
                                  << "No products match your search or category.";
    }
    void emptyStates() {
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(bool, manager);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // isUnfilteredList is negated because the first argument of inventoryEmptyState says
        // whether a filter is active.
        const EmptyText text = inventoryEmptyState(!isUnfilteredList(search, category), manager);
        QCOMPARE(text.title, title);
        QCOMPARE(text.message, message);
    }

    void lowStockSentences() {
        QCOMPARE(lowStockSummary(1), QStringLiteral("1 product is running low."));
        // Only 1 takes the singular noun and verb; zero is worded like the larger counts.
        QCOMPARE(lowStockSummary(0), QStringLiteral("0 products are running low."));
        QCOMPARE(lowStockSummary(7), QStringLiteral("7 products are running low."));
        QCOMPARE(outOfStockSummary(1), QStringLiteral("1 product is out of stock."));
        QCOMPARE(outOfStockSummary(0), QStringLiteral("0 products are out of stock."));
        QCOMPARE(lowStockTooltip(1), QStringLiteral("1 product running low"));
        QCOMPARE(lowStockTooltip(3), QStringLiteral("3 products running low"));
    }

    void lowStockSearch_data() {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("matches");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("name") << "cola" << true;
        // The needle is a lower-case fragment of "DRK-001", so the match has to ignore case and
        // accept part of a field.
        QTest::newRow("sku") << "drk-0" << true;
        QTest::newRow("category") << "drinks" << true;
        QTest::newRow("none") << "soap" << false;
    }
    void lowStockSearch() {
        QFETCH(QString, needle);
        QFETCH(bool, matches);
        Product p;
        p.name = QStringLiteral("Coca-Cola 50cl");
        p.sku = QStringLiteral("DRK-001");
        p.category = QStringLiteral("Drinks");
        QCOMPARE(lowStockMatches(p, needle), matches);
        // These two checks use no column and simply repeat for each row. With all fields unset, an
        // empty needle still matches, and a real one must fail without reading an absent value.
        QVERIFY(lowStockMatches(Product{}, QString()));
        QVERIFY(!lowStockMatches(Product{}, QStringLiteral("a")));
    }

    void figures_data() {
        QTest::addColumn<std::optional<double>>("cost");
        QTest::addColumn<std::optional<double>>("sell");
        QTest::addColumn<double>("profit");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("caption");
        using O = std::optional<double>;
        // Profit is 1000 - 800 = 200. Markup divides it by the cost, 200 / 800 = 25%, and margin
        // by the selling price, 200 / 1000 = 20%.
        QTest::newRow("800 / 1000") << O(800) << O(1000) << 200.0 << "+"
                                    << "25.0% markup (20.0% margin)";
        // The loss of 300 gives -300 / 800 = -37.5% and -300 / 500 = -60%. The prefix is the
        // typographic minus U+2212, while the caption uses the plain hyphen; profit itself stays
        // signed.
        QTest::newRow("800 / 500") << O(800) << O(500) << -300.0 << "\u2212"
                                   << "-37.5% markup (-60.0% margin)";
        // Markup would divide by a cost of zero, so it is reported as 0.0%. The margin is still
        // defined: 500 / 500 = 100%.
        QTest::newRow("no cost") << O(0) << O(500) << 500.0 << "+"
                                 << "0.0% markup (100.0% margin)";
        // Here the margin is the one that would divide by zero and becomes 0.0%, while markup is
        // -800 / 800 = -100%.
        QTest::newRow("no selling price") << O(800) << O(0) << -800.0 << "\u2212"
                                          << "-100.0% markup (0.0% margin)";
        // Absent prices count as zero, and a profit of zero takes the plus sign.
        QTest::newRow("empty product") << O() << O() << 0.0 << "+"
                                       << "0.0% markup (0.0% margin)";
    }
    void figures() {
        QFETCH(std::optional<double>, cost);
        QFETCH(std::optional<double>, sell);
        QFETCH(double, profit);
        QFETCH(QString, prefix);
        QFETCH(QString, caption);
        Product p;
        if (cost) p.costPrice = Number(*cost);
        if (sell) p.sellingPrice = Number(*sell);
        p.quantity = Number(qint64(4));
        const ProductFigures f = productFigures(p);
        QCOMPARE(f.profit, profit);
        QCOMPARE(f.profitPrefix, prefix);
        QCOMPARE(f.caption, caption);
        // Stock is valued at cost, not at the selling price: 4 pieces at 800 give 3200, and an
        // absent cost gives 0.
        QCOMPARE(f.stockValue, cost.value_or(0) * 4);
    }

    void packagingLargestFirst() {
        Product p;
        // The factors are listed out of order on purpose, so the expected 24, 6, 1 can only come
        // from sorting.
        p.units = std::vector<UnitDefinition>{{QStringLiteral("Bottle"), 1},
                                              {QStringLiteral("Carton"), 24},
                                              {QStringLiteral("Pack"), 6}};
        QStringList order;
        for (const auto& u : sortedPackaging(p)) order << u.name;
        QCOMPARE(order, QStringList({"Carton", "Pack", "Bottle"}));
        // unitCount receives the number as finished text and uses the plural name even for "1".
        QCOMPARE(unitCount(QStringLiteral("1"), QStringLiteral("Bottle")),
                 QStringLiteral("1 Bottles"));
        QCOMPARE(plainNumber(5), QStringLiteral("5"));
        QCOMPARE(plainNumber(2.5), QStringLiteral("2.5"));
    }

    void pagingRule_data() {
        QTest::addColumn<bool>("fetching");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("fetch");
        QTest::newRow("within 200") << false << true << 900.0 << true;
        // The rule looks at the distance to the end, 1000 - 800 = 200, and includes the limit. At
        // 799 the distance is 201 and nothing is fetched.
        QTest::newRow("exactly 200 from the end") << false << true << 800.0 << true;
        QTest::newRow("201 from the end") << false << true << 799.0 << false;
        QTest::newRow("at the end") << false << true << 1000.0 << true;
        // A fetch in progress blocks another, even at the very end, so scrolling cannot request
        // the same page twice.
        QTest::newRow("while fetching") << true << true << 1000.0 << false;
        QTest::newRow("no more pages") << false << false << 1000.0 << false;
    }
    void pagingRule() {
        QFETCH(bool, fetching);
        QFETCH(bool, hasMore);
        QFETCH(double, offset);
        QFETCH(bool, fetch);
        QCOMPARE(shouldFetchMore(fetching, hasMore, offset, 1000), fetch);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so moc's output has to be included after it, as
// the next line does.
PAZUNO_TEST_MAIN(TestInventoryDisplay)
#include "tst_inventory_display.moc"
