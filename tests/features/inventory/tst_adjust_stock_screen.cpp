// The adjust-stock screen driven by keyboard and mouse against the local API: counting
// in cartons and bottles, the preview and its warning, the reason chips and their
// clearing when the direction changes, the save, and the history lines it then shows;
// at the narrow and the wide width without a QML warning.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/theme/design_fonts.h"
#include "core/routing/route_bindings.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/stock_shop.h"
#include "features/inventory/views/stock_screens_module.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;

class TestAdjustStockScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Shop> shop;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;

    void show(int width, int height = 1400) {
        QQmlComponent component(engine.get());
        component.setData(
            "import QtQuick\nimport Pazuno.Stock\nAdjustStockScreen { route: ({params: {id: '" +
                shop->productId.toUtf8() + "'}}) }",
            QUrl(QStringLiteral("qrc:/adjust_stock_test_page.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(root);
        window->resize(width, height);
        root->setParentItem(window->contentItem());
        root->setSize(QSizeF(width, height));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    static QQuickItem* findItem(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = findItem(child, name)) return found;
        }
        return nullptr;
    }
    QQuickItem* find(const QString& name) { return findItem(window->contentItem(), name); }
    QString textOf(const QString& name) {
        auto* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    void click(const QString& name) {
        QTRY_VERIFY2(find(name) && find(name)->isVisible(), qPrintable(name));
        clickWhereSettled(window.get(), find(name));
    }
    void focusField(const QString& name) {
        auto* field = find(name);
        QVERIFY2(field, qPrintable(name));
        auto* input = field->property("input").value<QQuickItem*>();
        QVERIFY(input);
        input->forceActiveFocus();
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(window.get(), c.toLatin1());
    }
    AdjustStockController& form() { return boundController<AdjustStockController>(&InventoryBinding::dependencies); }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        StockScreensModule::registerTypes();
    }
    void init() {
        shop = std::make_unique<Shop>();
        shop->start();
        engine = std::make_unique<QQmlEngine>();
        window = std::make_unique<QQuickWindow>();
        takeQmlWarnings();
    }
    void cleanup() {
        root.reset();
        window.reset();
        engine.reset();
        shop.reset();
        QVERIFY2(takeQmlWarnings().isEmpty(), "QML warnings");
    }

    void aKeyboardUserAdjustsStock_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 480;
        QTest::newRow("wide") << 1280;
    }
    void aKeyboardUserAdjustsStock() {
        QFETCH(int, width);
        show(width);
        QTRY_COMPARE(textOf("productName"), QStringLiteral("Malt drink"));
        QTRY_VERIFY(find("stock-box-Carton"));
        QCOMPARE(textOf("currentStock"), QStringLiteral("10 Bottles (10 Bottles)"));
        // Each direction's sign is seen once: drawn by the circled icon, not again in the text.
        const struct {
            const char* chip;
            QString text;
            QString icon;
        } chips[] = {
            {"addChip", QStringLiteral("Add stock"), QStringLiteral("add_circle")},
            {"removeChip", QStringLiteral("Remove stock"), QStringLiteral("remove_circle")}};
        for (const auto& chip : chips) {
            QQuickItem* item = find(QString::fromLatin1(chip.chip));
            QVERIFY2(item, chip.chip);
            QCOMPARE(findItem(item, QStringLiteral("chipText"))->property("text").toString(),
                     chip.text);
            QCOMPARE(findItem(item, QStringLiteral("chipIcon"))->property("name").toString(),
                     chip.icon);
        }

        focusField("stock-box-Carton");
        type("1x");  // the letter is not taken
        QTest::keyClick(window.get(), Qt::Key_Tab);
        type("3");
        QTRY_COMPARE(form().total(), 27);
        QCOMPARE(textOf("previewAmount"), QStringLiteral("+1 Carton, 3 Bottles (27 Bottles)"));
        QCOMPARE(textOf("previewNote"),
                 QStringLiteral("New stock: 1 Carton, 13 Bottles (37 Bottles)"));

        // A supplier's reason goes when the direction turns to removal; removing more
        // than there is shows the warning.
        click("reason-Restocked from supplier");
        QCOMPARE(form().reasonText(), QStringLiteral("Restocked from supplier"));
        QTRY_COMPARE(find("reasonField")->property("text").toString(),
                     QStringLiteral("Restocked from supplier"));
        click("removeChip");
        QCOMPARE(form().type(), QStringLiteral("subtract"));
        QCOMPARE(form().reasonText(), QString());
        QCOMPARE(textOf("previewNote"), QStringLiteral("You can't remove more than you have."));
        QCOMPARE(find("saveButton")->property("label").toString(),
                 QStringLiteral("Remove from stock"));

        // Back to adding, a reason typed, and saved from the keyboard (Enter in the field).
        find("addChip")->forceActiveFocus();
        QTest::keyClick(window.get(), Qt::Key_Space);
        QCOMPARE(form().type(), QStringLiteral("add"));
        focusField("reasonField");
        type("Count");
        QTest::keyClick(window.get(), Qt::Key_Return);
        QTRY_COMPARE(shop->serverStock(), 37);
        QTRY_COMPARE(form().total(), 0);
        QCOMPARE(form().reasonText(), QString());
        // The history the server now reports.
        QTRY_COMPARE(textOf("historyChange"), QStringLiteral("+27 Bottles"));
        QCOMPARE(textOf("historyMovement"), QStringLiteral("10 → 37 Bottle"));
    }

    // The counts typed with keys make the preview; Tab on from the last count reaches the
    // reason below the fold, which is scrolled into view as it takes the keyboard.
    void theCountsMakeThePreviewAndTheReasonComesIntoView() {
        show(480, 640);
        QTRY_VERIFY(find("stock-box-Carton"));
        focusField("stock-box-Carton");
        type("2");
        QTest::keyClick(window.get(), Qt::Key_Tab);
        type("5");
        QTRY_COMPARE(form().total(), 53);
        QCOMPARE(textOf("previewAmount"), QStringLiteral("+2 Cartons, 5 Bottles (53 Bottles)"));
        QQuickItem* reason = find("reasonField")->property("input").value<QQuickItem*>();
        for (int i = 0; i < 12 && !reason->hasActiveFocus(); ++i)
            QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(reason->hasActiveFocus());
        QTRY_VERIFY(shownInItsFlickable(find("reasonField")));
    }

    // The page opens at its top with the keyboard in the first count box: the product's
    // name is not scrolled under the bar for the boxes below it. Only on a window too short
    // to show that box does the page scroll, as far as the box needs.
    void thePageOpensAtItsTop_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("atTop");
        QTest::newRow("1024x640") << QSize(1024, 640) << true;
        QTest::newRow("1280x720") << QSize(1280, 720) << true;
        QTest::newRow("1024x360, the box below the fold") << QSize(1024, 360) << false;
    }
    void thePageOpensAtItsTop() {
        QFETCH(QSize, size);
        QFETCH(bool, atTop);
        show(size.width(), size.height());
        QTRY_VERIFY(find("stock-box-Carton") && find("stock-box-Bottle"));
        QQuickItem* box = find("stock-box-Carton")->property("input").value<QQuickItem*>();
        QTRY_VERIFY(box->hasActiveFocus());
        QQuickItem* scroller = find("productName")->parentItem();
        while (scroller && !scroller->inherits("QQuickFlickable")) scroller = scroller->parentItem();
        QVERIFY(scroller);
        // The box's frame (its input and the border around it) is seen whole.
        QTRY_VERIFY(shownInItsFlickable(box->parentItem()->parentItem()));
        QVERIFY(QTest::qWaitFor([&] { return !scroller->property("moving").toBool(); }));
        QTest::qWait(50);  // a turn of the event loop: a scroll queued by the focus lands
        const qreal scrolled = scroller->property("contentY").toReal();
        if (atTop) {
            QCOMPARE(scrolled, 0.0);
            QVERIFY(shownInItsFlickable(find("productName")));
        } else {
            QVERIFY(scrolled > 0);
        }
        QVERIFY(shownInItsFlickable(box->parentItem()->parentItem()));
        // Tab on still brings the next box into view with the follower.
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QTRY_VERIFY(find("stock-box-Bottle")->property("input").value<QQuickItem*>()->hasActiveFocus());
        QTRY_VERIFY(shownInItsFlickable(find("stock-box-Bottle")));
    }

    void aBlankReasonIsAskedFor() {
        show(480);
        QTRY_VERIFY(find("stock-box-Bottle"));
        focusField("stock-box-Bottle");
        type("2");
        click("saveButton");
        QTRY_COMPARE(form().reasonError(), QStringLiteral("Add a reason"));
        QCOMPARE(find("reasonField")->property("errorText").toString(),
                 QStringLiteral("Add a reason"));
        QCOMPARE(shop->serverStock(), 10);
    }
};

PAZUNO_QUICK_TEST_MAIN(TestAdjustStockScreen)
#include "tst_adjust_stock_screen.moc"
