// The business pages on screen over the local API's demo shop: the analytics page of a
// manager (only the lock overlay, and no analytics request) and of an administrator (the
// figures; a day picked with the keyboard refetches that range), the referral page (the
// counts, the list, the copied sign-up link) and the profile page (read-only for staff;
// an administrator saves with the keyboard; a failed load says so and offers no save).

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>
#include <algorithm>

#include "auth_fakes.h"
#include "core/config/settings.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/elided_figures.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/business/views/business_screens_module.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/local_api/local_api.h"
#include "workspace_fixture.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::workspaces;

// Whether `inner` lies inside `outer`, give or take the rounding of fractional heights
// (a text's line height adds up to a figure a hair past its frame's).
static bool within(const QRectF& outer, const QRectF& inner) {
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

class TestBusinessScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<RegisteredStorage> storage;
    std::unique_ptr<TestDatabase> database;
    std::shared_ptr<ToastCenter> toasts;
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
        toasts = std::make_shared<ToastCenter>(*clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        auto& auth = AuthController::registerService(std::make_shared<AuthController>(*clock));
        QTRY_VERIFY(!auth.isRestoring());
    }
    void show(const char* screen, int width = 1280, int height = 900) {
        const QString error =
            page->show(QByteArray("import QtQuick\nimport Pazuno.Business\n") + screen + " {}",
                       QSize(width, height));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const QString& name) { return page->find(name); }
    QString focused() const {
        auto* item = page->window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    bool tabTo(const QString& name, int limit = 40) {
        for (int i = 0; i < limit; ++i) {
            page->key(Qt::Key_Tab);
            if (focused() == name) return true;
        }
        return false;
    }
    // Every item drawn under `item`, at any depth.
    static QList<QQuickItem*> descendants(QQuickItem* item) {
        QList<QQuickItem*> out;
        for (QQuickItem* child : item->childItems()) out << child << descendants(child);
        return out;
    }
    int analyticsRequests() const {
        return server->count("GET", QStringLiteral("/business/analytics"));
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        BusinessScreensModule::registerTypes();
    }
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
        server = std::make_unique<FakeApiServer>();
        LocalApiOptions options;
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, QStringLiteral("Demo-pass-1"));
        database = std::make_unique<TestDatabase>();
        page = std::make_unique<QuickPage>();
        takeQmlWarnings();
    }
    void cleanup() {
        page.reset();
        registry().clear();
        RefreshInterceptor::resetProcessState();
        toasts.reset();
        storage.reset();
        database.reset();
        api.reset();
        server.reset();
        clock.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // A manager who reaches the analytics page sees only the lock overlay; nothing asks
    // for the figures, also not a refresh.
    void theAnalyticsPageOfAManagerIsLocked_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void theAnalyticsPageOfAManagerIsLocked() {
        QFETCH(int, width);
        signIn("manager@demo.pazuno.test", "manager");
        show("AnalyticsScreen", width);
        QTRY_VERIFY(find("analyticsAdminLock"));
        QVERIFY(page->texts().contains(QStringLiteral("For admins only")));
        QVERIFY(!find("analyticsDateSelector"));
        QVERIFY(!find("analyticsKpis"));
        page->key(Qt::Key_F5);
        QTRY_COMPARE(server->count("GET", QStringLiteral("/business/profile")), 1);
        QCOMPARE(analyticsRequests(), 0);
    }

    // An administrator whose role is taken away while the analytics page is open sees only
    // the lock overlay from then on; a refresh asks for no figures.
    void theAnalyticsPageLocksWhenTheRoleGoes() {
        signIn("admin@demo.pazuno.test", "admin");
        show("AnalyticsScreen");
        QTRY_VERIFY(find("analyticsKpis"));
        QCOMPARE(analyticsRequests(), 1);
        Json user = userJson("u1", shop.businessId.toUtf8().constData(), "manager");
        user["uid"] = api->accountId(QStringLiteral("admin@demo.pazuno.test")).toStdString();
        server->route("GET", QStringLiteral("/auth/account/profile"),
                      FakeResponse::ok(Json{{"profile", user}}));
        QVERIFY(await(registry().find<AuthController>().account().refreshProfile()).isSuccess());
        QTRY_VERIFY(find("analyticsAdminLock"));
        QVERIFY(!find("analyticsKpis"));
        QVERIFY(!find("analyticsDateSelector"));
        page->key(Qt::Key_F5);
        QTest::qWait(100);  // long enough for a refresh's request to be sent
        QCOMPARE(analyticsRequests(), 1);
    }

    // An administrator sees the three figures, the chart and the breakdown; the "From"
    // chip opens the picker, the arrows move the day and Enter picks it: the range is
    // asked for again from that day.
    void anAdministratorPicksTheStartWithTheKeyboard() {
        signIn("admin@demo.pazuno.test", "admin");
        show("AnalyticsScreen");
        QTRY_VERIFY(find("analyticsKpis"));
        QCOMPARE(analyticsRequests(), 1);
        QCOMPARE(find("kpiSales")->property("countText").toString(), QStringLiteral("6"));
        QVERIFY(find("analyticsLineChart"));
        QVERIFY(find("analyticsBreakdownTable"));
        const QString before = server->requests("GET", QStringLiteral("/business/analytics"))
                                   .last()
                                   .query.value("startDate");
        QVERIFY(tabTo("fromChip"));
        page->key(Qt::Key_Space);
        QTRY_VERIFY(find("monthGrid"));
        QTRY_COMPARE(focused(), QStringLiteral("monthGrid"));
        page->key(Qt::Key_Right);
        page->key(Qt::Key_Return);
        QTRY_COMPARE(analyticsRequests(), 2);
        const QString after = server->requests("GET", QStringLiteral("/business/analytics"))
                                  .last()
                                  .query.value("startDate");
        QCOMPARE(QDate::fromString(after, Qt::ISODate),
                 QDate::fromString(before, Qt::ISODate).addDays(1));
    }

    // The breakdown beside (wide) or under (narrow) the chart: every day's row lies inside
    // the table or list, that inside its panel, and the panel inside the page's scrolling
    // content, so nothing is drawn outside what scrolls into view.
    void theBreakdownFitsItsPanel_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("breakdown");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("revenueAtTheEnd");  // at the day card's right edge
        QTest::newRow("wide") << 1280 << "analyticsBreakdownTable" << "tableRow" << false;
        QTest::newRow("narrow") << 480 << "analyticsBreakdownList" << "breakdownDay" << true;
    }
    void theBreakdownFitsItsPanel() {
        QFETCH(int, width);
        QFETCH(QString, breakdown);
        QFETCH(QString, row);
        QFETCH(bool, revenueAtTheEnd);
        signIn("admin@demo.pazuno.test", "admin");
        show("AnalyticsScreen", width);
        QTRY_VERIFY(find("analyticsKpis"));
        QTRY_VERIFY(find(breakdown));
        QVERIFY(page->settle());
        const auto rect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QQuickItem* list = find(breakdown);
        const QRectF listRect = rect(list);
        QList<QQuickItem*> rows;
        for (QQuickItem* item : descendants(list))
            if (item->objectName() == row && item->isVisible()) rows << item;
        QCOMPARE(rows.size(), find("analyticsBody")
                                  ->property("view")
                                  .value<QObject*>()
                                  ->property("days")
                                  .toList()
                                  .size());
        QVERIFY(!rows.isEmpty());
        QQuickItem* panel = find("analyticsBreakdown");
        QVERIFY(panel);
        // The breakdown fills its panel's width, every day the breakdown's.
        QVERIFY2(panel->width() > 200, qPrintable(QString::number(panel->width())));
        QCOMPARE(list->width(), panel->width());
        for (QQuickItem* item : rows) {
            QVERIFY2(item->height() >= 40, qPrintable(QString::number(item->height())));
            QCOMPARE(item->width(), list->width());
            QVERIFY2(within(listRect, rect(item)), "a day runs past its breakdown");
            // The day's amounts lie inside its row, the revenue in the right half.
            for (QQuickItem* cell : descendants(item)) {
                if (!cell->isVisible() || cell->objectName() != QStringLiteral("dayRevenue"))
                    continue;
                const QRectF cellRect = rect(cell);
                QVERIFY(cell->width() > 0 && cell->height() > 0);
                QVERIFY2(within(rect(item), cellRect), "a day's revenue runs past its row");
                QVERIFY(cellRect.center().x() > rect(item).center().x());
                if (revenueAtTheEnd)
                    QVERIFY2(cellRect.right() >= rect(item).right() - 24,
                             "a day's revenue stops short of its card's edge");
            }
        }
        QVERIFY2(within(rect(panel), listRect), "the breakdown runs past its panel");
        auto* body = qobject_cast<QQuickItem*>(find("analyticsBody"));
        const QRectF content = rect(body->property("contentItem").value<QQuickItem*>());
        const QRectF scrolled(content.topLeft(),
                              QSizeF(body->width(), body->property("contentHeight").toReal()));
        QVERIFY2(within(scrolled, rect(panel)), "the breakdown runs past the page's content");
    }

    // A day of the shop's extremes (a sale of ₦1,012,499,999.99 beside the demo shop's own)
    // at the window's own sizes and on a phone: every text of the breakdown is whole (the
    // headings, the dates, the counts), and the day's revenue and profit are shown whole,
    // drawn smaller where their column is narrow (never below their readable size: on two
    // lines instead), never elided nor cut.
    void theDayFiguresShowWhole_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("breakdown");
        QTest::addColumn<bool>("table");
        QTest::newRow("1024x640") << QSize(1024, 640) << "analyticsBreakdownTable" << true;
        QTest::newRow("1280x720") << QSize(1280, 720) << "analyticsBreakdownTable" << true;
        QTest::newRow("480x900") << QSize(480, 900) << "analyticsBreakdownList" << false;
    }
    void theDayFiguresShowWhole() {
        QFETCH(QSize, window);
        QFETCH(QString, breakdown);
        QFETCH(bool, table);
        LocalApi::ProductSeed product;
        product.name = QStringLiteral(
            "Agro-Allied Warehouse Lot: 40ft Container of Rice, Sugar, Flour & Vegetable Oils");
        product.category = QStringLiteral("Wholesale");
        product.sku = QStringLiteral("BLK-001");
        product.baseUnit = QStringLiteral("Lot");
        product.quantity = 3;
        product.costPrice = 950000000;
        product.sellingPrice = 1012499999.99;
        LocalApi::SaleSeed sale;
        sale.businessId = shop.businessId;
        sale.cashierId = api->accountId(shop.accounts.front().email);
        sale.lines = {{api->addProduct(shop.businessId, product), 1, {}}};
        sale.createdAt = api->now().addSecs(-3600);
        api->addSale(sale);
        signIn("admin@demo.pazuno.test", "admin");
        show("AnalyticsScreen", window.width(), window.height());
        QTRY_VERIFY(find("analyticsKpis"));
        QTRY_VERIFY(find(breakdown) && find(breakdown)->isVisible());
        QVERIFY(page->settle());
        QStringList texts;
        QStringList cut;
        for (QQuickItem* cell : descendants(find(breakdown))) {
            if (!cell->isVisible() || cell->opacity() <= 0.01 || !cell->inherits("QQuickText"))
                continue;
            // A figure on two lines breaks after a group of digits: read as one.
            const QString text = cell->property("text").toString().remove(QChar(0x200B));
            texts << text;
            const qreal drawn = cell->property("contentWidth").toReal();
            if (cell->property("truncated").toBool() || drawn > cell->width() + 0.5)
                cut << QStringLiteral("\"%1\" drawn %2 wide in %3").arg(text).arg(drawn).arg(cell->width());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // The extreme figure is among the texts checked; in the table, so are the headings
        // and every day's date.
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [](const QString& t) { return t.startsWith(QStringLiteral("₦1,012,")); }),
                 qPrintable(texts.join(", ")));
        if (table) {
            for (const char* heading : {"Date", "Sales", "Revenue", "Profit"})
                QVERIFY2(texts.contains(QString::fromLatin1(heading)), heading);
            const QVariantList days =
                find("analyticsBody")->property("view").value<QObject*>()->property("days").toList();
            QVERIFY(!days.isEmpty());
            for (const QVariant& day : days) {
                const QString date = day.toMap().value(QStringLiteral("date")).toString();
                QVERIFY2(!date.isEmpty() && texts.contains(date),
                         qPrintable(date + QStringLiteral(" not in ") + texts.join(", ")));
            }
        }
        const QStringList figures = elidedFigures(page->window()->contentItem()) +
                                    clippedFigures(page->window()->contentItem()) +
                                    shrunkFigures(page->window()->contentItem());
        QVERIFY2(figures.isEmpty(), qPrintable(figures.join(QLatin1Char('\n'))));
    }

    // Asked to open while its page is still being built, the picker opens once the page
    // is shown (no warning of a missing window), on the asked month, with the keyboard on
    // the days.
    void theDatePickerOpensOnceItsPageIsShown() {
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Business\nItem { AnalyticsDatePicker { lastDay: "
            "'2026-03-20'; Component.onCompleted: openFor('start', '2026-03-05') } }",
            QSize(480, 900));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY(find("monthGrid"));
        QTRY_COMPARE(focused(), QStringLiteral("monthGrid"));
        QVERIFY(page->texts().contains(QStringLiteral("March 2026")));
        // Six weeks of days, each as tall as a finger.
        QVERIFY2(find("monthGrid")->height() >= 6 * 36,
                 qPrintable(QString::number(find("monthGrid")->height())));
    }

    // The referral page: the counts by status, the heading, the list as a table, and
    // "Copy link" puts the sign-up link (never the code alone) on the clipboard.
    void theReferralPageCopiesTheLink() {
        signIn("admin@demo.pazuno.test", "admin");
        show("ReferralScreen");
        QTRY_VERIFY(find("referralCodeCard"));
        QCOMPARE(find("referralHeading")->property("text").toString(),
                 QStringLiteral("Your referrals (3)"));
        QVERIFY(find("referralTable"));
        QCOMPARE(find("chipPending")->property("count").toString(), QStringLiteral("1"));
        QCOMPARE(find("chipNoReward")->property("count").toString(), QStringLiteral("1"));
        const QString code = find("referralCode")->property("text").toString();
        QVERIFY(!code.isEmpty());
        QVERIFY(tabTo("copyLinkButton"));
        page->key(Qt::Key_Return);
        QCOMPARE(QGuiApplication::clipboard()->text(), settings::value(settings::webAppBaseUrl) +
                                                           QStringLiteral("/register?ref=") + code);
        QVERIFY(!toasts->toasts().isEmpty());
        QCOMPARE(toasts->toasts().last().toMap().value("title").toString(),
                 QStringLiteral("Referral link copied."));
    }

    // The referral table gives the names the room the other columns do not need: at the
    // window's sizes no name of the demo shop's referrals is cut, and every status, date
    // and heading is whole.
    void theReferralTableShowsWholeNames_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1024") << 1024;
    }
    void theReferralTableShowsWholeNames() {
        QFETCH(int, width);
        signIn("admin@demo.pazuno.test", "admin");
        show("ReferralScreen", width);
        QTRY_VERIFY(find("referralTable"));
        QVERIFY(page->settle());
        QStringList cut;
        int texts = 0;
        for (QQuickItem* item : descendants(find("referralTable"))) {
            if (!item->inherits("QQuickText") || !item->isVisible()) continue;
            ++texts;
            if (item->property("truncated").toBool())
                cut << QStringLiteral("%1 (%2 of %3)")
                           .arg(item->property("text").toString())
                           .arg(item->width())
                           .arg(item->implicitWidth());
        }
        QVERIFY(texts >= 4 + 3 * 3);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    // Staff see every field disabled, no save controls and a plain logo picture.
    void theProfileIsReadOnlyForStaff() {
        signIn("sales@demo.pazuno.test", "salesperson");
        show("BusinessProfileScreen");
        QTRY_VERIFY(find("businessFormCard"));
        QVERIFY(!find("saveChangesButton"));
        QVERIFY(!find("saveAction"));
        QVERIFY(find("logoPicture"));
        QVERIFY(!find("logoPicker"));
        QVERIFY(!page->inputOf("nameField")->isEnabled());
        QVERIFY(page->texts().contains(QStringLiteral("Business information")));
    }

    // A profile that failed to load says so and offers no save (a save would overwrite the
    // business with the session's few values); its fields are read-only. "Try again",
    // reached with the keyboard, loads it: the fields fill in and the save is offered.
    void aFailedLoadOffersNoSave_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void aFailedLoadOffersNoSave() {
        QFETCH(int, width);
        server->setFault(QStringLiteral("/business/profile"),
                         Fault{.status = 500, .body = R"({"success":false,"message":"Server down"})"});
        signIn("admin@demo.pazuno.test", "admin");
        show("BusinessProfileScreen", width);
        QTRY_VERIFY(find("profileLoadFailure"));
        QVERIFY(page->texts().contains(QStringLiteral("Couldn't load your business profile.")));
        QVERIFY(!find("saveChangesButton"));
        QVERIFY(!find("saveAction"));
        QVERIFY(!page->inputOf("nameField")->isEnabled());
        QVERIFY(!page->inputOf("typeField")->isEnabled());
        QVERIFY(page->inputOf("typeField")->property("text").toString().isEmpty());

        server->clearFault(QStringLiteral("/business/profile"));
        QVERIFY(tabTo("infoCardAction"));
        page->key(Qt::Key_Space);
        QTRY_COMPARE(page->inputOf("typeField")->property("text").toString(),
                     QStringLiteral("Supermarket / Provisions"));
        QTRY_VERIFY(find("saveChangesButton"));
        QTRY_VERIFY(find("saveAction"));
        QVERIFY(!find("profileLoadFailure"));
        QVERIFY(page->inputOf("nameField")->isEnabled());
        QCOMPARE(server->count("PUT", QStringLiteral("/business/profile")), 0);
    }

    // The info card's rows fit their card and the card its panel, however the values
    // wrap; on the wide form the joining date reads on one line.
    void theInfoCardFitsItsPanel_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }
    void theInfoCardFitsItsPanel() {
        QFETCH(int, width);
        signIn("admin@demo.pazuno.test", "admin");
        show("BusinessProfileScreen", width);
        QTRY_VERIFY(find("businessInfoCard"));
        QTRY_VERIFY(find("infoMemberSince"));
        QVERIFY(page->settle());
        const auto rect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QQuickItem* card = find("businessInfoCard");
        const QRectF cardRect = rect(card);
        for (QQuickItem* row : card->findChildren<QQuickItem*>()) {
            if (row->objectName().isEmpty() || !row->property("value").isValid()) continue;
            QVERIFY2(within(cardRect, rect(row)), qPrintable(row->objectName()));
        }
        if (QQuickItem* panel = find("businessIdentityPanel"))
            QVERIFY2(within(rect(panel), cardRect), "the info card runs past its panel");
        if (width == 1280) {
            QQuickItem* date = page->find(QStringLiteral("infoValue"), find("infoMemberSince"));
            QVERIFY(date);
            QCOMPARE(date->property("lineCount").toInt(), 1);
        }
    }

    // An administrator types a new description and saves with the keyboard; the form
    // stays, the toast says so, and only the changed profile goes to the server.
    void anAdministratorSavesTheProfile() {
        signIn("admin@demo.pazuno.test", "admin");
        show("BusinessProfileScreen");
        QTRY_VERIFY(find("saveChangesButton"));
        QTRY_COMPARE(page->inputOf("typeField")->property("text").toString(),
                     QStringLiteral("Supermarket / Provisions"));
        QVERIFY(tabTo("descriptionField"));
        page->type(QStringLiteral("Provisions and drinks"));
        QVERIFY(tabTo("saveChangesButton"));
        page->key(Qt::Key_Space);
        QTRY_COMPARE(server->count("PUT", QStringLiteral("/business/profile")), 1);
        QTRY_VERIFY(toasts->toasts().size() >= 1);
        QVERIFY(!toasts->toasts().isEmpty());
        QCOMPARE(toasts->toasts().last().toMap().value("title").toString(),
                 QStringLiteral("Business profile saved."));
        const Json sent =
            server->requests("PUT", QStringLiteral("/business/profile")).last().json();
        QCOMPARE(sent["description"], Json("Provisions and drinks"));
        QVERIFY(!sent.contains("phone"));
        QVERIFY(find("businessProfileScreen"));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestBusinessScreens)
#include "tst_business_screens.moc"
