// The inbox and the topic settings on screen, over the fake server: the form by width, the
// wide form's first selection (one read, "4 unread"), "Mark all as read" from the
// keyboard, the narrow sheet showing a notification as it was tapped, the filtered empty
// inbox with its way back, and a topic switched from the keyboard.

#include <QQuickItem>
#include <QtTest>

#include "core/network/refresh_interceptor.h"
#include "core/routing/app_router.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "core/widgets/toast_center.h"
#include "fake_inbox.h"
#include "features/notification/bindings/notification_binding.h"
#include "features/notification/views/notification_screens_module.h"
#include "support/fake_clock.h"
#include "support/test_time.h"
#include "support/signed_in_guard.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

}  // namespace

class TestNotificationScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<FakeInbox> inbox;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<QuickPage> page;

    void show(const char* screen, int width) {
        const QString error = page->show(
            QByteArray("import QtQuick\nimport Pazuno.Design\nimport Pazuno.Notification\nItem { ") +
                screen + " { anchors.fill: parent }\n DialogHost {} }",
            QSize(width, 800));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) {
        return page->find(name, under);
    }
    // The property of a named item, or nothing while the item is not there (yet): a wait
    // for a value must not dereference an item that has not been built.
    QVariant prop(const QString& name, const char* property) {
        QQuickItem* item = find(name);
        return item ? item->property(property) : QVariant();
    }
    NotificationController& controller() { return registry().find<NotificationController>(); }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        NotificationScreensModule::registerTypes();
    }
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<FakeClock>(kNow.toUTC());
        server = std::make_unique<FakeApiServer>();
        inbox = std::make_unique<FakeInbox>(*server, 45, 5, kNow.addSecs(-60));
        registerApiClient(*server, *clock);
        registry().put<ToastCenter>(std::make_shared<ToastCenter>(*clock));
        AppRouter::Options options;
        options.guard = std::make_shared<SignedInAs>(QStringLiteral("salesperson"));
        router = std::make_unique<AppRouter>(options);
        AppRouter::setCurrent(router.get());
        NotificationBinding::dependencies();
        page = std::make_unique<QuickPage>();
        takeQmlWarnings();
    }
    void cleanup() {
        page.reset();
        registry().clear();
        AppRouter::setCurrent(nullptr);
        router.reset();
        inbox.reset();
        server.reset();
        clock.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void theFormFollowsTheWidth() {
        show("NotificationScreen", 719);
        QTRY_VERIFY(find("mobileNotificationScreen"));
        QVERIFY(!find("desktopNotificationScreen"));
        page->resize(QSize(720, 800));
        QTRY_VERIFY(find("desktopNotificationScreen"));
        QCOMPARE(find("listPane")->width(), 400.0);
        page->resize(QSize(1200, 800));
        QTRY_COMPARE(find("listPane")->width(), 460.0);
        // One controller for both forms: the inbox was asked for once.
        QTRY_COMPARE(server->count("GET", QStringLiteral("/notifications/user")), 1);
        QTRY_VERIFY(!controller().isLoading());
        QCOMPARE(server->count("GET", QStringLiteral("/notifications/user")), 1);
    }

    void theWideInboxSelectsTheFirstAndMarksAllFromTheKeyboard() {
        show("NotificationScreen", 1280);
        QTRY_COMPARE(controller().selectedId(), QStringLiteral("n0"));
        QTRY_COMPARE(prop(QStringLiteral("unreadBadge"), "label").toString(), QStringLiteral("4 unread"));
        QTRY_COMPARE(server->count("PATCH", QStringLiteral("/notifications/n0/read")), 1);
        QCOMPARE(prop(QStringLiteral("detailTitle"), "text").toString(), QStringLiteral("Notification n0"));
        QCOMPARE(prop(QStringLiteral("readBadge"), "label").toString(), QStringLiteral("Read"));
        QTRY_VERIFY(find("notificationTile"));
        QVERIFY(prop(QStringLiteral("notificationTile"), "selected").toBool());
        QVERIFY(find("pagingSpinner"));
        // Marking the shown notification read changed the view in place; another selection
        // gets a view of its own.
        QPointer<QQuickItem> detail = find("selectedDetail");
        await(controller().markAsRead(QStringLiteral("n0")));
        QCOMPARE(find("selectedDetail"), detail.data());
        controller().selectNotification(2);
        QTRY_COMPARE(prop(QStringLiteral("detailTitle"), "text").toString(), QStringLiteral("Notification n2"));
        QTRY_VERIFY(detail.isNull());
        QTRY_COMPARE(controller().unreadCount(), 3);
        // The first row lost the selection to the third.
        QTRY_VERIFY(!prop(QStringLiteral("notificationTile"), "selected").toBool());

        QVERIFY2(page->tabTo(QStringLiteral("markAllButton")), qPrintable(page->focusedName()));
        page->key(Qt::Key_Space);
        QTRY_COMPARE(controller().unreadCount(), 0);
        QTRY_VERIFY(!find("markAllButton"));
        QVERIFY(!find("unreadBadge"));
        QTRY_COMPARE(server->count("PATCH", QStringLiteral("/notifications/mark-all-read")), 1);
    }

    void theNarrowSheetShowsTheNotificationAsTapped() {
        show("NotificationScreen", 480);
        QTRY_VERIFY(find("notificationTile"));
        QTRY_COMPARE(controller().unreadCount(), 5);
        QVERIFY(find("bellBadge"));
        QVERIFY(!controller().hasSelection());
        page->click(find("notificationCard"));
        // The sheet builds its content on first use: on a machine busy with builds that
        // alone has taken longer than the usual five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(find("notificationDetail"), pazuno::test::scaledWait(20000));
        QCOMPARE(find("readBadge", find("notificationDetail"))->property("label").toString(),
                 QStringLiteral("Unread"));
        QCOMPARE(controller().unreadCount(), 4);
        QVERIFY(controller().notifications().front().isRead());
        QTRY_COMPARE(server->count("PATCH", QStringLiteral("/notifications/n0/read")), 1);
    }

    void theFilteredEmptyInboxOffersEverythingAgain() {
        for (auto& item : inbox->items) item.read = true;
        show("NotificationScreen", 1280);
        QTRY_COMPARE(controller().selectedId(), QStringLiteral("n0"));
        page->click(find("unreadOnlyChip"));
        QTRY_VERIFY(find("notificationsEmpty"));
        QVERIFY(page->texts().contains(QStringLiteral("You have no unread notifications.")));
        QVERIFY(find("noSelection") == nullptr);  // the first notification stays selected
        page->click(find("emptyAction", find("notificationsEmpty")));
        QTRY_VERIFY(!controller().unreadOnly());
        QTRY_VERIFY(find("notificationTile"));
    }

    // An inbox whose first page failed says so, not "all caught up" (and shows nothing
    // busy), and loads again from its action.
    void aFailedFirstLoadIsNotAnEmptyInbox() {
        Fault failing;
        failing.status = 500;
        failing.times = 1;
        failing.body = R"({"success":false,"message":"boom"})";
        server->setFault(QStringLiteral("/notifications/user"), failing);
        show("NotificationScreen", 480);
        QTRY_VERIFY(controller().loadFailed());
        QTRY_VERIFY(find("notificationsEmpty"));
        QCOMPARE(prop(QStringLiteral("notificationsEmpty"), "title").toString(),
                 QStringLiteral("Couldn't load your notifications."));
        // The list at rest under the bar is not pulled: no busy indicator beside the error.
        QVERIFY(page->findAny(QStringLiteral("pullIndicator")));
        QVERIFY2(!find(QStringLiteral("pullIndicator")), "a busy indicator over the failed inbox");
        page->click(find("emptyAction", find("notificationsEmpty")));
        QTRY_VERIFY(find("notificationTile"));
        QVERIFY(!controller().loadFailed());
        QCOMPARE(server->count("GET", QStringLiteral("/notifications/user")), 2);
    }

    void aTopicSwitchedFromTheKeyboard() {
        server->route("GET", QStringLiteral("/notifications/topics"),
                      FakeResponse::ok(json::parse(R"([
                          {"id":"t1","name":"Sales","slug":"sales","description":"Every sale"},
                          {"id":"t9","name":"Account","slug":"system","isDefault":true}])")));
        server->route("GET", QStringLiteral("/notifications/topics/my"), FakeResponse::ok(Json::array()));
        server->route("POST", QStringLiteral("/notifications/topics/{id}/subscribe"),
                      FakeResponse::ok(Json::object()));
        show("NotificationSettingsScreen", 1280);
        QTRY_VERIFY(find("topic_t1"));
        QVERIFY(find("topicLock", find("topic_t9")));
        QVERIFY(!find("topicSwitch", find("topic_t9")));
        QVERIFY(!find("topicSwitch", find("topic_t1"))->property("on").toBool());
        QVERIFY2(page->tabTo(QStringLiteral("topic_t1")), qPrintable(page->focusedName()));
        page->key(Qt::Key_Space);
        QTRY_VERIFY(find("topicSwitch", find("topic_t1")) &&
                    find("topicSwitch", find("topic_t1"))->property("on").toBool());
        QCOMPARE(page->focusedName(), QStringLiteral("topic_t1"));
        QTRY_COMPARE(server->count("POST", QStringLiteral("/notifications/topics/t1/subscribe")), 1);
        QVERIFY(page->texts().contains(
            QStringLiteral("On this device, notifications show in the app. For push alerts, use "
                           "Pazuno on your phone.")));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestNotificationScreens)
#include "tst_notification_screens.moc"
