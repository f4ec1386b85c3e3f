// The settings hub on screen, signed in over the fake API server: the wide hub at 1280
// (categories, cards, plate, "About this app", search), the narrow hub at 480 for each
// role, the keyboard's way through the wide hub to "My businesses" and the plate's
// "Switch shop", the "Log out?" confirmation, and the controller's life with the session.

#include <QQuickItem>
#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/user_settings/app_lock_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/startup/package_info.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/card_overflow.h"
#include "core/widgets/squashed_layouts.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/auth/controllers/auth_controller.h"
#include "startup/feature_controller_scope.h"
#include "features/settings/bindings/settings_binding.h"
#include "features/settings/controllers/account_deletion_controller.h"
#include "features/settings/controllers/change_password_controller.h"
#include "features/settings/controllers/security_settings_controller.h"
#include "features/settings/controllers/settings_controller.h"
#include "features/settings/views/settings_screens_module.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "workspace_fixture.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::workspaces;

class TestSettingsScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<RegisteredStorage> storage;
    std::unique_ptr<TestDatabase> database;
    std::shared_ptr<FakeSessionSync> sync;
    std::shared_ptr<WatchingNavigator> navigator;
    std::unique_ptr<QuickPage> page;
    AuthController* auth = nullptr;

    // Signed in as u1 ("Ade") in "Ade Stores" with the role.
    void start(const char* role) {
        Json business = businessJson("b1", "Ade Stores");
        business["phone"] = "08031234567";
        business["verified"] = true;
        storage = std::make_unique<RegisteredStorage>(
            QMap<QString, QString>{{"currentUser", text(userJson("u1", "b1", role))},
                                   {"currentBusiness", text(business)},
                                   {"token", "access-old"},
                                   {"refreshToken", "refresh-old"}});
        registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<AppNavigator>(navigator);
        registry().put<SessionSyncControl>(sync);
        registry().put<DialogCenter>(std::make_shared<DialogCenter>());
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        // As start-up does: the session's feature controllers, in their order.
        registerFeatureControllerScope();
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        QTRY_VERIFY(!auth->isRestoring());
        SettingsBinding::dependencies();
    }
    void show(int width) {
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Settings\nItem { "
            "SettingsScreen { anchors.fill: parent }\n DialogHost {} }",
            QSize(width, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void showPage(const QString& screen, int width, int height = 800) {
        const QString error = page->show(
            (QStringLiteral("import QtQuick\nimport Pazuno.Design\nimport Pazuno.Settings\nItem { ") + screen +
                " { anchors.fill: parent }\n DialogHost {} }").toUtf8(),
            QSize(width, height));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) {
        return page->find(name, under);
    }
    void click(QQuickItem* item) {
        QVERIFY(item);
        page->click(item);
    }
    QString textOf(const QString& name, QQuickItem* under = nullptr) {
        auto* item = find(name, under);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // The object names of the cards shown, top to bottom.
    QStringList cardsShown(const QStringList& names) {
        QList<QPair<qreal, QString>> found;
        for (const QString& name : names) {
            if (auto* card = find(name)) found << qMakePair(card->mapToScene(QPointF()).y(), name);
        }
        std::sort(found.begin(), found.end());
        QStringList shown;
        for (const auto& [y, name] : found) shown << name;
        return shown;
    }
    QStringList wideCards() {
        return cardsShown({"accountCard", "operationsCard", "preferencesCard"});
    }
    QString focused() const {
        auto* item = page->window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Tabs until the item of that name has the focus; false after `limit` presses.
    bool tabTo(const QString& name, int limit = 30) {
        for (int i = 0; i < limit; ++i) {
            page->key(Qt::Key_Tab);
            if (focused() == name) return true;
        }
        return false;
    }

    // The two window widths a layout case runs at: the wide form and the narrow one.
    static void bothWidths() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 480;
    }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        SettingsScreensModule::registerTypes();
    }
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        setAppPackageInfo(std::nullopt);
        clock = std::make_unique<FakeClock>();
        server = std::make_unique<FakeApiServer>();
        database = std::make_unique<TestDatabase>();
        sync = std::make_shared<FakeSessionSync>();
        navigator = std::make_shared<WatchingNavigator>();
        page = std::make_unique<QuickPage>();
        takeQmlWarnings();
    }
    void cleanup() {
        page.reset();
        registry().clear();
        RefreshInterceptor::resetProcessState();
        setAppPackageInfo(std::nullopt);
        auth = nullptr;
        storage.reset();
        database.reset();
        server.reset();
        clock.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void theWideHubOpensOnOverview() {
        setAppPackageInfo(PackageInfo{QStringLiteral("2.3.4"), QStringLiteral("57")});
        start("admin");
        show(1280);
        QTRY_VERIFY(find("settingsSidebar"));
        QVERIFY(!find("versionLine"));
        QCOMPARE(textOf("settingsTitle"), QStringLiteral("Settings"));
        QStringList categories;
        for (const char* id : {"overview", "account", "operations", "preferences"}) {
            auto* row = find(QStringLiteral("category_") + id);
            QVERIFY(row);
            if (row->property("current").toBool()) categories << QString::fromLatin1(id);
        }
        QCOMPARE(categories, QStringList{"overview"});
        QCOMPARE(wideCards(), (QStringList{"accountCard", "operationsCard", "preferencesCard"}));
        QVERIFY(find("rowTeam"));
        QVERIFY(find("rowAnalytics"));
        QCOMPARE(textOf("navTileTitle", find("rowBusinesses")), QStringLiteral("My businesses"));
        // The card holds its rows: the last row lies inside the card, below the title.
        {
            auto* card = find("accountCard");
            auto* last = find("rowBusinesses");
            const QRectF cardRect =
                card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            const QRectF rowRect =
                last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
            QVERIFY2(last->height() >= 64, "a row keeps its height");
            QVERIFY2(cardRect.contains(rowRect), "the last row lies inside its card");
        }
        // The plate: the session's shop and user, the role wording, "Verified".
        auto* plate = find("settingsPlate");
        QVERIFY(plate);
        QCOMPARE(plate->property("title").toString(), QStringLiteral("Ade Stores"));
        QCOMPARE(plate->property("subtitle").toString(), QStringLiteral("Ade"));
        QCOMPARE(find("plateRole")->property("label").toString(), QStringLiteral("Owner"));
        QVERIFY(find("plateVerified"));
        QCOMPARE(textOf("infoVersion"), QStringLiteral("2.3.4"));
        QCOMPARE(textOf("infoBuild"), QStringLiteral("57"));
        QCOMPARE(textOf("infoApp"), QStringLiteral("Pazuno desktop"));

        // A search that matches nothing empties the cards column only.
        click(find("settingsSearch"));
        page->type(QStringLiteral("zzz"));
        QTRY_COMPARE(wideCards(), QStringList{});
        QVERIFY(find("settingsPlate"));
        QVERIFY(find("aboutCard"));
        QVERIFY(find("category_overview"));
        QCOMPARE(registry().find<SettingsController>().searchQuery(), QStringLiteral("zzz"));
    }

    void aSalespersonSeesTheBusinessCategoryWithReferralsOnly() {
        start("salesperson");
        show(1280);
        QTRY_VERIFY(find("category_operations"));
        QVERIFY(!find("rowTeam"));
        click(find("category_operations"));
        QTRY_COMPARE(wideCards(), QStringList{"operationsCard"});
        QVERIFY(find("category_operations")->property("current").toBool());
        QVERIFY(find("rowReferrals"));
        QVERIFY(!find("rowAnalytics"));
        QCOMPARE(find("plateRole")->property("label").toString(), QStringLiteral("Salesperson"));
    }

    void theNarrowHubFollowsTheRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("administrator")
            << "admin" << QStringList{"accountCard", "operationsCard", "helpCard"};
        QTest::newRow("salesperson") << "salesperson" << QStringList{"accountCard", "helpCard"};
    }
    void theNarrowHubFollowsTheRole() {
        QFETCH(QString, role);
        QFETCH(QStringList, cards);
        start(role.toUtf8().constData());
        show(480);
        QTRY_VERIFY(find("settingsList"));
        QVERIFY(!find("settingsSidebar"));
        QVERIFY(!find("settingsSearch"));
        QCOMPARE(cardsShown({"accountCard", "operationsCard", "helpCard"}), cards);
        QVERIFY(find("settingsPlate"));
        QVERIFY(find("settingsLogout"));
        QCOMPARE(textOf("versionLine"), QStringLiteral("Pazuno v1.0.0 (1)"));
        // Widened past 720 the same page turns into the wide hub.
        page->resize(QSize(1024, 800));
        QTRY_VERIFY(find("settingsSidebar"));
        QVERIFY(!find("versionLine"));
    }

    // Tab reaches the search box, the categories (Up and Down move between them, Enter
    // chooses), every row and the plate's buttons; Enter or Space opens a row's page.
    void aKeyboardUserReachesMyBusinesses() {
        start("manager");
        show(1280);
        QTRY_VERIFY(find("settingsSidebar"));
        QVERIFY(tabTo("settingsSearch"));
        QVERIFY(tabTo("settingsLogout", 2));
        QVERIFY(tabTo("category_overview", 2));
        page->key(Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("category_account"));
        page->key(Qt::Key_Up);
        page->key(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("category_preferences"));
        page->key(Qt::Key_Down);
        page->key(Qt::Key_Down);
        page->key(Qt::Key_Return);
        QTRY_COMPARE(wideCards(), QStringList{"accountCard"});
        QVERIFY(tabTo("rowEditProfile", 5));
        QVERIFY(tabTo("rowBusinesses", 5));
        page->key(Qt::Key_Return);
        QCOMPARE(navigator->pushed, QStringList{"/business/workspaces"});
        QVERIFY(tabTo("plateSwitchShop", 5));
        page->key(Qt::Key_Space);
        QCOMPARE(navigator->pushed, (QStringList{"/business/workspaces", "/business/workspaces"}));
        QVERIFY(tabTo("plateEditShop", 2));
        page->key(Qt::Key_Return);
        QCOMPARE(navigator->pushed.last(), QStringLiteral("/business/profile"));
    }

    void logOutAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void logOutAsksFirst() {
        QFETCH(bool, confirm);
        start("admin");
        show(1280);
        QTRY_VERIFY(find("settingsLogout"));
        click(find("settingsLogout"));
        QTRY_COMPARE(textOf("dialogTitle"), QStringLiteral("Log out?"));
        QCOMPARE(textOf("dialogMessage"),
                 QStringLiteral("You will need to sign in again to use Pazuno on this device."));
        QCOMPARE(find("dialogConfirm")->property("label").toString(), QStringLiteral("Log out"));
        click(find(confirm ? "dialogConfirm" : "dialogCancel"));
        QTRY_VERIFY(!find("dialogTitle"));
        if (confirm) {
            QTRY_VERIFY(!auth->hasCurrentUser());
            QVERIFY(!storage->service().getString("token").has_value());
            // The sign-out runs on after the user is gone (the stored session is erased
            // key by key); the next case must not start while it is still running.
            QTRY_VERIFY(sync->suspensions > 0 && sync->depth == 0);
        } else {
            QCOMPARE(sync->suspensions, 0);  // no session change began
            QVERIFY(auth->hasCurrentUser());
            QCOMPARE(storage->service().getString("token").value_or(QString()),
                     QStringLiteral("access-old"));
        }
    }

    // Every settings page opens in its wide and its narrow form.
    void everySettingsPageShows_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("marker");
        const QList<QPair<const char*, const char*>> pages{
            {"AccountSettingsScreen", "dangerCard"},
            {"AppPreferencesScreen", "versionRow"},
            {"EditProfileScreen", "saveProfile"},
            {"AccountDeletionScreen", "submitDeletion"},
            {"ChangePasswordScreen", "submitPasswordChange"},
            {"SecuritySettingsScreen", "twoFactorStatus"},
            {"TrustedDevicesScreen", "noDevices"}};
        for (const auto& [screen, marker] : pages) {
            for (int width : {1280, 480})
                QTest::addRow("%s at %d", screen, width)
                    << QString::fromLatin1(screen) << width << QString::fromLatin1(marker);
        }
    }
    void everySettingsPageShows() {
        QFETCH(QString, screen);
        QFETCH(int, width);
        QFETCH(QString, marker);
        start("admin");
        showPage(screen, width);
        QTRY_VERIFY(find(marker));
        QCOMPARE(find("pageTitle") != nullptr, width >= 720);
    }

    // The account page: the identity card, the "Team" card for administrators only, and
    // "Change password" in "Security" (wide) or "Profile" (narrow).
    void theAccountPageFollowsTheRoleAndTheWidth_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("team");
        QTest::addColumn<QString>("passwordCard");
        QTest::newRow("owner, wide") << "admin" << 1280 << true << "securityCard";
        QTest::newRow("owner, narrow") << "admin" << 480 << true << "profileCard";
        QTest::newRow("manager, wide") << "manager" << 1280 << false << "securityCard";
    }
    void theAccountPageFollowsTheRoleAndTheWidth() {
        QFETCH(QString, role);
        QFETCH(int, width);
        QFETCH(bool, team);
        QFETCH(QString, passwordCard);
        start(role.toUtf8().constData());
        showPage("AccountSettingsScreen", width);
        QTRY_VERIFY(find("dangerCard"));
        QCOMPARE(find("teamCard") != nullptr, team);  // find() sees shown items only
        QVERIFY(find("changePasswordRow", find(passwordCard)));
        QCOMPARE(textOf("identityRole"), role == "admin" ? QStringLiteral("Owner")
                                                         : QStringLiteral("Manager"));
        QCOMPARE(textOf("identityEmail"), QStringLiteral("Ade@Shop.ng"));
    }

    void versionRowsShowTheProductVersion() {
        setAppPackageInfo(PackageInfo::fromProductVersion(QStringLiteral("2.12.0")));
        start("admin");
        showPage("AppPreferencesScreen", 1280);
        QTRY_VERIFY(find("versionRow"));
        QCOMPARE(textOf("infoValue", find("versionRow")), QStringLiteral("2.12.0"));
        QCOMPARE(textOf("infoValue", find("buildRow")), QString());
        // The platform it runs on, as the system names itself.
        const QString kernel = QSysInfo::kernelType();
        const QString running = kernel == QLatin1String("winnt")    ? QStringLiteral("Windows")
                                : kernel == QLatin1String("darwin") ? QStringLiteral("macOS")
                                                                    : QStringLiteral("Linux");
        QCOMPARE(textOf("infoValue", find("platformRow")),
                 QStringLiteral("Desktop (") + running + QLatin1Char(')'));
        page->resize(QSize(480, 800));
        QTRY_VERIFY(!find("platformRow"));
        show(480);
        QTRY_VERIFY(find("versionLine"));
        QCOMPARE(textOf("versionLine"), QStringLiteral("Pazuno v2.12.0"));
    }

    // Edit profile's photo card holds its picker, its title and its hint at the window's
    // own sizes: the card is as tall as what it shows and the picker lies whole inside it.
    // The page is laid out as the window is: at its size, grown from nothing (as the shell
    // first lays a page out), shrunk from a larger window, or loaded by the router's host.
    void thePhotoCardHoldsItsPicker_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("before");
        for (const QSize size : {QSize(1024, 640), QSize(1280, 720), QSize(1440, 900)}) {
            const auto row = [&](const char* how, QSize before) {
                QTest::addRow("%dx%d%s", size.width(), size.height(), how) << size << before;
            };
            row("", QSize());
            row(", grown", QSize(1, 1));
            row(", shrunk", QSize(1920, 1080));
            row(", hosted", QSize(-1, -1));
        }
    }
    void thePhotoCardHoldsItsPicker() {
        QFETCH(QSize, size);
        QFETCH(QSize, before);
        start("admin");
        if (before == QSize(-1, -1)) {
            // As the router hosts a page: loaded by URL into a host that grows in.
            const QString error = page->show(
                "import QtQuick\nimport Pazuno.Design\nItem { Loader { id: host; anchors.fill: "
                "parent\n"
                " Component.onCompleted: "
                "setSource(\"qrc:/qml/Pazuno/Settings/EditProfileScreen.qml\", { route: {} })\n"
                " NumberAnimation on scale { from: 0.85; to: 1; duration: 300 } }\n DialogHost {} "
                "}",
                size);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else {
            showPage("EditProfileScreen", before.isValid() ? before.width() : size.width(),
                     before.isValid() ? before.height() : size.height());
        }
        if (before.isValid()) {
            QVERIFY(page->settle());
            page->resize(size);
        }
        QTRY_VERIFY(find("photoCard"));
        QVERIFY(page->settle());
        QQuickItem* card = find("photoCard");
        QQuickItem* details = find("detailsCard");
        QQuickItem* picker = find("profilePhoto");
        QVERIFY(picker && details);
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF pickerRect =
            picker->mapRectToScene(QRectF(0, 0, picker->width(), picker->height()));
        QVERIFY2(cardRect.contains(pickerRect),
                 qPrintable(QStringLiteral("card %1 x %2 px, picker %3 x %4 px")
                                .arg(cardRect.width())
                                .arg(cardRect.height())
                                .arg(pickerRect.width())
                                .arg(pickerRect.height())));
        QCOMPARE(picker->width(), 140.0);
        QVERIFY2(card->height() >= card->implicitHeight() - 0.5,
                 qPrintable(QStringLiteral("card %1 px high of the %2 it asks")
                                .arg(card->height())
                                .arg(card->implicitHeight())));
        // Side by side, a third and two thirds of the row.
        const qreal both = card->width() + details->width();
        QVERIFY2(
            qAbs(card->width() / both - 1.0 / 3) < 0.01,
            qPrintable(QStringLiteral("the photo card is %1 of %2").arg(card->width()).arg(both)));
        QCOMPARE(card->mapToScene(QPointF()).y(), details->mapToScene(QPointF()).y());
    }

    // The security page's "App lock" group: hidden without a registered lock and while the
    // lock is not supported (this build's own case); where it is supported, its row shows
    // the switch and turns the lock off and on again, by the keyboard and by a click.
    void theAppLockGroupFollowsTheDevice_data() {
        QTest::addColumn<QString>("lock");
        QTest::newRow("no lock") << "none";
        QTest::newRow("not supported") << "unsupported";
        QTest::newRow("supported") << "supported";
    }
    void theAppLockGroupFollowsTheDevice() {
        QFETCH(QString, lock);
        start("admin");
        std::shared_ptr<AppLockService> service;
        if (lock != QLatin1String("none")) {
            service = std::make_shared<AppLockService>(storage->service());
            service->setSupported(lock == QLatin1String("supported"));
            registry().put<AppLockService>(service);
        }
        showPage("SecuritySettingsScreen", 1280);
        QTRY_VERIFY(find("twoFactorStatus"));
        QVERIFY(page->settle());
        QCOMPARE(find("appLockGroup") != nullptr, lock == QLatin1String("supported"));
        if (lock != QLatin1String("supported")) return;
        QCOMPARE(textOf("tileTitle", find("appLockTile")),
                 QStringLiteral("Lock with Face ID or passcode"));
        QVERIFY(service->enabled());
        QCOMPARE(find("appLockSwitch")->property("on").toBool(), true);
        QVERIFY(tabTo("appLockTile"));
        page->key(Qt::Key_Return);
        QTRY_VERIFY(!service->enabled());
        QTRY_COMPARE(find("appLockSwitch")->property("on").toBool(), false);
        click(find("appLockTile"));
        QTRY_VERIFY(service->enabled());
        QTRY_COMPARE(find("appLockSwitch")->property("on").toBool(), true);
    }

    // Enter moves from field to field and submits from the confirmation; the trimmed
    // password is sent and the user is signed out.
    void aKeyboardUserChangesThePassword() {
        start("admin");
        server->route("PUT", "/auth/account/password",
                      FakeResponse::ok(Json{{"message", "Password changed successfully."}}));
        showPage("ChangePasswordScreen", 1280);
        QTRY_VERIFY(find("submitPasswordChange"));
        QTRY_VERIFY(page->window()->activeFocusItem());
        const QPointer<QQuickItem> lengthRule = find("ruleLength");
        page->type(QStringLiteral("old-password"));
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("Abcdefg1 "));
        QTRY_VERIFY(find("ruleLength")->property("met").toBool());
        // The checklist's rows stay while the user types: only their marks change.
        QVERIFY(lengthRule);
        QCOMPARE(find("ruleLength"), lengthRule.data());
        QVERIFY(!find("ruleMatch")->property("met").toBool());
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("Abcdefg1"));
        QTRY_VERIFY(find("ruleMatch")->property("met").toBool());
        page->key(Qt::Key_Return);
        QTRY_COMPARE(server->count("PUT", "/auth/account/password"), 1);
        QCOMPARE(server->requests("PUT", "/auth/account/password").first().json(),
                 (Json{{"currentPassword", "old-password"}, {"newPassword", "Abcdefg1"}}));
        QTRY_VERIFY(!auth->hasCurrentUser());
        QTRY_VERIFY(sync->suspensions > 0 && sync->depth == 0);
    }

    // After a refused attempt the messages under the fields make the form taller: the card
    // grows with them, so every field and the button stay inside it, wide and narrow.
    void theRefusedPasswordFormStaysInItsCard_data() {
        bothWidths();
    }
    void theRefusedPasswordFormStaysInItsCard() {
        QFETCH(int, width);
        start("admin");
        showPage("ChangePasswordScreen", width);
        QTRY_VERIFY(find("submitPasswordChange"));
        QTRY_VERIFY(page->window()->activeFocusItem());
        page->type(QStringLiteral("old-password"));
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("short"));
        page->key(Qt::Key_Return);
        page->type(QStringLiteral("other"));
        click(find("submitPasswordChange"));
        QTRY_VERIFY(!find("newPasswordField")->property("message").toString().isEmpty());
        QTRY_VERIFY(!find("confirmPasswordField")->property("message").toString().isEmpty());
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // The confirmation's field has placed its message under its box.
        auto* confirm = find("confirmPasswordField");
        auto* confirmMessage = find("fieldMessage", confirm);
        QVERIFY(confirmMessage);
        QTRY_VERIFY(confirmMessage->y() > 0 &&
                    confirm->height() >= confirmMessage->y() + confirmMessage->height());
        // The names of the parts that lie outside the card (none once the layout settles).
        const auto outside = [&] {
            QStringList names;
            const QRectF card = sceneRect(find("passwordForm"));
            for (const char* name : {"currentPasswordField", "newPasswordField",
                                     "confirmPasswordField", "submitPasswordChange"}) {
                if (!card.contains(sceneRect(find(QLatin1String(name))))) names << QLatin1String(name);
            }
            return names;
        };
        QTRY_COMPARE(outside(), QStringList{});
    }

    // Every card of every settings page holds what it shows, wide and narrow: a card sized
    // from its content follows that content once the page's width is known (wrapped
    // lines, a field with its label), however deep in the page's layouts it sits.
    void everyCardHoldsItsContent_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        for (const char* screen :
             {"AccountSettingsScreen", "AppPreferencesScreen", "EditProfileScreen",
              "AccountDeletionScreen", "ChangePasswordScreen", "SecuritySettingsScreen",
              "TrustedDevicesScreen"}) {
            for (const int width : {1280, 480})
                QTest::addRow("%s %d", screen, width) << QString::fromLatin1(screen) << width;
        }
    }
    void everyCardHoldsItsContent() {
        QFETCH(QString, screen);
        QFETCH(int, width);
        start("admin");
        showPage(screen, width);
        QVERIFY(page->settle());
        QTRY_VERIFY2(cardOverflows(page->window()->contentItem()).isEmpty(),
                     qPrintable(cardOverflows(page->window()->contentItem()).join('\n')));
    }

    // The theme miniatures lie inside their card in both widths (their height follows the
    // page's width, which a card sized from its content must take up).
    void theThemePickerStaysInItsCard_data() {
        bothWidths();
    }
    void theThemePickerStaysInItsCard() {
        QFETCH(int, width);
        start("admin");
        showPage("AppPreferencesScreen", width);
        QTRY_VERIFY(find("themePicker"));
        QQuickItem* picker = find("themePicker");
        QQuickItem* card = picker->parentItem();
        while (card && card->objectName() != QLatin1String("preferenceCard"))
            card = card->parentItem();
        QVERIFY(card);
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const auto outside = [&] {
            QStringList names;
            for (const char* name : {"themeLight", "themeDark", "themeSystem"}) {
                QQuickItem* tile = find(name);
                if (!tile || tile->height() < 80 || !sceneRect(card).contains(sceneRect(tile)))
                    names << QLatin1String(name);
            }
            return names;
        };
        QTRY_COMPARE(outside(), QStringList{});
    }

    // The picker marks the theme in force, also when it was changed after the settings
    // controller was made (the controller lives with the session, the page comes and goes).
    void thePickerMarksTheThemeChosenElsewhere() {
        start("admin");
        showPage("AppPreferencesScreen", 1280);
        QTRY_VERIFY(find("themeLight"));
        const auto marked = [&] {
            QStringList names;
            for (const char* name : {"themeLight", "themeDark", "themeSystem"})
                if (find(name)->property("selected").toBool()) names << QLatin1String(name);
            return names;
        };
        for (const auto& [mode, tile] :
             {std::pair{ThemeService::Mode::dark, "themeDark"},
              std::pair{ThemeService::Mode::light, "themeLight"}}) {
            await(registry().find<ThemeService>().changeThemeMode(mode));
            QTRY_COMPARE(marked(), QStringList{QLatin1String(tile)});
        }
    }

    // At the window's own sizes (its first, 1280x720, and its smallest, 1024x640) and at
    // 1280x800 the preferences' two columns share the width 3 to 2: the theme picker keeps
    // its three miniatures side by side and no column is squeezed below what it asks.
    void thePreferencesColumnsShareTheWidth3To2_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1024x640") << QSize(1024, 640);
    }
    void thePreferencesColumnsShareTheWidth3To2() {
        QFETCH(QSize, window);
        start("admin");
        // With the error log the application has, so the page offers to share it.
        QTemporaryDir logs;
        CrashlyticsService::Options options;
        options.logDirectory = [dir = logs.filePath("logs")] { return dir; };
        options.temporaryFolder = logs.filePath("tmp");
        QTest::ignoreMessage(QtInfoMsg, "CrashlyticsService (Linux): errors written to the log file.");
        CrashlyticsService::registerService(std::make_shared<CrashlyticsService>(std::move(options)));
        // Laid out narrow first, as a page is before its window has its size (and as a
        // window resized from narrow to wide is), then at the window's size.
        showPage("AppPreferencesScreen", 480, window.height());
        QTRY_VERIFY(find("themePicker"));
        QVERIFY(page->settle());
        page->resize(window);
        QVERIFY(page->settle());
        QVERIFY(find("shareDiagnosticsButton"));
        QQuickItem* left = find("preferencesLeftColumn");
        QQuickItem* right = find("preferencesRightColumn");
        QVERIFY(left && right);
        const qreal both = left->width() + right->width();
        QVERIFY2(qAbs(left->width() / both - 0.6) < 0.01,
                 qPrintable(QStringLiteral("the left column is %1 of %2").arg(left->width()).arg(both)));
        const QStringList squashed = squashedLayouts(page->window()->contentItem());
        QVERIFY2(squashed.isEmpty(), qPrintable(squashed.join('\n')));
        qreal top = -1;
        for (const char* name : {"themeLight", "themeDark", "themeSystem"}) {
            QQuickItem* tile = find(name);
            QVERIFY(tile);
            QVERIFY2(tile->width() >= 120, name);
            const qreal y = tile->mapToScene(QPointF(0, 0)).y();
            if (top >= 0) QCOMPARE(y, top);  // side by side
            top = y;
        }
    }

    // A password page built before the one it replaces is gone keeps the controller: the
    // closing page's release neither clears nor deletes what the new page shows. The last
    // page to close deletes it.
    void aPasswordPageOpenedBeforeTheLastOneClosedKeepsItsController() {
        start("admin");
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Settings\nItem { id: root\n"
            " property Item first: pages.createObject(root)\n property Item second: null\n"
            " Component { id: pages; ChangePasswordScreen { width: 1280; height: 800 } }\n"
            " function replace() { second = pages.createObject(root); first.destroy() }\n"
            " function close() { second.destroy() } }",
            QSize(1280, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QPointer<QQuickItem> first = page->root()->property("first").value<QQuickItem*>();
        QVERIFY(first);
        auto* controller = first->property("controller").value<ChangePasswordController*>();
        QVERIFY(controller);
        QMetaObject::invokeMethod(page->root(), "replace");
        QTRY_VERIFY(!first);
        QCoreApplication::processEvents();  // the release's deferred removal, if any
        QCoreApplication::processEvents();
        auto* second = page->root()->property("second").value<QQuickItem*>();
        QCOMPARE(second->property("controller").value<ChangePasswordController*>(), controller);
        QVERIFY(registry().isPrepared<ChangePasswordController>());
        controller->setNewPassword(QStringLiteral("Abcdefg1"));
        QVERIFY(find("ruleLength", second)->property("met").toBool());

        QPointer<ChangePasswordController> watched(controller);
        QMetaObject::invokeMethod(page->root(), "close");
        QTRY_VERIFY(!watched);
        QVERIFY(!registry().isPrepared<ChangePasswordController>());
    }

    // A controller deleted under its page (the session ended) leaves the page standing,
    // its fields emptied, with no script error.
    void aPageWhoseControllerIsDeletedStaysUp_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("marker");
        QTest::newRow("change password") << "ChangePasswordScreen" << "submitPasswordChange";
        QTest::newRow("security") << "SecuritySettingsScreen" << "twoFactorStatus";
        QTest::newRow("trusted devices") << "TrustedDevicesScreen" << "noDevices";
        QTest::newRow("account deletion") << "AccountDeletionScreen" << "submitDeletion";
    }
    void aPageWhoseControllerIsDeletedStaysUp() {
        QFETCH(QString, screen);
        QFETCH(QString, marker);
        start("admin");
        showPage(screen, 1280);
        QTRY_VERIFY(find(marker));
        if (screen == QLatin1String("ChangePasswordScreen")) {
            QTRY_VERIFY(page->window()->activeFocusItem());
            page->type(QStringLiteral("old-password"));
        }
        registry().remove<ChangePasswordController>();
        registry().remove<SecuritySettingsController>();
        registry().remove<AccountDeletionController>();
        QCoreApplication::processEvents();
        QVERIFY(find(marker));  // the page still stands
        if (screen == QLatin1String("ChangePasswordScreen"))
            QTRY_COMPARE(page->inputOf("currentPasswordField")->property("text").toString(),
                         QString());
        click(find(marker));  // does nothing, and says nothing
        QCoreApplication::processEvents();
    }

    // The backup codes close only through "I've saved them": a tap outside the dialog (or
    // the sheet) and Escape leave them up.
    void theBackupCodesStayUntilTheUserSavedThem_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog") << 1280;
        QTest::newRow("sheet") << 480;
    }
    void theBackupCodesStayUntilTheUserSavedThem() {
        QFETCH(int, width);
        start("admin");
        showPage("SecuritySettingsScreen", width);
        QTRY_VERIFY(find("twoFactorStatus"));
        QMetaObject::invokeMethod(
            page->root()->childItems().first(), "showBackupCodes",
            Q_ARG(QVariant, QVariant(QStringList{"PZNO-AB2C-DE3F", "PZNO-GH4J-KL5M"})));
        QTRY_VERIFY(find("savedCodes"));
        QTest::mouseClick(page->window(), Qt::LeftButton, {}, QPoint(4, 4));
        page->key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(find("savedCodes"));
        click(find("savedCodes"));
        QTRY_VERIFY(!find("savedCodes"));
    }

    // Pulling the device list down past its top reloads it, with the indicator turning
    // until the answer is in; F5 does the same while the page is shown, and nothing when
    // another page is in front.
    void pullingTheDevicesDownReloadsThem() {
        start("admin");
        server->route("GET", "/auth/devices",
                      FakeResponse::ok(Json{{"devices", Json::array({Json{
                                                {"deviceId", "dev-a"},
                                                {"deviceName", "Shop laptop"},
                                                {"os", "Windows 11"}}})}}));
        showPage("TrustedDevicesScreen", 480);
        QTRY_VERIFY(find("device_dev-a"));
        const int before = server->count("GET", "/auth/devices");
        auto* body = find("settingsPageBody");
        const QPoint from = body->mapToScene(QPointF(body->width() / 2, 40)).toPoint();
        QTest::mousePress(page->window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 12; ++step)
            QTest::mouseMove(page->window(), from + QPoint(0, step * 15), 16);
        QTRY_VERIFY(find("pullIndicator"));
        QTest::mouseRelease(page->window(), Qt::LeftButton, {}, from + QPoint(0, 180), 16);
        QTRY_COMPARE(server->count("GET", "/auth/devices"), before + 1);
        QTRY_VERIFY(!find("pullIndicator"));

        page->key(Qt::Key_F5);
        QTRY_COMPARE(server->count("GET", "/auth/devices"), before + 2);
        page->root()->childItems().first()->setProperty("shown", false);
        page->key(Qt::Key_F5);
        QCoreApplication::processEvents();
        QTRY_VERIFY(!registry().find<SecuritySettingsController>().loading());
        QCOMPARE(server->count("GET", "/auth/devices"), before + 2);
    }

    // Sign-out and a business switch delete the controller: the next hub opens on
    // "Overview" with no filter; leaving and coming back in between keeps both.
    void theHubStateLastsUntilTheSessionChanges() {
        start("admin");
        auto& first = registry().find<SettingsController>();
        first.setSelectedCategory(QStringLiteral("operations"));
        first.setSearchQuery(QStringLiteral("team"));
        QCOMPARE(&registry().find<SettingsController>(), &first);
        auth->disposeFeatureControllers();
        QVERIFY(!registry().isPrepared<SettingsController>());
        auto& second = registry().find<SettingsController>();
        QCOMPARE(second.effectiveCategory(), QStringLiteral("overview"));
        QCOMPARE(second.searchQuery(), QString());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestSettingsScreens)
#include "tst_settings_screens.moc"
