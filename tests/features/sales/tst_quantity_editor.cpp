// The quantity, unit and price editor's rules: preparing from a product or a cart
// line, the steps and presets of each packaging size, the quantity and price
// messages, switching units, and what it hands to the till on confirm.

#include <QtTest>

#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/sales_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::inventory;
using pazuno::test::await;

namespace {

// A product of base unit Bottle with one packaging size, 150 a bottle, cost 100.
Product bottles(double stock, const QString& size = QString(), qint64 factor = 1) {
    Product p;
    p.id = QStringLiteral("b1");
    p.name = QStringLiteral("Malt");
    p.baseUnit = QStringLiteral("Bottle");
    p.quantity = stock;
    p.sellingPrice = 150;
    p.costPrice = 100;
    std::vector<UnitDefinition> units;
    // An empty size means the product is sold by the bottle alone, and factor is then ignored.
    // Otherwise the factor is how many bottles one packaging unit holds.
    if (!size.isEmpty()) units.emplace_back(size, factor);
    // Assigned even when the list is empty, so units holds a value for every product made here and
    // a test can add a second size through the arrow operator.
    p.units = units;
    return p;
}

// Opens the editor on one product with a fresh registry. The controller gets a callable that reads
// role each time it is called, so a test may change role after construction and the next check
// sees it. The callable captures this, so an Editor must stay where it was built and not be copied
// or moved.
struct Editor {
    std::optional<QString> role = QStringLiteral("salesperson");
    QuantityEditorController controller{[this] { return role; }};

