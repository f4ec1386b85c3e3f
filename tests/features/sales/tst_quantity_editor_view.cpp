// The quantity editor on screen, in its dialog (wide) and sheet (narrow) forms and
// both themes: what it shows for a Pack of 6 with 20 in stock, and the keys a
// cashier uses (+ and - step the count, a price and a count typed over, Enter confirms
// into the cart once, Escape closes without touching it). No QML warning may appear.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/toast_center.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/sales_server.h"
#include "features/sales/screens/sales_screens_module.h"
#include "support/fake_clock.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// Opens the editor the way the tills do, and records how it closed.
constexpr auto kPage = R"(
import QtQuick
import Pazuno.Design
import Pazuno.Sales
Rectangle {
    id: page
    color: Theme.colors.background
    property var closedWith: "open"
    function openEditor(product, editLine) {
        page.pendingProduct = product
        page.pendingEdit = editLine
        page.closedWith = "open"
        PazunoSheets.showPazunoAdaptiveSheet(page, editorComponent, {})
            .then(function (value) { page.closedWith = value === undefined ? "dismissed" : value })
    }
    property var pendingProduct: null
    property bool pendingEdit: false
    Component {
        id: editorComponent
        QuantityEditorContent {
            objectName: "editor"
            Component.onCompleted: controller.openProduct(page.pendingProduct, page.pendingEdit)
        }
    }
})";

}  // namespace

