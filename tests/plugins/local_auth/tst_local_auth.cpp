// The device-authentication plug-in on its channel, read through the
// application's typed client: this platform offers no verification and says so.

#include <QtTest>

#include "core/plugins/local_auth_client.h"
#include "core/plugins/platform_channel.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/local_auth.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using pazuno::LocalAuthClient;
using pazuno::engine::ChannelReply;
using pazuno::test::await;

namespace {

// Checks the two ways device authentication is refused: by a registered plug-in, and by a channel
// with nobody on it. Typed calls go through LocalAuthClient, while the helper here sends a bare
// method name over the same messenger so that a test can see the reply's kind. Both cases leave
// authenticated false and differ in the error code, notSupported against unavailable.
ChannelReply call(pazuno::engine::ChannelMessenger& messenger, const QString& method) {
    const pazuno::PlatformChannel channel(pazuno::engine::channel::localAuth, &messenger);
    return await(channel.invoke(method));
}
}  // namespace

class TestLocalAuth : public QObject {
    Q_OBJECT
private slots:
    void reportsNotSupported() {
        pazuno::test::TestRegistrar registrar("local_auth");
        pazuno_local_auth_plugin_register(&registrar);
        const LocalAuthClient client(&registrar.m_messenger);
        QVERIFY(!await(client.isDeviceSupported()));
        QVERIFY(!await(client.canCheck()));
        const auto result = await(client.authenticate("Unlock Pazuno"));
        QVERIFY(!result.authenticated);
        // Checked before the next line dereferences the error.
        QVERIFY(result.error);
        QCOMPARE(result.error->code, QString(LocalAuthClient::notSupported));
        // A method the plug-in does not offer is reported as notImplemented, unlike authenticate,
        // which is answered with an error.
        QCOMPARE(call(registrar.m_messenger, "getAvailableBiometrics").kind,
                 ChannelReply::Kind::notImplemented);

        registrar.shutDown();  // the engine is going away: no more answers
        QCOMPARE(call(registrar.m_messenger, "isSupported").kind,
                 ChannelReply::Kind::notImplemented);
    }

    void readsAMissingPluginAsUnsupported() {
        // Nothing is registered on this messenger, yet the client has to settle its calls with
        // false and not leave them waiting.
        pazuno::engine::LocalMessenger nobody;
        const LocalAuthClient client(&nobody);
        QVERIFY(!await(client.isDeviceSupported()));
        const auto result = await(client.authenticate("Unlock Pazuno"));
        QVERIFY(!result.authenticated);
        QCOMPARE(result.error->code, QString(LocalAuthClient::unavailable));
    }
};

PAZUNO_TEST_MAIN(TestLocalAuth)
#include "tst_local_auth.moc"
