// The inbox controller and its requests over HTTP: 45 notifications with 5 unread, the
// first page and the count asked for together, the selection that marks one read, the
// pages by cursor, a failed refresh that keeps the list and its cursor, refreshes that
// overtake each other, the read marks, and the requests as the repository writes them.

#include <QtTest>

#include "core/network/refresh_interceptor.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "fake_inbox.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/repo/notification_repo.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

class TestNotificationInbox : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<FakeInbox> inbox;
    std::shared_ptr<ToastCenter> toasts;

    NotificationController& start() {
        return registry().put<NotificationController>(std::make_shared<NotificationController>(*clock));
    }
    static void settle(NotificationController& c) {
        QTRY_VERIFY(!c.isLoading() && !c.isLoadingMore());
    }
    QStringList pageRequests() const {
        QStringList shown;
        for (const RecordedRequest& r : server->requests("GET", QStringLiteral("/notifications/user"))) {
            QStringList keys;
            for (auto it = r.query.cbegin(); it != r.query.cend(); ++it) keys << it.key() + u'=' + it.value();
            shown << keys.join(u'&');
        }
        return shown;
    }
    QStringList toastTitles() const {
        QStringList titles;
        for (const QVariant& toast : toasts->toasts())
            titles << toast.toMap().value(QStringLiteral("title")).toString();
        return titles;
    }
    static QStringList ids(const NotificationController& c) {
        QStringList out;
        for (const NotificationData& n : c.notifications()) out << n.id.value_or(QString());
        return out;
    }
    // Scrolls the list to its end as the screens report it.
    static void scrollToEnd(NotificationController& c) { c.onScroll(1000, 1100); }

