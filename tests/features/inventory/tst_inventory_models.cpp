// The catalogue records and the unit arithmetic, by the examples the shop sees.

#include <QtTest>

#include "features/inventory/models/inventory_model.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::inventory;

namespace {
// Comparing dumped text makes the order of the keys and the written form of a number, 5 or 5.0,
// part of the check.
QString dumped(const Json& value) { return QString::fromStdString(json::dump(value)); }
Product read(const char* text) { return Product::fromJson(json::parse(text)); }
// Builds the definitions directly and keeps the given order. The factors do not pass through
// UnitDefinition::fromJson, so its corrections, such as turning 0 into 1, do not apply here.
std::vector<UnitDefinition> sizes(std::initializer_list<std::pair<const char*, qint64>> list) {
    std::vector<UnitDefinition> out;
    for (const auto& [name, factor] : list) out.emplace_back(QString::fromUtf8(name), factor);
    return out;
}
}  // namespace

// The class holds no fields: each slot builds its own records, so the slots can run alone or in
// another order. A slot with the _data suffix supplies the rows for the slot of the same name.
class TestInventoryModels : public QObject {
    Q_OBJECT

private slots:
    void minimalProductReadsAndWritesItsKeyOrder() {
        const Product p = read(R"({"id":"p1","unit":"kg"})");
        QCOMPARE(p.unit, std::optional<QString>(QStringLiteral("kg")));
        // The input has no "baseUnit", so the reader takes it over from "unit".
        QCOMPARE(p.baseUnit, std::optional<QString>(QStringLiteral("kg")));
        QVERIFY(!p.name && !p.quantity && !p.units && !p.images && !p.totalSales);
        // The writer has two groups of keys. Those in this text are written even when unset, as
        // null; units, stock adjustments, sales history and the totals are left out when they have
        // no value.
        QCOMPARE(dumped(p.toJson()),
                 QStringLiteral(R"({"id":"p1","name":null,"category":null,"quantity":null,)"
                                R"("costPrice":null,"sellingPrice":null,"sku":null,"unit":"kg",)"
                                R"("baseUnit":"kg","lowStockThreshold":null,)"
                                R"("allowOnMarketplace":null,"images":null,"createdAt":null,)"
                                R"("updatedAt":null})"));
    }

    void fullProductSurvivesItsOwnWriter() {
        const Product p = read(
            R"({"id":"p2","name":"Malt","category":"Drinks","quantity":53,"costPrice":250.5,)"
            R"("sellingPrice":"300","sku":"MLT-1","unit":"Bottle","baseUnit":"Bottle",)"
            R"("units":[{"name":"Pack","conversionFactor":6},{"name":"Carton","conversionFactor":24}],)"
            R"("lowStockThreshold":12,"allowOnMarketplace":true,"images":["a.png"],)"
            R"("createdAt":{"_seconds":90},"updatedAt":"yesterday",)"
            R"("stockAdjustments":[{"id":"s1","type":"add","quantity":5,"createdAt":"t"}],)"
            R"("totalAdjustments":3,"salesHistory":[{"x":1},2],"totalSales":4,)"
            R"("totalQuantitySold":8.5,"totalRevenue":1200})");
        // A time stamp object is turned into UTC text on reading: 90 seconds after the epoch is
        // 00:01:30.
        QCOMPARE(p.createdAt, std::optional<QString>(QStringLiteral("1970-01-01T00:01:30.000Z")));
        QCOMPARE(p.sellingPrice, std::optional<Number>(Number(qint64(300))));
        // The price came as the text "300". It must become a whole number, or it would be written
        // back as 300.0.
        QVERIFY(p.sellingPrice->isWhole());
        // The round trip compares records and not the input text, because reading already changed
        // some values: the time stamp object is now text, which the second read must leave alone.
        QCOMPARE(Product::fromJson(p.toJson()), p);
        // Equal records must have equal hashes, or lookups in hashed containers would miss them.
        QCOMPARE(Product::fromJson(p.toJson()).hashCode(), p.hashCode());
        const QString written = dumped(p.toJson());
        // The comma after 53 is part of the check, since it rules out 53.0.
        QVERIFY(written.contains(QStringLiteral(R"("quantity":53,)")));
        // The closing brace proves that these totals are the last keys written.
        QVERIFY(
            written.contains(QStringLiteral(R"("totalQuantitySold":8.5,"totalRevenue":1200})")));
    }

