// The notifications library on a private session bus: the set-up runs once, a click
// on a notification shown through the library reaches the router with the route of
// its payload, and nothing breaks where no notification service answers or the
// library is missing.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

#include "core/network/session_hooks.h"
#include "core/notifications/local_notifications.h"
#include "core/notifications/notification_services.h"
#include "core/services/lifecycle/service_registry.h"
#include "support/private_session_bus.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// The click test claims this name on the private bus and gives it up at its end; noServiceOnTheBus
// depends on nobody owning it.
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");

// Writes down each navigation in order. A go carries the prefix "go ", so a tap that replaced the
// stack would not compare equal to one that pushed the same location.
class FakeNavigator final : public AppNavigator {
public:
    QStringList pushed;
    void go(const QString& location) override { pushed << QStringLiteral("go ") + location; }
    void push(const QString& location) override { pushed << location; }
};

}  // namespace

// A notification service as desktops run it, with what it was asked recorded.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    int serverInformationCalls = 0;
    // One entry for each Notify call, with the eight arguments in the order of the signature:
    // index 3 is the summary, 5 the actions, 6 the hints.
    QList<QVariantList> notified;
    // Starts at 7, so the first notification shown gets id 7 and the second id 8; the signals
    // emitted in the click test rely on those two numbers.
    uint nextId = 7;

public slots:
    // Qt D-Bus sends the return value as the first output and the reference parameters after it,
    // so the reply is name, vendor, version and specification version in that order. The count is
    // what shows how often the set-up asked.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        ++serverInformationCalls;
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake-notifications");
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // The parameter types make up the D-Bus signature (uint is u, QStringList is as, QVariantMap
    // is a{sv}); with another type here a client's call would no longer match this slot.
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        notified << QVariantList{appName, replacesId, icon, summary, body, actions, hints, timeout};
        return nextId++;
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

class TestDesktopNotifications : public QObject {
    Q_OBJECT

    test::PrivateSessionBus m_bus;
    std::shared_ptr<FakeNavigator> m_navigator;

    // Drops what an earlier set-up left before giving the new settings, so each test chooses its
    // own bus address and library candidates. Without a second argument the library named by the
    // build is the one candidate.
    void configure(const QString& busAddress,
                   QStringList candidates = {QStringLiteral(PAZUNO_NOTIFICATIONS_LIBRARY)}) {
        NotificationServices::reset();
        NotificationServices::configure({std::move(candidates), busAddress});
    }

private slots:
    void initTestCase() {
        // A QSKIP in initTestCase skips every test of the class, tapWithoutRouterIsHarmless
        // included, though that one configures no bus.
        if (!test::PrivateSessionBus::available()) QSKIP("dbus-daemon is not installed");
        QVERIFY(m_bus.start());
    }
    void init() {
        m_navigator = std::make_shared<FakeNavigator>();
        // Registered under the AppNavigator interface, not under the fake's own type; the test
        // keeps its own pointer to read what was pushed.
        registry().put<AppNavigator>(m_navigator);
    }
    void cleanup() {
        NotificationServices::reset();
        registry().clear();
    }

