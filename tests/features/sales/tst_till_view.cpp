// The wide till on screen at 1280: the checkout panel's labels following the payment
// status (the credit rules), its footer and "Complete sale" states, the search field's
// keys (Ctrl+F, Enter keeps the focus, Escape), a product found by name added from the
// keyboard alone, and the cart kept across a tab switch and a resize but emptied when the
// pushed till is popped. Real controllers and database; the catalogue comes from the
// fake API over HTTP. No QML warning may appear.

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/routing/app_router.h"
#include "core/routing/navigation_module.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/sync/sync_test_support.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/elided_figures.h"
#include "core/widgets/hostile_text.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "core/widgets/scroll_fold.h"
#include "core/widgets/toast_center.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/fake_inventory_api.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/screens/sales_screens_module.h"
#include "support/test_time.h"
#include "support/signed_in_guard.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

class IdentityStub final : public SessionIdentity {
public:
    std::optional<SignedInUser> signedInUser() const override {
        return SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    }
};

// The pushed till ("/sales/checkout") or the /sales tab, shown while `shown` is set.
constexpr auto kPage = R"(
import QtQuick
import Pazuno.Sales
Item {
    id: host
    property bool shown: true
    property bool inShell: false
    Loader {
        anchors.fill: parent
        active: host.shown
        focus: true
        sourceComponent: host.inShell ? tab : pushed
    }
    Component { id: pushed; RecordSalesScreen {} }
    Component { id: tab; SalesScreen {} }
})";

Json product(const char* id, const char* name, const char* sku, double stock) {
    Json p = FakeInventoryApi::product(1, stock);
    p["id"] = id;
    p["name"] = name;
    p["sku"] = sku;
    p["unit"] = "Bottle";
    p["units"] = Json::array({{{"name", "Carton"}, {"conversionFactor", 24}}});
    p["sellingPrice"] = 100;
    p["costPrice"] = 50;
    return p;
}

}  // namespace

class TestTillView : public QObject {
    Q_OBJECT

    std::unique_ptr<SyncHarness> m_h;
    std::unique_ptr<FakeInventoryApi> m_api;
    std::unique_ptr<QTemporaryDir> m_boxFolder;
    std::unique_ptr<BoxStore> m_boxes;
    std::shared_ptr<ToastCenter> m_toasts;
    SalesController* m_sales = nullptr;
    PosController* m_pos = nullptr;
    std::unique_ptr<QuickPage> m_page;
    std::unique_ptr<AppRouter> m_router;

