// The application root with its router, drawn offscreen: the shell's forms for each
// role at 719, 720 and 1200 logical pixels, branch pages kept across tab switches, the
// deferred page's failure and retry, back keys refused by pages that cannot be left
// backwards, page transitions, the action button of the branch shown (none on Sales
// opened from the dashboard's plate), and a self-test that opens every route of the table at
// 719 and 1280 and fails on any QML warning.

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "core/routing/app_router.h"
#include "core/routing/deferred_modules.h"
#include "core/routing/main_app_slots.h"
#include "features/auth/views/shell_module.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/sync_indicators.h"
#include "fake_sync_sources.h"
#include "features/auth/controllers/main_controller.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/auth/screens/system_pages.h"
#include "features/auth/signed_out_fixture.h"
#include "features/business/views/business_screens_module.h"
#include "features/dashboard/bindings/dashboard_binding.h"
#include "features/dashboard/controllers/dashboard_controller.h"
#include "features/dashboard/views/dashboard_screens_module.h"
#include "features/debt/views/debt_screens_module.h"
#include "features/help/views/help_screens_module.h"
#include "features/inventory/screens/inventory_screens_module.h"
#include "features/notification/views/notification_screens_module.h"
#include "features/inventory/views/stock_screens_module.h"
#include "features/sales/bindings/sales_binding.h"
#include "features/sales/screens/sales_screens_module.h"
#include "features/settings/views/settings_screens_module.h"
#include "features/team/views/team_screens_module.h"
#include "features/workspace/views/workspace_screens_module.h"
#include "kit_test_main.h"
#include "startup/route_binding_setup.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

class GuardSession : public GuardState {
public:
    bool token = true;
    bool seenOnboarding = true;
    std::optional<QString> userRole = QStringLiteral("admin");
    bool locked = false;
    bool hasToken() const override { return token; }
    bool hasSeenOnboarding() const override { return seenOnboarding; }
    std::optional<QString> role() const override { return userRole; }
    bool isLocked() const override { return locked; }
};

class QuietMaintenance final : public MaintenancePageSource {
public:
    [[nodiscard]] bool isMaintenanceMode() const override { return false; }
    [[nodiscard]] QString maintenanceTitle() const override { return QStringLiteral("Upgrading"); }
    [[nodiscard]] QString maintenanceMessage() const override { return QStringLiteral("Soon."); }
    QCoro::Task<> fetchAndActivate() override { co_return; }
};

class IdleFrames : public FrameScheduler {
public:
    void addPostFrameCallback(std::function<void()>) override {}
    void scheduleFrame() override {}
};

}  // namespace

class TestShellViews : public QObject {
    Q_OBJECT

    // The session's services the signed-out screens reach (sign-in, lock, maintenance).
    std::unique_ptr<SignedOutFixture> m_services;
    std::shared_ptr<GuardSession> m_session;
    std::unique_ptr<RoutePages> m_pages;
    std::unique_ptr<AppRouter> m_router;
    QTemporaryDir m_qmlFolder;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
    FakeNetwork m_network;
    FakeSyncEngine m_sync;
    FakeLease m_lease;
    IdleFrames m_frames;

