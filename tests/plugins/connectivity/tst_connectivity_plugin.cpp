// The connectivity plug-in on its channel, read through the application's typed
// client (Connectivity) over an in-process messenger.

#include <QtTest>

#include "core/plugins/connectivity.h"
#include "core/plugins/platform_channel.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/connectivity.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using namespace pazuno;
using pazuno::plugins::connectivity::Bridge;
using pazuno::plugins::connectivity::NetworkState;
using R = QNetworkInformation::Reachability;
using M = QNetworkInformation::TransportMedium;

// Checks how a network state becomes the channel's list of kinds, first as a plain function call
// and then over a messenger. The table-driven test calls describe directly, so no event loop takes
// part. The second test puts a Bridge and a Connectivity client on one LocalMessenger and feeds
// the bridge from a local variable it can change. The last registers the plug-in through a
// TestRegistrar and works with whatever backend the machine has, so it fixes only what does not
// depend on that backend.
class TestConnectivityPlugin : public QObject {
    Q_OBJECT
private slots:
    void describesThePlatformState_data() {
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("reachability");
        QTest::addColumn<int>("medium");
        QTest::addColumn<QStringList>("kinds");
        // The two zeros are fillers: with known false the test body builds an empty optional and
        // never reads them.
        QTest::newRow("no backend") << false << 0 << 0 << QStringList{"unknown"};
        // Reachability outranks the medium. Here WiFi is named but the answer is still "unknown",
        // and the next row drops Ethernet because the state is Disconnected.
        QTest::newRow("backend cannot tell")
            << true << int(R::Unknown) << int(M::WiFi) << QStringList{"unknown"};
        QTest::newRow("disconnected")
            << true << int(R::Disconnected) << int(M::Ethernet) << QStringList{"none"};
        QTest::newRow("online over wifi")
            << true << int(R::Online) << int(M::WiFi) << QStringList{"wifi"};
        QTest::newRow("online over ethernet")
            << true << int(R::Online) << int(M::Ethernet) << QStringList{"ethernet"};
        QTest::newRow("online over cellular")
            << true << int(R::Online) << int(M::Cellular) << QStringList{"mobile"};
        // Site and Local are less than Online, yet the medium is still reported rather than
        // "none".
        QTest::newRow("site over bluetooth")
            << true << int(R::Site) << int(M::Bluetooth) << QStringList{"bluetooth"};
        QTest::newRow("local network, medium unknown")
            << true << int(R::Local) << int(M::Unknown) << QStringList{"other"};
    }

    void describesThePlatformState() {
        QFETCH(bool, known);
        QFETCH(int, reachability);
        QFETCH(int, medium);
        QFETCH(QStringList, kinds);
        const std::optional<NetworkState> state =
            known ? std::optional(NetworkState{R(reachability), M(medium)}) : std::nullopt;
        QCOMPARE(plugins::connectivity::describe(state), kinds);
    }

    void answersAndPublishesThroughTheChannel() {
        engine::LocalMessenger messenger;
        std::optional<NetworkState> state = NetworkState{R::Online, M::WiFi};
        // The lambda holds state by reference, so a later assignment changes what the bridge
        // reads. That is why state is declared first and outlives the bridge.
        auto bridge = std::make_unique<Bridge>(messenger, [&] { return state; });
        Connectivity client(&messenger);
        QCOMPARE(test::await(client.checkConnectivity()),
                 QList<ConnectivityKind>{ConnectivityKind::wifi});

        QList<QList<ConnectivityKind>> heard;
        client.addListener([&](const QList<ConnectivityKind>& kinds) { heard << kinds; });
        state = NetworkState{R::Disconnected, M::Unknown};
        bridge->publish();
        QTRY_COMPARE(heard.size(), 1);
        QCOMPARE(heard.first(), QList<ConnectivityKind>{ConnectivityKind::none});
        QVERIFY(!Connectivity::isConnected(heard.first()));

        const PlatformChannel channel(QString::fromLatin1(engine::channel::connectivity),
                                      &messenger);
        // A method the bridge does not know gets notImplemented, not an error reply.
        QCOMPARE(test::await(channel.invoke(QStringLiteral("subscribe"))).kind,
                 engine::ChannelReply::Kind::notImplemented);

        // Without the bridge nobody answers; the client reads that as "unknown", i.e. connected.
        bridge.reset();
        const auto kinds = test::await(client.checkConnectivity());
        QCOMPARE(kinds, QList<ConnectivityKind>{ConnectivityKind::unknown});
        QVERIFY(Connectivity::isConnected(kinds));
    }

    void registeredPluginAnswersWithOrWithoutABackend() {
        test::TestRegistrar registrar(QStringLiteral("connectivity"));
        pazuno_connectivity_plugin_register(&registrar);
        Connectivity client(&registrar.m_messenger);
        const auto kinds = test::await(client.checkConnectivity());
        QCOMPARE(kinds.size(), 1);
        // With a backend the kind depends on the machine running the test, so only the list's
        // length is checked then.
        if (!QNetworkInformation::instance()) {
            QCOMPARE(kinds.first(), ConnectivityKind::unknown);
        }
        registrar.shutDown();
        QCOMPARE(test::await(client.checkConnectivity()),
                 QList<ConnectivityKind>{ConnectivityKind::unknown});
    }
};

PAZUNO_TEST_MAIN(TestConnectivityPlugin)
#include "tst_connectivity_plugin.moc"
