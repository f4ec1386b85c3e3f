// The notification topic settings over HTTP: the two list shapes, the switch that moves at
// once and moves back (with its words) when the server refuses, one change per topic at a
// time, the ids as one path segment, and the failed reads.

#include <QtTest>

#include "core/network/refresh_interceptor.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "fake_inbox.h"
#include "features/notification/controllers/notification_settings_controller.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

// Each test runs against a server, clock and registry built afresh in init(), so no subscription,
// fault or recorded request carries over. A test may change the served topics or set a fault
// before or after start(), then drives the controller directly, with no page on screen, and checks
// three things: the rows the controller offers, the requests the server recorded and the toast
// titles.
class TestNotificationTopics : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    // Held here as well as in the registry, so that toastTitles() reads the same center the
    // controller finds there.
    std::shared_ptr<ToastCenter> toasts;

    void serveTopics(const char* body) {
        server->route("GET", QStringLiteral("/notifications/topics"),
                      FakeResponse::json(200, json::parse(body)));
    }
    // Points at the object the registry holds, so it is good only from start() until cleanup()
    // clears the registry. Every test calls start() first.
    NotificationSettingsController* controller = nullptr;
    // The page's controller, its first read ended.
    void start() {
        // Nothing here asks for a load: putting the new controller in the registry is enough to
        // set off its first read, which the wait below sees to its end.
        controller = &registry().put<NotificationSettingsController>(
            std::make_shared<NotificationSettingsController>());
        QTRY_VERIFY(!controller->isLoading());
    }
    QStringList toastTitles() const {
        QStringList titles;
        for (const QVariant& toast : toasts->toasts())
            titles << toast.toMap().value(QStringLiteral("title")).toString();
        return titles;
    }
    // Turns each row into one string so that a whole list compares at once: the name, then " on"
    // and " pending" for the flags that are set, as in "Stock on" or "Sales on pending".
    static QStringList names(const QVariantList& rows) {
        QStringList out;
        for (const QVariant& row : rows) {
            const QVariantMap map = row.toMap();
            out << map.value(QStringLiteral("name")).toString() +
                       (map.value(QStringLiteral("on")).toBool() ? QStringLiteral(" on") : QString()) +
                       (map.value(QStringLiteral("pending")).toBool() ? QStringLiteral(" pending") : QString());
        }
        return out;
    }