    void numbersKeepTheirKind_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("written");  // the "quantity" written back; "null" = none
        QTest::newRow("integer") << QByteArray("7") << "7";
        // A real number keeps its kind even without a fraction, so 5.0 is not shortened to 5.
        QTest::newRow("real") << QByteArray("5.0") << "5.0";
        QTest::newRow("text real") << QByteArray(R"("12.5")") << "12.5";
        QTest::newRow("text integer, blanks") << QByteArray(R"(" 12 ")") << "12";
        // Exponent form counts as real, so the value 100 is written as 100.0.
        QTest::newRow("text exponent") << QByteArray(R"("1e2")") << "100.0";
        // Text that is no number leaves the quantity unset and the read goes on, unlike a wrong
        // kind in a strict field such as "name".
        QTest::newRow("text abc") << QByteArray(R"("abc")") << "null";
        // Floating-point parsers commonly accept "nan", but JSON has no way to write it, so it has
        // to be dropped.
        QTest::newRow("text nan") << QByteArray(R"("nan")") << "null";
        QTest::newRow("flag") << QByteArray("true") << "null";
        QTest::newRow("array") << QByteArray("[1]") << "null";
    }
    void numbersKeepTheirKind() {
        QFETCH(QByteArray, value);
        QFETCH(QString, written);
        // The value is pasted in as raw JSON, which is why the text rows bring their own quotes.
        const Product p = Product::fromJson(json::parse("{\"quantity\":" + value + "}"));
        QCOMPARE(dumped(p.toJson()["quantity"]), written);
    }

    void wrongKindsFailTheWholeRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("numeric name") << QByteArray(R"({"id":"p","name":5})");
        // Counts are stricter than quantities and prices: "4" in quotes is fine for "quantity" but
        // fails here.
        QTest::newRow("totalSales as text") << QByteArray(R"({"totalSales":"4"})");
        QTest::newRow("flag as text") << QByteArray(R"({"allowOnMarketplace":"yes"})");
        QTest::newRow("units not a list") << QByteArray(R"({"units":{"name":"Pack"}})");
        // One bad entry fails the whole product; the list is not read with the entry skipped.
        QTest::newRow("unit entry not an object") << QByteArray(R"({"units":["Pack"]})");
        // The wrong kind sits one level down, in an adjustment, and its error has to reach the
        // caller of Product::fromJson.
        QTest::newRow("adjustment of a wrong kind")
            << QByteArray(R"({"stockAdjustments":[{"reason":3}]})");
        QTest::newRow("not an object") << QByteArray(R"(["p"])");
    }
    void wrongKindsFailTheWholeRead() {
        QFETCH(QByteArray, text);
        // Each row is well-formed JSON, so parsing succeeds and the exception comes from the
        // reader.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Product::fromJson(json::parse(text)));
    }

    void wholeCountsTruncateAndOtherFieldsReadTolerantly() {
        const Product p =
            read(R"({"totalSales":12.7,"totalAdjustments":-3.9,"images":[1,"a.png"],)"
                 R"("createdAt":{"_seconds":0,"_nanoseconds":5},"updatedAt":{"seconds":4}})");
        QCOMPARE(p.totalSales, std::optional<qint64>(12));
        // Truncation goes toward zero: -3.9 becomes -3, where rounding down would give -4.
        QCOMPARE(p.totalAdjustments, std::optional<qint64>(-3));
        // Image entries that are not text are converted, so the number 1 becomes "1".
        QCOMPARE(p.images,
                 std::optional<QStringList>({QStringLiteral("1"), QStringLiteral("a.png")}));
        // Five nanoseconds are far below a millisecond, so the written fraction stays .000.
        QCOMPARE(p.createdAt, std::optional<QString>(QStringLiteral("1970-01-01T00:00:00.000Z")));
        // Only the key "_seconds", with its underscore, marks a time stamp. Any other object is
        // kept as its JSON text.
        QCOMPARE(p.updatedAt, std::optional<QString>(QStringLiteral(R"({"seconds":4})")));
        // An unreadable time stamp is its text form, and the product stands.
        QCOMPARE(read(R"({"createdAt":{"_seconds":1.5}})").createdAt,
                 std::optional<QString>(QStringLiteral(R"({"_seconds":1.5})")));
    }

    void equalityComparesNumbersByValue() {
        QCOMPARE(read(R"({"quantity":5})"), read(R"({"quantity":5.0})"));
        // The hash has to be built from the numeric value. Hashing the kind as well would give 5
        // and 5.0 different hashes although they compare equal.
        QCOMPARE(read(R"({"quantity":5})").hashCode(), read(R"({"quantity":5.0})").hashCode());
        QVERIFY(!(read(R"({"quantity":5})") == read(R"({"quantity":5.5})")));
        QVERIFY(!(read(R"({"name":"a"})") == read(R"({"name":"A"})")));
    }

    void copyWithKeepsWhatIsNotReplaced() {
        const Product p = read(R"({"id":"p","name":"Rice","totalRevenue":9,"quantity":3})");
        ProductChanges changes;
        // A field left unset in ProductChanges means "keep", so name and revenue carry over and
        // only the quantity goes from 3 to 10.5.
        changes.quantity = Number(10.5);
        const Product q = p.copyWith(changes);
        QCOMPARE(q.name, p.name);
        QCOMPARE(q.totalRevenue, p.totalRevenue);
        QCOMPARE(q.quantity, std::optional<Number>(Number(10.5)));
    }

    void derivedProperties() {
        Product p;
        // A blank base unit counts as missing. The lookup moves on to the unit and trims it, so "
        // Bottle " gives "Bottle".
        p.baseUnit = QStringLiteral("   ");
        p.unit = QStringLiteral(" Bottle ");
        QCOMPARE(p.effectiveBaseUnit(), QStringLiteral("Bottle"));
        // With neither name set, "Unit" is the last resort.
        QCOMPARE(Product().effectiveBaseUnit(), QStringLiteral("Unit"));
        // Sizes that repeat the base unit's name are dropped whatever their case or factor, so
        // "Bottle" with 1 and "bottle" with 12 both go.
        p.units = sizes({{"Bottle", 1}, {"Pack", 6}, {"carton", 24}, {"bottle", 12}});
        QCOMPARE(p.packagingUnits(), sizes({{"Pack", 6}, {"carton", 24}}));

        Product stock;
        QVERIFY(!stock.isLowStock());
        stock.quantity = Number(5);
        // A quantity alone is never low; a level is needed to compare it with.
        QVERIFY(!stock.isLowStock());
        stock.lowStockThreshold = Number(5.0);
        // The level is included and compared by value, so a whole 5 against a real 5.0 is low, and
        // 6 is not.
        QVERIFY(stock.isLowStock());
        stock.quantity = Number(6);
        QVERIFY(!stock.isLowStock());
        QVERIFY(!stock.primaryImage());
        stock.images = QStringList{QStringLiteral("x.png"), QStringLiteral("y.png")};
        QCOMPARE(stock.primaryImage(), std::optional<QString>(QStringLiteral("x.png")));
    }

    // The one rule of every product search (the inventory list, the low-stock list, the
    // till's search over the loaded catalogue).
    void aSearchFindsAProductByNameSkuOrCategory_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("withFields");  // else a product with none of the three
        QTest::addColumn<bool>("found");
        QTest::newRow("empty query") << "" << true << true;
        // An empty query matches before the fields are looked at, so even a product without them
        // is found.
        QTest::newRow("empty query, no fields") << "" << false << true;
        QTest::newRow("part of the name") << "cola" << true << true;
        QTest::newRow("the query's case") << "COCA" << true << true;
        QTest::newRow("the name's case") << "coca-cola" << true << true;
        QTest::newRow("part of the SKU") << "drk-0" << true << true;
        QTest::newRow("the category") << "drinks" << true << true;
        QTest::newRow("in no field") << "soap" << true << false;
        // Each field is searched by itself. Joining name and SKU with a space would produce "50cl
        // DRK" and a false match.
        QTest::newRow("across two fields") << "50cl drk" << true << false;
        QTest::newRow("no fields") << "a" << false << false;
        // The query is not trimmed. " 50cl" is found because the name has a space there, while "
        // cola" in the next row fails because a hyphen comes before that word.
        QTest::newRow("a space is part of the query") << " 50cl" << true << true;
        QTest::newRow("a space the name lacks") << " cola" << true << false;
    }
    void aSearchFindsAProductByNameSkuOrCategory() {
        QFETCH(QString, query);
        QFETCH(bool, withFields);
        QFETCH(bool, found);
        Product p;
        if (withFields) {
            p.name = QStringLiteral("Coca-Cola 50cl");
            p.sku = QStringLiteral("DRK-001");
            p.category = QStringLiteral("Drinks");
        }
        QCOMPARE(p.matchesQuery(query), found);
    }

    void stockAdjustmentWritesAllKeys() {
        const auto a = StockAdjustment::fromJson(
            json::parse(R"({"id":"s","quantity":"4","createdAt":{"_seconds":90}})"));
        // Unlike Product, an adjustment writes every key, with null for what is unset. The
        // quantity "4" has become a number and loses its quotes.
        QCOMPARE(
            dumped(a.toJson()),
            QStringLiteral(R"({"id":"s","productId":null,"businessId":null,"productName":null,)"
                           R"("productSku":null,"productCategory":null,"type":null,"quantity":4,)"
                           R"("previousQuantity":null,"newQuantity":null,"reason":null,)"
                           R"("adjustedBy":null,"adjustedByName":null,"unitName":null,)"
                           R"("unitQuantity":null,"conversionFactor":null,)"
                           R"("createdAt":"1970-01-01T00:01:30.000Z"})"));
        QCOMPARE(StockAdjustment::fromJson(a.toJson()), a);
    }

    void productListPageUnwrapsData() {
        const auto page = ProductListModel::fromJson(
            json::parse(R"({"data":{"products":[{"id":"a"},"text"],"hasMore":true}})"));
        QVERIFY(page.products);
        // The entry "text" is not an object and is skipped. An object with a bad field is
        // different: it fails the page, as the last check of this slot shows.
        QCOMPARE(page.products->size(), std::size_t(1));
        // Only "hasMore" was sent, and hasNext follows it; hasPrev stays false when nothing says
        // otherwise.
        QVERIFY(page.hasNext && page.hasMore && !page.hasPrev);
        // The page size falls back to 20 when the reply does not give one.
        QCOMPARE(page.limit, 20);

        const auto outer = ProductListModel::fromJson(
            json::parse(R"({"data":[{"id":"a"}],"nextCursor":"c2","page":2.9,"hasNext":false})"));
        // "data" is a list here, not an object, so there is nothing to unwrap: the outer keys are
        // read and the list is not taken as products.
        QVERIFY(!outer.products);
        QCOMPARE(outer.nextCursor, std::optional<QString>(QStringLiteral("c2")));
        // A real page number is truncated, 2.9 to 2, but a page number in quotes is an error, as
        // the next check shows.
        QCOMPARE(outer.page, std::optional<qint64>(2));
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 ProductListModel::fromJson(json::parse(R"({"page":"2"})")));
        // A bad product fails the page.
        QVERIFY_THROWS_EXCEPTION(
            JsonReadError, ProductListModel::fromJson(json::parse(R"({"items":[{"name":1}]})")));
    }

    void unitSuggestionsReadTolerantly() {
        const auto empty = UnitSuggestionConfig::fromJson(Json::object());
        QCOMPARE(empty.baseUnit, QStringLiteral("Unit"));
        QVERIFY(empty.units.empty());
        const auto category = CategoryWithUnitSuggestions::fromJson(json::parse(
            R"({"id":7,"suggestedUnits":[{"baseUnit":"Bottle","units":[{"name":"Crate","conversionFactor":"12"}]}]})"));
        QCOMPARE(category.id, QStringLiteral("7"));
        // A missing name becomes empty text and not an absent value, so it is written back as ""
        // and not as null.
        QCOMPARE(category.name, QString());
        QCOMPARE(category.suggestedUnits.at(0).units, sizes({{"Crate", 12}}));
        // The writer puts out the cleaned values: the numeric id is now text, and the factor sent
        // as "12" is a number.
        QCOMPARE(dumped(category.toJson()),
                 QStringLiteral(R"({"id":"7","name":"","suggestedUnits":[{"baseUnit":"Bottle",)"
                                R"("units":[{"name":"Crate","conversionFactor":12}]}]})"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, CategoryWithUnitSuggestions::fromJson(
                                                    json::parse(R"({"suggestedUnits":[1]})")));
    }

    void unitDefinitionReader_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("factor");
        QTest::newRow("real truncated")
            << QByteArray(R"({"name":"Pack","conversionFactor":12.9})") << "Pack" << qint64(12);
        QTest::newRow("text whole")
            << QByteArray(R"({"name":"Pack","conversionFactor":"24"})") << "Pack" << qint64(24);
        // Text must be a whole number to count. "12.5" falls back to 1, whereas the JSON number
        // 12.9 above is truncated to 12.
        QTest::newRow("text real")
            << QByteArray(R"({"name":"Pack","conversionFactor":"12.5"})") << "Pack" << qint64(1);
        // A factor below 1 is replaced by 1, which keeps it usable as a divisor when stock is
        // split into sizes.
        QTest::newRow("zero") << QByteArray(R"({"conversionFactor":0})") << "" << qint64(1);
        QTest::newRow("negative") << QByteArray(R"({"conversionFactor":-3})") << "" << qint64(1);
        // A missing factor also gives 1. The numeric name is converted to "5" here, although the
        // same kind fails for a product's name.
        QTest::newRow("no key, numeric name") << QByteArray(R"({"name":5})") << "5" << qint64(1);
        QTest::newRow("flag") << QByteArray(R"({"name":"x","conversionFactor":true})") << "x"
                              << qint64(1);
    }
    void unitDefinitionReader() {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(qint64, factor);
        const auto unit = UnitDefinition::fromJson(json::parse(text));
        QCOMPARE(unit.name, name);
        QCOMPARE(unit.conversionFactor, factor);
    }

    void toBaseUnitsTruncates() {
        QCOMPARE(toBaseUnits(qint64(3), 24), qint64(72));
        QCOMPARE(toBaseUnits(2.5, 6), qint64(15));
        // 2.5 * 3 = 7.5, and the half unit is cut off, not rounded up.
        QCOMPARE(toBaseUnits(2.5, 3), qint64(7));
        // A factor below 1 counts as 1, so the quantity passes unchanged and does not become 0 or
        // negative.
        QCOMPARE(toBaseUnits(qint64(5), 0), qint64(5));
        QCOMPARE(toBaseUnits(qint64(5), -2), qint64(5));
        // -7.5 is cut toward zero to -7; rounding down would give -8.
        QCOMPARE(toBaseUnits(-2.5, 3), qint64(-7));
    }

    void plurals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << "Carton" << qint64(1) << "Carton";
        QTest::newRow("zero") << "Carton" << qint64(0) << "Cartons";
        // Only exactly 1 is singular, so -1 takes the plural like 0 does.
        QTest::newRow("negative") << "Carton" << qint64(-1) << "Cartons";
        QTest::newRow("x") << "Box" << qint64(2) << "Boxes";
        QTest::newRow("s") << "Glass" << qint64(2) << "Glasses";
        QTest::newRow("ch") << "Inch" << qint64(2) << "Inches";
        QTest::newRow("sh") << "Dish" << qint64(2) << "Dishes";
        QTest::newRow("plain") << "Bag" << qint64(2) << "Bags";
        // The ending is recognised in either case, but the added "es" stays lower case.
        QTest::newRow("upper case") << "BUS" << qint64(2) << "BUSes";
        // Names are not checked for being plural already: "pcs" ends in s and gets "es" like
        // "Glass".
        QTest::newRow("already plural") << "pcs" << qint64(2) << "pcses";
        QTest::newRow("empty") << "" << qint64(2) << "s";
    }
    void plurals() {
        QFETCH(QString, name);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(pluralizeUnit(name, count), expected);
        // pluralUnitName takes no count, so only the rows with a count of 2 can serve as its cases
        // too.
        if (count == 2) QCOMPARE(pluralUnitName(name), expected);
    }

    void formatStockTexts_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QByteArray>("units");  // JSON list, "null" for none
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("total");
        QTest::addColumn<QString>("expected");
        const QByteArray bottle =
            R"([{"name":"Pack","conversionFactor":6},{"name":"Carton","conversionFactor":24}])";
        // The largest size goes first although Pack is listed first: 53 = 2 * 24 + 5. The
        // remaining 5 is too small for a Pack of 6, and sizes with a count of zero are left out.
        QTest::newRow("53") << 53.0 << bottle << "Bottle" << false << "2 Cartons, 5 Bottles";
        QTest::newRow("53 total") << 53.0 << bottle << "Bottle" << true
                                  << "2 Cartons, 5 Bottles (53 Bottles)";
        // 30 = 24 + 6 leaves nothing over, so no "0 Bottles" is added at the end.
        QTest::newRow("30") << 30.0 << bottle << "Bottle" << false << "1 Carton, 1 Pack";
        QTest::newRow("1") << 1.0 << bottle << "Bottle" << false << "1 Bottle";
        // With no part to show, the text still names the base unit and does not come out empty.
        QTest::newRow("0") << 0.0 << bottle << "Bottle" << false << "0 Bottles";
        QTest::newRow("0 total") << 0.0 << bottle << "Bottle" << true << "0 Bottles (0 Bottles)";
        QTest::newRow("53.9") << 53.9 << bottle << "Bottle" << false << "2 Cartons, 5 Bottles";
        QTest::newRow("-5") << -5.0 << bottle << "Bottle" << false << "0 Bottles";
        // The breakdown treats negative stock as zero, but the total in brackets keeps the sign
        // and shows the real figure.
        QTest::newRow("-5 total") << -5.0 << bottle << "Bottle" << true << "0 Bottles (-5 Bottles)";
        // Without sizes the text is already in base units, so asking for the total adds nothing.
        // 7.9 is cut to 7.
        QTest::newRow("no sizes") << 7.9 << QByteArray("null") << "Box" << true << "7 Boxes";
        QTest::newRow("blank base")
            << 12.0 << QByteArray(R"([{"name":"Pack","conversionFactor":12}])") << "   " << false
            << "1 Pack";
        // "bottle" names the base unit and is ignored, so 20 = 3 * 6 + 2. Used as a size of 12 it
        // would take part of the stock first.
        QTest::newRow("base size dropped")
            << 20.0
            << QByteArray(
                   R"([{"name":"bottle","conversionFactor":12},{"name":"Pack","conversionFactor":6}])")
            << "Bottle" << false << "3 Packs, 2 Bottles";
        // 25 = 2 * 10 + 5. A size with factor 1 lends its name to the remainder, while the total
        // keeps the base unit's name.
        QTest::newRow("piece and box")
            << 25.0
            << QByteArray(
                   R"([{"name":"Piece","conversionFactor":1},{"name":"Box","conversionFactor":10}])")
            << "Unit" << true << "2 Boxes, 5 Pieces (25 Units)";
        // With no size larger than 1 there is nothing to split, so the base unit's name is used
        // and not "Piece".
        QTest::newRow("piece alone")
            << 25.0 << QByteArray(R"([{"name":"Piece","conversionFactor":1}])") << "Unit" << false
            << "25 Units";
        QTest::newRow("factor 12.5 reads as 1")
            << 25.0 << QByteArray(R"([{"name":"Half","conversionFactor":"12.5"}])") << "Unit"
            << false << "25 Units";
        // The reader turns factor 0 into 1, so Crate acts as the single piece: 4 = 1 * 3 + 1, and
        // the remainder is named "1 Crate" instead of "1 Can".
        QTest::newRow("factor 0 never divides by zero")
            << 4.0
            << QByteArray(
                   R"([{"name":"Crate","conversionFactor":0},{"name":"Pack","conversionFactor":3}])")
            << "Can" << false << "1 Pack, 1 Crate";
    }
    void formatStockTexts() {
        QFETCH(double, quantity);
        QFETCH(QByteArray, units);
        QFETCH(QString, base);
        QFETCH(bool, total);
        QFETCH(QString, expected);
        // The list stays absent when the column holds null, which keeps "no sizes" apart from an
        // empty list.
        std::optional<std::vector<UnitDefinition>> list;
        const Json parsed = json::parse(units);
        if (parsed.is_array()) {
            list.emplace();
            // The sizes go through the reader because the rows with factors 0 and "12.5" rely on
            // its corrections.
            for (const Json& e : parsed) list->push_back(UnitDefinition::fromJson(e));
        }
        QCOMPARE(formatStock(quantity, list, base, total), expected);
    }

    void fractionRules() {
        // Half of 6 is 3 whole base units. A quarter of 6 is 1.5 and half of 5 is 2.5, so both are
        // refused below.
        QVERIFY(resolvesToWholeBaseUnits(0.5, 6));
        QVERIFY(!resolvesToWholeBaseUnits(0.25, 6));
        QVERIFY(!resolvesToWholeBaseUnits(0.5, 5));
        // NaN must be refused explicitly or by the comparison used; it can never stand for a whole
        // number of units.
        QVERIFY(!resolvesToWholeBaseUnits(std::nan(""), 5));
        // Quarters are exact in binary floating point, so these values can be tested without a
        // tolerance.
        for (double v : {0.0, 0.25, 0.5, 0.75, 2.0})
            QVERIFY2(isQuarterIncrement(v), qPrintable(QString::number(v)));
        QVERIFY(!isQuarterIncrement(1.3));
        // -0.25 is a multiple of a quarter, so it is the sign that rules it out.
        QVERIFY(!isQuarterIncrement(-0.25));
        QCOMPARE(groupDigits(), QStringLiteral("100,000"));
    }
};

PAZUNO_TEST_MAIN(TestInventoryModels)
#include "tst_inventory_models.moc"
