// The inventory screens on screen, driven as a user drives them (keys and clicks), signed
// in to the local API server's demo shop: the list in both forms with its states in their
// precedence, role gating and keyboard road to a product; the low-stock screens; the
// product detail's figures, role gating and delete; and adding a product through the
// question flow.

#include <QAbstractItemModel>
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QRegularExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QtTest>

#include "core/network/api_client.h"
#include "core/routing/navigation_module.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/hostile_text.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/inventory/screens/inventory_display.h"
#include "features/inventory/screens/inventory_screen_states.h"
#include "features/inventory/screens/inventory_screens_module.h"
#include "inventory_screen_fixture.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;

namespace {

// Incubation that moves only when the test says so: rows a list builds asynchronously
// (ahead of its view) stay half-made, as they are between two frames of the program.
class HeldIncubation final : public QQmlIncubationController {
public:
    void finish() {
        for (int i = 0; i < 100 && incubatingObjectCount() > 0; ++i) incubateFor(1000);
    }
};

}  // namespace

class TestInventoryScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<InventoryScreenRig> rig;
    std::unique_ptr<QuickPage> m_page;

    void show(const QByteArray& qml, int width, int height = 900) {
        m_page = std::make_unique<QuickPage>();
        const QString error =
            m_page->show("import QtQuick\nimport Pazuno.Inventory\n" + qml, QSize(width, height));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const char* name) const { return m_page->findAny(QString::fromLatin1(name)); }
    bool shown(const char* name) const { return m_page->shown(QString::fromLatin1(name)); }
    QStringList texts() const { return m_page->texts(); }
    void type(const QString& text) const { m_page->type(text); }
    void key(Qt::Key k) const { m_page->key(k); }
    void click(const char* name) const {
        QVERIFY2(m_page->clickWhenShown(QString::fromLatin1(name)), name);
    }
    // A manager's Tab from the search field to the row of that product; the row itself
    // holds the keyboard then.
    QQuickItem* tabToRow(const QString& name) {
        auto* search = find("searchField")->property("input").value<QQuickItem*>();
        if (!search || !QTest::qWaitFor([search] { return search->hasActiveFocus(); }))
            return nullptr;
        for (int i = 0; i < 60; ++i) {
            key(Qt::Key_Tab);
            QQuickItem* focused = m_page->window()->activeFocusItem();
            if (focused && focused->property("product").toMap().value("name").toString() == name)
                return focused;
        }
        return nullptr;
    }
    // Whether a "—" is shown beside the figure (where the figure stands when there is none).
    static bool dashBeside(QQuickItem* figure) {
        for (QQuickItem* sibling : figure->parentItem()->childItems())
            if (sibling != figure && sibling->isVisible() &&
                sibling->property("text").toString() == QStringLiteral("—"))
                return true;
        return false;
    }
    InventoryController& controller() { return *registry().maybeFind<InventoryController>(); }
    // A manager opens the question flow and answers the name and the category (a
    // drink) from the keyboard, up to the base unit's question.
    void startNewProduct(const char* name) {
        rig->signIn(QStringLiteral("manager"));
        rig->inventory();
        show("ProductFlowScreen {}", 1280);
        QTRY_VERIFY(shown("page-name-0"));
        QTRY_VERIFY(m_page->window()->activeFocusItem() &&
                    m_page->window()->activeFocusItem()->objectName() == "bigField");
        type(QString::fromLatin1(name));
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-category-0"));
        QTRY_VERIFY(m_page->inputOf(QStringLiteral("typedCategory"))->hasActiveFocus());
        type("Beverages");
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-baseUnit-0"));
    }

    // A manager's wide list after the product is added to the shop and its SKU typed in
    // the search: that product alone.
    void showListedAlone(const LocalApi::ProductSeed& seed) {
        rig->api->addProduct(rig->shop.businessId, seed);
        rig->signIn(QStringLiteral("manager"));
        rig->inventory();
        show("InventoryScreen {}", 1280);
        QTRY_VERIFY(shown("productList"));
        QTRY_VERIFY(find("searchField")->property("input").value<QQuickItem*>()->hasActiveFocus());
        type(seed.sku);
        QTRY_COMPARE(controller().filteredProducts().size(), std::size_t(1));
        rig->settle();
    }

    // The low-stock tiles built under the page (put aside or not).
    QList<QQuickItem*> tiles() const {
        QList<QQuickItem*> out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("lowStockTile")) out << item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(m_page->root());
        return out;
    }
    // The shown tile of the product of that name, none when there is none.
    QQuickItem* tileNamed(const QString& name) const {
        for (QQuickItem* tile : tiles())
            if (tile->isVisible() && tile->parentItem() && tile->parentItem()->isVisible() &&
                tile->property("product").toMap().value("name").toString() == name)
                return tile;
        return nullptr;
    }
    // The name of the product of a row of the list; none while the row's tile is not made.
    static QString rowName(QQuickItem* list, int row) {
        std::function<QQuickItem*(QQuickItem*)> tileIn = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("lowStockTile")) return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = tileIn(child)) return found;
            return nullptr;
        };
        QQuickItem* item = rowItem(list, row);
        QQuickItem* tile = item ? tileIn(item) : nullptr;
        return tile ? tile->property("product").toMap().value("name").toString() : QString();
    }
    // The name of the product whose tile holds the keyboard.
    QString focusedTileName() const {
        for (QQuickItem* at = m_page->window()->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == QLatin1String("lowStockTile"))
                return at->property("product").toMap().value("name").toString();
        return {};
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        InventoryScreensModule::registerTypes();
        NavigationModule::registerTypes();
    }
    void init() {
        rig = std::make_unique<InventoryScreenRig>();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        takeQmlWarnings();
    }
    void cleanup() {
        m_page.reset();
        rig.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // ---- the list

    // A hostile product name (and category) is shown as it stands on its row and on the
    // product's page; nothing it points at is fetched.
    void hostileNamesAreShownAsTheyStand_data() { hostile::addRows(); }
    void hostileNamesAreShownAsTheyStand() {
        QFETCH(QString, name);
        name = hostile::resolve(name, *rig->f.server);
        LocalApi::ProductSeed seed;
        seed.name = name;
        seed.category = name;
        seed.sku = QStringLiteral("ODD-1");
        seed.quantity = 40;
        seed.sellingPrice = 250;
        showListedAlone(seed);
        QTRY_VERIFY(hostile::onScreen(m_page->window(), name));
        QString wrong = hostile::shownAsItStands(m_page->window(), name, *rig->f.server);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("list: ") + wrong));

        const auto product = rig->product(name);
        QVERIFY(product && product->id);
        show("ProductScreen { route: ({params: {id: '" + product->id->toUtf8() + "'}}) }", 1280);
        QTRY_VERIFY(hostile::onScreen(m_page->window(), name));
        wrong = hostile::shownAsItStands(m_page->window(), name, *rig->f.server);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("detail: ") + wrong));
    }

    // A price is shown where the till would charge it and nowhere else: a figure above
    // the till's limit, a negative one or an absurd one (three hundred digits) reads "—"
    // on the product's row and on its page, as a price the server did not send does; the
    // largest the till takes is shown, within its cell of the table.
    void aPriceIsShownOnlyWhereTheTillChargesIt_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("expected");  // empty: "—"
        QTest::newRow("an everyday price") << 250.0 << QStringLiteral("₦250.00");
        QTest::newRow("the till's limit") << 1e12 << QStringLiteral("₦1,000,000,000,000.00");
        QTest::newRow("above the till's limit") << 5e12 << QString();
        QTest::newRow("three hundred digits") << 1e306 << QString();
        QTest::newRow("negative") << -50.0 << QString();
    }
    void aPriceIsShownOnlyWhereTheTillChargesIt() {
        QFETCH(double, price);
        QFETCH(QString, expected);
        LocalApi::ProductSeed seed;
        seed.name = QStringLiteral("Priced product");
        seed.sku = QStringLiteral("PRC-1");
        seed.quantity = 40;
        seed.sellingPrice = price;
        showListedAlone(seed);
        QTRY_VERIFY(texts().contains(QStringLiteral("Priced product")));
        QVERIFY(m_page->settle());
        QQuickItem* cell = find("priceCell");
        QVERIFY(cell);
        QCOMPARE(cell->isVisible(), !expected.isEmpty());
        QVERIFY(!texts().filter(QStringLiteral("5,000,000,000,000")).size());
        if (expected.isEmpty()) {
            QVERIFY(dashBeside(cell));
        } else {
            QCOMPARE(cell->property("text").toString(), expected);
            QQuickItem* box = cell->parentItem();
            const QRectF inCell = cell->mapRectToItem(box, QRectF(0, 0, cell->width(), cell->height()));
            QVERIFY2(inCell.left() >= 0 && inCell.right() <= box->width() + 0.5,
                     qPrintable(QStringLiteral("%1 to %2 in a cell %3 wide")
                                    .arg(inCell.left())
                                    .arg(inCell.right())
                                    .arg(box->width())));
        }

        const auto product = rig->product(seed.name);
        QVERIFY(product && product->id);
        show("ProductScreen { route: ({params: {id: '" + product->id->toUtf8() + "'}}) }", 1280);
        QTRY_VERIFY(texts().contains(QStringLiteral("Priced product")));
        QVERIFY(m_page->settle());
        QQuickItem* plate = find("platePrice") ? find("platePrice") : m_page->findAny(QStringLiteral("platePrice"));
        QVERIFY(plate);
        QCOMPARE(plate->isVisible(), !expected.isEmpty());
        QCOMPARE(dashBeside(plate), expected.isEmpty());
        QVERIFY(!texts().filter(QStringLiteral("5,000,000,000,000")).size());
        if (!expected.isEmpty()) QCOMPARE(plate->property("text").toString(), expected);
    }

    // A name, a category and a SKU too long for their column end in an ellipsis inside it,
    // beside the rail at the window's own sizes; none runs under the stock pill.
    void aLongNameEndsWithinItsColumn_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280x720") << 1280 - 220;
        QTest::newRow("1024x640") << 1024 - 80;
    }
    void aLongNameEndsWithinItsColumn() {
        QFETCH(int, width);
        LocalApi::ProductSeed seed;
        seed.name = QStringLiteral(
            "Golden Penny Semovita Premium Wheat Meal Family Pack with Free Measuring Cup 10kg");
        seed.category = QStringLiteral("Grains, flours and breakfast cereals");
        seed.sku = QStringLiteral("GRN-SEMO-10KG-FAMILY-0001");
        seed.quantity = 40;
        seed.sellingPrice = 15500;
        rig->api->addProduct(rig->shop.businessId, seed);
        rig->signIn(QStringLiteral("manager"));
        rig->inventory();
        show("InventoryScreen {}", width, 720);
        QTRY_VERIFY(shown("productList"));
        QTRY_VERIFY(find("searchField")->property("input").value<QQuickItem*>()->hasActiveFocus());
        type(seed.sku);
        QTRY_COMPARE(controller().filteredProducts().size(), std::size_t(1));
        rig->settle();
        QTRY_VERIFY(shown("productName"));
        QVERIFY(m_page->settle());
        QQuickItem* name = m_page->find(QStringLiteral("productName"));
        QQuickItem* pill = m_page->find(QStringLiteral("stockBadge"));
        QVERIFY(name && pill);
        QCOMPARE(name->property("text").toString(), seed.name);
        const qreal pillLeft = pill->mapToScene(QPointF(0, 0)).x();
        for (const char* part : {"productName", "productCategory", "productSku"}) {
            QQuickItem* text = m_page->find(QString::fromLatin1(part));
            QVERIFY2(text, part);
            const qreal right = text->mapToScene(QPointF(text->width(), 0)).x();
            QVERIFY2(right <= pillLeft,
                     qPrintable(QStringLiteral("%1 ends at %2, the pill begins at %3")
                                    .arg(QLatin1String(part))
                                    .arg(right)
                                    .arg(pillLeft)));
            const bool whole = text->implicitWidth() <= text->width() + 0.5;
            QVERIFY2(whole || text->property("truncated").toBool(),
                     qPrintable(QStringLiteral("%1 is cut").arg(QLatin1String(part))));
        }
        QVERIFY(name->property("truncated").toBool());
    }

    // Beside the rail at the window's own sizes, "Add product" ends where the list under it
    // ends, and the list's scroll bar stands in the margin beside the rows, over none of
    // their cards.
    void theHeaderAndTheScrollBarKeepToTheList_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280x720") << 1280 - 220;
        QTest::newRow("1024x640") << 1024 - 80;
    }
    void theHeaderAndTheScrollBarKeepToTheList() {
        QFETCH(int, width);
        rig->signIn(QStringLiteral("manager"));
        rig->inventory();
        show("InventoryScreen {}", width, 400);
        QTRY_VERIFY(shown("productList"));
        QTRY_VERIFY(shown("addProductButton"));
        QVERIFY(m_page->settle());
        const auto sceneRect = [](const QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF list = sceneRect(find("productList"));
        const QRectF filter = sceneRect(find("categoryFilter"));
        const QRectF add = sceneRect(find("addProductButton"));
        QVERIFY2(qAbs(add.right() - list.right()) <= 1 && qAbs(filter.right() - list.right()) <= 1,
                 qPrintable(QStringLiteral("Add product ends at %1, the list at %2")
                                .arg(add.right())
                                .arg(list.right())));
        QQuickItem* bar = nullptr;
        QList<QQuickItem*> pending{m_page->window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            pending.append(item->childItems());
            if (item->objectName() == QLatin1String("kitScrollBar") &&
                item->property("thumbShown").toBool())
                bar = item;
        }
        QVERIFY2(bar, "the list shows no scroll bar");
        const QRectF barRect = sceneRect(bar);
        QVERIFY2(barRect.left() >= list.right(),
                 qPrintable(QStringLiteral("the bar from %1 over the rows to %2")
                                .arg(barRect.left())
                                .arg(list.right())));
        QVERIFY(barRect.right() <= width);
    }

    // Where the product column has room for them, a row's category and SKU are whole.
    void aShortCategoryAndSkuAreWhole_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1024") << 1024;
        QTest::newRow("1280") << 1280;
    }
    void aShortCategoryAndSkuAreWhole() {
        QFETCH(int, width);
        rig->signIn(QStringLiteral("manager"));
        rig->inventory();
        show("InventoryScreen {}", width, 720);
        QTRY_VERIFY(shown("productSku"));
        QVERIFY(m_page->settle());
        for (const char* part : {"productCategory", "productSku"}) {
            QQuickItem* text = m_page->find(QString::fromLatin1(part));
            QVERIFY2(text, part);
            QVERIFY2(!text->property("truncated").toBool(),
                     qPrintable(QStringLiteral("%1 \"%2\" is cut at %3 of %4")
                                    .arg(QLatin1String(part), text->property("text").toString())
                                    .arg(text->width())
                                    .arg(text->implicitWidth())));
        }
    }

    void bothFormsByRoleAndTheKeyboardRoadToAProduct_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("form");
        QTest::newRow("720, administrator") << 720 << "admin"
                                            << "desktopInventoryScreen";
        QTest::newRow("720, salesperson") << 720 << "salesperson"
                                          << "desktopInventoryScreen";
        QTest::newRow("719, manager") << 719 << "manager"
                                      << "mobileInventoryScreen";
        QTest::newRow("719, salesperson") << 719 << "salesperson"
                                          << "mobileInventoryScreen";
    }
    void bothFormsByRoleAndTheKeyboardRoadToAProduct() {
        QFETCH(int, width);
        QFETCH(QString, role);
        QFETCH(QString, form);
        rig->signIn(role);
        rig->inventory();
        show("InventoryScreen {}", width);
        QVERIFY(find(form.toLatin1()));
        QTRY_VERIFY(shown("productList"));
        const bool manages = role != QLatin1String("salesperson");
        const bool wide = width >= 720;
        QCOMPARE(shown("addProductButton"), wide && manages);
        QTRY_VERIFY(!controller().lowStockProducts().empty());
        QCOMPARE(shown("lowStockChip"), wide);
        QCOMPARE(shown("lowStockBanner"), wide);
        QCOMPARE(shown("lowStockButton"), !wide);
        const QStringList onScreen = texts();
        QVERIFY(onScreen.contains(QStringLiteral("In stock")));
        if (wide) {
            QVERIFY(
                onScreen.contains(lowStockSummary(qint64(controller().lowStockProducts().size()))));
            QCOMPARE(shown("editButton"), manages);
            QCOMPARE(shown("adjustButton"), manages);
        }
        // The search field has the focus: type, then Tab to the first row and open it.
        auto* search = find("searchField")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(search->hasActiveFocus());
        type("malta");
        QTRY_COMPARE(controller().filteredProducts().size(), std::size_t(1));
        // The search's own reload (after its pause) has answered.
        QTRY_VERIFY(!rig->f.server->requests("GET", QStringLiteral("/inventory")).isEmpty() &&
                    rig->f.server->requests("GET", QStringLiteral("/inventory"))
                            .last()
                            .query.value(QStringLiteral("search")) == QLatin1String("malta"));
        rig->settle();
        const QString id = controller().filteredProducts().front().id.value_or(QString());
        QTRY_VERIFY(texts().contains(QStringLiteral("Malta Guinness Can")));
        for (int i = 0; i < 12; ++i) {
            key(Qt::Key_Tab);
            auto* focused = m_page->window()->activeFocusItem();
            if (focused && focused->property("product").isValid()) break;
        }
        QVERIFY2(m_page->window()->activeFocusItem()->property("product").isValid(),
                 "Tab never reached a product");
        key(Qt::Key_Return);
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory/product/") + id);
    }

    // A search typed while the list may be building rows ahead of its view: no row is
    // left half-made for the new list to cancel by a number it no longer has (Qt's
    // "DelegateModel::cancel: index out range"), and the list shows the search's outcome.
    void aSearchLeavesNoRowHalfMade_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void aSearchLeavesNoRowHalfMade() {
        QFETCH(int, width);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("DelegateModel")));
        rig->signIn(QStringLiteral("manager"));
        rig->inventory();
        // The rows a list builds ahead of its view are made between frames: here only when
        // the test lets them.
        HeldIncubation incubation;
        m_page = std::make_unique<QuickPage>();
        m_page->engine()->setIncubationController(&incubation);
        const QString error = m_page->show(
            "import QtQuick\nimport Pazuno.Inventory\nInventoryScreen {}", QSize(width, 640));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY([&] {
            incubation.incubateFor(5);
            auto* field = find("searchField");
            auto* input = field ? field->property("input").value<QQuickItem*>() : nullptr;
            return shown("productList") && input && input->hasActiveFocus();
        }());
        // A few frames, after which a list asks for rows ahead of its view, if it does.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                m_page->window()->update();
                return incubation.incubatingObjectCount() > 0;
            },
            500));
        QCOMPARE(incubation.incubatingObjectCount(), 0);
        type("zzzz");
        QTRY_VERIFY(controller().filteredProducts().empty());
        incubation.finish();
        QTRY_VERIFY(shown("emptyState"));
        QVERIFY(texts().contains(QStringLiteral("No matches")));
        // Esc clears the search: the whole list again, built row by row as it shows.
        key(Qt::Key_Escape);
        QTRY_VERIFY(shown("productList"));
        incubation.finish();
        QTRY_VERIFY(controller().filteredProducts().size() > 1);
        QTRY_COMPARE(m_page->find(QStringLiteral("productList"))->property("count").toInt(),
                     int(controller().filteredProducts().size()));
        m_page->engine()->setIncubationController(nullptr);
    }

    void listStatesInTheirPrecedence() {
        rig->signIn(QStringLiteral("admin"));
        Fault hang;
        hang.hang = true;
        rig->f.server->setFault(QStringLiteral("/inventory"), hang);
        show("InventoryScreen {}", 1280);
        // Nothing listed yet while the first page loads: placeholders only.
        QTRY_VERIFY(shown("skeleton"));
        QVERIFY(!shown("errorState"));
        QVERIFY(!shown("emptyState"));
        rig->f.server->clearFaults();
        rig->f.server->releaseHeld(500, R"({"success":false,"message":"Server error"})");
        QTRY_VERIFY(!controller().isLoading());
        QTRY_VERIFY(shown("errorState") || shown("emptyState"));
        QVERIFY(!shown("skeleton"));
        if (shown("errorState")) {
            // The failed load with nothing listed: the error and "Try again".
            QVERIFY(texts().contains(QStringLiteral("Couldn't load your products")));
            std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* i) -> QQuickItem* {
                if (i->isVisible() && i->inherits("QQuickAbstractButton") &&
                    i->property("label").toString() == QLatin1String("Try again"))
                    return i;
                for (QQuickItem* c : i->childItems())
                    if (QQuickItem* f = walk(c)) return f;
                return nullptr;
            };
            QQuickItem* retry = walk(find("errorState"));
            QVERIFY(retry);
            QMetaObject::invokeMethod(retry, "clicked");
        } else {
            click("refreshButton");
        }
        // The items once a load succeeds; an error with products listed is not shown.
        QTRY_VERIFY(shown("productList"));
        QVERIFY(!shown("errorState"));
        // Filtered to nothing: the filtered wording.
        auto* search = find("searchField")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(search->hasActiveFocus());
        type("zzzz");
        QTRY_VERIFY(shown("emptyState"));
        QVERIFY(texts().contains(QStringLiteral("No matches")));
        QVERIFY(texts().contains(QStringLiteral("No products match your search or category.")));
        // Esc clears the search first.
        key(Qt::Key_Escape);
        QTRY_VERIFY(shown("productList"));
    }

    // ---- the keyboard through changes of the list

    // From the row's "Adjust stock" button to the adjust screen and back after the stock
    // is saved (as the adjust screen saves it, then the page is left): the keyboard is on
    // the same row, which shows the new stock, and Enter opens that product.
    void theAdjustedProductsRowHasTheKeyboardAfterwards() {
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        rig->router->go(QStringLiteral("/inventory"), {});
        show("InventoryScreen {}", 1280);
        QTRY_VERIFY(shown("productList"));
        const QString name = c.filteredProducts().at(2).name.value_or(QString());
        const QString id = c.filteredProducts().at(2).id.value_or(QString());
        QQuickItem* row = tabToRow(name);
        QVERIFY2(row, "Tab never reached the product's row");
        key(Qt::Key_Tab);
        QCOMPARE(m_page->window()->activeFocusItem()->objectName(), QStringLiteral("adjustButton"));
        key(Qt::Key_Return);
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory/adjust/") + id);

        const QString before = row->property("product").toMap().value("stockText").toString();
        QVERIFY(await(c.adjustStock(id, 5, QStringLiteral("Delivery"), QStringLiteral("add"))));
        rig->settle();
        QVERIFY(rig->router->pop());
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory"));
        QTRY_VERIFY(row->property("product").toMap().value("stockText").toString() != before);
        QCOMPARE(m_page->window()->activeFocusItem(), row);
        key(Qt::Key_Return);
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory/product/") + id);
    }

    // A long list from the keyboard: Page Down and Page Up move the keyboard a page of
    // rows, End and Home to the last and the first row loaded; Enter then opens the
    // product of the row reached.
    void pagingKeysInTheList() {
        for (int i = 0; i < 30; ++i) {
            LocalApi::ProductSeed seed;
            seed.name = QStringLiteral("Paged product %1").arg(i, 2, 10, QLatin1Char('0'));
            seed.sku = QStringLiteral("PAGE-%1").arg(i);
            seed.quantity = 40;
            seed.sellingPrice = 250;
            rig->api->addProduct(rig->shop.businessId, seed);
        }
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        rig->router->go(QStringLiteral("/inventory"), {});
        show("InventoryScreen {}", 1280, 700);
        QTRY_VERIFY(shown("productList"));
        QQuickItem* row = tabToRow(c.filteredProducts().at(0).name.value_or(QString()));
        QVERIFY2(row, "Tab never reached the first row");
        QQuickItem* list = find("productList");
        const auto at = [&] {
            QQuickItem* focused = m_page->window()->activeFocusItem();
            QQuickItem* current = list->property("currentItem").value<QQuickItem*>();
            return focused && focused == current ? list->property("currentIndex").toInt() : -1;
        };
        const QString fault = pagingKeysFault(m_page->window(), list, at);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        key(Qt::Key_End);
        QTRY_VERIFY(at() > 0);
        const QString last = c.filteredProducts().at(std::size_t(at())).id.value_or(QString());
        key(Qt::Key_Return);
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory/product/") + last);
    }

    // Products added elsewhere above and below the focused row, then the list's Refresh:
    // the focused row keeps its delegate and the keyboard, and Enter still opens its
    // product.
    void aReloadThatAddsAboveAndBelowKeepsTheFocusedRow() {
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        rig->router->go(QStringLiteral("/inventory"), {});
        show("InventoryScreen {}", 1280);
        QTRY_VERIFY(shown("productList"));
        const Product focusedProduct = c.filteredProducts().at(2);
        const QString id = focusedProduct.id.value_or(QString());
        const int before = int(c.filteredProducts().size());
        QQuickItem* row = tabToRow(focusedProduct.name.value_or(QString()));
        QVERIFY2(row, "Tab never reached the product's row");
        auto* model = find("productList")->property("model").value<QAbstractItemModel*>();
        QVERIFY(model);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        for (const char* name : {"Aaa First On The Shelf", "Zzz Last On The Shelf"})
            rig->api->addProduct(rig->shop.businessId,
                                 {.name = QString::fromLatin1(name), .quantity = 10,
                                  .costPrice = 100, .sellingPrice = 150});
        QMetaObject::invokeMethod(
            find("desktopInventoryScreen")->property("listState").value<QObject*>(), "refresh");
        QTRY_COMPARE(int(c.filteredProducts().size()), before + 2);
        rig->settle();
        QCOMPARE(model->rowCount(), before + 2);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_page->window()->activeFocusItem(), row);
        key(Qt::Key_Return);
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory/product/") + id);
    }

    // End from the keyboard on the wide list of more pages than are loaded: each End
    // reaches the last row loaded, the next page is asked for and joins the list, and End
    // again goes on, page after page, until the whole catalogue is listed.
    void theEndKeyLoadsPageAfterPage() {
        rig->signIn(QStringLiteral("manager"));
        addGeneratedProducts(*rig->api, rig->shop, 350);
        auto& c = rig->inventory();
        QVERIFY(c.hasMore());
        show("InventoryScreen {}", 1280, 600);
        QTRY_VERIFY(shown("productList"));
        QQuickItem* list = find("productList");
        auto* search = find("searchField")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(search->hasActiveFocus());
        rig->settle();
        const auto focused = [this] { return m_page->window()->activeFocusItem(); };
        const auto focusedRow = [&] {
            QQuickItem* item = focused();
            return item && item->property("product").isValid() ? item->property("index").toInt()
                                                               : -1;
        };
        for (int i = 0; i < 20 && focusedRow() < 0; ++i) key(Qt::Key_Tab);
        QCOMPARE(focusedRow(), 0);
        for (int round = 0; round < 10 && c.hasMore(); ++round) {
            const int loaded = list->property("count").toInt();
            key(Qt::Key_End);
            QTRY_VERIFY2(focusedRow() >= loaded - 1,
                         qPrintable(QStringLiteral("End left the keyboard on row %1 of %2")
                                        .arg(focusedRow())
                                        .arg(loaded)));
            QTRY_VERIFY2_WITH_TIMEOUT(
                list->property("count").toInt() > loaded,
                qPrintable(QStringLiteral("no page after row %1").arg(loaded)), 10000);
            rig->settle();
        }
        QVERIFY(!c.hasMore());
        QVERIFY(list->property("count").toInt() > 350);
        QCOMPARE(list->property("count").toInt(), int(c.filteredProducts().size()));
    }

    void pagingAsksForTheNextPageNearTheEnd() {
        rig->signIn(QStringLiteral("admin"));
        auto& c = rig->inventory();
        show("InventoryScreen {}", 1280, 500);
        QTRY_VERIFY(shown("productList"));
        auto* list = find("productList");
        // The demo shop fits one page: no more pages, so scrolling to the end asks nothing.
        QVERIFY(!c.hasMore());
        const int before = rig->f.server->count("GET", QStringLiteral("/inventory"));
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTest::qWait(50);  // no request may follow
        QCOMPARE(rig->f.server->count("GET", QStringLiteral("/inventory")), before);
    }

    // Scrolled down with the wheel to the next page: the page's rows are inserted after
    // the others, the list stays where it was with the same rows on screen, and its model
    // is never reset.
    void aNextPageKeepsTheListWhereItIs_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void aNextPageKeepsTheListWhereItIs() {
        QFETCH(int, width);
        rig->signIn(QStringLiteral("admin"));
        addGeneratedProducts(*rig->api, rig->shop, 250);
        auto& c = rig->inventory();
        QCOMPARE(int(c.products().size()), InventoryController::pageSize);
        QVERIFY(c.hasMore());
        show("InventoryScreen {}", width, 600);
        QTRY_VERIFY(shown("productList"));
        QQuickItem* list = find("productList");
        auto* model = list->property("model").value<QAbstractItemModel*>();
        QVERIFY(model);
        QCOMPARE(model->rowCount(), InventoryController::pageSize);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        // The next page answers late, so the list is seen standing before it lands.
        rig->f.server->setFault(QStringLiteral("/inventory"),
                                Fault{.delayMs = 3000, .times = 1, .method = "GET"});
        const int asked = rig->f.server->count("GET", QStringLiteral("/inventory"));
        QVERIFY(wheelDownUntil(
            m_page->window(), list,
            [&] { return rig->f.server->count("GET", QStringLiteral("/inventory")) > asked; },
            scaledWait(6000)));
        QTRY_VERIFY(!list->property("moving").toBool());
        QCOMPARE(int(c.products().size()), InventoryController::pageSize);  // still on its way
        const qreal y = list->property("contentY").toReal();
        const ShownRow standing = rowNearTop(list);
        QVERIFY(standing.index > 0 && standing.item);

        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2 * InventoryController::pageSize, 10000);
        rig->settle();
        QCOMPARE(list->property("contentY").toReal(), y);
        QCOMPARE(rowItem(list, standing.index), standing.item);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.front().at(1).toInt(), InventoryController::pageSize);
        QCOMPARE(inserted.front().at(2).toInt(), 2 * InventoryController::pageSize - 1);
    }

    // The shell's floating "Add product" button stands over the page's bottom right corner
    // (56 high, 16 above the window's edge), beside the rail at the window's own sizes:
    // scrolled to its end, the list lifts its last row, the adjust and edit buttons
    // included, above the button's top.
    void theLastRowScrollsClearOfTheActionButton_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x720") << 1280 - 220 << 720;
        QTest::newRow("1024x640") << 1024 - 80 << 640;
    }
    void theLastRowScrollsClearOfTheActionButton() {
        QFETCH(int, width);
        QFETCH(int, height);
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        show("InventoryScreen {}", width, height);
        QTRY_VERIFY(shown("productList"));
        QQuickItem* list = find("productList");
        QTRY_COMPARE(list->property("count").toInt(), int(c.filteredProducts().size()));
        QVERIFY(m_page->settle());
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QVERIFY(m_page->settle());
        const int lastIndex = list->property("count").toInt() - 1;
        QQuickItem* last = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                                  Q_ARG(int, lastIndex));
        QVERIFY(last);
        const qreal buttonTop = height - 16 - 56;
        const qreal bottom = last->mapToScene(QPointF(0, last->height())).y();
        QVERIFY2(bottom <= buttonTop,
                 qPrintable(QStringLiteral("the last row ends at %1, the button begins at %2")
                                .arg(bottom)
                                .arg(buttonTop)));
    }

    // Rows that leave the list are handed to the rows coming in. A manager Tabs from the
    // search field to the first row and goes down 45 rows with the arrow key (on the wide
    // list Tabbing to each row's adjust and edit buttons first): every row the keyboard
    // reaches is the next product down, shows that product and its own picture (or the
    // placeholder), and takes the keyboard itself, never a button that held it for the
    // product shown there before.
    void aReusedRowShowsItsOwnProductAndTakesTheKeyboard_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void aReusedRowShowsItsOwnProductAndTakesTheKeyboard() {
        QFETCH(int, width);
        const bool wide = width >= 720;
        // Every other product has a picture of its own colour.
        const QString pictures = rig->f.server->baseUrl().toString() + QStringLiteral("/pics/");
        rig->f.server->route("GET", QStringLiteral("/pics/{n}"), [](const RecordedRequest& r) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(r.params.value(QStringLiteral("n")).toInt() * 7 % 360, 200, 200));
            FakeResponse answer;
            QBuffer buffer(&answer.body);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            answer.headers = {{"Content-Type", "image/png"}};
            return answer;
        });
        for (int i = 1; i <= 50; ++i) {
            LocalApi::ProductSeed seed;
            seed.name = QStringLiteral("A shelf row %1").arg(i, 2, 10, QLatin1Char('0'));
            seed.sku = QStringLiteral("ROW-%1").arg(i);
            seed.quantity = 10 + i;
            seed.sellingPrice = 150;
            if (i % 2 == 1) seed.images = {pictures + QString::number(i)};
            rig->api->addProduct(rig->shop.businessId, seed);
        }
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        show("InventoryScreen {}", width, 600);
        QTRY_VERIFY(shown("productList"));
        QVERIFY(find(wide ? "desktopInventoryScreen" : "mobileInventoryScreen"));
        auto* search = find("searchField")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(search->hasActiveFocus());
        rig->settle();

        const auto focused = [this] { return m_page->window()->activeFocusItem(); };
        const auto isRow = [](QQuickItem* item) { return item && item->property("product").isValid(); };
        for (int i = 0; i < 20 && !isRow(focused()); ++i) key(Qt::Key_Tab);
        QVERIFY2(isRow(focused()), "Tab never reached the first row");
        // Delegates reached before, still alive: a second product on one of them is a row
        // handed on.
        QHash<QQuickItem*, QPointer<QQuickItem>> reachedBefore;
        int handedOn = 0;
        int expected = focused()->property("index").toInt();
        QCOMPARE(expected, 0);
        for (int reached = 0; reached < 45; ++reached) {
            QQuickItem* row = focused();
            QVERIFY2(isRow(row), qPrintable(QStringLiteral("row %1: the keyboard is on %2")
                                                .arg(expected)
                                                .arg(row ? row->objectName() : QString())));
            QCOMPARE(row->property("index").toInt(), expected);
            const Product product = c.filteredProducts().at(std::size_t(expected));
            QCOMPARE(row->property("product").toMap().value("name").toString(),
                     product.name.value_or(QString()));
            // Its picture, loaded; no other picture anywhere in the row.
            const QString picture = product.primaryImage().value_or(QString());
            const auto images = [row] {
                QList<QQuickItem*> found;
                std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                    if (item->inherits("QQuickImage") && item->isVisible()) found << item;
                    for (QQuickItem* child : item->childItems()) walk(child);
                };
                walk(row);
                return found;
            };
            if (picture.isEmpty()) {
                QTRY_VERIFY(images().isEmpty());
            } else {
                QTRY_COMPARE(images().size(), qsizetype(1));
                QCOMPARE(images().front()->property("source").toUrl().toString(), picture);
            }
            if (reachedBefore.value(row)) ++handedOn;
            reachedBefore.insert(row, row);
            if (wide) {
                key(Qt::Key_Tab);
                QCOMPARE(focused()->objectName(), QStringLiteral("adjustButton"));
                key(Qt::Key_Tab);
                QCOMPARE(focused()->objectName(), QStringLiteral("editButton"));
            }
            // Down moves the list's current row, which takes the keyboard.
            key(Qt::Key_Down);
            ++expected;
        }
        QTRY_VERIFY(isRow(focused()));
        QVERIFY2(handedOn > 0, qPrintable(QStringLiteral("%1 delegates").arg(reachedBefore.size())));
        // Enter on the row the keyboard holds opens its own product.
        const QString id = c.filteredProducts().at(std::size_t(expected)).id.value_or(QString());
        key(Qt::Key_Return);
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory/product/") + id);
    }

    // ---- low stock

    void lowStockScreensCountAndSearch_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void lowStockScreensCountAndSearch() {
        QFETCH(int, width);
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        show("LowStockScreen {}", width);
        QTRY_VERIFY(!c.lowStockProducts().empty());
        rig->settle();
        qint64 out = 0;
        for (const auto& p : c.lowStockProducts())
            if ((p.quantity ? p.quantity->toDouble() : 0) <= 0) ++out;
        const qint64 total = qint64(c.lowStockProducts().size());
        QTRY_VERIFY(texts().contains(QStringLiteral("Gala Sausage Roll")));
        if (width >= 720) {
            QVERIFY(texts().contains(lowStockSummary(total - out)));
            QVERIFY(texts().contains(outOfStockSummary(out)));
        } else {
            QVERIFY(texts().contains(lowStockSummary(total)));
        }
        const QString gala = texts().filter(QStringLiteral("3 Piece left")).join(QLatin1Char('|'));
        QVERIFY2(!gala.isEmpty(), "no quantity line");
        QVERIFY(texts().filter(QStringLiteral("Restock at 24 Piece")).size() >= 1);
        // The search keeps its own text trimmed and lower-cased.
        auto* search = find("lowStockSearch")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(search->hasActiveFocus());
        type(" GALA ");
        QTRY_VERIFY(!texts().contains(QStringLiteral("Plantain Chips")));
        QVERIFY(texts().contains(QStringLiteral("Gala Sausage Roll")));
        type("x");
        QTRY_VERIFY(shown("noMatches"));
        QVERIFY(texts().contains(QStringLiteral("No low-stock products match \"gala x\".")));
        // The summary counts the whole list still.
        if (width >= 720) QVERIFY(texts().contains(outOfStockSummary(out)));
        // "Restock" of a product opens its adjustment.
        key(Qt::Key_Escape);
        QTRY_VERIFY(texts().contains(QStringLiteral("Plantain Chips")));
        click("restockButton");
        QTRY_VERIFY(rig->router->location().startsWith(QStringLiteral("/inventory/adjust/")));
    }

    // A shop with hundreds of products running low, with the shop's extremes (names of 80
    // characters, the largest price): the page builds only the tiles in view, reaches the
    // last product, and never makes one tile per product; it asks the
    // server once per opening, even when its form is swapped while that answer is out; a
    // restock's reload keeps every other tile as it is (the rows change in place), and a
    // reload of the same list leaves every row reading the new one; and the
    // keyboard walks from the search into the tiles in the list's order.
    void lowStockPageBuildsOnlyTheTilesInView_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void lowStockPageBuildsOnlyTheTilesInView() {
        QFETCH(int, width);
        for (int i = 0; i < 240; ++i) {
            LocalApi::ProductSeed seed;
            seed.name = QStringLiteral("Low item %1 ")
                            .arg(i, 3, 10, QLatin1Char('0'))
                            .leftJustified(80, QLatin1Char('x'));
            seed.category = QStringLiteral("Bulk");
            seed.sku = QStringLiteral("LOW-%1").arg(i, 3, 10, QLatin1Char('0'));
            seed.quantity = 1 + i % 3;
            seed.lowStockThreshold = 5;
            seed.costPrice = 1;
            seed.sellingPrice = 999999999.99;
            rig->api->addProduct(rig->shop.businessId, seed);
        }
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        const int total = int(c.lowStockProducts().size());
        QVERIFY(total > 240);
        // The opening's answer held until the form is swapped: the page is laid out at the
        // other form's width first.
        const QString path = QStringLiteral("/inventory/low-stock");
        const QByteArray answer = json::dumpBytes(
            await(registry().find<ApiClient>().get(path)).data);
        const int before = rig->f.server->count("GET", path);
        Fault hang;
        hang.hang = true;
        rig->f.server->setFault(path, hang);
        show("LowStockScreen {}", width >= 720 ? 480 : 1280, 800);
        m_page->resize(QSize(width, 800));
        QTRY_COMPARE(rig->f.server->heldCount(), 1);
        QTest::qWait(50);  // a second request would come now
        QCOMPARE(rig->f.server->count("GET", path), before + 1);
        rig->f.server->clearFault(path);
        rig->f.server->releaseHeld(200, answer);
        rig->settle();
        const QString view = width >= 720 ? QStringLiteral("lowStockGrid")
                                          : QStringLiteral("lowStockList");
        QQuickItem* list = find(view.toLatin1().constData());
        QVERIFY(list);
        QTRY_VERIFY(tiles().size() > 0);
        QCOMPARE(list->property("count").toInt(), total);
        const int built = tiles().size();
        QVERIFY2(built < 40, qPrintable(QStringLiteral("%1 tiles built").arg(built)));
        QCOMPARE(rig->f.server->count("GET", path), before + 1);

        // The keyboard: Tab from the search to the first tile, on through it to the next.
        auto* search = find("lowStockSearch")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(search->hasActiveFocus());
        const QString first = rowName(list, 0);
        const QString second = rowName(list, 1);
        // The first tile's first stop ("Details" wide, the card narrow), its "Restock", the
        // next tile.
        for (const QString& expected : {first, first, second}) {
            key(Qt::Key_Tab);
            QCOMPARE(focusedTileName(), expected);
        }
        key(Qt::Key_Backtab);
        QCOMPARE(focusedTileName(), first);

        // A restock of the first product takes it off the list; the tile of the second is
        // the same tile, in place.
        QQuickItem* secondTile = tileNamed(second);
        QVERIFY(secondTile);
        const QString firstId = c.lowStockProducts().front().id.value_or(QString());
        QVERIFY(await(c.adjustStock(firstId, 100, QStringLiteral("Counted"),
                                    QStringLiteral("add"))));
        rig->settle();
        QTRY_COMPARE(list->property("count").toInt(), total - 1);
        QTRY_VERIFY(!tileNamed(first));
        QCOMPARE(tileNamed(second), secondTile);

        // The same list again (equal products, a new list of them; the page holds none of
        // its own copies): the rows read the new list, the old one let go, and every row,
        // built or not, reads as the controller's list.
        await(c.fetchLowStock());
        rig->settle();
        QTest::qWait(100);  // the old list freed on the answer worker
        QCOMPARE(tileNamed(second), secondTile);
        auto* model = list->property("model").value<QAbstractItemModel*>();
        QVERIFY(model);
        QCOMPARE(model->rowCount(), int(c.lowStockProducts().size()));
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->data(model->index(row, 0), Qt::UserRole)
                         .toMap()
                         .value(QStringLiteral("name"))
                         .toString(),
                     c.lowStockProducts()[std::size_t(row)].name.value_or(QString()));

        // The last product reached: still only a screenful of tiles.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        const QString last = c.lowStockProducts().back().name.value_or(QString());
        QTRY_VERIFY(tileNamed(last));
        QVERIFY2(tiles().size() < 60, qPrintable(QString::number(tiles().size())));
    }

    // The wide page's first frame holds its form (the search with the keyboard) and no tile;
    // the first screenful of tiles follows a row per frame, so no one wait holds the form
    // and a screenful. The keyboard never waits for them: Tab from the search at the first
    // frame reaches the first tile at once, every tile in view made with it.
    void lowStockPageDrawsItsFormFirstThenTheTilesRowByRow_data() {
        QTest::addColumn<bool>("tabAtOnce");
        QTest::newRow("the tiles row by row") << false;
        QTest::newRow("Tab at the first frame") << true;
    }
    void lowStockPageDrawsItsFormFirstThenTheTilesRowByRow() {
        QFETCH(bool, tabAtOnce);
        for (int i = 0; i < 40; ++i) {
            LocalApi::ProductSeed seed;
            seed.name = QStringLiteral("Low item %1").arg(i, 2, 10, QLatin1Char('0'));
            seed.category = QStringLiteral("Bulk");
            seed.sku = QStringLiteral("LOW-%1").arg(i, 2, 10, QLatin1Char('0'));
            seed.quantity = 1 + i % 3;
            seed.lowStockThreshold = 5;
            seed.costPrice = 1;
            seed.sellingPrice = 100;
            rig->api->addProduct(rig->shop.businessId, seed);
        }
        rig->signIn(QStringLiteral("manager"));
        auto& c = rig->inventory();
        QVERIFY(c.lowStockProducts().size() > 40);

        m_page = std::make_unique<QuickPage>();
        QList<int> perFrame;  // the tiles made when each frame was drawn
        bool elsewhere = false;
        QObject::connect(m_page->window(), &QQuickWindow::frameSwapped, m_page->window(),
                         [this, &perFrame, &elsewhere] {
                             if (QThread::currentThread() != qApp->thread()) elsewhere = true;
                             else perFrame << int(tiles().size());
                         });
        const QString error = m_page->show(
            "import QtQuick\nimport Pazuno.Inventory\nLowStockScreen {}", QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY(!perFrame.isEmpty());
        QVERIFY(!elsewhere);
        QCOMPARE(perFrame.front(), 0);
        auto* search = find("lowStockSearch")->property("input").value<QQuickItem*>();
        QVERIFY(search->hasActiveFocus());
        QQuickItem* grid = find("lowStockGrid");
        QVERIFY(grid);
        QCOMPARE(grid->property("count").toInt(), int(c.lowStockProducts().size()));
        const int columns = grid->property("columns").toInt();
        QVERIFY(columns > 1);
        // The cells in view, and how many of them hold their tile.
        const auto inView = [grid] {
            int cells = 0;
            int made = 0;
            const qreal bottom = grid->property("contentY").toReal() + grid->height();
            for (int row = 0; row < grid->property("count").toInt(); ++row) {
                QQuickItem* cell = rowItem(grid, row);
                if (!cell || cell->y() >= bottom) break;
                ++cells;
                if (!rowName(grid, row).isEmpty()) ++made;
            }
            return std::pair{cells, made};
        };
        const int cells = inView().first;
        QVERIFY2(cells > 2 * columns, qPrintable(QString::number(cells)));
        if (tabAtOnce) {
            key(Qt::Key_Tab);
            QCOMPARE(focusedTileName(), c.lowStockProducts().front().name.value_or(QString()));
            QCOMPARE(inView().second, cells);
            return;
        }
        QTRY_COMPARE(inView().second, cells);
        // Until the screenful is made, each frame brings at most a row of tiles, over two
        // frames or more after the form's.
        QStringList seen;
        for (int n : perFrame) seen << QString::number(n);
        const QByteArray tilesPerFrame = seen.join(QLatin1Char(' ')).toLatin1();
        int framesToTheScreenful = 0;
        for (int frame = 1; frame < perFrame.size(); ++frame) {
            if (perFrame[frame - 1] >= cells) break;
            ++framesToTheScreenful;
            if (perFrame[frame] < cells)
                QVERIFY2(perFrame[frame] - perFrame[frame - 1] <= columns, tilesPerFrame);
        }
        QVERIFY2(framesToTheScreenful >= 2, tilesPerFrame);
        // Still only the tiles in view and a row or two beyond; and once they are made, the
        // page asks for no more frames of its own.
        QVERIFY2(tiles().size() < 40, qPrintable(QString::number(tiles().size())));
        QObject* rows = m_page->object(QStringLiteral("tileRows"));
        QVERIFY(rows);
        QTRY_VERIFY(!rows->property("running").toBool());
    }

    // ---- product detail

    void detailFiguresByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cost");
        QTest::addColumn<bool>("profit");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("remove");
        QTest::newRow("admin, wide") << "admin" << 1280 << true << true << true << true;
        QTest::newRow("manager, wide") << "manager" << 1280 << true << false << true << false;
        QTest::newRow("salesperson, wide")
            << "salesperson" << 1280 << false << false << false << false;
        QTest::newRow("admin, narrow") << "admin" << 480 << true << false << true << true;
        QTest::newRow("salesperson, narrow")
            << "salesperson" << 480 << false << false << false << false;
    }
    void detailFiguresByRole() {
        QFETCH(QString, role);
        QFETCH(int, width);
        QFETCH(bool, cost);
        QFETCH(bool, profit);
        QFETCH(bool, manage);
        QFETCH(bool, remove);
        rig->signIn(role);
        rig->inventory();
        const auto milk = rig->product(QStringLiteral("Peak Milk Tin 160g"));
        QVERIFY(milk);
        show("ProductScreen { route: ({params: {id: '" + milk->id->toUtf8() + "'}}) }", width);
        QTRY_VERIFY(texts().contains(QStringLiteral("Peak Milk Tin 160g")));
        const QStringList all = texts();
        const bool wide = width >= 720;
        if (wide) {
            QCOMPARE(shown("costCard"), cost);
            QCOMPARE(shown("valueCard"), cost);
            QCOMPARE(shown("profitCard"), profit);
            QCOMPARE(shown("managerButtons"), manage);
            QCOMPARE(shown("barDelete"), remove);
            // 520 → 650: a profit of 130, 25.0% markup (20.0% margin).
            if (profit) QVERIFY(all.contains(QStringLiteral("25.0% markup (20.0% margin)")));
            QVERIFY(all.contains(QStringLiteral("1 Carton = 48 Tins")));
            QVERIFY(all.contains(QStringLiteral("Total: 94 Tins")));
        } else {
            QCOMPARE(shown("costTile"), cost);
            QCOMPARE(shown("editIcon"), manage);
            QCOMPARE(shown("deleteIcon"), remove);
            QCOMPARE(shown("adjustStockButton"), manage);
        }
        QVERIFY(all.contains(QStringLiteral("In stock")));
    }

    void deleteAsksFirstAndPopsOnSuccess() {
        rig->signIn(QStringLiteral("admin"));
        rig->inventory();
        const auto candle = rig->product(QStringLiteral("Candle (Big)"));
        QVERIFY(candle);
        rig->router->go(QStringLiteral("/inventory"), {});
        pushInventoryRoute(QStringLiteral("/inventory/product/:id"), candle->id,
                           productToVariant(*candle));
        QTRY_VERIFY(rig->router->location().startsWith(QStringLiteral("/inventory/product/")));
        show("ProductScreen { route: ({params: {id: '" + candle->id->toUtf8() + "'}}) }", 1280);
        QTRY_VERIFY(shown("barDelete"));
        auto* dialog = m_page->object(QStringLiteral("deleteProductDialog"));
        QVERIFY(dialog);
        click("barDelete");
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(texts().contains(
            QStringLiteral("Delete \"Candle (Big)\" from your inventory? You can't undo this.")));
        key(Qt::Key_Escape);  // like "Cancel"
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTest::qWait(30);  // nothing may be written
        QVERIFY(rig->writes.isEmpty());
        click("barDelete");
        click("confirmDelete");
        QTRY_COMPARE(rig->writes.size(), 1);
        QCOMPARE(rig->writes.at(0).method, QByteArray("DELETE"));
        QTRY_COMPARE(rig->router->location(), QStringLiteral("/inventory"));
        QVERIFY(!rig->product(QStringLiteral("Candle (Big)")));
    }

    // ---- adding a product

    void aKeyboardUserAddsAProduct() {
        startNewProduct("Zobo Drink");
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE(find("baseUnitField")->property("text").toString(), QStringLiteral("Bottle"));
        click("nextButton");
        QTRY_VERIFY(shown("page-packs-0"));
        // The question opens with no answer chosen: the first Tab reaches the first answer,
        // its ring showing; the second the other one.
        const auto focused = [&] {
            QQuickItem* item = m_page->window()->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        QTRY_VERIFY(m_page->window()->activeFocusItem());
        QVERIFY(focused() != QLatin1String("packsYes") && focused() != QLatin1String("packsNo"));
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("packsYes"));
        QVERIFY(find("packsYes")->property("visualFocus").toBool());
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("packsNo"));
        key(Qt::Key_Return);  // "No, only one at a time"
        QTRY_VERIFY(shown("page-cost-0"));
        type("150");
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-sell-0"));
        type("150");
        key(Qt::Key_Return);  // not above the cost: stays
        QTRY_VERIFY(
            texts().contains(QStringLiteral("Selling price must be more than the cost price")));
        type("0");
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-stock-0"));
        type("12");
        // Enter in the last count box moves on to "Continue" as Tab would, its ring
        // showing; Enter there continues.
        key(Qt::Key_Return);
        QTRY_COMPARE(focused(), QStringLiteral("nextButton"));
        QVERIFY(find("nextButton")->property("visualFocus").toBool());
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-lowStock-0"));
        type("3");
        click("nextButton");
        QTRY_VERIFY(shown("page-review-0"));
        QVERIFY(texts().contains(QStringLiteral("Save product")));
        QVERIFY(texts().contains(QStringLiteral("3 Bottles")));
        click("nextButton");
        QTRY_COMPARE(rig->writes.size(), 1);
        const Json& body = rig->writes.at(0).body;
        QCOMPARE(QString::fromStdString(body.at("name").get<std::string>()),
                 QStringLiteral("Zobo Drink"));
        QCOMPARE(body.at("quantity").get<qint64>(), qint64(12));
        QCOMPARE(body.at("sellingPrice").get<double>(), 1500.0);
        QCOMPARE(body.at("lowStockThreshold").get<qint64>(), qint64(3));
        // Found again in the list.
        QTRY_VERIFY(rig->product(QStringLiteral("Zobo Drink")).has_value());
    }

    // A product sold in packs: the unit questions offer their suggestion chips, the
    // pack's name is typed, its size asked, and the low-stock question offers both
    // units to count in. Every figure typed with keys shows in the note that follows it;
    // Enter does nothing on the unit, pack-name and warning-level pages. No QML warning on
    // the way (the clean-up fails on any).
    void aProductSoldInPacks() {
        startNewProduct("Malt Drink");
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(shown("chip-Bottle"));
        key(Qt::Key_Return);
        QTest::qWait(50);  // Enter may not move on
        QVERIFY(shown("page-baseUnit-0"));
        click("nextButton");
        QTRY_VERIFY(shown("page-packs-0"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);  // "Yes, in packs too", the first answer
        QTRY_VERIFY(shown("chip-Crate"));
        QTRY_VERIFY(m_page->findAny(QStringLiteral("packNameField")) && shown("packNameField"));
        QTRY_VERIFY(m_page->inputOf(QStringLiteral("packNameField"))->hasActiveFocus());
        type("Crate");
        key(Qt::Key_Return);
        QTest::qWait(50);  // Enter may not move on
        QVERIFY(shown("page-packName-0"));
        click("nextButton");
        QTRY_VERIFY(texts().contains(QStringLiteral("How many Bottles are in 1 Crate?")));
        type("12");
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-bigger-0"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        key(Qt::Key_Return);  // "No, that's all", the second answer
        QTRY_VERIFY(shown("page-cost-0"));
        type("300");
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-sell-0"));
        type("450");
        QTRY_VERIFY2(texts().contains(QStringLiteral("+₦150 profit per Bottle")),
                     qPrintable(texts().join(u'|')));
        QVERIFY(texts().contains(QStringLiteral("1 Crate = ₦5,400")));
        key(Qt::Key_Return);
        QTRY_VERIFY(shown("page-stock-0"));
        type("1");
        QTRY_VERIFY2(texts().contains(QStringLiteral("Pazuno will show 1 Crate (12 Bottles)")),
                     qPrintable(texts().join(u'|')));
        click("nextButton");
        QTRY_VERIFY(shown("page-lowStock-0"));
        QVERIFY(shown("chip-Crates") && shown("chip-Bottles"));
        type("2");
        key(Qt::Key_Return);
        QTest::qWait(50);  // Enter may not move on
        QVERIFY(shown("page-lowStock-0"));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestInventoryScreens)
#include "tst_inventory_screens.moc"