class TestQuantityEditorView : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
    ThemeService* m_themes = nullptr;
    FakeClock m_clock;
    SalesController* m_sales = nullptr;
    std::unique_ptr<EmptySalesServer> m_server;

    void show(int width) {
        QQmlComponent component(m_engine.get());
        component.setData(kPage, QUrl(QStringLiteral("qrc:/sales_view_test.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        m_window->resize(width, 800);
        m_root->setParentItem(m_window->contentItem());
        m_root->setWidth(width);
        m_root->setHeight(800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    QVariantMap packOf6(double stock) {
        return {{"id", "b1"},
                {"name", "Malt"},
                {"baseUnit", "Bottle"},
                {"quantity", stock},
                {"sellingPrice", 150},
                {"costPrice", 100},
                {"units", QVariantList{QVariantMap{{"name", "Pack"}, {"conversionFactor", 6}}}}};
    }
    QuantityEditorController* openEditor(const QVariantMap& product, bool editLine = false) {
        QMetaObject::invokeMethod(m_root, "openEditor", Q_ARG(QVariant, product),
                                  Q_ARG(QVariant, editLine));
        // The editor opens after the call returns and then reads its product; nullptr
        // when it never does.
        QuantityEditorController* controller = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                QQuickItem* editor = find("editor");
                controller = editor
                                 ? editor->property("controller").value<QuantityEditorController*>()
                                 : nullptr;
                return controller && controller->ready();
            },
            pazuno::test::scaledWait(6000));
        return opened ? controller : nullptr;
    }
    // By object name through the visual tree (repeated items included).
    static QQuickItem* findIn(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findIn(child, name)) return found;
        return nullptr;
    }
    QQuickItem* find(const char* name) {
        return findIn(m_window->contentItem(), QString::fromLatin1(name));
    }
    // The text input of a field of the editor.
    QQuickItem* input(const char* field) {
        QQuickItem* item = find(field);
        return item ? item->property("input").value<QQuickItem*>() : nullptr;
    }
    // Tab until the field's input has the keyboard, as a cashier does; false when it never
    // does within a few stops.
    bool tabTo(const char* field) {
        for (int i = 0; i < 8; ++i) {
            if (input(field) && input(field)->hasActiveFocus()) return true;
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
        }
        return input(field) && input(field)->hasActiveFocus();
    }
    // Select everything in the focused field and type over it.
    void typeOver(const char* text) {
        QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
        for (const char* c = text; *c; ++c) QTest::keyClick(m_window.get(), *c);
    }
    QString shownTotal() { return find("totalAmount")->property("text").toString(); }
    // A product sold in its base unit only.
    static QVariantMap colaBottles(double stock) {
        return {{"id", "c1"},        {"name", "Cola"},       {"baseUnit", "Bottle"},
                {"quantity", stock}, {"sellingPrice", 150}, {"costPrice", 100}};
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        SalesScreensModule::registerTypes();
    }
    void init() {
        registry().clear();
        m_themes = &registry().put<ThemeService>(std::make_shared<ThemeService>());
        auto toasts = std::make_shared<ToastCenter>(m_clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();
        // A cart and a till over a shop server with no sales yet.
        m_server = std::make_unique<EmptySalesServer>(m_clock);
        m_sales = &registry().put<SalesController>(std::make_unique<SalesController>(m_clock));
        registry().put<PosController>(std::make_unique<PosController>(m_clock));
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        takeQmlWarnings();
    }
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        registry().clear();
        m_server.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void keysStepConfirmAndClose_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("inDialog");
        QTest::newRow("dialog, light, 1280") << false << 1280 << true;
        QTest::newRow("sheet, dark, 600") << true << 600 << false;
    }
    void keysStepConfirmAndClose() {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(bool, inDialog);
        await(
            m_themes->changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light));
        show(width);
        QuantityEditorController* editor = openEditor(packOf6(20));
        QVERIFY(editor);
        QCOMPARE(find("editor")->property("inDialog").toBool(), inDialog);
        QCOMPARE(find("editorClose")->isVisible(), inDialog);
        QCOMPARE(find("editorTitle")->property("text").toString(), QStringLiteral("Add to cart"));
        QVERIFY(find("unitChoice")->isVisible());
        editor->onUnitChanged(QStringLiteral("Pack"));
        QTRY_COMPARE(find("stockLine")->property("text").toString(),
                     QStringLiteral("In stock: 3 Packs, 2 Bottles"));
        QVERIFY(find("preset 5"));
        QVERIFY(!find("preset 5")->property("chipEnabled").toBool());

        // Two units: the editor itself holds the focus, so + and - reach it.
        QQuickItem* root = find("editor");
        root->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Plus, Qt::ShiftModifier);
        QTest::keyClick(m_window.get(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(editor->unitQuantity(), 3.0);
        QVERIFY(!find("plusButton")->isEnabled());
        QTest::keyClick(m_window.get(), Qt::Key_Plus);  // 4 packs would exceed: ignored
        QCOMPARE(editor->unitQuantity(), 3.0);
        QTest::keyClick(m_window.get(), Qt::Key_Minus);
        QCOMPARE(editor->unitQuantity(), 2.0);
        QCOMPARE(find("baseEquivalent")->property("text").toString(),
                 QStringLiteral("= 12 Bottles"));

        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(m_root->property("closedWith").toString(), QStringLiteral("true"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().quantity, 12.0);
        QCOMPARE(m_sales->cartItems().front().unit, QStringLiteral("Pack"));
        QCOMPARE(m_sales->cartItems().front().unitPrice, 900.0);
        QTRY_VERIFY(!find("editor"));

        // Editing the line: Escape closes it and leaves the cart alone.
        editor = openEditor(packOf6(20), true);
        QVERIFY(editor);
        QCOMPARE(find("editorTitle")->property("text").toString(), QStringLiteral("Edit item"));
        QCOMPARE(find("submitButton")->property("label").toString(), QStringLiteral("Update cart"));
        QCOMPARE(editor->unitQuantity(), 2.0);
        find("editor")->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Minus);
        QCOMPARE(editor->unitQuantity(), 1.0);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_COMPARE(m_root->property("closedWith").toString(), QStringLiteral("dismissed"));
        QCOMPARE(m_sales->cartItems().front().quantity, 12.0);
    }

    // What the cashier types is what goes into the cart: a price and a count typed with
    // keys make the total at once, and one Enter puts exactly that line in the cart, once.
    // The editor opened from the cart line takes a new count the same way and replaces it.
    void typedCountAndPriceMakeTheLine_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog") << 1280;
        QTest::newRow("sheet") << 600;
    }
    void typedCountAndPriceMakeTheLine() {
        QFETCH(int, width);
        show(width);
        QuantityEditorController* editor = openEditor(colaBottles(20));
        QVERIFY(editor);
        QTRY_VERIFY(find("editor")->hasActiveFocus());
        QVERIFY(tabTo("priceField"));
        typeOver("2x00");  // the letter is dropped as it is typed
        QCOMPARE(input("priceField")->property("text").toString(), QStringLiteral("200"));
        QCOMPARE(editor->price(), 200.0);
        QTRY_VERIFY(shownTotal().contains(QLatin1String("200.00")));

        QVERIFY(tabTo("quantityField"));
        typeOver("3");
        QCOMPARE(editor->unitQuantity(), 3.0);
        QCOMPARE(editor->lineTotal(), 600.0);
        QTRY_VERIFY2(shownTotal().contains(QLatin1String("600.00")), qPrintable(shownTotal()));

        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(m_root->property("closedWith").toString(), QStringLiteral("true"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().quantity, 3.0);
        QCOMPARE(m_sales->cartItems().front().unitPrice, 200.0);
        QCOMPARE(m_sales->cartTotal(), 600.0);
        QTRY_VERIFY(!find("editor"));

        // From the cart line: the count typed over replaces the line's.
        editor = openEditor(colaBottles(20), true);
        QVERIFY(editor);
        QCOMPARE(editor->unitQuantity(), 3.0);
        QTRY_VERIFY(find("editor")->hasActiveFocus());
        QVERIFY(tabTo("quantityField"));
        typeOver("5");
        QCOMPARE(editor->unitQuantity(), 5.0);
        QTRY_VERIFY2(shownTotal().contains(QLatin1String("1,000.00")), qPrintable(shownTotal()));
        QTest::keyClick(m_window.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(m_root->property("closedWith").toString(), QStringLiteral("true"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().quantity, 5.0);
        QCOMPARE(m_sales->cartTotal(), 1000.0);
    }

    // A field reached by the keyboard has its text selected, so what is typed replaces
    // it: Tab into the price and its text is selected; Tab into the count and 3 is a
    // count of 3 (not 13); Shift+Tab back to the price and 300 is the price. A click on
    // the price selects its text too; one on the count places the caret without selecting.
    void aTypedFigureReplacesTheFieldsText() {
        show(1280);
        QVariantMap product = colaBottles(20);
        product["sellingPrice"] = 250;
        QuantityEditorController* editor = openEditor(product);
        QVERIFY(editor);
        QTRY_VERIFY(find("editor")->hasActiveFocus());
        QVERIFY(tabTo("priceField"));
        QCOMPARE(input("priceField")->property("selectedText").toString(), QStringLiteral("250"));

        QVERIFY(tabTo("quantityField"));
        QTest::keyClick(m_window.get(), '3');
        QCOMPARE(input("quantityField")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(editor->unitQuantity(), 3.0);
        QTRY_VERIFY2(shownTotal().contains(QLatin1String("750.00")), qPrintable(shownTotal()));

        for (int i = 0; i < 8 && !input("priceField")->hasActiveFocus(); ++i)
            QTest::keyClick(m_window.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(input("priceField")->hasActiveFocus());
        for (const char c : {'3', '0', '0'}) QTest::keyClick(m_window.get(), c);
        QCOMPARE(input("priceField")->property("text").toString(), QStringLiteral("300"));
        QTRY_VERIFY2(shownTotal().contains(QLatin1String("900.00")), qPrintable(shownTotal()));

        QQuickItem* count = input("quantityField");
        const auto click = [this](QQuickItem* item) {
            QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier,
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2))
                                  .toPoint());
        };
        click(count);
        QTRY_VERIFY(count->hasActiveFocus());
        QCOMPARE(count->property("selectedText").toString(), QString());
        QQuickItem* price = input("priceField");
        click(price);
        QTRY_VERIFY(price->hasActiveFocus());
        QCOMPARE(price->property("selectedText").toString(), QStringLiteral("300"));
        for (const char c : {'2', '8', '0'}) QTest::keyClick(m_window.get(), c);
        QCOMPARE(price->property("text").toString(), QStringLiteral("280"));
        QCOMPARE(editor->price(), 280.0);
    }

    // Digits typed as soon as the editor opens, then Enter: every product opens the same
    // way, sold in several units or in one, with no field holding the keyboard, and the
    // digits make the count (replacing the 1 it opened with) at the default price (a digit
    // that went after the price would charge 1 at 1503). Enter pressed twice adds the line
    // once.
    void digitsTypedAtOnceThenEnter_data() {
        QTest::addColumn<QVariantMap>("product");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("fieldTyped");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitPrice");
        QTest::newRow("several units, 3") << packOf6(20) << "3" << false << "quantityField" << 3.0
                                          << 150.0;
        QTest::newRow("several units, 12") << packOf6(20) << "12" << false << "quantityField"
                                           << 12.0 << 150.0;
        QTest::newRow("several units, keypad 4") << packOf6(20) << "4" << true << "quantityField"
                                                 << 4.0 << 150.0;
        QTest::newRow("one unit, 3") << colaBottles(20) << "3" << false << "quantityField" << 3.0
                                     << 150.0;
        QTest::newRow("one unit, keypad 12") << colaBottles(20) << "12" << true << "quantityField"
                                             << 12.0 << 150.0;
    }
    void digitsTypedAtOnceThenEnter() {
        QFETCH(QVariantMap, product);
        QFETCH(QString, typed);
        QFETCH(bool, keypad);
        QFETCH(QString, fieldTyped);
        QFETCH(double, quantity);
        QFETCH(double, unitPrice);
        show(1280);
        QuantityEditorController* editor = openEditor(product);
        QVERIFY(editor);
        // The opening's own choice of focus: the editor itself.
        QTRY_VERIFY(find("editor")->hasActiveFocus());
        for (const QChar c : typed)
            QTest::keyClick(m_window.get(), c.toLatin1(),
                            keypad ? Qt::KeypadModifier : Qt::NoModifier);
        const QByteArray field = fieldTyped.toLatin1();
        QVERIFY(input(field.constData())->hasActiveFocus());
        QCOMPARE(input(field.constData())->property("text").toString(), typed);
        QCOMPARE(editor->unitQuantity(), quantity);

        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(m_root->property("closedWith").toString(), QStringLiteral("true"));
        QTRY_VERIFY(!find("editor"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().quantity, quantity);
        QCOMPARE(m_sales->cartItems().front().unitPrice, unitPrice);
    }

    void enterDoesNothingWhileTheEditorIsInvalid() {
        show(1280);
        QuantityEditorController* editor = openEditor(packOf6(0));
        QVERIFY(editor);
        QVERIFY(!find("submitButton")->isEnabled());
        QVERIFY(editor->exceedsStock());
        find("editor")->forceActiveFocus();
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTest::qWait(50);  // the editor may not submit
        QVERIFY(find("editor"));
        QVERIFY(m_sales->cartItems().empty());
        QVERIFY(!editor->canSubmit());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestQuantityEditorView)
#include "tst_quantity_editor_view.moc"