private slots:
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<FakeClock>(kNow.toUTC());
        server = std::make_unique<FakeApiServer>();
        inbox = std::make_unique<FakeInbox>(*server, 45, 5, kNow.addSecs(-60));
        registerApiClient(*server, *clock);
        toasts = std::make_shared<ToastCenter>(*clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
    }
    void cleanup() {
        registry().clear();
        toasts.reset();
        inbox.reset();
        server.reset();
        clock.reset();
    }

    void theFirstPageAndTheCountGoOutTogether() {
        Fault held;
        held.hang = true;
        server->setFault(QStringLiteral("/notifications/user"), held);
        NotificationController& c = start();
        QVERIFY(c.isLoading());
        // The count is asked for while the page is still unanswered.
        QTRY_COMPARE(server->count("GET", QStringLiteral("/notifications/unread-count")), 1);
        QCOMPARE(pageRequests(), QStringList{"limit=20"});
        QTRY_COMPARE(c.unreadCount(), 5);
        server->clearFaults();
        server->releaseHeld(200, R"({"data":[{"id":"x"}],"meta":{"hasMore":false}})");
        settle(c);
        QCOMPARE(ids(c), QStringList{"x"});
        QVERIFY(!c.hasMore());
    }

    // Forty-five on the server, five unread: pages of 20 by cursor, then nothing more.
    void fortyFiveNotificationsPageByCursor() {
        NotificationController& c = start();
        settle(c);
        QTRY_COMPARE(c.unreadCount(), 5);
        QCOMPARE(c.notifications().size(), std::size_t(20));
        QVERIFY(c.hasMore());

        // The wide form selects the first one, which marks it read: "4 unread".
        c.selectFirstIfNone();
        QCOMPARE(c.selectedId(), QStringLiteral("n0"));
        QCOMPARE(c.unreadCount(), 4);
        QVERIFY(c.notifications().front().isRead());
        QTRY_COMPARE(server->count("PATCH", QStringLiteral("/notifications/n0/read")), 1);
        c.selectFirstIfNone();  // something is selected: nothing changes
        QCOMPARE(c.unreadCount(), 4);

        c.onScroll(100, 1100);  // far from the end
        QCOMPARE(pageRequests().size(), 1);
        scrollToEnd(c);
        scrollToEnd(c);  // one page at a time
        settle(c);
        QCOMPARE(c.notifications().size(), std::size_t(40));
        scrollToEnd(c);
        settle(c);
        QCOMPARE(c.notifications().size(), std::size_t(45));
        QVERIFY(!c.hasMore());
        scrollToEnd(c);
        settle(c);
        QCOMPARE(pageRequests(), (QStringList{"limit=20", "cursor=c20&limit=20", "cursor=c40&limit=20"}));
        QCOMPARE(ids(c).removeDuplicates(), 0);

        // A refresh still loads, from the first page.
        c.refresh();
        QTRY_COMPARE(pageRequests().size(), 4);
        settle(c);
        QCOMPARE(pageRequests().last(), QStringLiteral("limit=20"));
        QCOMPARE(c.notifications().size(), std::size_t(20));
        QVERIFY(c.hasMore());
    }

    // A failed refresh keeps the list, the cursor and hasMore; the next scroll asks for the
    // page after the list shown, so nothing is appended twice.
    void aFailedRefreshKeepsTheListAndItsCursor() {
        NotificationController& c = start();
        settle(c);
        scrollToEnd(c);
        settle(c);
        QCOMPARE(c.notifications().size(), std::size_t(40));
        const QStringList before = ids(c);

        Fault failing;
        failing.status = 500;
        failing.times = 1;
        failing.body = R"({"success":false,"message":"boom"})";
        server->setFault(QStringLiteral("/notifications/user"), failing);
        const auto done = fetchedAfter(c, true);
        QTRY_VERIFY(*done);
        QCOMPARE(ids(c), before);
        QVERIFY(c.hasMore());
        QCOMPARE(c.nextCursor(), std::optional<QString>(QStringLiteral("c40")));
        QTRY_COMPARE(toastTitles(), QStringList{"Couldn't load your notifications. Pull down to try again."});

        scrollToEnd(c);
        settle(c);
        QCOMPARE(pageRequests().last(), QStringLiteral("cursor=c40&limit=20"));
        QCOMPARE(c.notifications().size(), std::size_t(45));
        QCOMPARE(ids(c).removeDuplicates(), 0);
    }

    // Switching the filter while the first refresh is still out: the late answer of the
    // first refresh never replaces the filtered list.
    void aStaleRefreshNeverReplacesANewerList() {
        Fault held;
        held.hang = true;
        held.times = 1;
        server->setFault(QStringLiteral("/notifications/user"), held);
        NotificationController c(*clock);
        const auto first = fetchedAfter(c, true);
        QTRY_COMPARE(server->heldCount(), 1);
        c.toggleUnreadFilter();
        QVERIFY(c.unreadOnly());
        QTRY_COMPARE(c.notifications().size(), std::size_t(5));
        QVERIFY(c.isLoading() == false);
        QCOMPARE(pageRequests().last(), QStringLiteral("isRead=false&limit=20"));

        // The unfiltered page arrives late and changes nothing.
        server->releaseHeld(200, R"({"data":[{"id":"stale"}],"meta":{"hasMore":true,"nextCursor":"s"}})");
        QTRY_VERIFY(*first);
        QCOMPARE(ids(c), (QStringList{"n0", "n1", "n2", "n3", "n4"}));
        QVERIFY(!c.hasMore());
        QVERIFY(!c.isLoading());

        c.toggleUnreadFilter();
        QTRY_COMPARE(c.notifications().size(), std::size_t(20));
        QCOMPARE(pageRequests().last(), QStringLiteral("limit=20"));
    }

    // A count the server gave before a mark of ours reached it, arriving after the mark:
    // it is not taken (the badge would show the marked one unread again); the count is
    // asked again once the mark landed.
    void aCountOlderThanAMarkIsAskedAgain_data() {
        QTest::addColumn<bool>("markStillOut");
        QTest::newRow("the mark landed first") << false;
        QTest::newRow("the mark still on its way") << true;
    }
    void aCountOlderThanAMarkIsAskedAgain() {
        QFETCH(bool, markStillOut);
        Fault held;
        held.hang = true;
        held.times = 1;
        server->setFault(QStringLiteral("/notifications/unread-count"), held);
        if (markStillOut) {
            Fault slow;
            slow.delayMs = 500;
            server->setFault(QStringLiteral("/notifications/{id}/read"), slow);
        }
        NotificationController& c = start();
        QList<int> shown;
        connect(&c, &NotificationController::unreadCountChanged, this,
                [&] { shown << c.unreadCount(); });
        settle(c);
        QTRY_COMPARE(server->heldCount(), 1);

        if (markStillOut) {
            c.markRead(QStringLiteral("n0"));
            QTRY_COMPARE(server->count("PATCH", QStringLiteral("/notifications/n0/read")), 1);
        } else {
            await(c.markAsRead(QStringLiteral("n0")));
        }
        server->releaseHeld(200, R"({"success":true,"message":"OK","data":{"count":5}})");
        QTRY_COMPARE(server->count("GET", QStringLiteral("/notifications/unread-count")), 2);
        QTRY_COMPARE(c.unreadCount(), 4);
        QTest::qWait(50);  // the late count may not land
        QCOMPARE(c.unreadCount(), 4);
        QVERIFY2(!shown.contains(5), qPrintable(QStringLiteral("%1").arg(shown.size())));
        QVERIFY(c.notifications()[0].isRead());
    }

    void markingRead() {
        NotificationController& c = start();
        settle(c);
        QTRY_COMPARE(c.unreadCount(), 5);

        await(c.markAsRead(QStringLiteral("n1")));
        QCOMPARE(c.unreadCount(), 4);
        QVERIFY(c.notifications()[1].isRead());
        // Again: the request goes out again, the count stays.
        await(c.markAsRead(QStringLiteral("n1")));
        QCOMPARE(c.unreadCount(), 4);
        QCOMPARE(server->count("PATCH", QStringLiteral("/notifications/n1/read")), 2);

        // A refused mark stays marked locally.
        Fault failing;
        failing.status = 500;
        server->setFault(QStringLiteral("/notifications/{id}/read"), failing);
        await(c.markAsRead(QStringLiteral("n2")));
        QVERIFY(c.notifications()[2].isRead());
        QCOMPARE(c.unreadCount(), 3);
        server->clearFaults();

        // Mark all: every loaded one read, the count 0, one request.
        await(c.markAllAsRead());
        QCOMPARE(c.unreadCount(), 0);
        QVERIFY(std::all_of(c.notifications().begin(), c.notifications().end(),
                            [](const NotificationData& n) { return n.isRead(); }));
        QCOMPARE(server->count("PATCH", QStringLiteral("/notifications/mark-all-read")), 1);
        // With the count at 0 nothing is sent, even for unread rows.
        await(c.markAllAsRead());
        QCOMPARE(server->count("PATCH", QStringLiteral("/notifications/mark-all-read")), 1);
        await(c.markAsRead(QStringLiteral("n3")));
        QCOMPARE(c.unreadCount(), 0);
    }

    // Day groups keep the order of their first notification; one without a sending time
    // counts as sent now.
    void groupsByDay() {
        server->route("GET", QStringLiteral("/notifications/user"),
                      FakeResponse::ok(json::parse(R"([
                          {"id":"a","sentAt":"2026-03-07T07:00:00Z"},
                          {"id":"b","sentAt":"2026-02-20T09:00:00Z"},
                          {"id":"c"},
                          {"id":"d","sentAt":"2026-03-06T22:59:00Z"}])")));
        NotificationController& c = start();
        settle(c);
        QStringList groups;
        for (const NotificationGroup& g : c.groupedNotifications()) {
            QStringList members;
            for (const NotificationData& n : g.notifications) members << *n.id;
            groups << g.label + u':' + members.join(u',');
        }
        QCOMPARE(groups, (QStringList{"Today:a,c", "Earlier:b", "Yesterday:d"}));
        // The rows follow the groups: a header before each.
        QCOMPARE(c.rowsModel()->rowCount(), 3 + 4);
    }

    // The requests as the repository writes them.
    void requests() {
        NotificationRepo repo(registry().find<ApiClient>());
        await(repo.getUserNotifications(QStringLiteral("  ")));
        await(repo.getUserNotifications(QStringLiteral(" c2 "), false));
        QCOMPARE(pageRequests(), (QStringList{"limit=20", "cursor=c2&isRead=false&limit=20"}));

        const auto id = QStringLiteral("a/b?c#d");
        await(repo.markNotificationRead(id));
        const QList<RecordedRequest> all = server->requests();
        QCOMPARE(all.last().encodedPath, QStringLiteral("/api/v2/notifications/a%2Fb%3Fc%23d/read"));
        QVERIFY(await(repo.markNotificationRead(QStringLiteral(".."))).isFailure());
        QCOMPARE(server->requests().size(), all.size());

        server->route("GET", QStringLiteral("/notifications/unread-count"),
                      FakeResponse::ok(Json{{"count", 4.0}}));
        QCOMPARE(await(repo.getUnreadCount()).valueOrNull(), std::optional<qint64>(4));
        server->route("GET", QStringLiteral("/notifications/unread-count"), FakeResponse::ok(Json::object()));
        QCOMPARE(await(repo.getUnreadCount()).valueOrNull(), std::optional<qint64>(0));
        server->route("GET", QStringLiteral("/notifications/unread-count"),
                      FakeResponse::ok(Json{{"count", "4"}}));
        QVERIFY(await(repo.getUnreadCount()).isFailure());

        server->route("PATCH", QStringLiteral("/notifications/{id}/read"),
                      FakeResponse::ok(Json{{"message", "Done and dusted"}}));
        QCOMPARE(await(repo.markNotificationRead(QStringLiteral("n1"))).valueOrNull(),
                 std::optional<QString>(QStringLiteral("Done and dusted")));
        server->route("PATCH", QStringLiteral("/notifications/{id}/read"), FakeResponse::json(200, Json()));
        QCOMPARE(await(repo.markNotificationRead(QStringLiteral("n1"))).valueOrNull(),
                 std::optional<QString>(QStringLiteral("Notification marked as read")));
        QCOMPARE(await(repo.deregisterFcmToken()).valueOrNull(),
                 std::optional<QString>(QStringLiteral("Skipped FCM deregistration: push not supported")));
    }

private:
    // Starts a fetch and flags when it has ended.
    static std::shared_ptr<bool> fetchedAfter(NotificationController& c, bool refresh) {
        auto done = std::make_shared<bool>(false);
        [](NotificationController* controller, bool again, std::shared_ptr<bool> flag) -> QCoro::Task<> {
            QCoro::Task<> fetching = controller->fetchNotifications(again);
            co_await fetching;
            *flag = true;
        }(&c, refresh, done);
        return done;
    }
};

PAZUNO_TEST_MAIN(TestNotificationInbox)
#include "tst_notification_inbox.moc"