    // Without a line the editor opens to add to the cart; with one it opens to edit that line. A
    // unit name is applied afterwards through onUnitChanged, the same route a later switch takes,
    // so an empty name leaves the unit that init chose.
    explicit Editor(const Product& product, std::optional<SaleItem> line = std::nullopt,
                    const QString& unit = QString()) {
        // The registry is shared by the whole program, so services left by an earlier test are
        // dropped first. A test that needs services must therefore register them after building
        // its Editor, and building a second Editor drops them again.
        registry().clear();
        // Preparation is asynchronous and has to finish before the unit can be switched below.
        await(controller.init(product, std::move(line)));
        if (!unit.isEmpty()) controller.onUnitChanged(unit);
    }
    // Reads the chips as the view gets them, a list of maps, and keeps their order. With
    // enabledOnly, chips that are offered but greyed out are left out.
    QStringList presetLabels(bool enabledOnly = false) const {
        QStringList out;
        for (const QVariant& chip : controller.presets()) {
            const QVariantMap map = chip.toMap();
            if (!enabledOnly || map.value("enabled").toBool()) out << map.value("label").toString();
        }
        return out;
    }
};

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row and fetches the columns by name, so the names in
// both must match.
class TestQuantityEditor : public QObject {
    Q_OBJECT

private slots:
    // A fraction is offered only if it comes to whole bottles, and a chip is enabled only if the
    // stock covers it.
    void presetsFollowTheSize_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<qint64>("factor");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("enabled");
        // Half a pack is 3 bottles, but a quarter would be 1.5, so ¼ and ¾ are missing. Five packs
        // need 30 bottles against 20, so that chip is offered but disabled.
        QTest::newRow("Pack of 6, 20 in stock")
            << "Pack" << qint64(6) << 20.0
            << QStringList{"½ (0.5)", "1", "1½ (1.5)", "2"} + QStringList{"5"}
            << QStringList{"½ (0.5)", "1", "1½ (1.5)", "2"};
        // 24 divides by four, so quarters appear as well, and five cartons are 120 bottles, well
        // within 1000.
        QTest::newRow("Carton of 24, 1000 in stock")
            << "Carton" << qint64(24) << 1000.0
            << QStringList{"¼ (0.25)", "½ (0.5)", "¾ (0.75)", "1", "1½ (1.5)", "2", "5"}
            << QStringList{"¼ (0.25)", "½ (0.5)", "¾ (0.75)", "1", "1½ (1.5)", "2", "5"};
        // One and a half bags are exactly the 15 bottles in stock and stay enabled, so the limit
        // itself is allowed; two bags need 20 and are not.
        QTest::newRow("Bag of 10, 15 in stock")
            << "Bag" << qint64(10) << 15.0 << QStringList{"½ (0.5)", "1", "1½ (1.5)", "2", "5"}
            << QStringList{"½ (0.5)", "1", "1½ (1.5)"};
        // Half of 3 is 1.5 bottles, which rules out both ½ and 1½.
        QTest::newRow("Pack of 3") << "Pack" << qint64(3) << 100.0 << QStringList{"1", "2", "5"}
                                   << QStringList{"1", "2", "5"};
        QTest::newRow("base unit only")
            << "" << qint64(1) << 100.0 << QStringList() << QStringList();
    }
    void presetsFollowTheSize() {
        QFETCH(QString, size);
        QFETCH(qint64, factor);
        QFETCH(double, stock);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, enabled);
        // For the base unit row size is empty, so no switch happens and the editor stays on
        // Bottle.
        Editor e(bottles(stock, size, factor), std::nullopt, size);
        QCOMPARE(e.presetLabels(), offered);
        QCOMPARE(e.presetLabels(true), enabled);
        QCOMPARE(e.controller.showsUnitChoice(), !size.isEmpty());
        QCOMPARE(e.controller.baseEquivalentText().isEmpty(), size.isEmpty());
        // The chip equal to the count is marked.
        e.controller.setUnitQuantity(2);
        // Selection follows the count and not the stock: in the Bag row the "2" chip is disabled,
        // yet it must still be the one marked. With the base unit there are no chips to mark.
        int selected = 0;
        for (const QVariant& chip : e.controller.presets())
            if (chip.toMap().value("selected").toBool()) {
                ++selected;
                QCOMPARE(chip.toMap().value("label").toString(), QStringLiteral("2"));
            }
        QCOMPARE(selected, size.isEmpty() ? 0 : 1);
    }

    // The step function returns no value when there is nothing lower; the rows write that as -1,
    // which can't be a real count.
    void stepsGoDownByWholesThenByFractions_data() {
        QTest::addColumn<qint64>("factor");
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("next");  // -1 for none
        QTest::newRow("Carton of 24 from 1") << qint64(24) << 1.0 << 0.75;
        QTest::newRow("Carton of 24 from 0.75") << qint64(24) << 0.75 << 0.5;
        QTest::newRow("Carton of 24 from 0.25") << qint64(24) << 0.25 << -1.0;
        // 0.75 of 6 is 4.5 bottles, so that step is skipped and the next one is 0.5, or 3 bottles.
        QTest::newRow("Pack of 6 from 1") << qint64(6) << 1.0 << 0.5;
        QTest::newRow("Pack of 6 from 0.5") << qint64(6) << 0.5 << -1.0;
        QTest::newRow("Pack of 3 from 1") << qint64(3) << 1.0 << -1.0;
        QTest::newRow("base unit from 1") << qint64(1) << 1.0 << -1.0;
        // Above 1 a step takes off a whole 1 whatever the factor; fractions are chosen by
        // divisibility only from 1 downwards.
        QTest::newRow("any size from 1.5") << qint64(3) << 1.5 << 0.5;
        QTest::newRow("above 1") << qint64(1) << 3.0 << 2.0;
    }
    void stepsGoDownByWholesThenByFractions() {
        QFETCH(qint64, factor);
        QFETCH(double, count);
        QFETCH(double, next);
        const auto step = QuantityEditorController::nextLowerStep(factor, count);
        QCOMPARE(step.value_or(-1.0), next);
    }

    // A Pack of 6 with 20 bottles in stock.
    void countsAreCheckedAgainstTheSizeAndTheStock_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("count");
        // The count column shows what the editor holds after typing. A number above zero is taken
        // even when it is refused, so 4 packs, or 24 bottles against 20, leaves 4 beside the
        // error. Blank, zero or unreadable text leaves the opening count of 1.
        QTest::newRow("3 packs") << "3"
                                 << "" << 3.0;
        QTest::newRow("4 packs exceed") << "4"
                                        << "Exceeds available stock" << 4.0;
        QTest::newRow("a quarter pack")
            << "0.25"
            << "Can't sell that fraction of a Pack — 1 Pack = 6 Bottles, which doesn't divide "
               "evenly"
            << 0.25;
        QTest::newRow("0.3 packs")
            << "0.3"
            << "Quantity must be a whole number, or in half (.5) / quarter (.25) increments" << 0.3;
        QTest::newRow("empty") << " "
                               << "Quantity is required" << 1.0;
        QTest::newRow("zero") << "0"
                              << "Enter a valid quantity" << 1.0;
        QTest::newRow("not a number") << "."
                                      << "Enter a valid quantity" << 1.0;
    }
    void countsAreCheckedAgainstTheSizeAndTheStock() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(double, count);
        Editor e(bottles(20, QStringLiteral("Pack"), 6), std::nullopt, QStringLiteral("Pack"));
        e.controller.onQuantityChanged(typed);
        QCOMPARE(e.controller.quantityErrorText(), error);
        QCOMPARE(e.controller.unitQuantity(), count);
        // The text stays exactly as typed, even when it is rejected and the count behind it did
        // not change.
        QCOMPARE(e.controller.quantityText(), typed);
        QCOMPARE(e.controller.canSubmit(), error.isEmpty());
    }

    void plusAndMinusKeepToTheirLimits() {
        Editor e(bottles(20, QStringLiteral("Pack"), 6), std::nullopt, QStringLiteral("Pack"));
        // 20 bottles are split into full packs and a rest: 3 times 6 is 18, leaving 2.
        QCOMPARE(e.controller.stockText(), QStringLiteral("In stock: 3 Packs, 2 Bottles"));
        e.controller.increment();
        e.controller.increment();
        QCOMPARE(e.controller.unitQuantity(), 3.0);
        QVERIFY(!e.controller.canIncrement());
        e.controller.increment();  // 4 packs would be 24 bottles
        QCOMPARE(e.controller.unitQuantity(), 3.0);
        QCOMPARE(e.controller.quantityText(), QStringLiteral("3"));
        QCOMPARE(e.controller.baseEquivalentText(), QStringLiteral("= 18 Bottles"));
        // From one pack the next lower step is half, 3 bottles. A quarter would be 1.5, so minus
        // stops there and a further press changes nothing.
        e.controller.setUnitQuantity(1);
        e.controller.decrement();
        QCOMPARE(e.controller.unitQuantity(), 0.5);
        QVERIFY(!e.controller.canDecrement());
        e.controller.decrement();
        QCOMPARE(e.controller.unitQuantity(), 0.5);
        QCOMPARE(e.controller.baseEquivalentText(), QStringLiteral("= 3 Bottles"));
        e.controller.setUnitQuantity(0);  // ignored
        QCOMPARE(e.controller.unitQuantity(), 0.5);

        // The base unit alone: whole counts only.
        Editor single(bottles(10));
        QVERIFY(!single.controller.canDecrement());
        single.controller.onQuantityChanged(QStringLiteral("0.5"));
        QCOMPARE(single.controller.quantityErrorText(),
                 QStringLiteral("Can't sell that fraction of a Bottle — 1 Bottle = 1 Bottles, "
                                "which doesn't divide evenly"));
    }

    void aCartonOf24StepsDownToThreeQuarters() {
        Editor e(bottles(60, QStringLiteral("Carton"), 24), std::nullopt, QStringLiteral("Carton"));
        e.controller.setUnitQuantity(2);
        QVERIFY(!e.controller.canIncrement());  // 72 > 60
        e.controller.decrement();
        e.controller.decrement();
        QCOMPARE(e.controller.unitQuantity(), 0.75);
        QCOMPARE(e.controller.baseEquivalentText(), QStringLiteral("= 18 Bottles"));
        // The price is per carton, 24 times 150, and the line total is 0.75 of that: 2700.
        QCOMPARE(e.controller.price(), 3600.0);
        QCOMPARE(e.controller.lineTotal(), 2700.0);
    }

    // A price must be strictly above the cost of 100. Text that can't be read leaves the earlier
    // 150 in place, while a readable price that is too low is still taken and shown with its
    // error.
    void prices_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("price");
        QTest::newRow("empty") << "salesperson"
                               << ""
                               << "Enter a price." << 150.0;
        QTest::newRow("two points") << "manager"
                                    << "1.2.3"
                                    << "Enter a valid number." << 150.0;
        // The salesperson's message does not mention the cost price; the manager's and
        // administrator's messages do.
        QTest::newRow("at cost, salesperson") << "salesperson"
                                              << "100"
                                              << "Price is too low for this product." << 100.0;
        QTest::newRow("at cost, manager") << "manager"
                                          << "100"
                                          << "Price must be higher than the cost price." << 100.0;
        // Compared as a number, so the trailing zeros make no difference.
        QTest::newRow("at cost, administrator")
            << "admin"
            << "100.00"
            << "Price must be higher than the cost price." << 100.0;
        QTest::newRow("above cost") << "salesperson"
                                    << "100.01"
                                    << "" << 100.01;
    }
    void prices() {
        QFETCH(QString, role);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(double, price);
        Editor e(bottles(10));
        // Set before the price is typed, because the message chosen depends on the role at that
        // moment.
        e.role = role;
        e.controller.onPriceChanged(typed);
        QCOMPARE(e.controller.priceErrorText(), error);
        QCOMPARE(e.controller.price(), price);
        QCOMPARE(e.controller.canSubmit(), error.isEmpty());
        // Each row types something other than the default 150, so the reset is offered whether or
        // not the price is valid.
        QVERIFY(e.controller.showsPriceReset());
        e.controller.resetPrice();
        QCOMPARE(e.controller.priceText(), QStringLiteral("150"));
        QVERIFY(!e.controller.showsPriceReset());
        QCOMPARE(e.controller.priceErrorText(), QString());
    }

    void pricesAreWrittenWholeOrWithTwoDecimals() {
        QCOMPARE(QuantityEditorController::priceTextOf(1500), QStringLiteral("1500"));
        QCOMPARE(QuantityEditorController::priceTextOf(12.5), QStringLiteral("12.50"));
        // A whole price past what a 64-bit whole number holds stays itself, never wrapped
        // around into a negative one.
        QCOMPARE(QuantityEditorController::priceTextOf(1e20),
                 QStringLiteral("100000000000000000000"));
        // The nearest double to 1e308 is not an exact power of ten, so only the leading digits and
        // the length, a 1 and 308 more digits, are checked.
        QVERIFY(QuantityEditorController::priceTextOf(1e308).startsWith(QLatin1String("1000")));
        QCOMPARE(QuantityEditorController::priceTextOf(1e308).size(), 309);
        // The price filter drops everything but digits and points and keeps repeated points, which
        // are left for validation to refuse.
        QCOMPARE(QuantityEditorController::filterPriceText(QStringLiteral("1,2a3.4.")),
                 QStringLiteral("123.4."));
        // The quantity filter instead keeps only the leading part that reads as a number: it stops
        // at the second point, and a letter in front leaves nothing.
        QCOMPARE(QuantityEditorController::filterQuantityText(QStringLiteral("12.5.3x")),
                 QStringLiteral("12.5"));
        QCOMPARE(QuantityEditorController::filterQuantityText(QStringLiteral("a12")), QString());
        // A product without prices: default 0, nothing goes until a price above 0.
        Product free = bottles(5);
        free.sellingPrice.reset();
        free.costPrice.reset();
        Editor e(free);
        QCOMPARE(e.controller.priceText(), QStringLiteral("0"));
        QVERIFY(!e.controller.canSubmit());
        e.controller.onPriceChanged(QStringLiteral("0.5"));
        QVERIFY(e.controller.canSubmit());
    }

    void switchingUnitsKeepsTheCountAndTakesTheNewPrice() {
        Product p = bottles(30, QStringLiteral("Pack"), 6);
        // Added after Pack but expected ahead of it below, so the choices don't follow the order
        // in which sizes were added. The base unit closes the list.
        p.units->emplace_back(QStringLiteral("Carton"), 24);
        Editor e(p, std::nullopt, QStringLiteral("Pack"));
        QCOMPARE(e.controller.unitChoices(),
                 (QVariantList{QVariantMap{{"name", "Carton"}, {"label", "Carton (24 Bottles)"}},
                               QVariantMap{{"name", "Pack"}, {"label", "Pack (6 Bottles)"}},
                               QVariantMap{{"name", "Bottle"}, {"label", "Bottle (base unit)"}}}));
        e.controller.setUnitQuantity(2);
        e.controller.onPriceChanged(QStringLiteral("999"));
        // The typed 999 gives way to the carton's own price, 24 times 150. The count of 2 is kept
        // and not cut to fit, so 48 bottles against 30 now exceed the stock.
        e.controller.onUnitChanged(QStringLiteral("Carton"));
        QCOMPARE(e.controller.unitQuantity(), 2.0);
        QCOMPARE(e.controller.priceText(), QStringLiteral("3600"));
        QCOMPARE(e.controller.priceLabel(), QStringLiteral("Sale price per Carton"));
        QCOMPARE(e.controller.quantityLabel(), QStringLiteral("Quantity (Carton)"));
        QCOMPARE(e.controller.quantityErrorText(), QStringLiteral("Exceeds available stock"));
        QVERIFY(e.controller.exceedsStock());
        QVERIFY(!e.controller.canSubmit());
    }

    void editingALineOpensWithItsChoices() {
        SaleItem line;
        line.productId = QStringLiteral("b1");
        line.productName = QStringLiteral("Malt");
        // quantity counts base units and unitQuantity counts the chosen unit: 2 packs of 6 are 12
        // bottles.
        line.quantity = 12;
        line.unitQuantity = 2;
        line.unit = QStringLiteral("pack");  // kept as written: another case still matches
        // Differs from the default of 900 for a pack, which shows that the line's own price is
        // kept on opening.
        line.unitPrice = 880;
        Editor e(bottles(20, QStringLiteral("Pack"), 6), line);
        QCOMPARE(e.controller.title(), QStringLiteral("Edit item"));
        QCOMPARE(e.controller.submitLabel(), QStringLiteral("Update cart"));
        QCOMPARE(e.controller.unitQuantity(), 2.0);
        QCOMPARE(e.controller.priceText(), QStringLiteral("880"));
        // "pack" is not an exact name: the current unit falls back to the base unit.
        QCOMPARE(e.controller.selectedUnit(), QStringLiteral("pack"));
        Editor adding(bottles(20, QStringLiteral("Pack"), 6));
        QCOMPARE(adding.controller.title(), QStringLiteral("Add to cart"));
        QCOMPARE(adding.controller.selectedUnit(), QStringLiteral("Bottle"));
        QCOMPARE(adding.controller.priceText(), QStringLiteral("150"));
    }

    void confirmingHandsTheLineToTheTill() {
        pazuno::test::FakeClock clock;
        // Built before anything is registered, because its constructor clears the registry.
        Editor e(bottles(20, QStringLiteral("Pack"), 6), std::nullopt, QStringLiteral("Pack"));
        auto toasts = std::make_shared<ToastCenter>(clock);
        registry().put<ToastCenter>(toasts);
        pazuno::test::EmptySalesServer server(clock);
        auto& sales = registry().put<SalesController>(std::make_shared<SalesController>(clock));
        registry().put<PosController>(std::make_shared<PosController>(clock));
        QSignalSpy closes(&e.controller, &QuantityEditorController::closeRequested);
        // 1.5 packs are 9 bottles, the quantity the cart line must carry, and at 880 a pack the
        // total is 1320.
        e.controller.setUnitQuantity(1.5);
        e.controller.onPriceChanged(QStringLiteral("880"));
        QVERIFY(e.controller.submit());
        QCOMPARE(closes.count(), 1);
        QCOMPARE(sales.cartItems().size(), std::size_t(1));
        const SaleItem& line = sales.cartItems().front();
        QCOMPARE(line.quantity, 9.0);
        QCOMPARE(line.unitQuantity, 1.5);
        QCOMPARE(line.unit, QStringLiteral("Pack"));
        QCOMPARE(line.unitPrice, 880.0);
        QCOMPARE(sales.cartTotal(), 1320.0);
        // One line per opening: a second confirm while it closes adds nothing.
        QVERIFY(!e.controller.submit());
        QCOMPARE(closes.count(), 1);
        QCOMPARE(sales.cartItems().front().quantity, 9.0);
        // An invalid editor hands nothing over and stays open.
        e.controller.onQuantityChanged(QStringLiteral("4"));
        QVERIFY(!e.controller.submit());
        QCOMPARE(closes.count(), 1);
        QCOMPARE(sales.cartItems().front().quantity, 9.0);
        // Drops the registry's hold on services built on the local clock before that clock goes
        // out of scope. The sales and line references must not be used after this.
        registry().clear();
    }
};

// The .moc include after this supplies the meta-object code for Q_OBJECT, needed here because the
// class is defined in a source file and not in a header.
PAZUNO_TEST_MAIN(TestQuantityEditor)
#include "tst_quantity_editor.moc"