    QQuickItem* find(const char* name) const { return m_page->find(QString::fromLatin1(name)); }
    QString textOf(const char* name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // The object names above an item, for a failure message.
    static QString ancestry(QQuickItem* item) {
        QStringList names;
        for (; item; item = item->parentItem())
            if (!item->objectName().isEmpty()) names << item->objectName();
        return names.join(QStringLiteral(" < "));
    }
    QString labelOf(const char* name) const { return find(name)->property("label").toString(); }
    QString lastToast() const {
        const QVariantList all = m_toasts->toasts();
        return all.isEmpty() ? QString() : all.last().toMap().value("title").toString();
    }
    void showTill(bool inShell = false) {
        m_page = std::make_unique<QuickPage>();
        const QString error = m_page->show(kPage, QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_page->root()->setProperty("inShell", inShell);
        QTRY_VERIFY(find("desktopRecordSalesScreen"));
        auto& catalogue = m_pos->inventoryController();
        QTRY_VERIFY_WITH_TIMEOUT(catalogue.products().size() == m_api->products.size(), 5000);
        QTRY_VERIFY(find("productRow malt"));
    }
    void typeSearch(const QString& text) {
        m_page->type(text);
        m_h->clock.advance(200ms);
        QTRY_COMPARE(m_pos->searchQuery(), text.trimmed());
        QTRY_VERIFY(!m_pos->isSearching());
    }
    // The quantity editor once it has opened and read its product.
    QQuickItem* openedEditor() {
        QQuickItem* editor = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                editor = find("quantityEditor");
                return editor &&
                       editor->property("controller").value<QObject*>()->property("ready").toBool();
            },
            pazuno::test::scaledWait(3000));
        return opened ? editor : nullptr;
    }
    // Forty more products ("Paged item 100" …), a list longer than a page.
    void addPagedProducts() {
        for (int i = 0; i < 40; ++i) {
            const QByteArray id = "paged" + QByteArray::number(i);
            const QByteArray name = "Paged item " + QByteArray::number(100 + i);
            const QByteArray sku = "PAGED-" + QByteArray::number(i);
            m_api->products.push_back(
                product(id.constData(), name.constData(), sku.constData(), 10));
        }
    }
    void addByEditor(const char* row) {
        m_page->click(find(row));
        QVERIFY(openedEditor());
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(!find("quantityEditor"));
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        SalesScreensModule::registerTypes();
        NavigationModule::registerTypes();
    }
    void init() {
        m_h = std::make_unique<SyncHarness>(
            SyncHarnessOptions{.withLease = false, .withNetwork = true, .startEngine = false});
        m_api = std::make_unique<FakeInventoryApi>(*m_h->server);
        m_api->products = {product("malt", "Malt drink", "MALT-1", 60),
                           product("zobo", "Zobo", "ZOBO-1", 0),
                           product("kunu", "Kunu", "KUNU-1", 30)};
        registry().put<SessionIdentity>(std::make_shared<IdentityStub>());
        m_boxFolder = std::make_unique<QTemporaryDir>();
        m_boxes = std::make_unique<BoxStore>(m_boxFolder->path());
        await(m_boxes->init());
        auto cache = std::make_shared<CacheService>(*m_boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        registry().put<ThemeService>(std::make_shared<ThemeService>());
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
        m_pos = &registry().put<PosController>(std::make_shared<PosController>(m_h->clock));
        AppRouter::Options routerOptions;
        routerOptions.guard = std::make_shared<SignedInAs>(QStringLiteral("salesperson"));
        m_router = std::make_unique<AppRouter>(routerOptions);
        AppRouter::setCurrent(m_router.get());
        takeQmlWarnings();
    }
    void cleanup() {
        m_page.reset();
        AppRouter::setCurrent(nullptr);
        m_router.reset();
        registry().remove<PosController>();
        registry().remove<InventoryController>();
        QTest::qWait(5);  // the removed controllers' queued ends and deletions
        m_api.reset();
        m_h.reset();
        m_boxes.reset();
        m_boxFolder.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Each status chip turns the customer card and the payment section to its rules.
    void statusChipsSwitchTheForm_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<QString>("phoneLabel");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<bool>("creditNote");
        QTest::addColumn<QString>("methodTitle");  // "" = no method chips
        QTest::newRow("credit") << "choice pending"
                                << "Full name *"
                                << "Phone number *" << true << false << true << "";
        QTest::newRow("part payment")
            << "choice partial"
            << "Full name *"
            << "Phone number *" << true << true << false << "Deposit paid with";
        QTest::newRow("paid in full")
            << "choice paid"
            << "Full name (optional)"
            << "Phone number (optional)" << false << false << false << "Paid with";
    }
    void statusChipsSwitchTheForm() {
        QFETCH(QString, chip);
        QFETCH(QString, nameLabel);
        QFETCH(QString, phoneLabel);
        QFETCH(bool, badge);
        QFETCH(bool, amount);
        QFETCH(bool, creditNote);
        QFETCH(QString, methodTitle);
        showTill();
        // Start from another status, so the chip really changes something.
        m_pos->setPaymentStatus(chip == "choice paid" ? QStringLiteral("pending")
                                                      : QStringLiteral("paid"));
        m_page->click(m_page->find(chip));
        QCOMPARE(m_pos->paymentStatus(), chip.mid(7));
        QCOMPARE(labelOf("nameField"), nameLabel);
        QCOMPARE(labelOf("phoneField"), phoneLabel);
        QCOMPARE(find("requiredBadge") != nullptr, badge);
        QCOMPARE(find("amountField") != nullptr, amount);
        QCOMPARE(find("creditNote") != nullptr, creditNote);
        QQuickItem* methods = find("methodChips");
        QCOMPARE(methods ? methods->property("title").toString() : QString(), methodTitle);
        QVERIFY(m_page->find(chip)->property("isSelected").toBool());
        if (methods) {
            // A method chip writes the method; the chip shows it selected.
            m_page->click(m_page->find(QStringLiteral("choice transfer")));
            QCOMPARE(m_pos->paymentMethod(), QStringLiteral("transfer"));
            QVERIFY(
                m_page->find(QStringLiteral("choice transfer"))->property("isSelected").toBool());
        }
    }

    // Credit needs the customer: the checkout refuses without a name, then without a
    // phone, and the form stays filled for the correction.
    void creditRefusesWithoutCustomer() {
        showTill();
        addByEditor("productRow malt");
        m_page->click(find("choice pending"));
        m_page->click(find("completeSale"));
        QTRY_COMPARE(lastToast(), QStringLiteral("Credit sales need a customer name."));
        find("nameField")->property("input").value<QQuickItem*>()->forceActiveFocus();
        m_page->type(QStringLiteral("Amina"));
        QCOMPARE(m_pos->property("customerName").toString(), QStringLiteral("Amina"));
        m_page->click(find("completeSale"));
        QTRY_COMPARE(lastToast(), QStringLiteral("Credit sales need a customer phone number."));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(textOf("nameField"), QStringLiteral("Amina"));
    }

    // A cart change repaints the row of its product alone: the other rows keep their
    // delegates, and the list is never rebuilt.
    void aCartChangeRepaintsOnlyItsRow() {
        showTill();
        auto* model = find("productList")->property("model").value<QAbstractItemModel*>();
        QVERIFY(model);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QQuickItem* kunu = find("productRow kunu");
        QQuickItem* malt = find("productRow malt");
        addByEditor("productRow malt");
        QTRY_COMPARE(malt->property("product").toMap().value("inCartLabel").toString(),
                     QStringLiteral("1 Bottle"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changed.count(), 1);
        const QModelIndex repainted = changed.front().at(0).value<QModelIndex>();
        QCOMPARE(model->data(repainted, Qt::UserRole).toMap().value("id").toString(),
                 QStringLiteral("malt"));
        QCOMPARE(find("productRow kunu"), kunu);
        QCOMPARE(find("productRow malt"), malt);
    }

    // The footer shows only with lines; the count badge, the line text and the total.
    void footerFollowsTheCart() {
        showTill();
        QVERIFY(!find("cartFooter"));
        QVERIFY(find("emptyCart"));
        QVERIFY(!find("clearCart"));
        QCOMPARE(textOf("itemCount"), QStringLiteral("0 items"));
        addByEditor("productRow malt");
        QTRY_VERIFY(find("cartFooter"));
        QCOMPARE(textOf("itemCount"), QStringLiteral("1 items"));
        QCOMPARE(textOf("lineCount"), QStringLiteral(" × 1 Bottle"));
        QVERIFY(find("completeSale")->isEnabled());
        QVERIFY(!find("emptyCart"));
        // An out-of-stock row does nothing when clicked.
        m_page->click(find("productRow zobo"));
        QTest::qWait(50);  // no editor may open
        QVERIFY(!find("quantityEditor"));
        QCOMPARE(find("productRow zobo")
                     ->findChild<QQuickItem*>("actionPill")
                     ->property("label")
                     .toString(),
                 QStringLiteral("Unavailable"));
        // Removing the last line hides the footer at once.
        m_page->click(find("removeLine"));
        QTRY_VERIFY(!find("cartFooter"));
        QVERIFY(find("emptyCart"));
        QVERIFY(m_sales->cartItems().empty());
    }

    // Ctrl+F and Meta+F put the keyboard in the search with its text selected; Enter
    // keeps the focus there; Escape clears a search that holds text and does nothing
    // with an empty one.
    void searchKeys() {
        showTill();
        auto* input = find("tillSearch")->property("input").value<QQuickItem*>();
        find("nameField")->property("input").value<QQuickItem*>()->forceActiveFocus();
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(input->hasActiveFocus());
        typeSearch(QStringLiteral("kun"));
        QTRY_VERIFY(find("productRow kunu") && !find("productRow malt"));
        find("nameField")->property("input").value<QQuickItem*>()->forceActiveFocus();
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::MetaModifier);
        QVERIFY(input->hasActiveFocus());
        QCOMPARE(input->property("selectedText").toString(), QStringLiteral("kun"));
        QCOMPARE(m_pos->searchText(), QStringLiteral("kun"));  // selected, not cleared

        m_page->key(Qt::Key_Return);  // no SKU "kun": stays a search, the focus stays
        QTRY_COMPARE(m_pos->searchText(), QStringLiteral("kun"));
        QVERIFY(input->hasActiveFocus());

        m_page->key(Qt::Key_Escape);
        QTRY_VERIFY(m_pos->searchText().isEmpty());
        QCOMPARE(input->property("text").toString(), QString());
        QVERIFY(!input->hasActiveFocus());
        QTRY_VERIFY(find("productRow malt"));
        m_page->key(Qt::Key_Escape);  // empty: nothing happens
        QVERIFY(find("productRow malt"));

        // A SKU and Enter: the barcode path puts one base unit in the cart, empties the
        // field and leaves the focus in it for the next scan.
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        m_page->type(QStringLiteral("KUNU-1"));
        m_page->key(Qt::Key_Return);
        QTRY_COMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().productId, QStringLiteral("kunu"));
        QTRY_COMPARE(input->property("text").toString(), QString());
        QVERIFY(input->hasActiveFocus());
    }

