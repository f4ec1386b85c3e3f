// Keys with several live pages at once: the application root with the real router, the
// shell, the till and the pages over or beside it, offscreen at 1280 logical pixels.
// A hidden page takes no key (the till under the sales history or beside the inventory
// tab); Escape never leaves the pushed till, and only a pop of it empties the cart (not a
// tab switch); the product question flow takes its own back step under Alt+Left and
// Escape; a sale opened from the history is left with Escape; a closed question or sheet
// gives the keyboard back to the item that had it; a hidden page rebuilt by a resize
// leaves the keyboard with the page shown; with motion on, a page entering or revealed
// holds the keys from its first frame and a Tab never reaches the page beneath; an
// administrator's recorded sale is drawn before the dashboard beneath it is built, which
// then has its figures fresh when revealed. Real controllers and database; the catalogue
// and the dashboard's figures come from the fake API over HTTP. No QML warning may appear.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/routing/app_router.h"
#include "core/routing/auth_guard.h"
#include "core/routing/main_app_slots.h"
#include "features/auth/views/shell_module.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/sync/sync_test_support.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/design_module.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/main_controller.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/dashboard/controllers/dashboard_controller.h"
#include "features/dashboard/views/dashboard_screens_module.h"
#include "features/debt/views/debt_screens_module.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/inventory/fake_inventory_api.h"
#include "features/inventory/screens/inventory_screens_module.h"
#include "features/inventory/views/stock_screens_module.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sale_screen_hooks.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/screens/sales_screens_module.h"
#include "core/widgets/kit_test_main.h"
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

Json product(const char* id, const char* name, const char* sku) {
    Json p = FakeInventoryApi::product(1, 40);
    p["id"] = id;
    p["name"] = name;
    p["sku"] = sku;
    p["sellingPrice"] = 100;
    p["costPrice"] = 50;
    return p;
}

}  // namespace

class TestPageKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<SyncHarness> m_h;
    std::unique_ptr<FakeInventoryApi> m_api;
    std::unique_ptr<QTemporaryDir> m_boxFolder;
    std::unique_ptr<BoxStore> m_boxes;
    SalesController* m_sales = nullptr;
    PosController* m_pos = nullptr;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    // The application root over the router, which starts at location.
    void showApp(const QString& location) {
        m_router->go(location);
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/qml/Pazuno/App/MainApp.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        m_window->resize(1280, 800);
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(QSizeF(1280, 800));
        m_window->show();
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The pointer off the window: a control under where an earlier case left it would be
        // hovered and open its tooltip over the pages a case rebuilds.
        QTest::mouseMove(m_window.get(), QPoint(-100, -100));
    }
    void resize(int width) {
        m_window->resize(width, 800);
        m_root->setWidth(width);
    }
    // The first item of that name that is drawn (its whole ancestry visible).
    QQuickItem* shown(const QString& name) const {
        QList<QQuickItem*> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->objectName() == name && item->isVisible()) return item;
            queue << item->childItems();
        }
        return nullptr;
    }
    // Items of that name, drawn or hidden (a page kept alive under another).
    QList<QQuickItem*> all(const QString& name) const {
        QList<QQuickItem*> found;
        QList<QQuickItem*> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->objectName() == name) found << item;
            queue << item->childItems();
        }
        return found;
    }
    QQuickItem* focused() const { return m_window->activeFocusItem(); }
    // The page host on top of the router's root stack.
    QQuickItem* rootHost() const {
        for (QQuickItem* host : rootHosts())
            if (host->property("isTop").toBool()) return host;
        return nullptr;
    }
    QList<QQuickItem*> rootHosts() const {
        QList<QQuickItem*> found;
        QList<QQuickItem*> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->objectName().startsWith(QLatin1String("rootPage_"))) found << item;
            queue << item->childItems();
        }
        return found;
    }
    // What holds the keys, for a failure's message: its name and those around it.
    QString focusedName() const {
        QStringList names;
        for (QQuickItem* item = focused(); item; item = item->parentItem())
            if (!item->objectName().isEmpty()) names << item->objectName();
        return QStringLiteral("the keys are with: ") + names.join(QStringLiteral(" < "));
    }
    // The texts drawn now (dialogs included).
    QStringList shownTexts() const {
        QStringList texts;
        QList<QQuickItem*> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (!item->isVisible()) continue;
            const QVariant text = item->property("text");
            if (text.isValid() && !text.toString().isEmpty()) texts << text.toString();
            queue << item->childItems();
        }
        return texts;
    }
    bool focusInside(const QString& name) const {
        QQuickItem* item = shown(name);
        return item && focused() && (item == focused() || item->isAncestorOf(focused()));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_window.get(), key, modifiers);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(m_window.get(), c.toLatin1());
    }
    // The hidden or shown till's search text, as its field holds it.
    QString tillFieldText() const {
        for (QQuickItem* field : all(QStringLiteral("tillSearch")))
            return field->property("text").toString();
        return QStringLiteral("<no till>");
    }
    int postedSales() const { return int(m_h->server->requests("POST", "/sales").size()); }
    // The barcode path on the till shown: Ctrl+F, the SKU, Enter.
    void scan(const QString& sku, std::size_t lines) {
        key(Qt::Key_F, Qt::ControlModifier);
        type(sku);
        key(Qt::Key_Return);
        QTRY_COMPARE(m_sales->cartItems().size(), lines);
        QTRY_COMPARE(m_pos->searchText(), QString());  // the scan emptied the field
    }
    void waitForCatalogue() {
        QTRY_VERIFY_WITH_TIMEOUT(m_pos->inventoryController().products().size() == 3, 5000);
    }
    int dashboardLoads() const {
        return int(m_h->server->requests("GET", "/business/dashboard").size());
    }
    // The administrator's session: the dashboard is home (for the router's guard and for a
    // recorded sale's way home) and has its rail entry. The server's figures of today count
    // every sale posted so far (100 each); a sale's id is "s-" and its number.
    void becomeAdministrator() {
        registry().put<GuardState>(std::make_shared<SignedInAs>(QStringLiteral("admin")));
        registry().put<MainController>(std::make_shared<MainController>(
            [] { return std::optional(QStringLiteral("admin")); }));
        AppRouter::setCurrent(nullptr);
        AppRouter::Options options;
        options.guard = std::make_shared<SignedInAs>(QStringLiteral("admin"));
        options.refusal = [](const QString&) {};
        m_router = std::make_unique<AppRouter>(options);
        AppRouter::setCurrent(m_router.get());
        registerSaleScreenHooks();
        registry().put<AppNavigator>(
            std::shared_ptr<AppNavigator>(m_router.get(), [](AppNavigator*) {}));
        m_h->server->route(
            "POST", QStringLiteral("/sales"), [this](const RecordedRequest& request) {
                Json data = request.json();
                data["id"] = QStringLiteral("s-%1").arg(postedSales()).toStdString();
                return FakeResponse::json(201, Json{{"success", true}, {"data", data}});
            });
        m_h->server->route("GET", QStringLiteral("/business/dashboard"),
                           [this](const RecordedRequest&) {
                               return FakeResponse::ok(Json{{"todaySales", 100.0 * postedSales()},
                                                            {"todayTransactions", postedSales()}});
                           });
    }
    // Today's takings on the dashboard shown (-1: none shown).
    double todayShown() const {
        QQuickItem* amount = shown(QStringLiteral("todayAmount"));
        return amount ? amount->property("amount").toDouble() : -1;
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
        ShellModule::registerTypes();
        AuthScreensModule::registerTypes();
        InventoryScreensModule::registerTypes();
        inventory::StockScreensModule::registerTypes();
        SalesScreensModule::registerTypes();
        DebtScreensModule::registerTypes();
        DashboardScreensModule::registerTypes();
        installQmlWarningTrap();
        MainAppSlots::instance().setReduceMotion(true);
    }
    void init() {
        m_h = std::make_unique<SyncHarness>(
            SyncHarnessOptions{.withLease = false, .withNetwork = true, .startEngine = false});
        m_api = std::make_unique<FakeInventoryApi>(*m_h->server);
        m_api->products = {product("malt", "Malt drink", "MALT-1"),
                           product("kunu", "Kunu", "KUNU-1"),
                           product("zobo", "Zobo", "ZOBO-1")};
        registry().put<SessionIdentity>(std::make_shared<IdentityStub>());
        m_boxFolder = std::make_unique<QTemporaryDir>();
        m_boxes = std::make_unique<BoxStore>(m_boxFolder->path());
        await(m_boxes->init());
        auto cache = std::make_shared<CacheService>(*m_boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        auto toasts = std::make_shared<ToastCenter>(m_h->clock);
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();
        for (const char* path : {"/inventory/categories", "/inventory/low-stock"})
            m_h->server->route("GET", QString::fromLatin1(path), FakeResponse::ok(Json::array()));
        m_h->server->route("GET", QStringLiteral("/sales"),
                           FakeResponse::json(200, json::parse(R"({"data":[]})")));
        m_h->server->route("GET", QStringLiteral("/sales/analytics/summary"),
                           FakeResponse::json(200, json::parse(R"({"data":{}})")));
        m_sales = &registry().put<SalesController>(std::make_shared<SalesController>(m_h->clock));
        m_pos = &registry().put<PosController>(std::make_shared<PosController>(m_h->clock));
        registry().put<SalesHistoryController>(std::make_shared<SalesHistoryController>());
        registry().put<MainController>(std::make_shared<MainController>(
            [] { return std::optional(QStringLiteral("manager")); }));
        AppRouter::Options options;
        options.guard = std::make_shared<SignedInAs>(QStringLiteral("manager"));
        options.refusal = [](const QString&) {};
        m_router = std::make_unique<AppRouter>(options);
        AppRouter::setCurrent(m_router.get());
        takeQmlWarnings();
    }
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        AppRouter::setCurrent(nullptr);
        m_router.reset();
        registry().remove<AppNavigator>();
        registry().remove<PosController>();
        registry().remove<SalesHistoryController>();
        registry().remove<ProductFormController>();
        registry().remove<InventoryController>();
        registry().remove<DashboardController>();
        registry().remove<GuardState>();
        QTest::qWait(5);  // the removed controllers' queued ends and deletions
        m_api.reset();
        m_h.reset();
        m_boxes.reset();
        m_boxFolder.reset();
        QVERIFY(!MainAppSlots::instance().loading());
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The /sales tab's till with a line in its cart stays alive under the sales history
    // or beside the inventory tab: Ctrl+F, a SKU, Enter and Ctrl+Enter there reach the
    // page shown, never the till. Back on the till, its keys work again.
    void keysReachOnlyTheShownPage_data() {
        QTest::addColumn<QString>("shownPage");
        QTest::addColumn<QString>("screen");  // the page shown, whose search takes the text
        QTest::newRow("history pushed over the till")
            << "/sales/history" << "desktopSalesHistoryScreen";
        QTest::newRow("inventory tab beside the till") << "/inventory" << "desktopInventoryScreen";
    }
    void keysReachOnlyTheShownPage() {
        QFETCH(QString, shownPage);
        QFETCH(QString, screen);
        const QString searchField = QStringLiteral("searchField");
        showApp(QStringLiteral("/sales"));
        waitForCatalogue();
        scan(QStringLiteral("MALT-1"), 1);

        if (shownPage == QLatin1String("/inventory"))
            m_router->goBranch(2);
        else
            m_router->push(shownPage);
        QTRY_VERIFY(shown(screen));
        QVERIFY(!all(QStringLiteral("desktopRecordSalesScreen")).isEmpty());  // alive, hidden
        QVERIFY(!shown(QStringLiteral("desktopRecordSalesScreen")));

        key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(focusInside(searchField) && focusInside(screen));
        type(QStringLiteral("KUNU-1"));
        QCOMPARE(shown(searchField)->property("text").toString(), QStringLiteral("KUNU-1"));
        key(Qt::Key_Return);
        key(Qt::Key_Return, Qt::ControlModifier);
        // Had the till taken them, its field would hold the SKU, the sale would be on its
        // way (set at once by the checkout) and the toast of the scan would be up.
        QCOMPARE(tillFieldText(), QString());
        QVERIFY(!m_sales->isProcessingSale());
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        QCOMPARE(postedSales(), 0);
        QCOMPARE(m_router->location(), shownPage);

        // F10 opens the shell's drawer only where the shell is the page shown.
        key(Qt::Key_F10);
        QObject* drawer = all(QStringLiteral("shellBranches"))
                              .first()
                              ->parentItem()
                              ->parentItem()
                              ->findChild<QObject*>(QStringLiteral("shellDrawer"));
        QVERIFY(drawer);
        QTRY_COMPARE(drawer->property("visible").toBool(),
                     shownPage == QLatin1String("/inventory"));
        // Its entries are built as it first opens, not with the shell.
        QCOMPARE(drawer->findChild<QObject*>(QStringLiteral("drawerSettings")) != nullptr,
                 shownPage == QLatin1String("/inventory"));
        if (shownPage == QLatin1String("/inventory")) {
            QTRY_VERIFY(drawer->property("opened").toBool());
            // Tab reaches its entries from the keyboard.
            key(Qt::Key_Tab);
            const auto inDrawer = [drawer](const QObject* item) {
                for (const QObject* o = item; o; o = o->parent())
                    if (o == drawer) return true;
                return false;
            };
            QTRY_VERIFY(inDrawer(m_window->activeFocusItem()));
            key(Qt::Key_Escape);
            QTRY_VERIFY(!drawer->property("visible").toBool());
        }

        // Back on the till, Ctrl+Enter completes its sale.
        if (shownPage == QLatin1String("/inventory"))
            m_router->goBranch(1);
        else
            QVERIFY(m_router->pop());
        QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
        key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(postedSales(), 1);
    }

    // The pushed till with a line in its cart: a scan empties the search field, and Escape
    // after it does nothing; a jump to another tab takes the till away but keeps the cart;
    // only a pop (Alt+Left, the back button) empties the cart and resets the form.
    void onlyAPopEmptiesThePushedTill_data() {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("Escape") << "escape"
                                << "/sales/checkout" << false;
        QTest::newRow("tab switch") << "tab"
                                    << "/debts" << false;
        QTest::newRow("Alt+Left") << "altLeft"
                                  << "/inventory" << true;
        QTest::newRow("back button") << "backButton"
                                     << "/inventory" << true;
    }
    void onlyAPopEmptiesThePushedTill() {
        QFETCH(QString, leave);
        QFETCH(QString, location);
        QFETCH(bool, emptied);
        showApp(QStringLiteral("/inventory"));
        m_router->push(QStringLiteral("/sales/checkout"));
        QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
        waitForCatalogue();
        scan(QStringLiteral("MALT-1"), 1);
        m_pos->setPaymentStatus(QStringLiteral("pending"));

        if (leave == QLatin1String("escape")) {
            key(Qt::Key_Escape);
            key(Qt::Key_Escape);
            // With text, Escape clears the search and still stays.
            key(Qt::Key_F, Qt::ControlModifier);
            type(QStringLiteral("kun"));
            key(Qt::Key_Escape);
            QTRY_COMPARE(m_pos->searchText(), QString());
            key(Qt::Key_Escape);
        } else if (leave == QLatin1String("tab")) {
            m_router->goBranch(3);
        } else if (leave == QLatin1String("altLeft")) {
            key(Qt::Key_Left, Qt::AltModifier);
        } else {
            QQuickItem* back = shown(QStringLiteral("backButton"));
            QVERIFY(back);
            QMetaObject::invokeMethod(back, "clicked");
        }
        QTRY_COMPARE(m_router->location(), location);
        QCOMPARE(m_sales->cartItems().empty(), emptied);
        QCOMPARE(m_pos->paymentStatus(),
                 emptied ? QStringLiteral("paid") : QStringLiteral("pending"));
        if (leave == QLatin1String("tab")) {
            // The till pushed again shows the cart it had.
            m_router->push(QStringLiteral("/sales/checkout"));
            QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
            QCOMPARE(m_sales->cartItems().size(), std::size_t(1));
        }
    }

    // The product question flow is never popped directly: Alt+Left and Escape take its own
    // back step, which asks before answers are lost; "Keep going" stays, "Discard" leaves.
    void productFlowTakesItsOwnBackStep_data() {
        QTest::addColumn<int>("backKey");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }
    void productFlowTakesItsOwnBackStep() {
        QFETCH(int, backKey);
        QFETCH(int, modifiers);
        const auto back = [&] { key(Qt::Key(backKey), Qt::KeyboardModifiers(modifiers)); };
        showApp(QStringLiteral("/inventory"));
        m_router->push(QStringLiteral("/inventory/create"));
        QTRY_VERIFY(shown(QStringLiteral("productFlowScreen")));
        // A blank first page is left at once.
        back();
        QTRY_COMPARE(m_router->location(), QStringLiteral("/inventory"));

        m_router->push(QStringLiteral("/inventory/create"));
        QTRY_VERIFY(shown(QStringLiteral("productFlowScreen")));
        QTRY_VERIFY(focused());
        type(QStringLiteral("Rice"));
        auto& form = registry().find<ProductFormController>();
        QTRY_COMPARE(form.property("name").toString(), QStringLiteral("Rice"));
        back();
        QTRY_VERIFY(shown(QStringLiteral("dialogCancel")));
        QVERIFY(shownTexts().contains(QStringLiteral("Discard this product?")));
        QCOMPARE(m_router->location(), QStringLiteral("/inventory/create"));
        QMetaObject::invokeMethod(shown(QStringLiteral("dialogCancel")), "clicked");
        QTRY_VERIFY(!shown(QStringLiteral("dialogCancel")));
        QCOMPARE(m_router->location(), QStringLiteral("/inventory/create"));
        QCOMPARE(form.property("name").toString(), QStringLiteral("Rice"));

        back();
        QTRY_VERIFY(shown(QStringLiteral("dialogConfirm")));
        QMetaObject::invokeMethod(shown(QStringLiteral("dialogConfirm")), "clicked");
        QTRY_COMPARE(m_router->location(), QStringLiteral("/inventory"));
    }

    // A sale made on the till tab opens the recorded sale over it; Alt+Left comes back to
    // the same till, not one built again for every sale, and the sale's page is gone, not
    // kept beneath or beside it sale after sale.
    void theTillTabOutlivesItsSales() {
        registerSaleScreenHooks();
        registry().put<AppNavigator>(
            std::shared_ptr<AppNavigator>(m_router.get(), [](AppNavigator*) {}));
        m_h->server->route("POST", QStringLiteral("/sales"), [](const RecordedRequest& request) {
            Json data = request.json();
            data["id"] = "s-1";
            return FakeResponse::json(201, Json{{"success", true}, {"data", data}});
        });
        showApp(QStringLiteral("/sales"));
        waitForCatalogue();
        QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
        const QPointer<QQuickItem> till = shown(QStringLiteral("desktopRecordSalesScreen"));
        for (int sale = 1; sale <= 2; ++sale) {
            scan(QStringLiteral("MALT-1"), 1);
            key(Qt::Key_Return, Qt::ControlModifier);
            QTRY_COMPARE(postedSales(), sale);
            QTRY_VERIFY(shown(QStringLiteral("desktopSaleScreen")));
            key(Qt::Key_Left, Qt::AltModifier);
            QTRY_COMPARE(m_router->location(), QStringLiteral("/sales"));
            QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
            QVERIFY2(till && shown(QStringLiteral("desktopRecordSalesScreen")) == till,
                     "the till was built again");
            QTRY_COMPARE(all(QStringLiteral("desktopSaleScreen")).size(), qsizetype(0));
            QCOMPARE(all(QStringLiteral("desktopRecordSalesScreen")).size(), qsizetype(1));
        }
    }

    // The administrator's sale on the till: the recorded sale's page lies over the dashboard
    // (home), gone to in the same step. What is shown comes first: the frame that first
    // draws the sale's page has no dashboard built beneath it and none of its figures asked
    // for; then the dashboard is built beneath and asks once, while the keys stay with the
    // sale's page (F5, the dashboard's refresh, does nothing there). Alt+Left shows the
    // dashboard at once with today's figures counting the sale, and gives it the keys.
    void anAdministratorsSaleIsDrawnBeforeTheDashboardBeneath() {
        becomeAdministrator();
        showApp(QStringLiteral("/dashboard"));
        QTRY_VERIFY(shown(QStringLiteral("desktopDashboardScreen")));
        auto& dashboard = registry().find<DashboardController>();
        QTRY_VERIFY(!dashboard.isLoading() && todayShown() == 0);
        m_router->goBranch(1);
        QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
        waitForCatalogue();
        scan(QStringLiteral("MALT-1"), 1);

        // What the first frame holding the sale's page was drawn over.
        bool drawn = false;
        qsizetype dashboardsBeneath = -1;
        int loadsByThen = -1;
        const int loadsBefore = dashboardLoads();
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, m_window.get(), [&] {
            if (drawn || !shown(QStringLiteral("desktopSaleScreen"))) return;
            drawn = true;
            dashboardsBeneath = all(QStringLiteral("dashboardScreen")).size();
            loadsByThen = dashboardLoads();
        });
        key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(drawn);
        QCOMPARE(m_router->location(), QStringLiteral("/sales/s-1"));
        QCOMPARE(dashboardsBeneath, qsizetype(0));
        QCOMPARE(loadsByThen, loadsBefore);

        QTRY_COMPARE(all(QStringLiteral("dashboardScreen")).size(), qsizetype(1));
        QTRY_COMPARE(dashboardLoads(), loadsBefore + 1);
        QTRY_VERIFY(!dashboard.isLoading());
        QVERIFY2(focusInside(QStringLiteral("desktopSaleScreen")), qPrintable(focusedName()));
        key(Qt::Key_F5);
        QVERIFY(!dashboard.isLoading());

        key(Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(shown(QStringLiteral("desktopDashboardScreen")));
        QCOMPARE(todayShown(), 100.0);
        QVERIFY(!dashboard.isLoading());
        QCOMPARE(dashboardLoads(), loadsBefore + 1);
        QTRY_VERIFY2(focusInside(QStringLiteral("dashboardScreen")), qPrintable(focusedName()));
    }

    // Left before the window has drawn anything since, the sale's page reveals the
    // dashboard made beneath it, built at once: shown, holding the keys (F5 refreshes it).
    void theDashboardBeneathIsBuiltWhenRevealedFirst() {
        becomeAdministrator();
        showApp(QStringLiteral("/dashboard"));
        QTRY_VERIFY(shown(QStringLiteral("desktopDashboardScreen")));
        auto& dashboard = registry().find<DashboardController>();
        QTRY_VERIFY(!dashboard.isLoading() && todayShown() == 0);
        m_router->goBranch(1);
        QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
        // As a recorded sale's way home goes, with no turn of the event loop after it.
        const QVariantMap sale{{"id", "s-1"}, {"totalAmount", 100}, {"items", QVariantList()}};
        m_router->goAndPush(QStringLiteral("/"), QStringLiteral("/sales/s-1"), sale);
        QVERIFY(shown(QStringLiteral("saleScreen")));
        QCOMPARE(all(QStringLiteral("dashboardScreen")).size(), qsizetype(0));
        key(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(m_router->location(), QStringLiteral("/"));
        QVERIFY(shown(QStringLiteral("desktopDashboardScreen")));
        QCOMPARE(todayShown(), 0.0);
        QTRY_VERIFY2(focusInside(QStringLiteral("dashboardScreen")), qPrintable(focusedName()));
        key(Qt::Key_F5);
        QVERIFY(dashboard.isLoading());
        QTRY_VERIFY(!dashboard.isLoading());
    }

    // A sale opened from the history is left with Escape; the history, kept beneath, does
    // not swallow it.
    void escapeLeavesASaleOpenedFromTheHistory() {
        showApp(QStringLiteral("/sales"));
        m_router->push(QStringLiteral("/sales/history"));
        QTRY_VERIFY(shown(QStringLiteral("desktopSalesHistoryScreen")));
        m_router->push(QStringLiteral("/sales/s-1"));
        QTRY_VERIFY(shown(QStringLiteral("desktopSaleScreen")));
        key(Qt::Key_Escape);
        QTRY_COMPARE(m_router->location(), QStringLiteral("/sales/history"));
    }

    // A question or a sheet that closes gives the keyboard back to the item that had it
    // before, and the window says so: the last move of the focus it announces (which the
    // input method and the rest of the application follow) names that item, never the bare
    // window, and the next key reaches it.
    void aClosedDialogGivesTheKeyboardBack_data() {
        QTest::addColumn<QString>("opened");
        QTest::newRow("question declined with Enter") << "question";
        QTest::newRow("sheet dismissed with Escape") << "sheet";
    }
    void aClosedDialogGivesTheKeyboardBack() {
        QFETCH(QString, opened);
        const bool question = opened == QLatin1String("question");
        showApp(question ? QStringLiteral("/inventory") : QStringLiteral("/sales"));
        QSignalSpy moves(m_window.get(), &QWindow::focusObjectChanged);
        QPointer<QQuickItem> before;
        ProductFormController* form = nullptr;
        if (question) {
            // The product's name typed, then Escape asks "Discard this product?" with the
            // keys on "Keep going": Enter keeps the product.
            m_router->push(QStringLiteral("/inventory/create"));
            QTRY_VERIFY(shown(QStringLiteral("productFlowScreen")));
            QTRY_VERIFY(focused());
            type(QStringLiteral("Rice"));
            form = &registry().find<ProductFormController>();
            QTRY_COMPARE(form->property("name").toString(), QStringLiteral("Rice"));
            before = focused();
            key(Qt::Key_Escape);
            QTRY_VERIFY(focusInside(QStringLiteral("dialogCancel")));
            moves.clear();
            key(Qt::Key_Return);
            QTRY_VERIFY(!shown(QStringLiteral("dialogCancel")));
        } else {
            // The till's first product row, Enter opens its quantity sheet, Escape leaves it.
            waitForCatalogue();
            QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
            key(Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY(focusInside(QStringLiteral("tillSearch")));
            key(Qt::Key_Down);
            QTRY_VERIFY(focused() &&
                        focused()->objectName().startsWith(QLatin1String("productRow ")));
            before = focused();
            key(Qt::Key_Return);
            QTRY_VERIFY(focusInside(QStringLiteral("quantityEditor")));
            moves.clear();
            key(Qt::Key_Escape);
            QTRY_VERIFY(!shown(QStringLiteral("quantityEditor")));
        }
        QVERIFY(before);
        QTRY_COMPARE(focused(), before.data());
        QTRY_VERIFY2(!moves.isEmpty() && moves.last().at(0).value<QObject*>() == before.data(),
                     qPrintable(QStringLiteral("the last focus announced: %1")
                                    .arg(moves.isEmpty()
                                             ? QStringLiteral("none")
                                             : QString::fromLatin1(moves.last()
                                                                       .at(0)
                                                                       .value<QObject*>()
                                                                       ->metaObject()
                                                                       ->className()))));
        if (form) {
            type(QStringLiteral("s"));
            QTRY_COMPARE(form->property("name").toString(), QStringLiteral("Rices"));
        } else {
            key(Qt::Key_Return);
            QTRY_VERIFY(focusInside(QStringLiteral("quantityEditor")));
            key(Qt::Key_Escape);
            QTRY_COMPARE(focused(), before.data());
        }
    }

    // With motion on (as a shop's computer has it), a pushed page holds the keyboard from
    // the first frame of its entrance, while the page beneath still shows through: a Tab
    // pressed at once moves to the pushed page's first stop (its Back button), never to the
    // shell's rail beneath, and Return then presses that button. The till revealed holds
    // the keyboard from the first frame too: its Tab moves within it. Neither Return nor
    // Tab reached the till or the rail while the history entered: the cart and the route
    // are as the history's own keys left them.
    void keysDuringAnEntranceReachThePageInFront() {
        MainAppSlots::instance().setReduceMotion(false);
        const auto reduced = qScopeGuard([] { MainAppSlots::instance().setReduceMotion(true); });
        showApp(QStringLiteral("/sales"));
        waitForCatalogue();
        QTRY_VERIFY(shown(QStringLiteral("desktopRecordSalesScreen")));
        scan(QStringLiteral("MALT-1"), 1);
        QQuickItem* tillHost = rootHost();
        QVERIFY(tillHost);

        m_router->push(QStringLiteral("/sales/history"));
        QQuickItem* historyHost = rootHost();
        QVERIFY(historyHost && historyHost != tillHost);
        QVERIFY2(historyHost->property("entering").toBool(), "the entrance is not running");
        QVERIFY(tillHost->isVisible());  // the till shows through while the history enters
        QVERIFY2(focused() && historyHost->isAncestorOf(focused()), qPrintable(focusedName()));
        key(Qt::Key_Tab);  // no turn of the event loop since the push: still entering
        QVERIFY2(focused() && focused()->objectName() == QLatin1String("backButton") &&
                     historyHost->isAncestorOf(focused()),
                 qPrintable(focusedName()));
        key(Qt::Key_Return);
        QTRY_COMPARE(m_router->location(), QStringLiteral("/sales"));
        QCOMPARE(m_sales->cartItems().size(), std::size_t(1));

        // Revealed: the till holds the keys at once; its own Tab order goes on from there.
        QVERIFY(rootHost() == tillHost);
        QVERIFY2(focused() && tillHost->isAncestorOf(focused()), qPrintable(focusedName()));
        key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(focusInside(QStringLiteral("tillSearch")));
        key(Qt::Key_Tab);
        QVERIFY2(focused() && tillHost->isAncestorOf(focused()) &&
                     !focusInside(QStringLiteral("tillSearch")),
                 qPrintable(focusedName()));
        QCOMPARE(postedSales(), 0);
    }

    // Resizing rebuilds the hidden till in its other form, which focuses itself: the
    // keyboard stays with the history shown over it.
    void aHiddenPageRebuiltByAResizeLeavesTheKeyboard() {
        showApp(QStringLiteral("/sales"));
        m_router->push(QStringLiteral("/sales/history"));
        QTRY_VERIFY(shown(QStringLiteral("desktopSalesHistoryScreen")));
        key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(focusInside(QStringLiteral("searchField")));
        resize(600);
        QTRY_VERIFY(!all(QStringLiteral("mobileRecordSalesScreen")).isEmpty());
        QTRY_VERIFY(focusInside(QStringLiteral("mobileSalesHistoryScreen")));
        resize(1280);
        QTRY_VERIFY(!all(QStringLiteral("desktopRecordSalesScreen")).isEmpty());
        QTRY_VERIFY(focusInside(QStringLiteral("desktopSalesHistoryScreen")));
        type(QStringLiteral("Ada"));
        QCOMPARE(tillFieldText(), QString());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestPageKeys)
#include "tst_page_keys.moc"
