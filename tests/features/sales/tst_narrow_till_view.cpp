// The narrow till on screen at 600 wide: the product cards and their in-cart pills,
// the cart bar (absent with an empty cart), the cart sheet with one tile per line,
// the tile's stepper and "Remove", the search states, and a keyboard user's way
// through all of it. The shop server is the fake API on 127.0.0.1; the catalogue
// and the cart are the real controllers. No QML warning may appear.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <functional>

#include "core/network/session_hooks.h"
#include "core/routing/navigation_module.h"
#include "core/services/user_settings/theme_service.h"
#include "core/sync/sync_test_support.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/fake_sync_sources.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/sync_indicators.h"
#include "core/widgets/toast_center.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/fake_inventory_api.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_hooks.h"
#include "features/sales/screens/sales_screens_module.h"
#include "features/sales/screens/till_state.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

constexpr auto kTill = R"(
import QtQuick
import Pazuno.Sales
MobileRecordSalesScreen { objectName: "screen"; inShell: true }
)";
// Pushed over the shell (as the till route): the app bar leads with the back button.
constexpr auto kPushedTill = R"(
import QtQuick
import Pazuno.Sales
MobileRecordSalesScreen { objectName: "screen"; inShell: false }
)";
constexpr auto kSwitcher = R"(
import QtQuick
import Pazuno.Sales
RecordSalesScreen { objectName: "screen"; inShell: true }
)";
// The till as a page host holds it: inside the host's focus scope, which takes the
// keyboard before the page is laid out.
constexpr auto kHostedSwitcher = R"(
import QtQuick
import Pazuno.Sales
FocusScope {
    objectName: "host"
    focus: true
    property alias page: page
    RecordSalesScreen { id: page; objectName: "screen"; inShell: true; anchors.fill: parent }
}
)";
constexpr auto kCheckout = R"(
import QtQuick
import Pazuno.Sales
MobileCheckoutScreen { objectName: "screen" }
)";

// The checkout's screen side: never a duplicate question here; where it went after.
class QuietScreen final : public CheckoutScreen {
public:
    QCoro::Task<std::optional<bool>> confirmDuplicateSale(const Sale&) override { co_return true; }
};
class RecordingNavigator final : public AppNavigator {
public:
    QStringList visits;
    void go(const QString& location) override { visits << QStringLiteral("go ") + location; }
    void push(const QString& location) override { visits << QStringLiteral("push ") + location; }
};

// Malt sells by the Bottle and by the Carton of 24; Zobo is sold out.
Json malt(double stock) {
    Json p = FakeInventoryApi::product(1, stock);
    p["name"] = "Malt";
    p["units"] = Json::array({{{"name", "Carton"}, {"conversionFactor", 24}}});
    return p;
}
Json zobo() {
    Json p = FakeInventoryApi::product(2, 0);
    p["name"] = "Zobo";
    p["units"] = Json::array();
    return p;
}

SaleItem maltLine(double base, double count, const QString& unit, double price) {
    SaleItem l;
    l.productId = QStringLiteral("p0001");
    l.productName = QStringLiteral("Malt");
    l.quantity = base;
    l.unitQuantity = count;
    l.unit = unit;
    l.unitPrice = price;
    l.costPrice = 100;
    return l;
}

}  // namespace

class TestNarrowTillView : public QObject {
    Q_OBJECT