    void showApp(int width, int height = 800) {
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/qml/Pazuno/App/MainApp.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        m_window->resize(width, height);
        m_root->setParentItem(m_window->contentItem());
        m_root->setWidth(width);
        m_root->setHeight(height);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Every item drawn under the window (delegates and loaded items included).
    QList<QQuickItem*> items() const {
        QList<QQuickItem*> all;
        QList<QQuickItem*> queue{m_window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            all << item;
            queue << item->childItems();
        }
        return all;
    }
    QQuickItem* find(const QString& name) const {
        for (QQuickItem* item : items())
            if (item->objectName() == name) return item;
        return nullptr;
    }
    // Items whose name starts with prefix that are actually shown (whole ancestry visible).
    QList<QQuickItem*> shown(const QString& prefix) const {
        QList<QQuickItem*> found;
        for (QQuickItem* item : items()) {
            if (item->objectName().startsWith(prefix) && item->isVisible()) found << item;
        }
        return found;
    }
    void useRole(const QString& role) {
        m_session->userRole = role;
        registry().put<MainController>(
            std::make_shared<MainController>([role] { return std::optional(role); }));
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
        WorkspaceScreensModule::registerTypes();
        SettingsScreensModule::registerTypes();
        DashboardScreensModule::registerTypes();
        BusinessScreensModule::registerTypes();
        DebtScreensModule::registerTypes();
        TeamScreensModule::registerTypes();
        NotificationScreensModule::registerTypes();
        HelpScreensModule::registerTypes();
        FrameScheduler::setInstance(&m_frames);
        // The test runner replaced the handler the test main installed: trap QML warnings
        // again, passing them on to the runner's log.
        installQmlWarningTrap();
        // Pages appear at once unless a test turns the transitions on.
        MainAppSlots::instance().setReduceMotion(true);
        auto& sources = SyncIndicatorSources::instance();
        sources.network = [this] { return &m_network; };
        sources.syncEngine = [this] { return &m_sync; };
        sources.leaseManager = [this] { return &m_lease; };
    }
    // A router over the application's page table, with the probe page (see probePage)
    // standing in for the route named probeRoute when one is given.
    void makeRouter(const QString& probeRoute = {}, const QUrl& probe = {}) {
        AppRouter::setCurrent(nullptr);
        m_router.reset();
        m_pages = std::make_unique<RoutePages>();
        if (!probeRoute.isEmpty()) m_pages->setComponent(probeRoute, probe);
        AppRouter::Options options;
        options.guard = m_session;
        options.pages = m_pages.get();
        options.refusal = [](const QString&) {};
        m_router = std::make_unique<AppRouter>(options);
        AppRouter::setCurrent(m_router.get());
    }
    // A page that declares allowsBack and handles no key itself.
    QUrl probePage(bool allowsBack) {
        const QString path = m_qmlFolder.filePath(allowsBack ? QStringLiteral("ProbeAllows.qml")
                                                             : QStringLiteral("ProbeRefuses.qml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(QByteArray("import QtQuick\nRectangle {\n    objectName: \"probePage\"\n"
                              "    property var route: ({})\n    readonly property bool "
                              "allowsBack: ") +
                   (allowsBack ? "true" : "false") + "\n    color: \"white\"\n}\n");
        return QUrl::fromLocalFile(path);
    }
    QQuickItem* rootPage(int index) const {
        return find(QStringLiteral("rootPage_%1").arg(m_router->rootPages().pages().at(index).id));
    }

    void init() {
        m_services = std::make_unique<SignedOutFixture>();
        registry().put<MaintenancePageSource>(std::make_shared<QuietMaintenance>());
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        // The till's controllers, registered as the bundle's start-up registers them.
        SalesBinding::dependencies();
        m_session = std::make_shared<GuardSession>();
        makeRouter();
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        takeQmlWarnings();
    }
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        AppRouter::setCurrent(nullptr);
        m_router.reset();
        m_pages.reset();
        m_services.reset();
        registry().clear();
        QVERIFY(!MainAppSlots::instance().loading());
        MainAppSlots::instance().setReduceMotion(true);
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void shellFormsByRoleAndWidth_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tabs");
        for (const auto& [role, tabs] :
             {std::pair{"admin", 5}, std::pair{"manager", 4}, std::pair{"salesperson", 3}}) {
            for (const int width : {719, 720, 1200}) {
                QTest::addRow("%s at %d", role, width)
                    << QString::fromLatin1(role) << width << tabs;
            }
        }
    }
    void shellFormsByRoleAndWidth() {
        QFETCH(QString, role);
        QFETCH(int, width);
        QFETCH(int, tabs);
        useRole(role);
        m_router->go(GoAuthGuard::homeLocation(std::optional(role)));
        showApp(width);
        const bool wide = width >= 720;
        auto* rail = find(QStringLiteral("shellRail"));
        auto* bar = find(QStringLiteral("shellBottomBar"));
        QCOMPARE(rail != nullptr && rail->isVisible(), wide);
        QCOMPARE(bar != nullptr && bar->isVisible(), !wide);
        QCOMPARE(shown(wide ? "railItem_" : "barItem_").size(), tabs);
        // Either form lies inside the language-prompt host.
        bool wrapped = false;
        for (QQuickItem* up = wide ? rail : bar; up && !wrapped; up = up->parentItem())
            for (const QMetaObject* type = up->metaObject(); type && !wrapped;
                 type = type->superClass())
                wrapped = QByteArray(type->className()).startsWith("LanguagePromptHost");
        QVERIFY2(wrapped, "the shell's form is wrapped in LanguagePromptHost");
        if (wide) {
            QCOMPARE(rail->width() > 100, width >= 1200);  // labels beside icons from 1200
            QVERIFY(find(QStringLiteral("railMenuButton"))->isVisible());
        }
        // The first tab is highlighted and its action button shown (admin: New sale).
        auto* fab = find(QStringLiteral("shellFab"));
        QCOMPARE(fab->isVisible(), role == QLatin1String("admin"));
    }

    // The tabs are one stop in the Tab order (the chosen tab), the arrow keys along the
    // rail or the bar move between them (wrapping round), Enter or Space opens one.
    void tabsAreReachedAndOpenedFromTheKeyboard_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("rail") << 1280 << int(Qt::Key_Down) << int(Qt::Key_Up) << "railItem_";
        QTest::newRow("bottom bar") << 719 << int(Qt::Key_Right) << int(Qt::Key_Left) << "barItem_";
    }
    void tabsAreReachedAndOpenedFromTheKeyboard() {
        QFETCH(int, width);
        QFETCH(int, next);
        QFETCH(int, previous);
        QFETCH(QString, prefix);
        useRole(QStringLiteral("manager"));  // Sales, Inventory, Debts, Settings
        m_router->go(QStringLiteral("/sales"));
        showApp(width);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        const auto focused = [this] { return m_window->activeFocusItem(); };
        QQuickItem* sales = find(prefix + QStringLiteral("Sales"));
        QVERIFY(sales);
        int presses = 0;
        // The till's search, list and checkout panel come first in the Tab order.
        while (focused() != sales && presses++ < 40) QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QCOMPARE(focused(), sales);
        // The other tabs are not Tab stops of their own.
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QVERIFY(!focused()->objectName().startsWith(prefix));
        QTest::keyClick(m_window.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), sales);

