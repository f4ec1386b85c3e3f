// The dashboard on screen over the local API's demo shop: the administrator's figures
// (greeting, today's plate, the five tiles, the low-stock notice, the week chart, recent
// sales) in the wide and the narrow form, the manager's tiles, the administrators-only
// card for a refused load, the skeleton of a first load, the keyboard's way to the
// plate and the tiles, and the narrow form's bell with its badge.

#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QtTest>
#include <algorithm>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/elided_figures.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/dashboard/controllers/dashboard_controller.h"
#include "features/dashboard/views/dashboard_screens_module.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/local_api/local_api.h"
#include "workspace_fixture.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::workspaces;

class TestDashboardScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<RegisteredStorage> storage;
    std::unique_ptr<TestDatabase> database;
    std::shared_ptr<WatchingNavigator> navigator;
    std::unique_ptr<QuickPage> page;
    DemoShop shop;

    void signIn(const char* email, const char* role) {
        const LocalApi::Tokens tokens = api->openSession(QString::fromLatin1(email));
        Json user = userJson("u1", shop.businessId.toUtf8().constData(), role);
        user["uid"] = api->accountId(QString::fromLatin1(email)).toStdString();
        storage = std::make_unique<RegisteredStorage>(QMap<QString, QString>{
            {"currentUser", text(user)},
            {"currentBusiness",
             text(businessJson(shop.businessId.toUtf8().constData(), "Mama Tolu Provisions"))},
            {"token", tokens.token}});
        registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<SessionSyncControl>(std::make_shared<FakeSessionSync>());
        registry().put<AppNavigator>(navigator);
        auto& auth = AuthController::registerService(std::make_shared<AuthController>(*clock));
        QTRY_VERIFY(!auth.isRestoring());
    }
    void show(int width, const char* extra = "") {
        const QString error =
            page->show(QByteArray("import QtQuick\nimport Pazuno.Dashboard\nDashboardScreen { ") +
                           extra + " }",
                       QSize(width, 900));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const QString& name) { return page->find(name); }
    QString focused() const {
        auto* item = page->window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    bool tabTo(const QString& name, int limit = 30) {
        for (int i = 0; i < limit; ++i) {
            page->key(Qt::Key_Tab);
            if (focused() == name) return true;
        }
        return false;
    }
    QStringList tilesShown() {
        QStringList ids;
        for (const char* id : {"tileTodayProfit", "tileProducts", "tileStockValue",
                               "tilePendingDebts", "tileLowStock"})
            if (find(QString::fromLatin1(id))) ids << QString::fromLatin1(id);
        return ids;
    }
    // Today's takings as the local API's own sales give them.
    double todayOfServer() {
        double total = 0;
        const QDate today = clock->now().toLocalTime().date();
        for (const Json& sale : api->sales(shop.businessId)) {
            const QDateTime at = QDateTime::fromString(
                QString::fromStdString(sale["createdAt"].get<std::string>()), Qt::ISODateWithMs);
            if (at.toLocalTime().date() == today) total += sale["totalAmount"].get<double>();
        }
        return total;
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DashboardScreensModule::registerTypes();
    }
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        // Early afternoon, so the demo shop's sales of the last hours fall on today whatever
        // the hour of the run (just after midnight they were yesterday's).
        const QDateTime now = QDateTime(QDate::currentDate(), QTime(13, 0)).toUTC();
        clock = std::make_unique<FakeClock>(now);
        DashboardController::setClock(clock.get());
        server = std::make_unique<FakeApiServer>();
        LocalApiOptions options;
        options.passwordIterations = 1000;
        options.now = [now] { return now; };
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, QStringLiteral("Demo-pass-1"));
        database = std::make_unique<TestDatabase>();
        navigator = std::make_shared<WatchingNavigator>();
        page = std::make_unique<QuickPage>();
        takeQmlWarnings();
    }
    void cleanup() {
        page.reset();
        registry().clear();
        DashboardController::setClock(nullptr);
        RefreshInterceptor::resetProcessState();
        storage.reset();
        database.reset();
        api.reset();
        server.reset();
        clock.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The administrator's dashboard in both forms: today's takings are the server's own
    // sales of today; every tile, the notice, the chart and the recent sales are there.
    void theAdministratorsFigures_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void theAdministratorsFigures() {
        QFETCH(int, width);
        signIn("admin@demo.pazuno.test", "admin");
        show(width);
        QTRY_VERIFY(find("summaryCard"));
        QVERIFY(find(width >= 720 ? "desktopDashboardScreen" : "mobileDashboardScreen"));
        QVERIFY(find("dashboardGreeting")->property("text").toString().endsWith(u"Ade"));
        QTRY_COMPARE(find("todayAmount")->property("amount").toDouble(), todayOfServer());
        QVERIFY(todayOfServer() > 0);
        QCOMPARE(tilesShown(), (QStringList{"tileTodayProfit", "tileProducts", "tileStockValue",
                                            "tilePendingDebts", "tileLowStock"}));
        QVERIFY(find("lowStockNotice"));
        QVERIFY(find("chartBox"));
        QVERIFY(find("recentSale_0"));
        QVERIFY(!find("figuresSkeleton"));
        QCOMPARE(server->count("GET", QStringLiteral("/business/dashboard")), 1);
        QCOMPARE(bool(find("notificationBell")), width < 720);
    }

    // The server answers the manager (this fake is not the real one); the screen still
    // leaves out the profit tile.
    void theManagerHasNoProfitTile() {
        server->route(
            "GET", QStringLiteral("/business/dashboard"),
            FakeResponse::ok(Json{{"todaySales", 100}, {"inventory", {{"totalProducts", 3}}}}));
        signIn("manager@demo.pazuno.test", "manager");
        show(1280);
        QTRY_VERIFY(find("summaryCard"));
        QCOMPARE(tilesShown(), (QStringList{"tileProducts", "tileStockValue", "tilePendingDebts",
                                            "tileLowStock"}));
    }

    // A refusal that mentions 403 shows only the administrators-only card.
    void aRefusalShowsTheLockCard() {
        signIn("sales@demo.pazuno.test", "salesperson");
        show(1280);
        QTRY_VERIFY(find("dashboardAdminLock"));
        QVERIFY(page->texts().contains(QStringLiteral("For admins only")));
        QVERIFY(!find("summaryCard"));
        QVERIFY(!find("dashboardGreeting"));
    }

    // A failed load is said so, in both forms: with nothing held the notice stands alone
    // (no "₦0.00, 0 sales" of an empty day); "Try again" loads again and, answered, shows
    // the figures. A failed refresh keeps the figures held under the notice.
    void aFailedLoadSaysSoAndTriesAgain_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void aFailedLoadSaysSoAndTriesAgain() {
        QFETCH(int, width);
        server->setFault(QStringLiteral("/business/dashboard"),
                         Fault{.status = 500, .body = R"({"success":false})"});
        signIn("admin@demo.pazuno.test", "admin");
        show(width);
        QTRY_VERIFY(find("dashboardLoadFailure"));
        QVERIFY(page->texts().contains(QStringLiteral("Couldn't load your dashboard.")));
        QVERIFY(page->texts().contains(QStringLiteral("Something went wrong. Please try again.")));
        QVERIFY(!find("summaryCard"));
        QVERIFY(!find("todayAmount"));
        QVERIFY(!find("chartBox"));
        QVERIFY(find("dashboardGreeting"));

        server->clearFault(QStringLiteral("/business/dashboard"));
        const int before = server->count("GET", QStringLiteral("/business/dashboard"));
        QQuickItem* tryAgain = find(QStringLiteral("infoCardAction"));
        QVERIFY(tryAgain);
        QCOMPARE(tryAgain->property("label").toString(), QStringLiteral("Try again"));
        page->click(tryAgain);
        QTRY_VERIFY(find("summaryCard"));
        QTRY_COMPARE(find("todayAmount")->property("amount").toDouble(), todayOfServer());
        QVERIFY(!find("dashboardLoadFailure"));
        QCOMPARE(server->count("GET", QStringLiteral("/business/dashboard")), before + 1);

        // Held figures stay under the notice when a later load fails.
        server->setFault(QStringLiteral("/business/dashboard"),
                         Fault{.status = 500, .body = R"({"success":false})"});
        registry().find<DashboardController>().refresh();
        QTRY_VERIFY(find("dashboardLoadFailure"));
        QVERIFY(find("summaryCard"));
        QCOMPARE(find("todayAmount")->property("amount").toDouble(), todayOfServer());
    }

    // At the window's own sizes (1024 wide: 943 beside the rail; 1280: 1059 beside the
    // labelled rail), with a sale of the shop's extremes (₦1,012,499,999.99 for a long name)
    // among the demo shop's: every amount is whole and drawn at a readable size; the count
    // and the time of every row each stay whole on one line (an earlier day's date and time
    // go under the count where the figure needs the room); a name gives way (it elides); the
    // rows whose texts and figures keep one line each are of one height.
    void theRecentSalesAreWholeAtTheWindowsSizes_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1024x640") << 943;
        QTest::newRow("1280x720") << 1059;
    }
    void theRecentSalesAreWholeAtTheWindowsSizes() {
        QFETCH(int, width);
        LocalApi::ProductSeed lot;
        lot.name = QStringLiteral("Agro-Allied Warehouse Lot");
        lot.category = QStringLiteral("Wholesale");
        lot.sku = QStringLiteral("BLK-001");
        lot.baseUnit = QStringLiteral("Lot");
        lot.quantity = 3;
        lot.costPrice = 950000000;
        lot.sellingPrice = 1012499999.99;
        LocalApi::SaleSeed sale;
        sale.businessId = shop.businessId;
        sale.cashierId = api->accountId(shop.accounts.front().email);
        sale.lines = {{api->addProduct(shop.businessId, lot), 1, {}}};
        sale.customerName = QStringLiteral("Chief Adewale Ogunleye");
        sale.createdAt = clock->now().addSecs(-600);
        api->addSale(sale);
        signIn("admin@demo.pazuno.test", "admin");
        show(width);
        QTRY_VERIFY(find("recentSale_0"));
        QVERIFY(page->settle());
        QStringList wrong;
        QSet<qreal> heights;
        bool extreme = false;
        for (int i = 0; QQuickItem* row = find(QStringLiteral("recentSale_%1").arg(i)); ++i) {
            QQuickItem* amount = nullptr;
            QQuickItem* detail = nullptr;
            for (QQuickItem* item : row->findChildren<QQuickItem*>()) {
                if (item->objectName() == QLatin1String("recentSaleAmount")) amount = item;
                if (item->objectName() == QLatin1String("recentSaleDetail")) detail = item;
            }
            QVERIFY(amount && detail);
            const QString figure = amount->property("text").toString();
            extreme = extreme || figure.startsWith(QStringLiteral("₦1,012,"));
            if (amount->property("truncated").toBool() ||
                amount->property("contentWidth").toReal() > amount->width() + 0.5)
                wrong << QStringLiteral("the amount %1 is cut").arg(figure);
            // The count and the time each whole on a line: the detail breaks, if at all,
            // only between them, and is as wide as the wider of them.
            const QString shown = detail->property("text").toString();
            const QFontMetricsF metrics(detail->property("font").value<QFont>());
            qreal widest = 0;
            for (const QString& part : shown.split(QStringLiteral("\u00B7 ")))
                widest = std::max(widest, metrics.horizontalAdvance(part.trimmed()));
            if (detail->property("truncated").toBool() || detail->property("lineCount").toInt() > 2 ||
                shown.count(QLatin1Char(' ')) > 1 || detail->width() + 0.5 < widest)
                wrong << QStringLiteral("the detail \"%1\" is not whole").arg(shown);
            if (detail->property("lineCount").toInt() > 1) continue;
            if (amount->property("lineCount").toInt() == 1) heights.insert(row->height());
            else wrong << QStringLiteral("the amount %1 takes two lines").arg(figure);
        }
        QVERIFY2(extreme, "the extreme sale is not among the recent sales");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QVERIFY2(heights.size() == 1, "the rows are of different heights");
        const QStringList figures = elidedFigures(page->window()->contentItem()) +
                                    clippedFigures(page->window()->contentItem()) +
                                    shrunkFigures(page->window()->contentItem());
        QVERIFY2(figures.isEmpty(), qPrintable(figures.join(QLatin1Char('\n'))));
    }

    // While the first load runs with nothing held, skeletons stand in for the figures.
    void theFirstLoadShowsSkeletons() {
        server->setFault(QStringLiteral("/business/dashboard"), Fault{.hang = true});
        signIn("admin@demo.pazuno.test", "admin");
        show(1280);
        QTRY_VERIFY(find("figuresSkeleton"));
        QVERIFY(find("recentSalesSkeleton"));
        QVERIFY(!find("summaryCard"));
    }

    // Tab reaches today's plate (Enter opens the Sales tab) and the tiles (Space opens
    // the sales history on top of the tab).
    void theKeyboardOpensThePlateAndTheTiles() {
        signIn("admin@demo.pazuno.test", "admin");
        show(1280);
        QTRY_VERIFY(find("tileTodayProfit"));
        QVERIFY(tabTo("todaySalesPlate"));
        page->key(Qt::Key_Return);
        QCOMPARE(navigator->locations, QStringList{"/sales"});
        QVERIFY(tabTo("tileTodayProfit"));
        page->key(Qt::Key_Space);
        QCOMPARE(navigator->pushed, QStringList{"/sales/history"});
        QVERIFY(tabTo("tileLowStock"));
        page->key(Qt::Key_Return);
        QCOMPARE(navigator->pushed.last(), QStringLiteral("/inventory/low-stock"));
    }

    // The narrow form's bell carries a badge only for a count above 0.
    void theBellShowsTheUnreadCount() {
        signIn("admin@demo.pazuno.test", "admin");
        show(480, "notificationCount: 0");
        QTRY_VERIFY(find("notificationBell"));
        QVERIFY(!find("unreadBadge"));
        page->root()->setProperty("notificationCount", 3);
        QTRY_VERIFY(find("unreadBadge"));
        page->click(find("notificationBell"));
        QCOMPARE(navigator->pushed, QStringList{"/notifications"});
    }
};

PAZUNO_QUICK_TEST_MAIN(TestDashboardScreens)
#include "tst_dashboard_screens.moc"