    std::unique_ptr<SyncHarness> m_h;
    std::unique_ptr<FakeInventoryApi> m_api;
    std::shared_ptr<ToastCenter> m_toasts;
    SalesController* m_sales = nullptr;
    PosController* m_pos = nullptr;
    ThemeService* m_themes = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    void show(double maltStock, const char* page = kTill, int width = 600) {
        showCatalogue({malt(maltStock), zobo()}, page, width);
    }
    // The page is created as the router's page host creates it (without a size), handed
    // to `beforeLayout` if given, then laid out in the window at `width`.
    void showCatalogue(std::vector<Json> products, const char* page, int width,
                       const std::function<void(QQuickItem*)>& beforeLayout = {}) {
        const int count = int(products.size());
        m_api->products = std::move(products);
        auto& catalogue = m_pos->inventoryController();
        static_cast<void>(
            QTest::qWaitFor([&] { return !catalogue.isFetching() && !catalogue.isLoading(); },
                            pazuno::test::scaledWait(5000)));
        QTRY_COMPARE_WITH_TIMEOUT(int(catalogue.products().size()), count, 5000);
        QQmlComponent component(m_engine.get());
        component.setData(page, QUrl(QStringLiteral("qrc:/narrow_till_test.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        if (beforeLayout) beforeLayout(m_root);
        m_window->resize(width, 900);
        m_root->setParentItem(m_window->contentItem());
        m_root->setWidth(width);
        m_root->setHeight(900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // Every product card built, shown or not.
    static int builtCardsIn(const QQuickItem* item) {
        int n = item->objectName().startsWith(QLatin1String("productCard ")) ? 1 : 0;
        for (const QQuickItem* child : item->childItems()) n += builtCardsIn(child);
        return n;
    }
    int builtCards() const { return builtCardsIn(m_root); }
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (item->objectName() == name && item->isVisible()) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findIn(child, name)) return found;
        return nullptr;
    }
    // A visible item by object name, in the window or an open sheet.
    QQuickItem* find(const QString& name) { return findIn(m_window->contentItem(), name); }
    QQuickItem* find(const char* name) { return find(QString::fromLatin1(name)); }
    QString textOf(QQuickItem* scope, const char* name) {
        QQuickItem* item = scope ? findIn(scope, QString::fromLatin1(name)) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    QObject* sheet() { return m_root->property("cartSheet").value<QObject*>(); }
    QQuickItem* sheetItem() { return sheet()->property("contentItem").value<QQuickItem*>(); }
    QStringList toasts() const {
        QStringList out;
        for (const QVariant& t : m_toasts->toasts()) out << t.toMap().value("title").toString();
        return out;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(m_window.get(), k, m);
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(m_window.get(), *c);
    }
    QQuickItem* focused() const { return m_window->activeFocusItem(); }
    // Tab (or Shift+Tab) until the focused item (or one of its parents) is called `name`.
    bool tabTo(const QString& name, bool backwards = false, int limit = 30) {
        for (int i = 0; i < limit; ++i) {
            for (QQuickItem* at = focused(); at; at = at->parentItem())
                if (at->objectName() == name) return true;
            key(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return false;
    }
    // The quantity editor's controller once the editor has opened and read its product;
    // null when it never does.
    QuantityEditorController* editor() {
        QuantityEditorController* c = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                QQuickItem* content = find("quantityEditor");
                c = content ? content->property("controller").value<QuantityEditorController*>()
                            : nullptr;
                return c && c->ready();
            },
            pazuno::test::scaledWait(6000));
        return opened ? c : nullptr;
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        SalesScreensModule::registerTypes();
        NavigationModule::registerTypes();
    }
    void init() {
        SyncHarnessOptions options;
        options.withLease = false;
        options.withNetwork = true;
        options.startEngine = false;
        m_h = std::make_unique<SyncHarness>(options);
        m_api = std::make_unique<FakeInventoryApi>(*m_h->server);
        m_themes = &registry().put<ThemeService>(std::make_shared<ThemeService>());
        m_toasts = std::make_shared<ToastCenter>(m_h->clock);
        m_toasts->attachHost();
        registry().put<ToastCenter>(m_toasts);
        resetVisibleToasts();
        for (const char* path : {"/inventory/categories", "/inventory/low-stock"})
            m_h->server->route("GET", QString::fromLatin1(path), FakeResponse::ok(Json::array()));
        m_h->server->route("GET", QStringLiteral("/sales"),
                           FakeResponse::json(200, json::parse(R"({"data":[]})")));
        m_h->server->route("GET", QStringLiteral("/sales/analytics/summary"),
                           FakeResponse::json(200, json::parse(R"({"data":{}})")));
        m_sales = &registry().put<SalesController>(std::make_shared<SalesController>(m_h->clock));
        QTRY_VERIFY_WITH_TIMEOUT(!m_sales->isLoading() && m_sales->analytics(), 5000);
        m_pos = &registry().put<PosController>(std::make_shared<PosController>(m_h->clock));
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        takeQmlWarnings();
    }
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        registry().remove<PosController>();
        registry().remove<inventory::InventoryController>();
        QTest::qWait(5);  // the removed controllers' queued ends and deletions
        m_api.reset();
        m_h.reset();
        registry().clear();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // What a card shows, with and without a cart line (the card's own content).
    void cardContent() {
        inventory::Product p = inventory::Product::fromJson(malt(60));
        QVariantMap card = TillState::productRow(p, QStringLiteral("1.5 Cartons"), false);
        QCOMPARE(card.value("stockText").toString(), QStringLiteral("2 Cartons, 12 Bottles"));
        QCOMPARE(card.value("baseUnit").toString(), QStringLiteral("Bottle"));
        QCOMPARE(card.value("inCartLabel").toString(), QStringLiteral("1.5 Cartons"));
        const QVariantList chips = card.value("unitChips").toList();
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips[0].toMap().value("label").toString(), QStringLiteral("Bottle (base)"));
        QCOMPARE(chips[1].toMap().value("label").toString(), QStringLiteral("Carton (24 Bottle)"));
        // Sold out: the ordinary out-of-stock card, even with a cart line.
        card = TillState::productRow(inventory::Product::fromJson(zobo()),
                                     QStringLiteral("1 Bottle"), false);
        QCOMPARE(card.value("stockText").toString(), QStringLiteral("Out of stock"));
        QCOMPARE(card.value("inCartLabel").toString(), QString());
        QVERIFY(card.value("unitChips").toList().isEmpty());
    }

    // From an empty cart to one line and back, by keyboard only: the card, the editor,
    // the bar, the sheet, the stepper and "Remove".
    void keyboardSaleThroughBarAndSheet() {
        show(60);
        QVERIFY(!find("cartBar"));
        QCOMPARE(find("productCard p0002")->property("outOfStock").toBool(), true);
        QCOMPARE(textOf(find("productCard p0002"), "chipLabel"), QStringLiteral("Unavailable"));
        QCOMPARE(textOf(find("productCard p0001"), "chipLabel"), QStringLiteral("Add"));

        // The sold-out card does nothing on Enter; Malt opens the editor in add mode.
        QVERIFY(tabTo(QStringLiteral("productCard p0002")));
        key(Qt::Key_Return);
        QTest::qWait(50);  // no editor may open
        QVERIFY(!find("quantityEditor"));
        key(Qt::Key_Up);
        QCOMPARE(focused()->objectName(), QStringLiteral("productCard p0001"));
        key(Qt::Key_Space);
        QuantityEditorController* added = editor();
        QVERIFY(added);
        QCOMPARE(added->title(), QStringLiteral("Add to cart"));
        added->onUnitChanged(QStringLiteral("Carton"));
        find("quantityEditor")->forceActiveFocus();
        key(Qt::Key_Plus);  // 2 Cartons
        key(Qt::Key_Return);
        QTRY_VERIFY(!find("quantityEditor"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));

        // The bar appears with the count and the total; the card shows its pill.
        QTRY_VERIFY(find("cartBar"));
        QCOMPARE(textOf(find("cartBar"), "cartBadge"), QStringLiteral("1"));
        QCOMPARE(find("barTotal")->property("amount").toDouble(), m_sales->cartTotal());
        QVERIFY(find("productCard p0001")->property("inCart").toBool());
        QCOMPARE(textOf(find("productCard p0001"), "chipLabel"), QStringLiteral("2 Cartons"));

        // From the last card, Down reaches the bar; Space opens the sheet.
        find("productCard p0002")->forceActiveFocus();
        key(Qt::Key_Down);
        QCOMPARE(focused()->objectName(), QStringLiteral("viewCartButton"));
        key(Qt::Key_Space);
        QTRY_VERIFY(sheet()->property("opened").toBool());
        QCOMPARE(textOf(sheetItem(), "sheetTitle"), QStringLiteral("Cart (1)"));
        QQuickItem* tile = find("cartTile p0001");
        QVERIFY(tile);
        QCOMPARE(textOf(tile, "stepperLabel"), QStringLiteral("2 Cartons"));

        // The stepper from the keyboard: 72 would exceed 60, then down to half a Carton.
        QVERIFY(tabTo(QStringLiteral("increaseButton")));
        const qsizetype shown = toasts().size();
        key(Qt::Key_Return);
        QCOMPARE(toasts().size(), shown + 1);
        QCOMPARE(toasts().last(), QStringLiteral("Only 60 left in stock."));
        QCOMPARE(textOf(find("cartTile p0001"), "stepperLabel"), QStringLiteral("2 Cartons"));
        QVERIFY(tabTo(QStringLiteral("decreaseButton"), true));
        key(Qt::Key_Space);
        QTRY_COMPARE(textOf(find("cartTile p0001"), "stepperLabel"), QStringLiteral("1 Carton"));
        key(Qt::Key_Space);
        QTRY_COMPARE(textOf(find("cartTile p0001"), "stepperLabel"), QStringLiteral("0.5 Cartons"));
        QCOMPARE(m_sales->cartItems().front().quantity, 12.0);
        QCOMPARE(textOf(find("productCard p0001"), "chipLabel"), QStringLiteral("0.5 Cartons"));

        // Enter on the tile opens the editor for the line, in edit mode.
        find("cartTile p0001")->forceActiveFocus();
        key(Qt::Key_Return);
        QuantityEditorController* edited = editor();
        QVERIFY(edited);
        QCOMPARE(edited->title(), QStringLiteral("Edit item"));
        QCOMPARE(edited->selectedUnit(), QStringLiteral("Carton"));
        QCOMPARE(edited->unitQuantity(), 0.5);
        find("quantityEditor")->forceActiveFocus();
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find("quantityEditor"));
        QVERIFY(sheet()->property("opened").toBool());

        // "Remove" empties the cart: the sheet closes itself and the bar goes.
        QVERIFY(tabTo(QStringLiteral("removeButton")));
        key(Qt::Key_Return);
        QVERIFY(m_sales->cartItems().empty());
        QTRY_VERIFY(!sheet()->property("visible").toBool());
        QVERIFY(!find("cartBar"));
        QCOMPARE(textOf(find("productCard p0001"), "chipLabel"), QStringLiteral("Add"));
    }

    // "Clear cart" closes the sheet; "Checkout" and "Continue to checkout" are disabled
    // while a sale is being recorded.
    void sheetClearAndBusyButtons() {
        show(60);
        m_sales->addToCart(maltLine(24, 1, QStringLiteral("Carton"), 3000), 60,
                           QStringLiteral("Bottle"));
        SaleItem second = maltLine(1, 1, QStringLiteral("Bottle"), 150);
        second.productId = QStringLiteral("gone");
        second.productName = QStringLiteral("Old stock");
        m_sales->addToCart(second, 1, QStringLiteral("Bottle"));
        QTRY_VERIFY(find("cartBar"));
        QCOMPARE(textOf(find("cartBar"), "cartBadge"), QStringLiteral("2"));
        QMetaObject::invokeMethod(m_root, "showCart");
        QTRY_VERIFY(sheet()->property("opened").toBool());
        QCOMPARE(textOf(sheetItem(), "sheetTitle"), QStringLiteral("Cart (2)"));
        QVERIFY(find("cartTile p0001"));
        QVERIFY(find("cartTile gone"));
        QCOMPARE(find("sheetTotal")->property("amount").toDouble(), 3150.0);
        QVERIFY(find("continueButton")->isEnabled());
        QVERIFY(find("barCheckoutButton")->isEnabled());

        // A line whose product is not loaded: no editor, and its plus always refuses.
        find("cartTile gone")->forceActiveFocus();
        key(Qt::Key_Return);
        QTest::qWait(50);  // no editor may open
        QVERIFY(!find("quantityEditor"));
        key(Qt::Key_Plus);
        QCOMPARE(toasts().last(), QStringLiteral("Only 1 left in stock."));

        QVERIFY(tabTo(QStringLiteral("clearCartButton")));
        key(Qt::Key_Return);
        QVERIFY(m_sales->cartItems().empty());
        QTRY_VERIFY(!sheet()->property("visible").toBool());
        QVERIFY(!find("cartBar"));
    }

    // The search states of the list, and the keys of the screen: Escape clears a search
    // with text, Ctrl+F selects the search text without moving the focus.
    void searchStatesAndShortcuts() {
        show(60);
        QQuickItem* search = m_root->property("searchField").value<QQuickItem*>();
        QVERIFY(search);
        QVERIFY(find("productCard p0001") && find("productCard p0002"));
        QVERIFY(!find("noMatchState") && !find("noProductsState"));

        m_pos->setSearchText(QStringLiteral("  Nothing Here "));
        QTRY_VERIFY_WITH_TIMEOUT(
            (m_h->clock.advance(std::chrono::milliseconds(250)), find("noMatchState") != nullptr),
            5000);
        QCOMPARE(find("noMatchState")->property("title").toString(),
                 QStringLiteral("No products match \"nothing here\""));
        QVERIFY(!find("productCard p0001"));
        QVERIFY(find("clearSearchButton"));

        // Ctrl+F from a card: the whole text is selected, the focus stays on the card.
        m_root->forceActiveFocus();
        key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(search->property("input").value<QObject*>()->property("selectedText").toString(),
                 QStringLiteral("  Nothing Here "));
        QCOMPARE(focused(), m_root);
        key(Qt::Key_Escape);
        QCOMPARE(m_pos->searchText(), QString());
        QTRY_VERIFY(find("productCard p0001"));
        key(Qt::Key_Escape);  // nothing to clear: nothing happens
        QVERIFY(find("productCard p0001"));

        // A search result: picking it clears the search first, then opens the editor.
        m_pos->setSearchText(QStringLiteral("malt"));
        QTRY_VERIFY_WITH_TIMEOUT((m_h->clock.advance(std::chrono::milliseconds(250)),
                                  find("productCard p0001") && !find("productCard p0002")),
                                 5000);
        find("productCard p0001")->forceActiveFocus();
        key(Qt::Key_Return);
        QVERIFY(editor());
        QCOMPARE(m_pos->searchText(), QString());
        find("quantityEditor")->forceActiveFocus();
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find("quantityEditor"));
    }

    // The pushed till's heading at phone widths: "Record sale" is never cut and the step
    // pill reads in full inside the bar, clear of the title and of the actions (the pill
    // goes under the title where the bar has no room for both on one line).
    void pushedHeadingReadsInFull_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("480") << 480;
        QTest::newRow("600") << 600;
    }
    void pushedHeadingReadsInFull() {
        QFETCH(int, width);
        // The widest badge the bar carries: an offline shop with sales waiting.
        FakeNetwork network;
        FakeSyncEngine engine;
        network.isOnline = false;
        engine.pendingCount = 3;
        auto& sources = SyncIndicatorSources::instance();
        sources.network = [&] { return &network; };
        sources.syncEngine = [&] { return &engine; };
        const auto restore = qScopeGuard([] { SyncIndicatorSources::reset(); });
        show(60, kPushedTill, width);
        QTRY_VERIFY(find("appBarBadge"));
        QTRY_VERIFY(find("tillTitle") && find("stepPill") && find("historyButton"));
        QQuickItem* title = find("tillTitle");
        QQuickItem* pill = find("stepPill");
        QQuickItem* slot = find("appBarTitleSlot");
        QQuickItem* history = find("historyButton");
        QVERIFY(find("backButton") && slot);
        const auto place = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QVERIFY2(!title->property("truncated").toBool() &&
                     title->width() >= title->implicitWidth() - 0.5,
                 "the title is cut");
        const QRectF room = place(slot).adjusted(-0.5, -0.5, 0.5, 0.5);
        QVERIFY2(room.contains(place(title)), "the title runs out of its room");
        QVERIFY2(room.contains(place(pill)), "the step pill runs out of the title's room");
        QVERIFY2(!place(title).intersects(place(pill)), "the pill covers the title");
        QVERIFY2(room.right() <= place(history).left() + 0.5, "the heading runs under History");
    }