        QTest::keyClick(m_window.get(), Qt::Key(next));
        QCOMPARE(focused(), find(prefix + QStringLiteral("Inventory")));
        QCOMPARE(m_router->location(), QStringLiteral("/sales"));  // moving opens nothing
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_COMPARE(m_router->location(), QStringLiteral("/inventory"));

        // The page opened may take the keyboard (the inventory's search field does):
        // Shift+Tab leads back to the tabs, where the arrow keys go on.
        QQuickItem* inventory = find(prefix + QStringLiteral("Inventory"));
        presses = 0;
        while (focused() != inventory && presses++ < 12)
            QTest::keyClick(m_window.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), inventory);
        for (int i = 0; i < 2; ++i) QTest::keyClick(m_window.get(), Qt::Key(previous));
        QTRY_COMPARE(focused(), find(prefix + QStringLiteral("Settings")));
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_COMPARE(m_router->location(), QStringLiteral("/settings"));
    }

    // The chosen tab's action button is a Tab stop after the page's own; Enter and Space
    // press it as a click does.
    void actionButtonFromTheKeyboard_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("opens");
        QTest::newRow("New sale, Enter")
            << "admin" << 0 << int(Qt::Key_Return) << "New sale" << "/sales/checkout";
        QTest::newRow("Add product, Space")
            << "manager" << 1 << int(Qt::Key_Space) << "Add product" << "/inventory/create";
    }
    void actionButtonFromTheKeyboard() {
        QFETCH(QString, role);
        QFETCH(int, tab);
        QFETCH(int, key);
        QFETCH(QString, label);
        QFETCH(QString, opens);
        useRole(role);
        auto& shell = registry().find<MainController>();
        // The action button pushes through the navigator, which start-up makes the router.
        registry().put<AppNavigator>(
            std::shared_ptr<AppNavigator>(m_router.get(), [](AppNavigator*) {}));
        const auto forget = qScopeGuard([] { registry().remove<AppNavigator>(); });
        m_router->go(QStringLiteral("/sales"));
        showApp(1280);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_router->goBranch(shell.chooseTab(tab));
        QQuickItem* fab = find(QStringLiteral("shellFab"));
        QTRY_VERIFY(fab->isVisible());
        QCOMPARE(fab->property("text").toString(), label);
        int presses = 0;
        while (m_window->activeFocusItem() != fab && presses++ < 60)
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QCOMPARE(m_window->activeFocusItem(), fab);
        QTest::keyClick(m_window.get(), Qt::Key(key));
        QTRY_COMPARE(m_router->location(), opens);
    }

    void branchPagesSurviveTabSwitches() {
        useRole(QStringLiteral("admin"));
        m_router->go(QStringLiteral("/inventory"));
        showApp(1280);
        QTRY_VERIFY(!shown("branchPage_").isEmpty());
        QQuickItem* inventoryPage = shown("branchPage_").first();
        QPointer<QQuickItem> kept(inventoryPage);
        m_router->goBranch(3);
        QTRY_COMPARE(m_router->location(), QStringLiteral("/debts"));
        QVERIFY(kept);  // the inventory page lives on, hidden
        QVERIFY(!kept->isVisible());
        const QString keptName = kept->objectName();
        m_router->goBranch(2);
        QVERIFY(kept);
        QTRY_VERIFY(kept->isVisible());
        // The page shown is the one left there, not a new one built in its place.
        QTRY_COMPARE(shown("branchPage_").size(), 1);
        QCOMPARE(shown("branchPage_").first()->objectName(), keptName);
        // Re-selecting the tab shown builds its branch again at its default location.
        m_router->goBranch(2);
        QTRY_VERIFY(!kept);
    }

    void deferredPageFailsAndRetries() {
        int attempts = 0;
        DeferredModules::app().setLoader([&](QString module) -> QCoro::Task<> {
            if (module == QLatin1String("team_screen") && attempts++ == 0)
                throw std::runtime_error("module missing");
            co_return;
        });
        useRole(QStringLiteral("admin"));
        m_router->go(QStringLiteral("/team"));
        showApp(1280);
        QTRY_VERIFY(!shown("deferredFailure").isEmpty());
        takeQmlWarnings();
        QMetaObject::invokeMethod(find(QStringLiteral("deferredRetry")), "tapped");
        QTRY_COMPARE(DeferredModules::app().state(QStringLiteral("team_screen")),
                     int(DeferredModules::Loaded));
        QTRY_VERIFY(shown("deferredFailure").isEmpty());
        QCOMPARE(attempts, 2);
        DeferredModules::app().setLoader({});
    }

    // A routed page that cannot be built: the error display stands in its place, and only
    // there (a page that builds shows neither stand-in).
    void theErrorDisplayStandsInForAPageThatCannotBeBuilt_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("broken");
        QTest::newRow("builds") << "qrc:/qml/Pazuno/Routing/EmptyRoutePage.qml" << false;
        QTest::newRow("missing") << "qrc:/qml/Pazuno/Routing/NoSuchPage.qml" << true;
    }
    void theErrorDisplayStandsInForAPageThatCannotBeBuilt() {
        QFETCH(QString, page);
        QFETCH(bool, broken);
        QQmlComponent component(m_engine.get());
        component.setData(
            "import QtQuick\nimport \"qrc:/qml/Pazuno/Routing\"\n"
            "PageHost { isTop: true; shown: true; pageComponent: \"" +
                page.toUtf8() + "\" }",
            QUrl(QStringLiteral("qrc:/shell_views_page_host.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        m_window->resize(800, 600);
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(QSizeF(800, 600));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        if (broken) {
            QTRY_VERIFY(!shown("unexpectedErrorMessage").isEmpty());
            takeQmlWarnings();  // the missing page's own load error
        } else {
            QTRY_VERIFY(m_root->property("page").value<QQuickItem*>());
            QVERIFY(shown("unexpectedErrorMessage").isEmpty());
        }
        QVERIFY(shown("deferredProgress").isEmpty());
        QVERIFY(shown("deferredFailure").isEmpty());
    }

    void backKeysGoThroughTheRouter_data() {
        QTest::addColumn<bool>("allowsBack");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("Escape, page allows back") << true << int(Qt::Key_Escape) << false << true;
        QTest::newRow("back key, page allows back") << true << int(Qt::Key_Back) << false << true;
        QTest::newRow("Escape, page refuses") << false << int(Qt::Key_Escape) << false << false;
        QTest::newRow("back key, page refuses") << false << int(Qt::Key_Back) << false << false;
        QTest::newRow("Escape under the loading overlay")
            << true << int(Qt::Key_Escape) << true << false;
    }
    void backKeysGoThroughTheRouter() {
        QFETCH(bool, allowsBack);
        QFETCH(int, key);
        QFETCH(bool, loading);
        QFETCH(bool, leaves);
        makeRouter(QStringLiteral("/connection-error"), probePage(allowsBack));
        useRole(QStringLiteral("admin"));
        m_router->go(QStringLiteral("/sales"));
        showApp(1280);
        m_router->push(QStringLiteral("/connection-error"));
        QTRY_VERIFY(find(QStringLiteral("probePage")));
        // The page host has told the router what the page declares.
        QCOMPARE(m_router->canPop(), allowsBack);
        std::optional<LoadingHold> overlay;
        if (loading) overlay.emplace();
        if (loading) {
            // The overlay covers the window in the theme's grey at 40 %.
            QQuickItem* overlay = find(QStringLiteral("loadingOverlay"));
            QVERIFY(overlay);
            QCOMPARE(overlay->property("color").value<QColor>(),
                     QColor::fromRgbF(0x9E / 255.0, 0x9E / 255.0, 0x9E / 255.0, 0.4));
        }
        QTest::keyClick(m_window.get(), Qt::Key(key));
        QCOMPARE(m_router->location(),
                 leaves ? QStringLiteral("/sales") : QStringLiteral("/connection-error"));
        overlay.reset();
        // At the shell's root a back request changes nothing.
        if (leaves) {
            QTest::keyClick(m_window.get(), Qt::Key(key));
            QCOMPARE(m_router->location(), QStringLiteral("/sales"));
            QCOMPARE(m_router->rootPages().count(), 1);
        }
    }

    // The dashboard asks for its figures again whenever its page is shown again (a page
    // pushed over the shell, left with Escape) and whenever its entry is chosen while
    // already chosen, but only when they are stale: a write (a sale recorded) went out
    // since they were loaded. Fresh figures are not asked for again.
    void theDashboardAsksAgainWhenShownAgainAfterAWrite() {
        FakeApiServer& server = *m_services->server;
        const auto answer = [&server](double takings, int sales) {
            server.route("GET", QStringLiteral("/business/dashboard"),
                         FakeResponse::ok(Json{{"todaySales", takings},
                                               {"todayTransactionCount", sales}}));
        };
        const auto dashboardGets = [&server] {
            return server.count("GET", QStringLiteral("/business/dashboard"));
        };
        server.route("POST", QStringLiteral("/sales"), FakeResponse::ok(Json{{"id", "s1"}}));
        const auto recordSale = [] {
            (void)await(registry().find<ApiClient>().post(QStringLiteral("/sales"),
                                                          Json{{"totalAmount", 26350}}));
        };
        const auto takings = [this] {
            QQuickItem* amount = nullptr;
            for (QQuickItem* item : shown(QStringLiteral("todayAmount"))) amount = item;
            return amount ? amount->property("amount").toDouble() : -1.0;
        };
        const auto click = [this](const QString& name) {
            QQuickItem* item = shown(name).value(0);
            QVERIFY2(item, qPrintable(name));
            QTest::mouseClick(
                m_window.get(), Qt::LeftButton, Qt::NoModifier,
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        const auto overAndBack = [this] {
            m_router->push(QStringLiteral("/connection-error"));
            QTRY_VERIFY(!shown(QStringLiteral("probePage")).isEmpty());
        };
        const auto escape = [this] {
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
            QTRY_COMPARE(m_router->location(), QStringLiteral("/dashboard"));
        };
        answer(40000, 3);
        makeRouter(QStringLiteral("/connection-error"), probePage(true));
        useRole(QStringLiteral("admin"));
        DashboardBinding::dependencies();
        m_router->go(QStringLiteral("/dashboard"));
        showApp(1280);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_COMPARE(takings(), 40000.0);
        QCOMPARE(dashboardGets(), 1);
        auto& dashboard = registry().find<DashboardController>();

        // Fresh: a page over the dashboard and back asks for nothing.
        overAndBack();
        escape();
        QVERIFY(!dashboard.isLoading());
        QCOMPARE(dashboardGets(), 1);

        // A sale recorded over the dashboard: back on it, its new figures are asked for.
        overAndBack();
        recordSale();
        answer(66350, 5);
        escape();
        QTRY_COMPARE(dashboardGets(), 2);
        QTRY_COMPARE(takings(), 66350.0);

        // The Dashboard entry chosen while chosen: fresh figures stay, stale ones reload.
        click(QStringLiteral("railItem_Dashboard"));
        QVERIFY(!dashboard.isLoading());
        QCOMPARE(dashboardGets(), 2);
        recordSale();
        answer(70000, 6);
        click(QStringLiteral("railItem_Dashboard"));
        QTRY_COMPARE(dashboardGets(), 3);
        QTRY_COMPARE(takings(), 70000.0);
    }

    // The dashboard's "Today's sales" plate opens Sales, whose entry is highlighted, and the
    // dashboard's "New sale" button goes with the dashboard: at 1024×640 it would lie over
    // "Items in cart", and pressed there it would push a second till over the first, sharing
    // its cart. Pressed from the keyboard, the plate does the same; the Dashboard entry
    // brings the button back.
    void thePlateOpensSalesWithoutTheDashboardsButton_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("a click") << false;
        QTest::newRow("Enter") << true;
    }
    void thePlateOpensSalesWithoutTheDashboardsButton() {
        QFETCH(bool, byKeyboard);
        m_services->server->route(
            "GET", QStringLiteral("/business/dashboard"),
            FakeResponse::ok(Json{{"todaySales", 999999999.99}, {"todayTransactionCount", 3}}));
        useRole(QStringLiteral("admin"));
        DashboardBinding::dependencies();
        registry().put<AppNavigator>(
            std::shared_ptr<AppNavigator>(m_router.get(), [](AppNavigator*) {}));
        const auto forget = qScopeGuard([] { registry().remove<AppNavigator>(); });
        m_router->go(QStringLiteral("/dashboard"));
        showApp(1024, 640);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QQuickItem* fab = find(QStringLiteral("shellFab"));
        QTRY_VERIFY(fab && fab->isVisible());
        QCOMPARE(fab->property("text").toString(), QStringLiteral("New sale"));
        QTRY_COMPARE(shown(QStringLiteral("todaySalesPlate")).size(), 1);
        QQuickItem* plate = shown(QStringLiteral("todaySalesPlate")).first();
        if (byKeyboard) {
            int presses = 0;
            while (m_window->activeFocusItem() != plate && presses++ < 40)
                QTest::keyClick(m_window.get(), Qt::Key_Tab);
            QCOMPARE(m_window->activeFocusItem(), plate);
            QTest::keyClick(m_window.get(), Qt::Key_Return);
        } else {
            QTest::mouseClick(
                m_window.get(), Qt::LeftButton, Qt::NoModifier,
                plate->mapToScene(QPointF(plate->width() / 2, plate->height() / 2)).toPoint());
        }
        QTRY_COMPARE(m_router->location(), QStringLiteral("/sales"));
        QTRY_COMPARE(shown(QStringLiteral("desktopRecordSalesScreen")).size(), 1);
        QCOMPARE(find(QStringLiteral("railItem_Sales"))->property("selected").toBool(), true);
        QTRY_VERIFY(!fab->isVisible());
        auto& shell = registry().find<MainController>();
        QCOMPARE(shell.selectedIndex(), 0);  // the tab chosen last is kept
        QVERIFY(!shell.pressFab());
        QCOMPARE(m_router->location(), QStringLiteral("/sales"));
        QCOMPARE(m_router->rootPages().count(), 1);  // no second till pushed

        QQuickItem* dashboard = find(QStringLiteral("railItem_Dashboard"));
        QTest::mouseClick(
            m_window.get(), Qt::LeftButton, Qt::NoModifier,
            dashboard->mapToScene(QPointF(dashboard->width() / 2, dashboard->height() / 2))
                .toPoint());
        QTRY_COMPARE(m_router->location(), QStringLiteral("/dashboard"));
        QTRY_VERIFY(fab->isVisible());
        QCOMPARE(fab->property("text").toString(), QStringLiteral("New sale"));
    }

    // At 1024×640 the floating "New sale" button lies over the fifth recent sale while the
    // page is at rest; the page has room under its content for it, and a keyboard user
    // scrolls there with Page Down or End, and back with Home. Under a pushed page, or with
    // another tab chosen, the keys leave the dashboard where it is.
    void theKeyboardScrollsTheLastRecentSaleClearOfTheActionButton() {
        Json chart = Json::array();
        const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
        for (int day = 0; day < 7; ++day)
            chart.push_back(Json{{"date", monday.addDays(day).toString(Qt::ISODate).toStdString()},
                                 {"sales", 125000 * (day + 1)},
                                 {"count", day + 2}});
        Json recent = Json::array();
        const QString earlier =
            QDateTime::currentDateTimeUtc().addDays(-2).toString(Qt::ISODateWithMs);
        for (int i = 0; i < 5; ++i)
            recent.push_back(Json{{"id", "s" + std::to_string(i)},
                                  {"customerName", "Mama Tolu Provisions and Sons " +
                                                       std::to_string(i)},
                                  {"totalAmount", 999999999.99},
                                  {"items", 12},
                                  {"createdAt", earlier.toStdString()},
                                  {"status", "paid"}});
        m_services->server->route(
            "GET", QStringLiteral("/business/dashboard"),
            FakeResponse::ok(Json{
                {"sales", {{"today", 12500000}, {"todayProfit", 2500000}, {"todayCount", 14}}},
                {"inventory",
                 {{"totalProducts", 120}, {"lowStockProducts", 0}, {"inventoryValue", 98765432}}},
                {"debts", {{"totalOutstanding", 450000}, {"count", 6}}},
                {"salesChart", chart},
                {"recentSales", recent}}));
        useRole(QStringLiteral("admin"));
        DashboardBinding::dependencies();
        m_router->go(QStringLiteral("/dashboard"));
        showApp(1024, 640);
        QTRY_COMPARE(shown(QStringLiteral("recentSale_4")).size(), 1);
        QQuickItem* body = shown(QStringLiteral("dashboardBody")).value(0);
        QVERIFY(body);
        m_window->grabWindow();  // laid out and drawn: the rows have their heights
        QQuickItem* fab = find(QStringLiteral("shellFab"));
        QVERIFY(fab && fab->isVisible());
        QQuickItem* row = shown(QStringLiteral("recentSale_4")).value(0);
        const auto covered = [&] {
            const QRectF button = fab->mapRectToScene(QRectF(0, 0, fab->width(), fab->height()));
            const QRectF last = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            return button.intersects(last);
        };
        QVERIFY2(covered(), "the fixture no longer puts the last row under the button at rest");
        const qreal end = body->property("contentHeight").toReal() - body->height();
        QVERIFY(end > 0);

        int presses = 0;
        while (body->property("contentY").toReal() < end && presses++ < 10)
            QTest::keyClick(m_window.get(), Qt::Key_PageDown);
        QCOMPARE(body->property("contentY").toReal(), end);
        m_window->grabWindow();
        QVERIFY2(!covered(), "Page Down to the end leaves the last row under the button");

        QTest::keyClick(m_window.get(), Qt::Key_Home);
        QCOMPARE(body->property("contentY").toReal(), 0.0);
        QTest::keyClick(m_window.get(), Qt::Key_End);
        QCOMPARE(body->property("contentY").toReal(), end);
        m_window->grabWindow();
        QVERIFY(!covered());
        QTest::keyClick(m_window.get(), Qt::Key_PageUp);
        QVERIFY(body->property("contentY").toReal() < end);

        // Under a page pushed over the dashboard, the keys leave it where it is.
        QTest::keyClick(m_window.get(), Qt::Key_Home);
        QQuickItem* shell = rootPage(0);
        QVERIFY(shell);
        m_router->push(QStringLiteral("/inventory/low-stock"));
        QTRY_VERIFY(!shell->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_End);
        QCOMPARE(body->property("contentY").toReal(), 0.0);

        // Back on the shell with the debts tab chosen, the dashboard (kept, hidden) stays put.
        QVERIFY(m_router->pop());
        QTRY_VERIFY(shell->isVisible());
        m_router->goBranch(3);
        QTRY_COMPARE(m_router->location(), QStringLiteral("/debts"));
        QTRY_VERIFY(!body->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_End);
        QTest::keyClick(m_window.get(), Qt::Key_PageDown);
        QCOMPARE(body->property("contentY").toReal(), 0.0);
    }

    void pagesEnterWithTheirTransition_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("animates");
        QTest::newRow("detail page") << "/inventory/low-stock" << false << false << true;
        QTest::newRow("detail page, reduced motion")
            << "/inventory/low-stock" << false << true << false;
        QTest::newRow("lock page: none") << "/locked" << true << false << false;
        QTest::newRow("business switching: none")
            << "/business/switching" << false << false << false;
    }
    void pagesEnterWithTheirTransition() {
        QFETCH(QString, location);
        QFETCH(bool, locked);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, animates);
        MainAppSlots::instance().setReduceMotion(reduceMotion);
        useRole(QStringLiteral("admin"));
        m_router->go(QStringLiteral("/sales"));
        showApp(1280);
        m_session->locked = locked;
        m_router->push(location);
        QCOMPARE(m_router->location(), location);
        QQuickItem* shell = rootPage(0);
        QQuickItem* page = rootPage(1);
        QVERIFY(shell && page);
        if (!animates) {
            QCOMPARE(page->scale(), 1.0);
            QCOMPARE(page->opacity(), 1.0);
            QVERIFY(!shell->isVisible());
            return;
        }
        // It starts small and transparent, over the page beneath, which shows through.
        QCOMPARE(page->scale(), 0.85);
        QCOMPARE(page->opacity(), 0.0);
        QVERIFY(shell->isVisible());
        QTRY_COMPARE(page->scale(), 1.0);
        QTRY_COMPARE(page->opacity(), 1.0);
        QTRY_VERIFY(!shell->isVisible());
        // Leaving it, the page beneath settles back from slightly larger.
        m_router->pop();
        QVERIFY(shell->isVisible());
        QCOMPARE(shell->scale(), 1.05);
        QTRY_COMPARE(shell->scale(), 1.0);
    }

    // The router creates a page before the window lays it out. No route builds a form of
    // either width (nor the shell its rail or bottom bar) while it has no width yet: the
    // narrow one built then would be thrown away at the first layout. Laid out, a page
    // holds the forms of its width only.
    void formsWaitForTheirWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("600") << 600;
        QTest::newRow("1280") << 1280;
    }
    void formsWaitForTheirWidth() {
        QFETCH(int, width);
        useRole(QStringLiteral("admin"));
        // The forms of one family ("Desktop…" or "Mobile…", by type name) that loaders hold.
        const auto forms = [this](const char* family) {
            QStringList found;
            for (QQuickItem* loader : items()) {
                if (loader->metaObject()->indexOfProperty("sourceComponent") < 0) continue;
                auto* item = loader->property("item").value<QQuickItem*>();
                const QByteArray type =
                    item ? QByteArray(item->metaObject()->className()) : QByteArray();
                if (type.startsWith(family))
                    found << QString::fromLatin1(type.left(type.indexOf('_')));
            }
            found.removeDuplicates();
            return found;
        };
        QStringList seen;  // the forms of the width built, over all the routes
        for (const RouteDefinition& route : RouteTable::app().routes()) {
            QString location = route.pattern;
            location.replace(QStringLiteral(":id"), QStringLiteral("1"));
            m_session->token = !GoAuthGuard::publicLocations().contains(location);
            m_session->seenOnboarding = location != QLatin1String("/onboarding");
            m_session->locked = location == QLatin1String("/locked");
            m_router->go(location);
            // A window not laid out either (the signed-out pages go by the window's width).
            m_window = std::make_unique<QQuickWindow>();
            QQmlComponent component(m_engine.get(),
                                    QUrl(QStringLiteral("qrc:/qml/Pazuno/App/MainApp.qml")));
            QVERIFY2(component.isReady(), qPrintable(component.errorString()));
            m_root = qobject_cast<QQuickItem*>(component.create());
            QVERIFY(m_root);
            m_root->setParentItem(m_window->contentItem());
            QTest::qWait(1);  // a turn: the forms it would build at width 0
            const QStringList early = forms("Mobile") + forms("Desktop");
            QVERIFY2(early.isEmpty(), qPrintable(location + " at width 0: " + early.join(' ')));
            m_window->resize(width, 800);
            m_root->setWidth(width);
            m_root->setHeight(800);
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            QTest::qWait(1);  // a turn: the layout at the window's width
            const QStringList other = forms(width >= 720 ? "Mobile" : "Desktop");
            QVERIFY2(other.isEmpty(), qPrintable(location + ": " + other.join(' ')));
            seen += forms(width >= 720 ? "Desktop" : "Mobile");
            delete m_root;
            m_root = nullptr;
            const QStringList warnings = takeQmlWarnings();
            QVERIFY2(warnings.isEmpty(),
                     qPrintable(location + ": " + warnings.join(QLatin1Char('\n'))));
        }
        // The check looked at real forms: the shell's and the pages' of that width.
        seen.removeDuplicates();
        QVERIFY2(seen.contains(width >= 720 ? "DesktopMainScreen" : "MobileMainScreen") &&
                     seen.contains(width >= 720 ? "DesktopRecordSalesScreen"
                                                : "MobileRecordSalesScreen"),
                 qPrintable(seen.join(' ')));
    }

    void everyRouteOpensWithoutWarnings_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("719") << 719;
        QTest::newRow("1280") << 1280;
    }
    void everyRouteOpensWithoutWarnings() {
        QFETCH(int, width);
        useRole(QStringLiteral("admin"));
        m_router->go(QStringLiteral("/"));
        showApp(width);
        int opened = 0;
        for (const RouteDefinition& route : RouteTable::app().routes()) {
            QString location = route.pattern;
            location.replace(QStringLiteral(":id"), QStringLiteral("1"));
            const bool isPublic = GoAuthGuard::publicLocations().contains(location);
            m_session->token = !isPublic;
            m_session->seenOnboarding = location != QLatin1String("/onboarding");
            m_session->locked = location == QLatin1String("/locked");
            m_router->go(location);
            QCOMPARE(m_router->currentName(), route.pattern);
            QTest::qWait(1);  // a turn: the page is built
            const QStringList warnings = takeQmlWarnings();
            QVERIFY2(warnings.isEmpty(),
                     qPrintable(location + ": " + warnings.join(QLatin1Char('\n'))));
            ++opened;
        }
        QCOMPARE(opened, RouteTable::app().routes().size());
        // The error page too.
        m_session->token = true;
        m_session->locked = false;
        m_router->go(QStringLiteral("/no/such/page"));
        QTest::qWait(1);  // a turn: the page is built
        QVERIFY(takeQmlWarnings().isEmpty());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestShellViews)
#include "tst_shell_views.moc"
