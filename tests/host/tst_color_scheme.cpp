// The light/dark preference read from a settings portal on a private session
// bus (a dbus-daemon of the test's own, with a fake portal on it).

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include "platform/color_scheme.h"
#include "support/private_session_bus.h"
#include "support/test_environment.h"

using pazuno::host::platform::PortalColorScheme;

namespace {
// Checks how PortalColorScheme turns the portal's color-scheme number into an optional flag, 1 for
// light and 0 for dark. A test sets the value that FakePortal holds, then builds a reader on a
// second connection to the same bus. The reader's call reaches ReadOne or Read on the portal's
// thread, and its result is compared. initTestCase() sets up the bus, the thread and the service
// once for all tests, so a test that takes the service away has to put it back.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
}  // namespace

// Lives on its own thread: the reader's calls block the test's thread.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Read on the portal's thread but set by the tests on theirs, so change it only while no call
    // is under way.
    QVariant value;  // what color-scheme holds
    std::atomic_bool hasReadOne{true};

public slots:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        if (!hasReadOne) {
            // Answers as a portal without the method would. Once an error reply is sent, Qt
            // ignores the slot's return value, so the empty one never reaches the caller.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne in this version"));
            return {};
        }
        return lookup(nameSpace, key);
    }
    // The older method wraps the value in a second variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        // A held 1 thus travels as a variant holding a variant holding 1, which the reader has to
        // unwrap twice.
        const QDBusVariant inner = lookup(nameSpace, key);
        return QDBusVariant(QVariant::fromValue(inner));
    }

private:
    QDBusVariant lookup(const QString& nameSpace, const QString& key) {
        if (nameSpace != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("unknown"));
            return {};
        }
        return QDBusVariant(value);
    }
};

class TestColorScheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!pazuno::test::PrivateSessionBus::available()) QSKIP("dbus-daemon is not installed");
        QVERIFY(m_bus.start());
        m_address = m_bus.address();

        m_serverThread.start();
        m_portal = new FakePortal;
        // Moved before it is exported, so that calls are handled on the other thread from the
        // start. It has no parent, as moveToThread requires.
        m_portal->moveToThread(&m_serverThread);
        m_server = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("fake-portal")));
        QVERIFY(m_server->isConnected());
        QVERIFY(m_server->registerObject(kPath, m_portal, QDBusConnection::ExportAllSlots));
        QVERIFY(m_server->registerService(kService));
    }
    void cleanupTestCase() {
        // This runs even when initTestCase() left early, by its skip or a failed check, so the
        // server and the portal may still be null.
        if (m_server) {
            m_server->unregisterService(kService);
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
        if (m_portal) QMetaObject::invokeMethod(m_portal, &QObject::deleteLater);
        m_serverThread.quit();
        m_serverThread.wait();
        m_bus.stop();
    }

    void readsThePreference_data() {
        QTest::addColumn<QVariant>("colorScheme");
        QTest::addColumn<bool>("hasReadOne");
        QTest::addColumn<std::optional<quint32>>("appsUseLightTheme");
        // The portal's 1 is dark, 2 is light and 0 is no preference. The flag asks about light, so
        // dark gives 0, and no preference counts as light and gives 1.
        QTest::newRow("prefer dark")
            << QVariant::fromValue(quint32(1)) << true << std::optional<quint32>(0);
        QTest::newRow("prefer light")
            << QVariant::fromValue(quint32(2)) << true << std::optional<quint32>(1);
        QTest::newRow("no preference")
            << QVariant::fromValue(quint32(0)) << true << std::optional<quint32>(1);
        QTest::newRow("older portal, dark")
            << QVariant::fromValue(quint32(1)) << false << std::optional<quint32>(0);
        // A value that is not an unsigned 32-bit number gives no answer at all. The signed 1 below
        // is refused too, although an unsigned 1 means dark.
        QTest::newRow("wrong type")
            << QVariant(QStringLiteral("dark")) << true << std::optional<quint32>();
        QTest::newRow("signed number")
            << QVariant::fromValue(qint32(1)) << true << std::optional<quint32>();
    }
    void readsThePreference() {
        QFETCH(QVariant, colorScheme);
        QFETCH(bool, hasReadOne);
        QFETCH(std::optional<quint32>, appsUseLightTheme);
        m_portal->value = colorScheme;
        m_portal->hasReadOne = hasReadOne;
        PortalColorScheme reader(reader_bus());
        QCOMPARE(reader.readAppsUseLightTheme(), appsUseLightTheme);
    }

    void noPortalOrNoBusReadsNothing() {
        // A connection name that was never opened gives a disconnected QDBusConnection: the case
        // of no bus.
        QCOMPARE(PortalColorScheme(QDBusConnection(QStringLiteral("not-connected")))
                     .readAppsUseLightTheme(),
                 std::nullopt);
        // Only the name is given up. The object stays registered, so claiming the name again
        // restores the service for the next test.
        m_server->unregisterService(kService);
        QCOMPARE(PortalColorScheme(reader_bus()).readAppsUseLightTheme(), std::nullopt);
        QVERIFY(m_server->registerService(kService));
    }

    void aChangeIsAnnouncedAndWins() {
        m_portal->value = QVariant::fromValue(quint32(2));
        m_portal->hasReadOne = true;
        PortalColorScheme reader(reader_bus());
        QCOMPARE(reader.readAppsUseLightTheme(), std::optional<quint32>(1));
        QSignalSpy changed(&reader, &PortalColorScheme::changed);
        // Another setting changing is not our business.
        QDBusMessage other =
            QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        // Same signal, namespace and number as the one below: the reader has to tell them apart by
        // the key.
        other << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("accent-color")
              << QVariant::fromValue(QDBusVariant(QVariant::fromValue(quint32(1))));
        QVERIFY(m_server->send(other));
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(quint32(1))));
        QVERIFY(m_server->send(signal));
        // The signal is delivered through the event loop, which this wait keeps running.
        QTRY_COMPARE(changed.size(), 1);
        // The announced value is used even though the portal would still answer "light".
        QCOMPARE(reader.readAppsUseLightTheme(), std::optional<quint32>(0));
    }

private:
    QDBusConnection reader_bus() {
        // connectToBus returns the existing connection when the name is already in use, so the
        // readers share one, which cleanupTestCase() closes.
        return QDBusConnection::connectToBus(m_address, QStringLiteral("reader"));
    }

    pazuno::test::PrivateSessionBus m_bus;
    QString m_address;
    QThread m_serverThread;
    FakePortal* m_portal = nullptr;
    std::unique_ptr<QDBusConnection> m_server;
};

PAZUNO_TEST_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
