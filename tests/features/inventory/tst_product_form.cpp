// The product form controller and the question flow over it, signed in to the local API
// server with a real database: the category presets, the chain of packaging rows, the
// usual counts, the saves (the exact bodies and the order of the packaging-size calls),
// the flow's validity rules, its moves between pages (return to the review), its leaving
// rules, suggestions, notes and review.

#include <QSignalSpy>
#include <QtTest>

#include "core/widgets/kit_test_main.h"
#include "core/routing/route_bindings.h"
#include "features/inventory/bindings/product_form_binding.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/inventory/screens/inventory_screen_states.h"
#include "features/inventory/screens/product_flow_state.h"
#include "inventory_screen_fixture.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;

namespace {

// Every test product carries the id p-1, which is why the expected paths read /inventory/p-1. Cost
// 100 and selling price 150 are what the edit tests later expect to see as 100.00 and ₦150.00. The
// stock defaults to 0; tests that need the base unit locked pass an amount above 0.
Product stored(std::vector<UnitDefinition> units, const QString& base = QStringLiteral("Bottle"),
               Number quantity = Number(qint64(0))) {
    Product p;
    p.id = QStringLiteral("p-1");
    p.name = QStringLiteral("Coke");
    p.category = QStringLiteral("Drinks");
    p.baseUnit = base;
    p.quantity = quantity;
    p.costPrice = Number(100.0);
    p.sellingPrice = Number(qint64(150));
    p.units = std::move(units);
    return p;
}

// Renders each row as name, count and what it is counted in, so a whole chain compares as one
// list. "S24 4 of S6" stands for a size of 24 that is held as 4 of the size below it.
QStringList rowsOf(const ProductFormController& f) {
    QStringList out;
    for (int i = 0; i < f.rowCount(); ++i)
        out << QStringLiteral("%1 %2 of %3")
                   .arg(f.rowName(i), f.rowFactorText(i), f.rowCountedInName(i));
    return out;
}

// Keeps the calls in the order the rig recorded them, because the save tests assert the order as
// well as the set of calls.
QStringList callsOf(const QList<InventoryScreenRig::Write>& writes) {
    QStringList out;
    for (const auto& w : writes) out << QString::fromLatin1(w.method) + QLatin1Char(' ') + w.path;
    return out;
}

}  // namespace

class TestProductForm : public QObject {
    Q_OBJECT

    std::unique_ptr<InventoryScreenRig> rig;
    // Set afresh by init() and left pointing at a removed controller after cleanup(), so it may be
    // used only while a test function runs.
    ProductFormController* form = nullptr;

    // A fresh flow over the registered form, opened on the given product (none: new).
    std::unique_ptr<ProductFlowState> flowFor(const std::optional<Product>& product = {}) {
        auto flow = std::make_unique<ProductFlowState>();
        // With no product neither route value is set, and open() then starts the questions of a
        // new product.
        if (product) {
            flow->setRouteId(product->id.value_or(QString()));
            // The whole product travels with the route. An id that matches no known product is not
            // enough to edit: without the extra such a route opens as a new product, as the last
            // test shows.
            flow->setRouteExtra(productToVariant(*product));
        }
        // Opening comes last because it settles, from the route values set above, whether the flow
        // starts on the first question or on the review.
        flow->open();
        return flow;
    }
    // Answers the questions of a new product up to the cost page.
    void answerNewProduct(ProductFlowState& flow, bool packs) {
        form->setName(QStringLiteral("Coke 50cl"));
        flow.next();
        // Picking a category stores it and moves to the next page by itself, as choosePacks() does
        // below; only typed or preset answers need next(). With packs the helper ends on the first
        // size name, without them on the cost.
        flow.pickCategory(QStringLiteral("Beverages"));
        // A failing QCOMPARE returns from this helper only. The test is marked as failed, but the
        // calling test function carries on after the call.
        QCOMPARE(flow.question(), QStringLiteral("baseUnit"));
        QCOMPARE(form->baseUnit(), QStringLiteral("Bottle"));  // the preset
        flow.next();
        flow.choosePacks(packs);
    }

private slots:
    void init() {
        // The rig and the signed-in session have to exist before the form is bound, since the
        // form's saves go to the rig's server under that session.
        rig = std::make_unique<InventoryScreenRig>();
        rig->signIn(QStringLiteral("admin"));
        rig->inventory();
        form = &boundController<ProductFormController>(&ProductFormBinding::dependencies);
    }
    void cleanup() {
        // Runs in the reverse order of init(): the form goes first, while the rig it was bound
        // over still exists. Removing it also keeps one test's answers out of the next.
        registry().remove<ProductFormController>();
        rig.reset();
    }

    // ---- the controller