private slots:
    void init() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<FakeClock>();
        server = std::make_unique<FakeApiServer>();
        registerApiClient(*server, *clock);
        toasts = std::make_shared<ToastCenter>(*clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        // Each topic stands for one case: an id with a space and a question mark, which must be
        // escaped in a path; an inactive topic; one with no name and a slug of no known kind; and
        // a default topic, which belongs to the always-on list.
        serveTopics(R"({"data":{"items":[
            {"id":"t 1?x","name":"Sales","slug":"Sales","description":"Every sale"},
            {"id":"t2","name":"Stock","slug":"inventory","isActive":false},
            {"id":"t3","slug":"unknown"},
            {"id":"t9","name":"Account","slug":"system","isDefault":true}]}})");
        // The first entry names its topic by id, the second only by slug. Only t2 therefore starts
        // switched on.
        server->route("GET", QStringLiteral("/notifications/topics/my"),
                      FakeResponse::ok(json::parse(R"([{"topicId":"t2"},{"topicSlug":"sales"}])")));
        server->route("POST", QStringLiteral("/notifications/topics/{id}/subscribe"),
                      FakeResponse::ok(Json{{"message", "ok"}}));
        server->route("DELETE", QStringLiteral("/notifications/topics/{id}/subscribe"),
                      FakeResponse::ok(Json{{"message", "ok"}}));
    }
    void cleanup() {
        // The registry goes first because what it holds was set up over the server and the clock,
        // which must outlive it.
        registry().clear();
        toasts.reset();
        server.reset();
        clock.reset();
    }

    void theListAndTheSubscriptions() {
        start();
        NotificationSettingsController& c = *controller;
        QCOMPARE(server->count("GET", QStringLiteral("/notifications/topics")), 1);
        QCOMPARE(server->count("GET", QStringLiteral("/notifications/topics/my")), 1);
        // A subscription without a topic id switches nothing on; an inactive topic shows.
        QCOMPARE(names(c.optionalTopics()), (QStringList{"Sales", "Stock on", "Notifications"}));
        // Account is on although no subscription names it: being a default topic is enough.
        QCOMPARE(names(c.alwaysOnTopics()), QStringList{"Account on"});
        QCOMPARE(c.optionalTopics().first().toMap().value(QStringLiteral("icon")).toString(),
                 QStringLiteral("point_of_sale"));
        QCOMPARE(c.optionalTopics().last().toMap().value(QStringLiteral("icon")).toString(),
                 QStringLiteral("bell"));

        // The list directly under "data" reads the same; an empty object gives none.
        serveTopics(R"({"data":[{"id":"t2","name":"Stock"}]})");
        await(c.loadTopicsAndSubscriptions());
        // Stock stays on because the subscriptions are read again from the unchanged "my" route,
        // which still names t2.
        QCOMPARE(names(c.optionalTopics()), QStringList{"Stock on"});
        serveTopics(R"({"data":{}})");
        await(c.loadTopicsAndSubscriptions());
        QVERIFY(c.isEmpty());
    }

    void aSwitchMovesAtOnceAndBackOnARefusal() {
        start();
        NotificationSettingsController& c = *controller;
        Fault held;
        held.hang = true;
        held.times = 1;
        // The fault is set on the route pattern without a method, so it catches subscribing and
        // unsubscribing alike. It holds one request open, which leaves time to look at the switch
        // before the answer.
        server->setFault(QStringLiteral("/notifications/topics/{id}/subscribe"), held);

        // toggle() is not awaited, so the next checks see the switch already moved while the
        // request is still open.
        c.toggle(QStringLiteral("t 1?x"));
        QVERIFY(c.isSubscribed(QStringLiteral("t 1?x")));
        QCOMPARE(names(c.optionalTopics()).first(), QStringLiteral("Sales on pending"));
        c.toggle(QStringLiteral("t 1?x"));  // under way: ignored
        QTRY_COMPARE(server->heldCount(), 1);
        const RecordedRequest sent = server->requests().last();
        QCOMPARE(sent.method, QByteArray("POST"));
        // The space becomes %20 and the question mark %3F. Left as it is, the question mark would
        // end the path and start a query.
        QCOMPARE(sent.encodedPath, QStringLiteral("/api/v2/notifications/topics/t%201%3Fx/subscribe"));
        QCOMPARE(json::dump(sent.json()), std::string(R"({"fcmToken":""})"));
        server->releaseHeld(200, R"({"data":{"message":"Subscribed"}})");
        QTRY_VERIFY(c.pendingIds().isEmpty());
        QVERIFY(c.isSubscribed(QStringLiteral("t 1?x")));
        // The whole list is compared, so a second toast from the ignored tap would fail here.
        QCOMPARE(toastTitles(), QStringList{"You'll get Sales notifications."});

        // A 500: the switch moves back with its words.
        Fault failing;
        failing.status = 500;
        failing.body = R"({"success":false,"message":"Internal error"})";
        server->setFault(QStringLiteral("/notifications/topics/{id}/subscribe"), failing);
        await(c.toggleSubscription(QStringLiteral("t2")));
        QVERIFY(c.isSubscribed(QStringLiteral("t2")));
        // t2 was on, so the switch sent a DELETE. It reads as on again afterwards because the
        // refusal put it back.
        QCOMPARE(server->count("DELETE", QStringLiteral("/notifications/topics/t2/subscribe")), 1);
        QVERIFY(toastTitles().contains(
            QStringLiteral("Couldn't update this setting. Check your connection and try again.")));
        QVERIFY(c.pendingIds().isEmpty());

        // Unsubscribing; a topic the page does not list is named "these".
        server->clearFaults();
        resetVisibleToasts();
        await(c.toggleSubscription(QStringLiteral("t2")));
        QVERIFY(!c.isSubscribed(QStringLiteral("t2")));
        QVERIFY(toastTitles().contains(QStringLiteral("You won't get Stock notifications.")));
        // The id is in no list and not subscribed, so this still subscribes, and only the toast
        // wording falls back.
        await(c.toggleSubscription(QStringLiteral("elsewhere")));
        QVERIFY(toastTitles().contains(QStringLiteral("You'll get these notifications.")));
    }

    // A topic without an id cannot be switched: nothing addresses the collection.
    void aTopicWithoutAnIdIsRefusedBeforeAnyRequest() {
        start();
        NotificationSettingsController& c = *controller;
        // Counted after start(), so that the first reads are not taken for a request of the
        // switch.
        const int before = server->requests().size();
        await(c.toggleSubscription(QString()));
        QCOMPARE(server->requests().size(), before);
        QVERIFY(!c.isSubscribed(QString()));
    }

    void failedReads() {
        start();
        NotificationSettingsController& c = *controller;
        Fault failing;
        failing.status = 503;
        server->setFault(QStringLiteral("/notifications/topics"), failing);
        server->setFault(QStringLiteral("/notifications/topics/my"), failing);
        await(c.loadTopicsAndSubscriptions());
        // A failed read keeps the topics and subscriptions of the last good one.
        QCOMPARE(c.optionalTopics().size(), 3);
        QVERIFY(c.isSubscribed(QStringLiteral("t2")));
        QVERIFY(toastTitles().contains(
            QStringLiteral("Couldn't load your notification settings. Pull down to try again.")));
        // A field of the wrong kind is a failed read, never a crash.
        server->clearFaults();
        serveTopics(R"({"data":[{"id":5}]})");
        await(c.loadTopicsAndSubscriptions());
        // The bad answer held one topic, so three rows show that the earlier list was kept whole.
        QCOMPARE(c.optionalTopics().size(), 3);
    }
};

PAZUNO_TEST_MAIN(TestNotificationTopics)
#include "tst_notification_topics.moc"