    // Below 720 the till's switcher shows this narrow till, over the same cart.
    void switcherShowsTheNarrowTill() {
        m_sales->addToCart(maltLine(24, 1, QStringLiteral("Carton"), 3000), 60,
                           QStringLiteral("Bottle"));
        show(60, kSwitcher);
        QTRY_VERIFY(find("mobileRecordSalesScreen"));
        QTRY_VERIFY(find("cartBar"));
        QCOMPARE(textOf(find("cartBar"), "cartBadge"), QStringLiteral("1"));
        QCOMPARE(textOf(find("productCard p0001"), "chipLabel"), QStringLiteral("1 Carton"));
    }

    // The till is created without a size, as the router creates its pages: no form is
    // built until it has its width, then only the one for that width, once, and it takes
    // the keyboard the page was given before its layout.
    void tillBuildsOneFormOnceItHasItsWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("form");
        QTest::newRow("1280: the wide till") << 1280 << "desktopRecordSalesScreen";
        QTest::newRow("600: the narrow till") << 600 << "mobileRecordSalesScreen";
    }
    void tillBuildsOneFormOnceItHasItsWidth() {
        QFETCH(int, width);
        QFETCH(QString, form);
        std::vector<Json> products;
        for (int i = 1; i <= 40; ++i) products.push_back(FakeInventoryApi::product(i, 50));
        QString atWidthZero = QStringLiteral("<no loader>");
        QStringList built;  // each form the page's loader made, in order
        showCatalogue(std::move(products), kHostedSwitcher, width, [&](QQuickItem* host) {
            host->setParentItem(m_window->contentItem());
            host->forceActiveFocus();
            auto* page = host->property("page").value<QQuickItem*>();
            QQuickItem* loader = nullptr;
            for (QQuickItem* child : page->childItems())
                if (child->metaObject()->indexOfProperty("sourceComponent") >= 0) loader = child;
            if (!loader) return;
            QStringList now;
            for (const QQuickItem* child : loader->childItems()) now << child->objectName();
            atWidthZero = now.join(QLatin1Char(' '));
            QObject::connect(loader, &QQuickItem::childrenChanged, loader, [loader, &built] {
                for (const QQuickItem* child : loader->childItems())
                    if (built.isEmpty() || built.last() != child->objectName())
                        built << child->objectName();
            });
        });
        QVERIFY2(atWidthZero.isEmpty(), qPrintable("built at width 0: " + atWidthZero));
        QVERIFY2(built == QStringList{form}, qPrintable(built.join(QLatin1Char(' '))));
        QTRY_VERIFY(find(form));
        QVERIFY2(focused() && (focused() == find(form) || find(form)->isAncestorOf(focused())),
                 qPrintable(QStringLiteral("the keyboard is on ") +
                            (focused() ? focused()->objectName() : QStringLiteral("nothing"))));
        QVERIFY2(builtCards() < 30, qPrintable(QString::number(builtCards()) + " cards built"));
    }

    // A till of a real shop's size: cards are built for the products in view only, and
    // the keyboard still walks every card in order, the list following it.
    void narrowTillBuildsOnlyTheCardsInView() {
        std::vector<Json> products;
        for (int i = 1; i <= 100; ++i) products.push_back(FakeInventoryApi::product(i, 50));
        showCatalogue(std::move(products), kTill, 600);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(find("productCard p0001"));
        const int built = builtCards();
        QVERIFY2(built > 0 && built < 30, qPrintable(QString::number(built) + " cards built"));

        QQuickItem* input = m_root->property("searchField")
                                .value<QQuickItem*>()
                                ->property("input")
                                .value<QQuickItem*>();
        input->forceActiveFocus();
        key(Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("productCard p0001"));
        for (int i = 1; i < 60; ++i) key(Qt::Key_Down);
        QCOMPARE(focused()->objectName(), QStringLiteral("productCard p0060"));
        QQuickItem* list = find("tillList");
        const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF card =
            focused()->mapRectToScene(QRectF(0, 0, focused()->width(), focused()->height()));
        QVERIFY2(view.adjusted(0, 56, 0, 0).contains(card), "the focused card is out of view");
        key(Qt::Key_Up);
        QCOMPARE(focused()->objectName(), QStringLiteral("productCard p0059"));
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused()->objectName(), QStringLiteral("productCard p0058"));
        QVERIFY2(builtCards() < 40, qPrintable(QString::number(builtCards()) + " cards built"));

        // Enter on a card far down the list opens its editor.
        key(Qt::Key_Return);
        QuantityEditorController* added = editor();
        QVERIFY(added);
        QCOMPARE(added->title(), QStringLiteral("Add to cart"));
        find("quantityEditor")->forceActiveFocus();
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find("quantityEditor"));
    }

    // The narrow checkout: its labels follow the payment status, the plate follows the
    // name, the amount field keeps a money amount, and "Complete sale" records the sale
    // over the fake API, after which the screen shows its empty state.
    void checkoutLabelsAndCompleteSale() {
        registry().put<CheckoutScreen>(std::make_shared<QuietScreen>());
        auto navigator = std::make_shared<RecordingNavigator>();
        registry().put<AppNavigator>(navigator);
        int posts = 0;
        m_h->server->route("POST", QStringLiteral("/sales"), [&](const RecordedRequest& request) {
            ++posts;
            Json data = request.json();
            data["id"] = "s-1";
            Json answer = Json::object();
            answer["success"] = true;
            answer["data"] = data;
            return FakeResponse::json(201, answer);
        });
        m_sales->addToCart(maltLine(48, 2, QStringLiteral("Carton"), 3000), 60,
                           QStringLiteral("Bottle"));
        show(60, kCheckout);
        QVERIFY(!find("checkoutEmptyState"));
        QCOMPARE(find("summaryPlate")->property("title").toString(),
                 QStringLiteral("Walk-in customer"));
        QCOMPARE(find("summaryPlate")->property("subtitle").toString(), QStringLiteral("1 item"));
        QVERIFY(find("cartTile p0001"));
        QCOMPARE(find("totalDue")->property("amount").toDouble(), 6000.0);

        struct Expect {
            const char* status;
            const char* nameLabel;
            const char* phoneLabel;
            bool badge, amount, note, methods;
            const char* methodTitle;
        };
        const Expect table[] = {
            {"pending", "Full name *", "Phone number *", true, false, true, false, ""},
            {"partial", "Full name *", "Phone number *", true, true, false, true,
             "Deposit paid with"},
            {"paid", "Full name (optional)", "Phone number (optional)", false, false, false, true,
             "Paid with"},
        };
        for (const Expect& e : table) {
            // The chip, chosen from the keyboard.
            QQuickItem* chip = find(QStringLiteral("choice ") + QLatin1String(e.status));
            QVERIFY2(chip, e.status);
            chip->forceActiveFocus();
            key(Qt::Key_Space);
            QCOMPARE(m_pos->selectedPaymentStatus(), QString::fromLatin1(e.status));
            QTRY_COMPARE(find("nameField")->property("label").toString(),
                         QString::fromLatin1(e.nameLabel));
            QCOMPARE(find("phoneField")->property("label").toString(),
                     QString::fromLatin1(e.phoneLabel));
            QCOMPARE(find("requiredBadge") != nullptr, e.badge);
            QCOMPARE(find("amountField") != nullptr, e.amount);
            QCOMPARE(find("debtNote") != nullptr, e.note);
            QCOMPARE(find("methodChips") != nullptr, e.methods);
            if (e.methods)
                QCOMPARE(textOf(find("methodChips"), "choiceTitle"),
                         QString::fromLatin1(e.methodTitle));
            if (e.amount) {
                // The money filter: a thirteenth digit before the point and a third
                // after it are refused.
                QQuickItem* input = find("amountField")->property("input").value<QQuickItem*>();
                input->forceActiveFocus();
                type("1234567890123");
                QCOMPARE(m_pos->property("amountPaid").toString(), QStringLiteral("123456789012"));
                input->setProperty("text", QString());
                type("12.345");
                QCOMPARE(m_pos->property("amountPaid").toString(), QStringLiteral("12.34"));
            }
        }

        // Typing a name changes the plate's title at once.
        QQuickItem* name = find("nameField")->property("input").value<QQuickItem*>();
        name->forceActiveFocus();
        type("Ada");
        QCOMPARE(find("summaryPlate")->property("title").toString(), QStringLiteral("Ada"));

        // A method chip and the complete action, from the keyboard.
        find("choice transfer")->forceActiveFocus();
        key(Qt::Key_Return);
        QCOMPARE(m_pos->paymentMethod(), QStringLiteral("transfer"));
        find("completeSaleButton")->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(posts, 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_sales->cartItems().empty() && !m_sales->isProcessingSale(),
                                 5000);
        const Json body = m_h->server->requests("POST", QStringLiteral("/sales")).front().json();
        QCOMPARE(QString::fromStdString(body.value("customerName", std::string())),
                 QStringLiteral("Ada"));
        QCOMPARE(QString::fromStdString(body.value("paymentMethod", std::string())),
                 QStringLiteral("transfer"));
        QTRY_VERIFY(find("checkoutEmptyState"));
        QVERIFY(!find("checkoutBottomBar"));
        QCOMPARE(textOf(find("checkoutEmptyState"), "emptyTitle"), QStringLiteral("Cart is empty"));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestNarrowTillView)
#include "tst_narrow_till_view.moc"
