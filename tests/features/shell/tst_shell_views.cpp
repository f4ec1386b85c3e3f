// The application root with its router, drawn offscreen: the shell's forms for each
// role at 719, 720 and 1200 logical pixels, branch pages kept across tab switches, the
// deferred page's failure and retry, and a self-test that opens every route of the
// table at 719 and 1280 and fails on any QML warning.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/routing/app_router.h"
#include "core/routing/deferred_modules.h"
#include "core/routing/navigation_module.h"
#include "core/services/app_lifecycle.h"
#include "core/services/service_registry.h"
#include "core/services/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/sync_indicators.h"
#include "fake_sync_sources.h"
#include "features/auth/controllers/main_controller.h"
#include "kit_test_main.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

class FakeSession : public GuardState {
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

class IdleFrames : public FrameScheduler {
public:
    void addPostFrameCallback(std::function<void()>) override {}
    void scheduleFrame() override {}
};

}  // namespace

class TestShellViews : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeSession> m_session;
    std::unique_ptr<AppRouter> m_router;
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
        NavigationModule::registerTypes();
        FrameScheduler::setInstance(&m_frames);
        auto& sources = SyncIndicatorSources::instance();
        sources.network = [this] { return &m_network; };
        sources.syncEngine = [this] { return &m_sync; };
        sources.leaseManager = [this] { return &m_lease; };
    }
    void init() {
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        m_session = std::make_shared<FakeSession>();
        AppRouter::Options options;
        options.guard = m_session;
        options.refusal = [](const QString&) {};
        m_router = std::make_unique<AppRouter>(options);
        AppRouter::setCurrent(m_router.get());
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
        registry().clear();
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
        while (focused() != sales && presses++ < 12) QTest::keyClick(m_window.get(), Qt::Key_Tab);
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

        for (int i = 0; i < 2; ++i) QTest::keyClick(m_window.get(), Qt::Key(previous));
        QTRY_COMPARE(focused(), find(prefix + QStringLiteral("Settings")));
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_COMPARE(m_router->location(), QStringLiteral("/settings"));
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
        m_router->goBranch(2);
        QVERIFY(kept);
        QTRY_VERIFY(kept->isVisible());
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
            QTest::qWait(1);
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
        QTest::qWait(1);
        QVERIFY(takeQmlWarnings().isEmpty());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestShellViews)
#include "tst_shell_views.moc"