    void categoryPresets_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("baseUnit");  // empty: no preset
        // Matching works in both directions: here the category is a piece of a longer key, in the
        // next row the key is a piece of a longer category.
        QTest::newRow("part of a key") << "bev"
                                       << "Bottle";
        QTest::newRow("key inside the category") << "Food & Beverages"
                                                 << "Bottle";
        QTest::newRow("longer hardware") << "Building & Hardware Supplies"
                                         << "Bag";
        // "Groceries" and "grocery" part at their seventh letter, so neither contains the other
        // and nothing matches.
        QTest::newRow("groceries is not grocery") << "Groceries"
                                                  << "";
        QTest::newRow("ph") << "ph"
                            << "Tablet";
        // Blank text needs its own rule: once trimmed it is empty, and an empty text is contained
        // in every key, so plain containment would give it some preset.
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("no preset") << "Health & Beauty"
                                   << "";
    }
    void categoryPresets() {
        QFETCH(QString, category);
        QFETCH(QString, baseUnit);
        const auto preset = CategoryUnitPresets::getPresetForCategory(category);
        // A missing preset is turned into an empty string, which is how the rows with an empty
        // base unit expect "no preset".
        QCOMPARE(preset ? preset->baseUnit : QString(), baseUnit);
    }

    void storedSizesLoadAsAChain_data() {
        QTest::addColumn<QList<int>>("factors");
        QTest::addColumn<QStringList>("rows");
        // The sizes are given largest first to show that the chain is built from the smallest up.
        // 24 divides by 6, so it becomes 4 of S6.
        QTest::newRow("6 and 24") << QList<int>{24, 6}
                                  << QStringList{"S6 6 of Bottle", "S24 4 of S6"};
        // 7 is no multiple of 5, so it cannot be counted in S5 and falls back to the base unit.
        QTest::newRow("5 and 7") << QList<int>{5, 7}
                                 << QStringList{"S5 5 of Bottle", "S7 7 of Bottle"};
        // Each size is counted in the nearest smaller one, not in the base unit: 1000 becomes 10
        // of S100.
        QTest::newRow("10, 100, 1000")
            << QList<int>{1000, 10, 100}
            << QStringList{"S10 10 of Bottle", "S100 10 of S10", "S1000 10 of S100"};
        QTest::newRow("factor 1 dropped") << QList<int>{1, 12} << QStringList{"S12 12 of Bottle"};
    }
    void storedSizesLoadAsAChain() {
        QFETCH(QList<int>, factors);
        QFETCH(QStringList, rows);
        std::vector<UnitDefinition> units;
        for (int f : factors) units.emplace_back(QStringLiteral("S%1").arg(f), f);
        // This size must vanish on loading. If it were kept, the smallest factor would be 3, and
        // S6 would load as 2 of "bottle" rather than 6 of Bottle.
        units.emplace_back(QStringLiteral("bottle"), 3);  // the base unit in another case
        form->init(stored(units));
        QCOMPARE(rowsOf(*form), rows);
        QVERIFY(form->sellsInPacks());
        // Reading them back gives the stored sizes, largest first.
        QList<int> back;
        // The factors are multiplied back up the chain: 4 of S6 times 6 gives the stored 24.
        for (const auto& u : form->getEffectiveUnits()) back << int(u.conversionFactor);
        QList<int> expected;
        // Mirrors the loading rule that a size must hold at least 2 base units, so the factor 1 of
        // the last row is not expected back.
        for (int f : factors)
            if (f >= 2) expected << f;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        QCOMPARE(back, expected);
    }

    void usualCounts_data() {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("firstCount");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");  // 0: none
        QTest::newRow("strip first") << ""
                                     << "" << 0 << "Strip" << 10;
        // The preset box holds 100 tablets. Counted in strips of 10 that makes 100 / 10 = 10. The
        // lower-case name shows that case does not matter.
        QTest::newRow("box after a strip of 10") << "Strip"
                                                 << "10" << 1 << "box" << 10;
        // 100 / 12 is not whole, so no count is offered rather than a rounded one.
        QTest::newRow("box after a strip of 12") << "Strip"
                                                 << "12" << 1 << "Box" << 0;
        // A strip's usual 10 is less than the box of 100 below it, so it cannot be counted in
        // boxes.
        QTest::newRow("strip after a box of 100") << "Box"
                                                  << "100" << 1 << "Strip" << 0;
        QTest::newRow("not a preset size") << ""
                                           << "" << 0 << "Crate" << 0;
    }
    void usualCounts() {
        QFETCH(QString, firstName);
        QFETCH(QString, firstCount);
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(int, count);
        form->init(std::nullopt);
        form->onCategoryPicked(QStringLiteral("Pharmaceuticals"));
        form->chooseSellsInPacks(true);
        // Row 0 is already there once the product sells in packs; only a second row has to be
        // added with addBiggerSize().
        form->setRowName(0, firstName);
        form->setRowFactorText(0, firstCount);
        if (index == 1) form->addBiggerSize();
        const auto usual = form->usualCountFor(index, name);
        // No usual count and a count of 0 look the same here, which is what the rows with 0 rely
        // on.
        QCOMPARE(usual.value_or(0), qint64(count));
    }

    void categoryPickFillsOnlyPresetBaseUnits() {
        form->init(std::nullopt);
        // The revision has to rise on a category pick even when the base unit stays empty, so the
        // value before the pick is the one to beat.
        const int before = form->unitsRevision();
        form->onCategoryPicked(QStringLiteral("Groceries"));
        QCOMPARE(form->baseUnit(), QString());
        QVERIFY(form->unitsRevision() > before);
        form->onCategoryPicked(QStringLiteral("Food & Beverages"));
        QCOMPARE(form->baseUnit(), QStringLiteral("Bottle"));
        // The low-stock unit follows the base unit that the preset filled in, although nothing
        // chose it separately.
        QCOMPARE(form->lowStockUnitName(), QStringLiteral("Bottle"));
        form->onCategoryPicked(QStringLiteral("Pharmaceuticals"));  // replaces a preset's unit
        QCOMPARE(form->baseUnit(), QStringLiteral("Tablet"));
        // From here on the base unit counts as typed, so the next pick changes the category and
        // leaves Sachet alone. The Bottle filled in earlier was a preset's and could be replaced.
        form->setBaseUnit(QStringLiteral("Sachet"));  // the user's own
        form->onCategoryPicked(QStringLiteral("Beverages"));
        QCOMPARE(form->baseUnit(), QStringLiteral("Sachet"));
        QCOMPARE(form->category(), QStringLiteral("Beverages"));
        // Editing: the category only.
        form->init(stored({}, QStringLiteral("Piece")));
        // Beverages would suggest Bottle, but a stored product keeps its own unit, even with no
        // stock and no sizes.
        form->onCategoryPicked(QStringLiteral("Beverages"));
        QCOMPARE(form->baseUnit(), QStringLiteral("Piece"));
        QCOMPARE(form->category(), QStringLiteral("Beverages"));
    }

    void rowsThatAreNoSize() {
        form->init(std::nullopt);
        form->setBaseUnit(QStringLiteral("Tablet"));
        form->chooseSellsInPacks(true);
        form->setRowName(0, QStringLiteral("tablet"));  // the base unit in another case
        form->setRowFactorText(0, QStringLiteral("10"));
        form->addBiggerSize();
        form->setRowName(1, QStringLiteral("Single"));
        form->setRowFactorText(1, QStringLiteral("1"));  // a count of 1
        form->addBiggerSize();
        form->setRowName(2, QStringLiteral("Box"));  // counted in a row without a count
        // Emptying the middle count breaks the chain above it: Box keeps its own 5 but has nothing
        // to multiply it by, so its factor is 0 and it is no size either.
        form->setRowFactorText(1, QString());
        form->setRowFactorText(2, QStringLiteral("5"));
        QCOMPARE(form->rowBaseFactor(2), qint64(0));
        QVERIFY(form->getEffectiveUnits().empty());
        // Row 0 is named like the base unit and so is no size of its own, yet its count of 10
        // still takes part in the product for the rows above it.
        form->setRowFactorText(1, QStringLiteral("3"));  // now Box = 5 × 3 × 10
        QCOMPARE(form->rowBaseFactor(2), qint64(150));
        form->chooseSellsInPacks(false);  // the rows stay but stop counting
        QVERIFY(form->getEffectiveUnits().empty());
        QCOMPARE(form->rowCount(), 3);
        // With packs switched off, only the base unit can be chosen, although three rows are still
        // held.
        QCOMPARE(form->getAvailableUnits().size(), std::size_t(1));
    }

    void newProductBody() {
        form->init(std::nullopt);
        // The spaces around the name are there to be trimmed: the body below must carry "Coke
        // 50cl".
        form->setName(QStringLiteral("  Coke 50cl "));
        form->setCategory(QStringLiteral("Drinks"));
        form->setBaseUnit(QStringLiteral("Bottle"));
        form->chooseSellsInPacks(true);
        form->setRowName(0, QStringLiteral("Pack"));
        form->setRowFactorText(0, QStringLiteral("6"));
        form->addBiggerSize();
        form->setRowName(1, QStringLiteral("Carton"));
        form->setRowFactorText(1, QStringLiteral("4"));
        form->setCostPrice(QStringLiteral("100"));
        form->setSellingPrice(QStringLiteral("150.5"));
        form->setLowStock(QStringLiteral("10"));
        // The lower-case name must still find the Carton row. The threshold is sent in base units:
        // 4 packs of 6 make 24 to a carton, and 10 × 24 = 240.
        form->setLowStockUnitName(QStringLiteral("carton"));
        bool closed = false;
        QVERIFY(await(form->submitProduct([&] { closed = true; })));
        QVERIFY(closed);
        // A new product sends its sizes inside this one body; separate calls for sizes belong to
        // edits.
        QCOMPARE(callsOf(rig->writes), QStringList{"POST /inventory"});
        const Json& body = rig->writes.at(0).body;
        QCOMPARE(QString::fromStdString(body.at("name").get<std::string>()),
                 QStringLiteral("Coke 50cl"));
        QCOMPARE(body.at("quantity").get<qint64>(), qint64(0));             // no stock counted
        QCOMPARE(body.at("lowStockThreshold").get<qint64>(), qint64(240));  // 10 cartons of 24
        // Comparing the dumped text fixes the order too: the largest size first, and the name
        // before the factor in each entry.
        QCOMPARE(body.at("units").dump(), std::string(R"([{"name":"Carton","conversionFactor":24},)"
                                                      R"({"name":"Pack","conversionFactor":6}])"));
        // Nothing in this test sets the marketplace choice, so true is what a new product sends by
        // default.
        QCOMPARE(body.at("allowOnMarketplace").get<bool>(), true);
        QCOMPARE(form->name(), QString());  // reset after the save
    }

    void editSavesSizesRemovalsFirst_data() {
        QTest::addColumn<QString>("cartonCount");
        QTest::addColumn<bool>("packs");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("unchanged") << "4" << true << QStringList{"PUT /inventory/p-1"};
        // A changed size is removed and added again under the same name: 2 packs of 6 make 12
        // where 24 was stored. The removal has to go first, since a removal by name after the
        // addition would hit the new Carton.
        QTest::newRow("carton 24 → 12")
            << "2" << true
            << QStringList{"DELETE /inventory/p-1/units/Carton", "POST /inventory/p-1/units",
                           "PUT /inventory/p-1"};
        // Switching packs off removes each stored size, even though the rows still hold their
        // names and counts.
        QTest::newRow("sold one at a time")
            << "4" << false
            << QStringList{"DELETE /inventory/p-1/units/Pack", "DELETE /inventory/p-1/units/Carton",
                           "PUT /inventory/p-1"};
    }
    void editSavesSizesRemovalsFirst() {
        QFETCH(QString, cartonCount);
        QFETCH(bool, packs);
        QFETCH(QStringList, calls);
        // The stock of 2.75 serves two checks: an amount above 0 locks the base unit, and the
        // fraction must survive the save.
        form->init(stored({{QStringLiteral("Pack"), 6}, {QStringLiteral("Carton"), 24}},
                          QStringLiteral("Bottle"), Number(2.75)));
        QVERIFY(form->isEditing());
        QVERIFY(form->baseUnitLocked());
        QCOMPARE(form->stock(), QStringLiteral("2.75"));
        QCOMPARE(form->costPrice(), QStringLiteral("100.00"));
        // The chain loads as Pack in row 0 and Carton in row 1, so this changes cartons only. A
        // count of 4 gives 4 × 6 = 24 again, which is no change.
        form->setRowFactorText(1, cartonCount);
        form->chooseSellsInPacks(packs);
        QVERIFY(await(form->submitProduct()));
        QCOMPARE(callsOf(rig->writes), calls);
        const Json& put = rig->writes.last().body;
        QCOMPARE(put.at("quantity").get<double>(), 2.75);  // kept with its fraction
        QCOMPARE(put.contains("units"), packs);
        // Two data rows make three calls, but only the one still selling in packs has an addition
        // as its second call; in the other that call is a removal without such a body.
        if (calls.size() == 3 && packs) {
            const Json& added = rig->writes.at(1).body;
            QCOMPARE(added.dump(), std::string(R"({"name":"Carton","conversionFactor":12})"));
        }
    }

    // A stored price loads with its kobo, as prices are shown everywhere else, and an
    // edit saved untouched sends the very prices that were stored.
    void storedPricesLoadWithKoboAndSaveUnchanged_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole naira") << 1500.0 << "1500.00";
        QTest::newRow("ten kobo") << 12.5 << "12.50";
        QTest::newRow("naira and kobo") << 180.25 << "180.25";
        // Two decimals are the minimum, not a rounding: cutting this to 12.35 would change the
        // stored price on an untouched save.
        QTest::newRow("finer than kobo") << 12.345 << "12.345";
        // A number this large must be written out in full, not in exponent form.
        QTest::newRow("large") << 98765432109.0 << "98765432109.00";
    }
    void storedPricesLoadWithKoboAndSaveUnchanged() {
        QFETCH(double, price);
        QFETCH(QString, text);
        Product p = stored({});
        p.costPrice = Number(price);
        // Doubling keeps the selling price above the cost, as the form's rule for prices demands,
        // and loses nothing in a double.
        p.sellingPrice = Number(price * 2);
        form->init(p);
        QCOMPARE(form->costPrice(), text);
        QVERIFY(await(form->submitProduct()));
        const Json& put = rig->writes.last().body;
        QCOMPARE(put.at("costPrice").get<double>(), price);
        QCOMPARE(put.at("sellingPrice").get<double>(), price * 2);
        // No price and a price of 0 both give an empty field rather than "0.00".
        QCOMPARE(ProductFormController::formatAmountText(std::nullopt), QString());
        QCOMPARE(ProductFormController::formatAmountText(Number(0.0)), QString());
    }

    void aFailedSizeCallKeepsTheAnswers() {
        form->init(stored({{QStringLiteral("Carton"), 24}}));
        form->setRowFactorText(0, QStringLiteral("12"));
        // Only the calls for sizes have this in their path. The product's own PUT does not, so its
        // absence below shows that the form held it back after the failure.
        rig->failWritesTo = QStringLiteral("/units");
        QVERIFY(!await(form->submitProduct()));
        // The removal failed, the addition still ran, and the product was not updated.
        QCOMPARE(callsOf(rig->writes),
                 QStringList({"DELETE /inventory/p-1/units/Carton", "POST /inventory/p-1/units"}));
        // Unlike a successful save, which resets the form, a failed one leaves the new count and
        // the edited product in place for another try.
        QCOMPARE(form->rowFactorText(0), QStringLiteral("12"));
        QVERIFY(form->isEditing());
    }

    // ---- the flow

    void validityRules_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        // The length is taken after trimming: " A " has three characters but counts as one.
        QTest::newRow("name of 1") << "name"
                                   << " A " << false;
        QTest::newRow("name of 2") << "name"
                                   << "Ab" << true;
        QTest::newRow("category of 1") << "category"
                                       << "x" << false;
        QTest::newRow("category of 2") << "category"
                                       << "xy" << true;
        QTest::newRow("blank base unit") << "baseUnit"
                                         << "  " << false;
        QTest::newRow("base unit") << "baseUnit"
                                   << "Bottle" << true;
        QTest::newRow("size named as the base") << "packName"
                                                << "BOTTLE" << false;
        // Row 0 is already called Pack, and names are compared without regard to case.
        QTest::newRow("size named as another") << "packName"
                                               << "pack" << false;
        QTest::newRow("blank size name") << "packName"
                                         << " " << false;
        QTest::newRow("size name") << "packName"
                                   << "Crate" << true;
        // A size has to hold at least 2 of what it is counted in.
        QTest::newRow("count of 1") << "packQty"
                                    << "1" << false;
        // The limit is on base units. The row tested is counted directly in bottles, so its count
        // is also its total and 100,000 is the last value allowed.
        QTest::newRow("count 100,000") << "packQty"
                                       << "100000" << true;
        QTest::newRow("count 100,001") << "packQty"
                                       << "100001" << false;
        QTest::newRow("cost 0") << "cost"
                                << "0" << false;
        QTest::newRow("cost text") << "cost"
                                   << "abc" << false;
        QTest::newRow("cost") << "cost"
                              << "100" << true;
        // The selling price must be strictly above the cost of 100 set in the test; an equal price
        // is refused.
        QTest::newRow("selling at cost") << "sell"
                                         << "100" << false;
        QTest::newRow("selling text") << "sell"
                                      << "x" << false;
        QTest::newRow("selling above cost") << "sell"
                                            << "100.5" << true;
    }
    void validityRules() {
        QFETCH(QString, question);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        auto flow = flowFor();
        // These answers are valid to begin with, so the verdict depends on the one value that is
        // replaced below.
        form->setBaseUnit(QStringLiteral("Bottle"));
        form->setCostPrice(QStringLiteral("100"));
        form->chooseSellsInPacks(true);
        form->setRowName(0, QStringLiteral("Pack"));
        form->setRowFactorText(0, QStringLiteral("6"));
        form->addBiggerSize();  // row 1 is the one under test for sizes
        using Q = ProductFlowState::Q;
        ProductFlowState::Page page{Q::name, 0};
        // The comma joins both assignments into one statement under the if: the form gets the
        // value, and the page to check is chosen with it.
        if (question == "name") form->setName(value), page = {Q::name};
        if (question == "category") form->setCategory(value), page = {Q::category};
        if (question == "baseUnit") form->setBaseUnit(value), page = {Q::baseUnit};
        if (question == "packName") form->setRowName(1, value), page = {Q::packName, 1};
        // Counts are tested on row 0, not row 1: row 1 is counted in packs of 6, where the limit
        // would already be reached at 16,666.
        if (question == "packQty") form->setRowFactorText(0, value), page = {Q::packQty, 0};
        if (question == "cost") form->setCostPrice(value), page = {Q::cost};
        if (question == "sell") form->setSellingPrice(value), page = {Q::sell};
        QCOMPARE(flow->isValid(page), valid);
    }

    void aNewProductWalksEveryQuestion() {
        auto flow = flowFor();
        QCOMPARE(flow->title(), QStringLiteral("Add product"));
        QCOMPARE(flow->question(), QStringLiteral("name"));
        QVERIFY(!flow->hasAnswers());
        // Leaves the flow on the first size name with Beverages and Bottle chosen, which the usual
        // counts below depend on.
        answerNewProduct(*flow, true);
        QCOMPARE(flow->question(), QStringLiteral("packName"));
        QCOMPARE(flow->section(), 1);
        // Picking a suggested name does three things: it stores the name, fills in the usual count
        // and moves on to the count page.
        flow->pickPackName(QStringLiteral("Pack"));  // the preset's usual count fills 6
        QCOMPARE(form->rowFactorText(0), QStringLiteral("6"));
        QCOMPARE(flow->question(), QStringLiteral("packQty"));
        QCOMPARE(flow->pageTitle(), QStringLiteral("How many Bottles are in 1 Pack?"));
        QCOMPARE(flow->notes().at(0).toMap().value("text").toString(),
                 QStringLiteral("1 Pack = 6 Bottles"));
        flow->next();
        QCOMPARE(flow->pageKey(), QStringLiteral("bigger-0"));
        flow->chooseBigger(true);
        QCOMPARE(flow->pageKey(), QStringLiteral("packName-1"));
        QCOMPARE(flow->pageTitle(), QStringLiteral("What is the next bigger size called?"));
        flow->pickPackName(QStringLiteral("Carton"));  // 24 / 6 = 4
        QCOMPARE(form->rowFactorText(1), QStringLiteral("4"));
        flow->next();
        QCOMPARE(flow->pageKey(), QStringLiteral("bigger-1"));
        flow->chooseBigger(false);
        QCOMPARE(flow->question(), QStringLiteral("cost"));
        form->setCostPrice(QStringLiteral("100"));
        flow->next();
        form->setSellingPrice(QStringLiteral("150"));
        QStringList notes;
        for (const QVariant& n : flow->notes()) notes << n.toMap().value("text").toString();
        // From the cost of 100 and the price of 150: 150 − 100 = 50 profit, 6 × 150 = 900 for a
        // pack and 24 × 150 = 3,600 for a carton.
        QCOMPARE(notes,
                 QStringList({"+₦50 profit per Bottle", "1 Pack = ₦900", "1 Carton = ₦3,600"}));
        flow->next();
        QCOMPARE(flow->question(), QStringLiteral("stock"));
        // Counted like the adjust screen: largest size first, the base unit last, whole
        // counts only.
        QStringList boxes;
        for (const QVariant& size : flow->countingSizesList())
            boxes << size.toMap().value("label").toString();
        QCOMPARE(boxes, QStringList({"Cartons", "Packs", "Bottles"}));
        flow->setCount(QStringLiteral("Pack"), QStringLiteral("x"));
        QCOMPARE(flow->countText(QStringLiteral("pack")), QString());
        flow->setCount(QStringLiteral("Carton"), QStringLiteral("2"));
        flow->setCount(QStringLiteral("Bottle"), QStringLiteral("3"));
        // 2 cartons of 24 and 3 single bottles: 2 × 24 + 3 = 51. The empty Pack box adds nothing.
        QCOMPARE(flow->stockTotal(), qint64(51));
        QCOMPARE(flow->notes().at(0).toMap().value("text").toString(),
                 QStringLiteral("Pazuno will show 2 Cartons, 3 Bottles (51 Bottles)"));
        // Moving on is what hands the counted total to the form; the boxes themselves belong to
        // the flow.
        flow->next();
        QCOMPARE(form->stock(), QStringLiteral("51"));
        QCOMPARE(flow->question(), QStringLiteral("lowStock"));
        // The order is the reverse of the counting boxes: the base unit comes first here.
        QCOMPARE(flow->lowStockUnits(), QStringList({"Bottles", "Packs", "Cartons"}));
        form->setLowStock(QStringLiteral("5"));
        // Skipping must also drop the 5 just typed, which the review confirms with "Not set".
        flow->skipLowStock();
        QCOMPARE(flow->question(), QStringLiteral("review"));
        QCOMPARE(flow->buttonLabel(), QStringLiteral("Save product"));
        const auto rows = flow->reviewRows();
        QCOMPARE(rows.at(3).toMap().value("value").toString(),
                 QStringLiteral("1 Pack = 6 Bottles\n1 Carton = 4 Packs"));
        QCOMPARE(rows.at(6).toMap().value("value").toString(),
                 QStringLiteral("2 Cartons, 3 Bottles (51 Bottles)"));
        QCOMPARE(rows.at(7).toMap().value("value").toString(), QStringLiteral("Not set"));
        // The spy has to be connected before save(), or a signal sent during the call would be
        // missed. The save talks to the server, so the count is waited for.
        QSignalSpy left(flow.get(), &ProductFlowState::left);
        flow->save();
        QTRY_COMPARE(left.count(), 1);
        QCOMPARE(callsOf(rig->writes), QStringList{"POST /inventory"});
        QCOMPARE(rig->writes.at(0).body.at("quantity").get<qint64>(), qint64(51));
    }

    void reopenedAnswersReturnToTheReview() {
        auto flow = flowFor();
        answerNewProduct(*flow, false);
        form->setCostPrice(QStringLiteral("100"));
        flow->next();
        form->setSellingPrice(QStringLiteral("120"));
        flow->next();
        // Both the stock and the low-stock question can be passed without an answer.
        flow->next();  // stock
        flow->next();  // low stock
        QCOMPARE(flow->question(), QStringLiteral("review"));
        flow->edit(QStringLiteral("cost"));
        QCOMPARE(flow->buttonLabel(), QStringLiteral("Done"));
        flow->next();
        QCOMPARE(flow->question(), QStringLiteral("review"));
        // The return to the review is used up once it has happened, so it cannot affect later
        // moves.
        QVERIFY(!flow->backToReview());
        // Reopening the sizes walks the whole chain before coming back.
        flow->edit(QStringLiteral("packs"));
        flow->choosePacks(true);
        QCOMPARE(flow->pageKey(), QStringLiteral("packName-0"));
        // The label stays "Continue" and not "Done", because more size pages follow before the
        // review.
        QCOMPARE(flow->buttonLabel(), QStringLiteral("Continue"));
        flow->pickPackName(QStringLiteral("Crate"));
        form->setRowFactorText(0, QStringLiteral("12"));
        flow->next();
        QCOMPARE(flow->pageKey(), QStringLiteral("bigger-0"));
        flow->chooseBigger(false);
        QCOMPARE(flow->question(), QStringLiteral("review"));
        // Back from a reopened page returns to the review too.
        flow->edit(QStringLiteral("name"));
        flow->back();
        QCOMPARE(flow->question(), QStringLiteral("review"));
    }

    void leavingAsksOnlyWhenAnswersWouldBeLost_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("asked");  // empty: leaves at once
        QTest::newRow("new, blank name") << false << false << "";
        QTest::newRow("new, name typed")
            << false << true << "Discard this product?|What you've entered so far won't be saved.";
        QTest::newRow("edit, nothing reopened") << true << false << "";
        // Reopening an answer is enough to ask, even when its value was not changed.
        QTest::newRow("edit, an answer reopened")
            << true << true << "Discard your changes?|Your changes to this product won't be saved.";
    }
    void leavingAsksOnlyWhenAnswersWouldBeLost() {
        QFETCH(bool, editing);
        QFETCH(bool, answered);
        QFETCH(QString, asked);
        auto flow = editing ? flowFor(stored({})) : flowFor();
        QCOMPARE(flow->question(), editing ? QStringLiteral("review") : QStringLiteral("name"));
        if (answered) {
            if (editing) {
                flow->edit(QStringLiteral("cost"));
                flow->next();  // back on the review, the answer unchanged
            } else {
                form->setName(QStringLiteral("Coke"));
            }
        }
        // The spies are connected only now, so they count what back() causes and nothing from the
        // steps before it.
        QSignalSpy ask(flow.get(), &ProductFlowState::discardRequested);
        QSignalSpy left(flow.get(), &ProductFlowState::left);
        flow->back();
        if (asked.isEmpty()) {
            QCOMPARE(ask.count(), 0);
            QCOMPARE(left.count(), 1);
            // This holds for the edit as well, which had loaded the name Coke.
            QCOMPARE(form->name(), QString());  // the form was reset
        } else {
            QCOMPARE(left.count(), 0);
            QCOMPARE(ask.count(), 1);
            // The signal carries the question's title and its text as two arguments, joined here
            // to match the data row.
            QCOMPARE(ask.at(0).at(0).toString() + "|" + ask.at(0).at(1).toString(), asked);
            // leave() goes without asking a second time.
            flow->leave();  // "Discard"
            QCOMPARE(left.count(), 1);
        }
    }

    void suggestionsLeaveOutTakenNames() {
        auto flow = flowFor();
        form->setName(QStringLiteral("Paracetamol"));
        flow->next();
        flow->pickCategory(QStringLiteral("Pharmaceuticals"));
        QCOMPARE(flow->suggestions().first(), QStringLiteral("Tablet"));
        // The preset's unit is put first and must not turn up again further down the list.
        QCOMPARE(flow->suggestions().count(QStringLiteral("Tablet")), 1);
        flow->pickBaseUnit(QStringLiteral("Tablet"));
        flow->choosePacks(true);
        QCOMPARE(flow->suggestions(),
                 QStringList({"Strip", "Box", "Carton", "Pack", "Crate", "Dozen", "Bag", "Roll"}));
        flow->pickPackName(QStringLiteral("Strip"));
        QCOMPARE(form->rowFactorText(0), QStringLiteral("10"));
        // Replaces the usual 10 so that the box's usual 100 no longer divides: 100 / 12 leaves 4
        // over, and the count stays empty for the user.
        form->setRowFactorText(0, QStringLiteral("12"));
        flow->next();
        flow->chooseBigger(true);
        QVERIFY(!flow->suggestions().contains(QStringLiteral("Strip")));
        flow->pickPackName(QStringLiteral("Box"));  // 100 is not divisible by 12
        QCOMPARE(form->rowFactorText(1), QString());
        // The base unit changes after the sizes were named, and the suggestions must follow at
        // once: Pack was on offer before and is now taken.
        form->setBaseUnit(QStringLiteral("Pack"));
        flow->goTo(QStringLiteral("packName"));
        QVERIFY(!flow->suggestions().contains(QStringLiteral("Pack")));
    }

    void tooBigASizeIsRefusedWithItsLimit() {
        auto flow = flowFor();
        form->setBaseUnit(QStringLiteral("Tablet"));
        form->chooseSellsInPacks(true);
        form->setRowName(0, QStringLiteral("Box"));
        form->setRowFactorText(0, QStringLiteral("100"));
        form->addBiggerSize();
        form->setRowName(1, QStringLiteral("Carton"));
        // 1001 boxes of 100 make 100,100 tablets, just over the limit; 1000 boxes would be exactly
        // 100,000.
        form->setRowFactorText(1, QStringLiteral("1001"));
        // Lands on the first row's count. The three moves then pass bigger-0 and packName-1 and
        // stop at packQty-1, going up the chain because row 1 already exists.
        flow->goTo(QStringLiteral("packQty"));
        flow->next();
        flow->next();
        flow->next();
        QCOMPARE(flow->pageKey(), QStringLiteral("packQty-1"));
        QVERIFY(!flow->valid());
        QCOMPARE(flow->notes().at(0).toMap().value("text").toString(),
                 QStringLiteral("That's too many. A size can hold at most 100,000 Tablets."));
        QVERIFY(flow->notes().at(0).toMap().value("warning").toBool());
    }

    void anEditOpensOnTheReview() {
        auto flow = flowFor(
            stored({{QStringLiteral("Carton"), 24}}, QStringLiteral("Bottle"), Number(2.75)));
        QCOMPARE(flow->title(), QStringLiteral("Edit product"));
        QCOMPARE(flow->question(), QStringLiteral("review"));
        QCOMPARE(flow->buttonLabel(), QStringLiteral("Save changes"));
        const auto rows = flow->reviewRows();
        const QVariantMap base = rows.at(2).toMap();
        QCOMPARE(base.value("edit").toString(), QString());  // locked: stock above 0
        QVERIFY(base.value("note").toString().startsWith(
            QStringLiteral("This product has stock counted in Bottles")));
        // Prices with their kobo, as every other price is shown.
        QCOMPARE(rows.at(4).toMap().value("value").toString(), QStringLiteral("₦100.00"));
        QCOMPARE(rows.at(5).toMap().value("value").toString(), QStringLiteral("₦150.00"));
        const QVariantMap stock = rows.at(6).toMap();
        QCOMPARE(stock.value("label").toString(), QStringLiteral("Current stock"));
        // The expected text comes from the shared stock formatter, so the review must show 2.75
        // just as that formatter does.
        QCOMPARE(stock.value("value").toString(),
                 formatStock(2.75, std::vector<UnitDefinition>{{QStringLiteral("Carton"), 24}},
                             QStringLiteral("Bottle"), true));
        QCOMPARE(stock.value("action").toString(), QStringLiteral("Adjust stock"));
        // An edit has no stock question.
        for (const auto& page : flow->pages()) QVERIFY(page.question != ProductFlowState::Q::stock);
        // "Adjust stock" leaves and opens the adjust-stock screen for this product.
        QSignalSpy left(flow.get(), &ProductFlowState::left);
        flow->openAdjustStock();
        // Leaving is signalled at once, while the route changes a little later and has to be
        // waited for.
        QCOMPARE(left.count(), 1);
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory/adjust/p-1"));
    }

    void anEditRouteWithAnUnknownProductOpensEmpty() {
        // Built by hand because flowFor() would send the product along as the route's extra, and
        // then the id would not be unknown.
        auto flow = std::make_unique<ProductFlowState>();
        flow->setRouteId(QStringLiteral("nowhere"));
        flow->open();
        QCOMPARE(flow->title(), QStringLiteral("Add product"));
        QCOMPARE(flow->question(), QStringLiteral("name"));
    }
};

// Supplies the main() of this test program. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file and not in a header.
PAZUNO_QUICK_TEST_MAIN(TestProductForm)
#include "tst_product_form.moc"