    void setUpOnceAndRouteAClick() {
        FakeNotificationService service;
        auto connection = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("service"));
        // Slots answer the client's calls, and exporting the signals is what turns the emits below
        // into bus messages. The object is in place before the name is claimed, so whoever finds
        // the name finds the object too.
        QVERIFY(connection.registerObject(
            servicePath, &service,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(connection.registerService(serviceName));
        configure(m_bus.address());

        NotificationServices::registerHandlers();
        QVERIFY(NotificationServices::handlersRegistered());
        // Two callers at once (the first frame and the splash screen), then a late one.
        auto first = NotificationServices::completeSetup();
        auto second = NotificationServices::completeSetup();
        test::await(std::move(first));
        test::await(std::move(second));
        test::await(NotificationServices::completeSetup());
        QCOMPARE(service.serverInformationCalls, 1);

        auto& client = NotificationServices::localNotifications();
        // The id holds a space and a slash: "s 1/2" has to come back from the click as one encoded
        // path segment, s%201%2F2.
        QVERIFY(client.show(QStringLiteral("Sale recorded"), QStringLiteral("₦5,000"),
                            QStringLiteral(R"({"type":"new_sale","relatedId":"s 1/2"})")));
        QVERIFY(client.show(QStringLiteral("Low stock"), QStringLiteral("Rice"),
                            QStringLiteral(R"({"type":"low_stock","id":"p1"})")));
        QTRY_COMPARE(service.notified.size(), 2);
        const QVariantList& call = service.notified.first();
        QCOMPARE(call.at(0).toString(), QStringLiteral("Pazuno"));
        QCOMPARE(call.at(3).toString(), QStringLiteral("Sale recorded"));
        QVERIFY(call.at(5).toStringList().contains(QStringLiteral("default")));
        QCOMPARE(call.at(6).toMap().value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("pazuno"));

        // A click on the body of the first notification.
        emit service.ActionInvoked(7, QStringLiteral("default"));
        QTRY_COMPARE(m_navigator->pushed, QStringList{QStringLiteral("/sales/s%201%2F2")});

        // Another action key, an id that is not ours, and a closed notification: nothing.
        emit service.ActionInvoked(8, QStringLiteral("dismiss"));
        emit service.ActionInvoked(99, QStringLiteral("default"));
        // After the close, id 8 no longer leads anywhere: the default action that follows for it
        // is expected to push nothing, although the same action works for 7.
        emit service.NotificationClosed(8, 2);
        emit service.ActionInvoked(8, QStringLiteral("default"));
        // The first one still answers: everything before it was handled in order.
        emit service.ActionInvoked(7, QStringLiteral("default"));
        QTRY_COMPARE(m_navigator->pushed.size(), 2);
        // Catches what the count alone would miss: a stray push for id 8 could also bring the size
        // to 2, but with another location in last place.
        QCOMPARE(m_navigator->pushed.last(), QStringLiteral("/sales/s%201%2F2"));

        // The bus is shared by the whole class: were the name still owned, the next test would
        // find a service where it expects none.
        connection.unregisterService(serviceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }

    void noServiceOnTheBus() {
        configure(m_bus.address());
        // ignoreMessage also demands the message: the test fails if no warning matching the
        // pattern is printed.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("no notification service")));
        test::await(NotificationServices::completeSetup());
        QVERIFY(!NotificationServices::localNotifications().show(
            QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("{}")));
    }

    void noBusAtAll() {
        configure(QStringLiteral("unix:path=") + test::privateRoot() + QStringLiteral("/no-bus"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("no notification service")));
        // An unreachable bus ends like a bus without the service: the warning, a finished set-up,
        // and a show that returns false.
        test::await(NotificationServices::completeSetup());
        QVERIFY(!NotificationServices::localNotifications().show(
            QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("{}")));
    }

    void missingLibraryIsReportedOnce() {
        // The only candidate is a path with no library behind it, while the bus itself works, so
        // the failure comes from loading alone.
        configure(m_bus.address(), {test::privateRoot() + QStringLiteral("/libmissing.so")});
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Local notifications init error: .*pazuno_notifications.*")));
        test::await(NotificationServices::completeSetup());
        // Finished: a later call neither retries nor prints again.
        test::await(NotificationServices::completeSetup());
    }

    void tapWithoutRouterIsHarmless() {
        // Takes out the navigator that init registered, so the tap finds no router even though its
        // payload names a location.
        registry().clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no router")));
        NotificationServices::onLocalNotificationTap(QStringLiteral(R"({"url":"/sales"})"));
    }
};

PAZUNO_TEST_MAIN(TestDesktopNotifications)
#include "tst_desktop_notifications.moc"