    // A product whose selling price the server sent unreadable: its SKU typed and Enter, as
    // a cashier scans it, is refused by name and leaves the cart empty; Ctrl+Enter then
    // records nothing, online or offline, and the server never receives a sale.
    void anUnpricedProductIsNeverSold_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("online") << false;
        QTest::newRow("offline") << true;
    }
    void anUnpricedProductIsNeverSold() {
        QFETCH(bool, offline);
        m_api->products.push_back(product("odd", "Palm oil", "PALM-9", 12));
        m_api->products.back()["sellingPrice"] = "2,900";
        showTill();
        if (offline) {
            Fault drop;
            drop.drop = true;
            for (const char* path : {"/sales", "/sales/analytics/summary", "/sync/batch"})
                m_h->server->setFault(QString::fromLatin1(path), drop);
            m_h->setServerAnswersProbe(false);
            m_h->network->markServerUnreachable(QStringLiteral("test"));
        }
        auto* input = find("tillSearch")->property("input").value<QQuickItem*>();
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(input->hasActiveFocus());
        m_page->type(QStringLiteral("PALM-9"));
        m_page->key(Qt::Key_Return);
        // Found (the field empties for the next scan) and refused. Offline the toast routine
        // decides what an error toast reads; online the refusal names the product.
        QTRY_COMPARE(input->property("text").toString(), QString());
        if (!offline)
            QTRY_COMPARE(lastToast(), QStringLiteral("Palm oil has no valid selling price. Set its "
                                                     "price in Inventory to sell it."));
        QVERIFY(m_sales->cartItems().empty());
        QTest::keyClick(m_page->window(), Qt::Key_Return, Qt::ControlModifier);
        QTest::qWait(50);  // no sale may start
        QVERIFY(m_sales->cartItems().empty());
        QVERIFY(!m_sales->isProcessingSale());
        QCOMPARE(m_h->server->count("POST", QStringLiteral("/sales")), 0);
        QCOMPARE(m_h->count("sales"), 0);
        QCOMPARE(m_h->count("sync_queue"), 0);
    }

    // A product found by name, reached with Tab and the arrow keys and added with
    // Enter or Space; the editor's own keys set the count; the focus comes back to the
    // row; the line is edited from the panel with the keyboard too.
    void keyboardSale() {
        showTill();
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        typeSearch(QStringLiteral("kun"));
        QTRY_VERIFY(find("productRow kunu"));
        m_page->key(Qt::Key_Tab);
        QQuickItem* first = find("productList")->property("currentItem").value<QQuickItem*>();
        QVERIFY(first && first->hasActiveFocus());
        m_page->key(Qt::Key_Up);  // above the first row: back in the search field
        QVERIFY(find("tillSearch")->property("input").value<QQuickItem*>()->hasActiveFocus());
        m_page->key(Qt::Key_Down);
        QVERIFY(
            find("productList")->property("currentItem").value<QQuickItem*>()->hasActiveFocus());
        const QString id = find("productList")
                               ->property("currentItem")
                               .value<QQuickItem*>()
                               ->property("product")
                               .toMap()
                               .value("id")
                               .toString();
        m_page->key(Qt::Key_Space);
        QVERIFY(openedEditor());
        m_page->key(Qt::Key_Plus);
        m_page->key(Qt::Key_Plus);
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(!find("quantityEditor"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().productId, id);
        QCOMPARE(m_sales->cartItems().front().unitQuantity, 3.0);
        QTRY_VERIFY(
            find("productList")->property("currentItem").value<QQuickItem*>()->hasActiveFocus());

        // From the row, Tab walks into the panel: "Clear", the three customer fields, the
        // status chips ("Paid in full" first, Space chooses), the method chips, the notes.
        const char* stops[] = {"clearCart", "nameField", "phoneField", "emailField", "choice paid"};
        for (const char* stop : stops) {
            m_page->key(Qt::Key_Tab);
            QQuickItem* focused = m_page->window()->activeFocusItem();
            QQuickItem* expected = find(stop);
            QVERIFY2(expected && (focused == expected || expected->isAncestorOf(focused)),
                     qPrintable(QStringLiteral("%1: the focus is on %2 %3")
                                    .arg(QLatin1String(stop),
                                         QLatin1String(focused->metaObject()->className()),
                                         ancestry(focused))));
        }
        m_page->click(find("choice pending"));
        find("choice paid")->forceActiveFocus();
        m_page->key(Qt::Key_Space);
        QCOMPARE(m_pos->paymentStatus(), QStringLiteral("paid"));
        for (int i = 0; i < 7; ++i) m_page->key(Qt::Key_Tab);
        QVERIFY(find("notesField")->isAncestorOf(m_page->window()->activeFocusItem()));

        // Editing the line from its card: Enter opens the editor in edit mode.
        QQuickItem* line = find(qPrintable(QStringLiteral("cartLine ") + id));
        QVERIFY(line);
        line->forceActiveFocus();
        m_page->key(Qt::Key_Return);
        QQuickItem* editor = openedEditor();
        QVERIFY(editor);
        QCOMPARE(editor->property("controller").value<QObject*>()->property("title").toString(),
                 QStringLiteral("Edit item"));
        m_page->key(Qt::Key_Minus);
        m_page->key(Qt::Key_Return);
        QTRY_COMPARE(m_sales->cartItems().front().unitQuantity, 2.0);
        // Ctrl+Enter runs the complete-sale action from anywhere on the till: here it is
        // refused (credit without a customer) and the form stays.
        QTRY_VERIFY(!find("quantityEditor"));
        m_page->click(find("choice pending"));
        QTest::keyClick(m_page->window(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(lastToast(), QStringLiteral("Credit sales need a customer name."));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
    }

    // The inventory's search and category are the inventory's own. With its search set,
    // the till (its own search empty) lists the whole catalogue, and Down then Enter from
    // its search opens the first of its own rows; with the till's own search, the first of
    // its own results. A product sold from the till outside the inventory's answer has its
    // stock lowered in the till's list too.
    // A long catalogue from the keyboard: from the search, Down to the first row; Page
    // Down and Page Up move the keyboard a page of rows, End and Home to the last and the
    // first row loaded.
    void pagingKeysInTheList() {
        addPagedProducts();
        showTill();
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find("tillSearch")->property("input").value<QQuickItem*>()->hasActiveFocus());
        m_page->key(Qt::Key_Down);
        QQuickItem* list = find("productList");
        const auto at = [&] {
            QQuickItem* focused = m_page->window()->activeFocusItem();
            QQuickItem* current = list->property("currentItem").value<QQuickItem*>();
            return focused && focused == current ? list->property("currentIndex").toInt() : -1;
        };
        QTRY_COMPARE(at(), 0);
        const QString fault = pagingKeysFault(m_page->window(), list, at);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The Sales tab's till at the end of a long list (End, or Page Down to its foot), then a
    // search that shrinks the list to one result: Down from the search reaches that result
    // and Enter opens it.
    void aSearchBringsTheKeyboardBackToTheList_data() {
        QTest::addColumn<Qt::Key>("away");
        QTest::newRow("End") << Qt::Key_End;
        QTest::newRow("Page Down") << Qt::Key_PageDown;
    }
    void aSearchBringsTheKeyboardBackToTheList() {
        QFETCH(Qt::Key, away);
        addPagedProducts();
        showTill(true);
        QQuickItem* list = find("productList");
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        m_page->key(Qt::Key_Down);
        QTRY_COMPARE(list->property("currentIndex").toInt(), 0);
        for (int i = 0; i < 3; ++i) m_page->key(away);
        QTRY_VERIFY(list->property("currentIndex").toInt() > 5);

        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        typeSearch(QStringLiteral("kunu"));
        QTRY_VERIFY(find("productRow kunu") && !find("productRow malt"));
        QCOMPARE(list->property("count").toInt(), 1);
        m_page->key(Qt::Key_Down);
        QTRY_VERIFY(find("productRow kunu")->hasActiveFocus());
        m_page->key(Qt::Key_Return);
        QQuickItem* editor = openedEditor();
        QVERIFY(editor);
        QCOMPARE(editor->property("controller").value<QObject*>()->property("productName"),
                 QVariant(QStringLiteral("Kunu")));
    }

    // Money in the till is shown whole at the window's own sizes (the page beside the
    // shell's rail): on the product rows, the cart lines and the total, ₦999,999,999.99 and
    // ₦12,500,000.00 of products with 80-character names; the names give way (elide).
    void moneyIsShownWhole_data() {
        QTest::addColumn<QSize>("page");
        QTest::newRow("1280x720") << QSize(1280 - 221, 720);
        QTest::newRow("1024x640") << QSize(1024 - 81, 640);
    }
    void moneyIsShownWhole() {
        QFETCH(QSize, page);
        const char* longest =
            "Agro-Allied Warehouse Lot: 40ft Container of Rice, Sugar, Flour & Vegetable Oils";
        const char* longName =
            "Air Conditioner Split Unit 2.5HP Inverter, with Copper Pipe Kit and Wall Bracket";
        QCOMPARE(QString::fromUtf8(longest).size(), 80);
        QCOMPARE(QString::fromUtf8(longName).size(), 80);
        m_api->products.insert(m_api->products.begin(),
                               {product("lot", longest, "LOT-1", 3), product("ac", longName, "AC-1", 3)});
        for (auto& [id, price] : {std::pair{"lot", 999999999.99}, std::pair{"ac", 12500000.0}})
            for (Json& p : m_api->products)
                if (p["id"] == id) p["sellingPrice"] = price;
        m_page = std::make_unique<QuickPage>();
        const QString error = m_page->show(kPage, page);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(find("productRow lot") && find("productRow ac"), 5000);
        // Scanned in, as a cashier does.
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        m_page->type(QStringLiteral("LOT-1"));
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(find("cartLine lot"));
        m_page->type(QStringLiteral("AC-1"));
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(find("cartLine lot") && find("cartLine ac"));
        QTRY_VERIFY(find("productRow lot"));
        QVERIFY(m_page->settle());

        const QStringList cut = elidedFigures(m_page->window()->contentItem()) +
                                clippedFigures(m_page->window()->contentItem());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        const auto textIn = [&](const char* container, const char* name) {
            QQuickItem* item = m_page->find(QString::fromLatin1(name), find(container));
            return item ? item->property("text").toString() : QStringLiteral("<none>");
        };
        QCOMPARE(textIn("productRow lot", "productPrice"), QStringLiteral("₦999,999,999.99"));
        QCOMPARE(textIn("productRow ac", "productPrice"), QStringLiteral("₦12,500,000.00"));
        QCOMPARE(textIn("cartLine lot", "lineTotal"), QStringLiteral("₦999,999,999.99"));
        QCOMPARE(textIn("cartLine lot", "linePrice"), QStringLiteral("₦999,999,999.99"));
        QCOMPARE(textIn("cartLine ac", "lineTotal"), QStringLiteral("₦12,500,000.00"));
        QCOMPARE(textIn("cartLine ac", "linePrice"), QStringLiteral("₦12,500,000.00"));
        QCOMPARE(textOf("totalDue"), QStringLiteral("₦1,012,499,999.99"));
        // The names gave way, keeping room enough to be read.
        QQuickItem* name = m_page->find(QStringLiteral("productName"), find("productRow lot"));
        QVERIFY(name->property("truncated").toBool());
        QVERIFY2(name->width() >= 120, qPrintable(QString::number(name->width())));
    }

    // At the window's own sizes the quantity editor of a product sold in cartons (the unit
    // choice, the presets, the equivalent: its tallest form) shows its total and its
    // confirming button whole, whatever its fields scroll, and no row of the fields is cut
    // in half by their fold.
    void theEditorsTotalIsAlwaysInView_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x640") << QSize(1024, 640);
        QTest::newRow("1280x720") << QSize(1280, 720);
    }
    void theEditorsTotalIsAlwaysInView() {
        QFETCH(QSize, window);
        m_page = std::make_unique<QuickPage>();
        const QString error = m_page->show(kPage, window);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(find("productRow malt"), 5000);
        m_page->click(find("productRow malt"));
        QQuickItem* editor = openedEditor();
        QVERIFY(editor);
        QVERIFY(QMetaObject::invokeMethod(editor->property("controller").value<QObject*>(),
                                          "onUnitChanged", Q_ARG(QString, QStringLiteral("Carton"))));
        QTRY_VERIFY(find("preset 2"));
        QVERIFY(m_page->settle());
        for (const char* name : {"editorTotal", "submitButton"})
            QVERIFY2(seenWhole(find(name)), qPrintable(ancestry(find(name))));
        QQuickItem* scroller = find("dialogScroller");
        QVERIFY(scroller);
        QQuickItem* rows = find("editorTitle")->parentItem()->parentItem();
        QTRY_VERIFY2(rowsCutByTheFold(scroller, rows).isEmpty(),
                     qPrintable(rowsCutByTheFold(scroller, rows).join(QLatin1Char('\n'))));
        // The count changed from the keyboard: the total follows, still in view.
        m_page->key(Qt::Key_Plus);
        QTRY_COMPARE(find("editorTotal")->property("amount").toDouble(), 2 * 24 * 100.0);
        QVERIFY(seenWhole(find("editorTotal")));
    }

    void theInventorysFilterIsNotTheTills_data() {
        QTest::addColumn<QString>("inventorySearch");
        QTest::addColumn<QString>("inventoryCategory");
        QTest::newRow("search") << "kun"
                                << "";
        QTest::newRow("category") << ""
                                  << "Drinks";
    }
    void theInventorysFilterIsNotTheTills() {
        QFETCH(QString, inventorySearch);
        QFETCH(QString, inventoryCategory);
        m_api->products[0]["category"] = "Food";
        m_api->products[1]["category"] = "Food";
        m_api->products[2]["category"] = "Drinks";
        InventoryController& inventory = m_pos->inventoryController();
        QTRY_VERIFY_WITH_TIMEOUT(inventory.products().size() == m_api->products.size(), 5000);
        if (!inventorySearch.isEmpty()) {
            inventory.setSearchQuery(inventorySearch);
            m_h->clock.advance(InventoryController::searchDebounce);
        }
        if (!inventoryCategory.isEmpty()) inventory.setSelectedCategory(inventoryCategory);
        QTRY_VERIFY(inventory.products().size() == 1 && !inventory.isFetching());
        QCOMPARE(inventory.products().front().id, QStringLiteral("kunu"));

        m_page = std::make_unique<QuickPage>();
        const QString error = m_page->show(kPage, QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY(find("productRow malt") && find("productRow zobo") && find("productRow kunu"));

        // Down, Enter from the empty search: the till's own first row.
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        m_page->key(Qt::Key_Down);
        m_page->key(Qt::Key_Return);
        QQuickItem* editor = openedEditor();
        QVERIFY(editor);
        QCOMPARE(editor->property("controller").value<QObject*>()->property("productName"),
                 QVariant(QStringLiteral("Malt drink")));
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(!find("quantityEditor"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().productId, QStringLiteral("malt"));

        // The till's own search answers: Down, Enter opens its first result.
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        typeSearch(QStringLiteral("malt"));
        QTRY_VERIFY(find("productRow malt") && !find("productRow kunu"));
        m_page->key(Qt::Key_Down);
        m_page->key(Qt::Key_Return);
        editor = openedEditor();
        QVERIFY(editor);
        QCOMPARE(editor->property("controller").value<QObject*>()->property("productName"),
                 QVariant(QStringLiteral("Malt drink")));
        m_page->key(Qt::Key_Escape);
        QTRY_VERIFY(!find("quantityEditor"));

        // Sold offline: the loaded copy outside the inventory's answer loses the quantity.
        inventory.lowerLoadedStock({{QStringLiteral("malt"), 10.0}});
        for (const Product& p : inventory.catalogue())
            if (p.id == QStringLiteral("malt")) QCOMPARE(p.quantity->toDouble(), 50.0);
        QCOMPARE(inventory.products().size(), std::size_t(1));  // the inventory's answer stays
    }

    // The cart survives a tab switch and a resize; a pop of the pushed till (the router
    // tells the page) empties it and resets the form; the page torn down without a pop
    // (a go, a redirect) or the /sales tab's page does not.
    void leavingTheTill_data() {
        QTest::addColumn<bool>("inShell");
        QTest::addColumn<bool>("popped");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("pushed till popped") << false << true << true;
        QTest::newRow("pushed till taken away by a go") << false << false << false;
        QTest::newRow("sales tab page torn down") << true << false << false;
    }
    void leavingTheTill() {
        QFETCH(bool, inShell);
        QFETCH(bool, popped);
        QFETCH(bool, emptied);
        showTill(inShell);
        addByEditor("productRow malt");
        m_pos->setPaymentStatus(QStringLiteral("pending"));
        m_pos->setProperty("customerName", QStringLiteral("Amina"));
        m_page->resize(QSize(600, 800));
        m_page->resize(QSize(1280, 800));
        QTRY_VERIFY(find("desktopRecordSalesScreen"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(textOf("nameField"), QStringLiteral("Amina"));
        QVERIFY(find("choice pending")->property("isSelected").toBool());

        if (popped) QMetaObject::invokeMethod(find("recordSalesScreen"), "popped");
        m_page->root()->setProperty("shown", false);
        QTRY_VERIFY(!find("desktopRecordSalesScreen"));
        QCOMPARE(m_sales->cartItems().empty(), emptied);
        QCOMPARE(m_pos->paymentStatus(),
                 emptied ? QStringLiteral("paid") : QStringLiteral("pending"));
        QCOMPARE(m_pos->property("customerName").toString().isEmpty(), emptied);
    }

    // A hostile product name is shown as it stands on its row, in the quantity editor and
    // on its cart line; nothing it points at is fetched.
    void hostileNamesAreShownAsTheyStand_data() { hostile::addRows(); }
    void hostileNamesAreShownAsTheyStand() {
        QFETCH(QString, name);
        name = hostile::resolve(name, *m_h->server);
        m_api->products.push_back(product("odd", "", "ODD-1", 12));
        m_api->products.back()["name"] = name.toStdString();
        showTill();
        QTRY_VERIFY(find("productRow odd"));
        QString wrong = hostile::shownAsItStands(m_page->window(), name, *m_h->server);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("list: ") + wrong));
        m_page->click(find("productRow odd"));
        QVERIFY(openedEditor());
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(!find("quantityEditor"));
        QTRY_VERIFY(find("cartLine odd"));
        wrong = hostile::shownAsItStands(m_page->window(), name, *m_h->server);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("cart: ") + wrong));
    }

    // A product without a price the till may charge (unreadable, missing, absurd) says so
    // on its row ("—", no figure), and a tap or Enter on the row gives the till's refusal
    // and opens no editor. A product at the largest price the till takes is offered.
    void anUnpricedRowOpensNothing_data() {
        QTest::addColumn<QByteArray>("price");  // the JSON of "sellingPrice"; empty: no key
        QTest::newRow("unreadable") << QByteArray(R"("2,900")");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("absurd") << QByteArray("1e308");
        QTest::newRow("beyond the largest amount") << QByteArray("1000000000000.01");
    }
    void anUnpricedRowOpensNothing() {
        QFETCH(QByteArray, price);
        m_api->products.push_back(product("top", "Generator", "GEN-1", 2));
        m_api->products.back()["sellingPrice"] = 999999999999.99;
        m_api->products.push_back(product("odd", "Palm oil", "PALM-9", 12));
        if (price.isEmpty())
            m_api->products.back().erase("sellingPrice");
        else
            m_api->products.back()["sellingPrice"] = json::parse(price.toStdString());
        showTill();
        QQuickItem* row = find("productRow odd");
        QVERIFY(row);
        QVERIFY(m_page->settle());
        QVERIFY(!m_page->find(QStringLiteral("productPrice"), row));
        QQuickItem* none = m_page->find(QStringLiteral("noPrice"), row);
        QVERIFY(none);
        QCOMPARE(none->property("text").toString(), QStringLiteral("—"));
        const QString refusal = QStringLiteral(
            "Palm oil has no valid selling price. Set its price in Inventory to sell it.");

        // From the keyboard: found by name, Down to its row, Enter.
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        typeSearch(QStringLiteral("palm"));
        QTRY_VERIFY(find("productRow odd") && !find("productRow malt"));
        m_page->key(Qt::Key_Down);
        QTRY_VERIFY(find("productRow odd")->hasActiveFocus());
        m_page->key(Qt::Key_Return);
        QTRY_COMPARE(lastToast(), refusal);
        QTest::qWait(100);  // no editor may follow the refusal
        QVERIFY(!find("quantityEditor"));
        QVERIFY(find("productRow odd")->hasActiveFocus());

        // A tap on the row: the same (the toast shown again once the first has gone).
        for (const QVariant& toast : m_toasts->toasts())
            m_toasts->dismiss(toast.toMap().value("id").toInt());
        resetVisibleToasts();
        m_page->click(find("productRow odd"));
        QTRY_COMPARE(lastToast(), refusal);
        QTest::qWait(100);  // no editor may follow the refusal
        QVERIFY(!find("quantityEditor"));
        QVERIFY(m_sales->cartItems().empty());

        // The largest price the till takes is a price: its row offers it.
        m_page->key(Qt::Key_Escape);
        QTRY_VERIFY(find("productRow top"));
        QQuickItem* top = m_page->find(QStringLiteral("productPrice"), find("productRow top"));
        QVERIFY(top);
        QCOMPARE(top->property("text").toString(), QStringLiteral("₦999,999,999,999.99"));
        m_page->click(find("productRow top"));
        QVERIFY(openedEditor());
    }

    // A line priced absurdly by hand in the editor stays within its card: its figures and
    // the total due are drawn smaller (elided only past the smallest size), the count and
    // "Remove" keep their room.
    void anAbsurdLineStaysInItsCard() {
        showTill();
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // Every part of the container shown, whole, inside it.
        const auto inside = [&](QQuickItem* container, std::initializer_list<const char*> parts) {
            const QRectF box = sceneRect(container);
            QStringList wrong;
            for (const char* part : parts) {
                auto* item = container->findChild<QQuickItem*>(QString::fromLatin1(part));
                const QRectF cell = item ? sceneRect(item) : QRectF();
                if (!item || !box.contains(cell) || cell.width() <= 0)
                    wrong << QStringLiteral("%1 at %2 %3 wide in %4 wide")
                                 .arg(QLatin1String(part))
                                 .arg(cell.x())
                                 .arg(cell.width())
                                 .arg(box.width());
            }
            return wrong.join(QStringLiteral("; "));
        };
        m_page->click(find("productRow kunu"));
        QVERIFY(openedEditor());
        auto* price = find("priceField")->property("input").value<QQuickItem*>();
        price->forceActiveFocus();
        QTest::keyClick(m_page->window(), Qt::Key_A, Qt::ControlModifier);
        m_page->type(QString(40, QLatin1Char('9')));
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(!find("quantityEditor"));
        QTRY_VERIFY(find("cartLine kunu"));
        QVERIFY(m_page->settle());
        QString wrong =
            inside(find("cartLine kunu"), {"linePrice", "lineCount", "lineTotal", "removeLine"});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        wrong = inside(find("cartFooter"), {"totalDue", "completeSale"});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A catalogue that could not be read (its first page refused, or unreadable) is no empty
    // shop: the till says the failure with "Try again" where "No products yet" would stand,
    // a SKU entered is not called unknown, and "Try again" (Tab, Enter) lists the products
    // once the server answers. A shop with no products still says so.
    void aCatalogueNotReadIsNoEmptyShop_data() {
        QTest::addColumn<int>("status");  // of GET /inventory; 0: the shop's own answer
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("nested past the limit")
            << 200 << QByteArray(300, '[') + QByteArray(300, ']');
        QTest::newRow("a server error")
            << 500 << QByteArray(R"({"success":false,"message":"Internal error"})");
        QTest::newRow("an empty shop") << 0 << QByteArray();
    }
    void aCatalogueNotReadIsNoEmptyShop() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const bool fails = status != 0;
        if (fails)
            m_h->server->setFault(QStringLiteral("/inventory"), {.status = status, .body = body});
        else
            m_api->products.clear();
        m_page = std::make_unique<QuickPage>();
        const QString error = m_page->show(kPage, QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY(find(fails ? "listLoadFailed" : "listEmpty"));
        QVERIFY(!find(fails ? "listEmpty" : "listLoadFailed"));
        const QStringList texts = m_page->texts();
        QCOMPARE(texts.contains(QStringLiteral("Couldn't load your products")), fails);
        QCOMPARE(texts.contains(QStringLiteral("No products yet")), !fails);
        QCOMPARE(texts.contains(QStringLiteral("Try again")), fails);
        if (fails) QVERIFY(!find("listLoadFailed")->property("message").toString().isEmpty());

        // A SKU entered from the keyboard, as a scanner does; the text stays as a search.
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        m_page->type(QStringLiteral("MALT-1"));
        m_page->key(Qt::Key_Return);
        const QString unread =
            QStringLiteral("Couldn't load your products, so barcode MALT-1 was not looked up. ");
        const QString unknown =
            QStringLiteral("No product matches barcode MALT-1. Check the code or search by name.");
        const QString told = fails ? unread : unknown;
        QTRY_VERIFY2(lastToast().startsWith(told), qPrintable(lastToast()));
        m_h->clock.advance(200ms);
        QTRY_COMPARE(m_pos->searchQuery(), QStringLiteral("MALT-1"));
        QTRY_VERIFY(!m_pos->isSearching());
        QTRY_VERIFY(find(fails ? "listLoadFailed" : "listEmpty"));
        QVERIFY(m_sales->cartItems().empty());
        if (!fails) return;

        // The server answers again: "Try again" by the keyboard lists the catalogue.
        m_h->server->clearFaults();
        m_page->key(Qt::Key_Escape);
        QTRY_VERIFY(m_pos->searchText().isEmpty());
        QVERIFY(m_page->tabTo(QStringLiteral("emptyAction")));
        m_page->key(Qt::Key_Return);
        QTRY_VERIFY(find("productRow malt"));
        QVERIFY(!find("listLoadFailed"));
        QVERIFY(!m_pos->inventoryController().catalogueError());
        QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
        m_page->type(QStringLiteral("MALT-1"));
        m_page->key(Qt::Key_Return);
        QTRY_COMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(m_sales->cartItems().front().productId, QStringLiteral("malt"));
    }

    // "Clear" asks first: Cancel keeps the cart, Clear empties it.
    // A quick cashier: Enter adds a product, the next is chosen at once (a click, or Down)
    // and its Enter follows within a blink. What came between makes that Enter the next
    // product's, not a double of the first, so it adds it; the keys then go back where they
    // were, by mouse and by keyboard alike.
    void aQuickSecondProductKeepsTheKeys_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("rows clicked") << false;
        QTest::newRow("rows from the keyboard") << true;
    }
    void aQuickSecondProductKeepsTheKeys() {
        QFETCH(bool, byKeyboard);
        showTill();
        QQuickItem* list = find("productList");
        if (byKeyboard) {
            QTest::keyClick(m_page->window(), Qt::Key_F, Qt::ControlModifier);
            m_page->key(Qt::Key_Down);
            QVERIFY(list->property("currentItem").value<QQuickItem*>()->hasActiveFocus());
        }
        QQuickItem* before = m_page->window()->activeFocusItem();
        for (const char* row : {"productRow malt", "productRow kunu"}) {
            if (byKeyboard) {
                while (!m_page->window()->activeFocusItem()->objectName().startsWith(row) &&
                       list->property("currentIndex").toInt() < 2)
                    m_page->key(Qt::Key_Down);
                m_page->key(Qt::Key_Return);
            } else {
                m_page->click(find(row));
            }
            QVERIFY2(openedEditor(), row);
            m_page->key(Qt::Key_Return);
            QTRY_VERIFY2(!find("quantityEditor"), row);
        }
        QCOMPARE(m_sales->cartItems().size(), std::size_t(2));
        QTRY_VERIFY(!find("dialogScroller"));
        if (byKeyboard)
            QTRY_VERIFY(list->property("currentItem").value<QQuickItem*>()->hasActiveFocus());
        else
            QTRY_COMPARE(m_page->window()->activeFocusItem(), before);
    }

    void clearAsksFirst() {
        showTill();
        addByEditor("productRow malt");
        m_page->click(find("clearCart"));
        QTRY_VERIFY(find("dialogCancel"));
        m_page->click(find("dialogCancel"));
        QTRY_VERIFY(!find("dialogCancel"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        m_page->click(find("clearCart"));
        QTRY_VERIFY(find("dialogConfirm"));
        m_page->click(find("dialogConfirm"));
        QTRY_VERIFY(m_sales->cartItems().empty());
        QTRY_VERIFY(find("emptyCart"));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestTillView)
#include "tst_till_view.moc"
