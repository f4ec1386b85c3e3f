// The URL-launcher plug-in on its channel: which links reach the desktop and
// the typed errors for the rest. The opener is injected: nothing is launched.

#include <QtTest>

#include "core/plugins/platform_channel.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/url_launcher.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using pazuno::PlatformChannel;
using pazuno::engine::ChannelReply;

namespace {}  // namespace

// Drives the plug-in through the same channel calls an application would make, with a lambda in
// place of the desktop's opener. Each table row gives a link, the opener's answer, the expected
// error code and the link expected to reach the opener. One row runs launch first and then
// canLaunch on the same registration, so the two methods are held to the same rules. A last test
// covers an unknown method and calls made after the registrar has shut down.
class TestUrlLauncherPlugin : public QObject {
    Q_OBJECT
private slots:
    void launch_data() {
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<bool>("openerSucceeds");
        QTest::addColumn<QString>("error");   // empty: success
        QTest::addColumn<QString>("opened");  // what reached the desktop
        QTest::newRow("https") << QVariant("https://pazuno.example/help?q=1") << true << ""
                               << "https://pazuno.example/help?q=1";
        QTest::newRow("http") << QVariant("http://pazuno.example") << true << ""
                              << "http://pazuno.example";
        // QUrl lower-cases the scheme when it parses, so the link is accepted and reaches the
        // opener as "https".
        QTest::newRow("upper-case scheme") << QVariant("HTTPS://pazuno.example") << true << ""
                                           << "https://pazuno.example";
        QTest::newRow("mailto") << QVariant("mailto:support@pazuno.example?subject=Help") << true
                                << ""
                                << "mailto:support@pazuno.example?subject=Help";
        QTest::newRow("tel") << QVariant("tel:+2348030000000") << true << ""
                             << "tel:+2348030000000";
        // The blanks must be gone before the opener is called: the recorded link is compared
        // exactly.
        QTest::newRow("surrounding blanks") << QVariant("  https://pazuno.example  ") << true << ""
                                            << "https://pazuno.example";
        // The opener would succeed in this row and the other refused ones, so the error can only
        // come from the plug-in's own checks, and the empty last column requires that the opener
        // was never called.
        QTest::newRow("local file")
            << QVariant("file:///etc/passwd") << true << "unsupported-scheme"
            << "";
        QTest::newRow("script") << QVariant("javascript:alert(1)") << true << "unsupported-scheme"
                                << "";
        QTest::newRow("custom handler")
            << QVariant("ms-settings:privacy") << true << "unsupported-scheme"
            << "";
        // Without a scheme the text parses as a relative URL, which counts as malformed and not as
        // an unsupported scheme.
        QTest::newRow("no scheme") << QVariant("pazuno.example/help") << true << "invalid-url"
                                   << "";
        // The scheme is allowed here, yet three slashes leave the host empty; an accepted scheme
        // alone does not make a link valid.
        QTest::newRow("web link without host") << QVariant("https:///path") << true << "invalid-url"
                                               << "";
        QTest::newRow("empty tel") << QVariant("tel:") << true << "invalid-url"
                                   << "";
        QTest::newRow("empty") << QVariant("") << true << "invalid-url"
                               << "";
        // A value of the wrong type is an argument error, unlike the empty text above, which is a
        // text but not a valid link.
        QTest::newRow("not a text") << QVariant(42) << true << "invalid-arguments"
                                    << "";
        QTest::newRow("missing") << QVariant() << true << "invalid-arguments"
                                 << "";
        // The one row where the opener is reached and still an error comes back: the link passes
        // the checks, is recorded, and the opener returns false.
        QTest::newRow("nothing opens it")
            << QVariant("https://pazuno.example") << false << "launch-failed"
            << "https://pazuno.example";
    }
    void launch() {
        QFETCH(QVariant, url);
        QFETCH(bool, openerSucceeds);
        QFETCH(QString, error);
        QFETCH(QString, opened);
        pazuno::test::TestRegistrar registrar("url_launcher");
        QStringList launched;
        // The lambda captures the locals by reference, so they must outlive every call made on the
        // channel. It records the link before answering, which is why a failed opening still shows
        // up in the list.
        pazuno::plugins::url_launcher::registerWith(&registrar, [&](const QUrl& u) {
            launched << u.toString();
            return openerSucceeds;
        });
        const PlatformChannel channel(QString::fromLatin1(pazuno::engine::channel::urlLauncher),
                                      &registrar.m_messenger);
        QVariantMap arguments;
        // A default QVariant is invalid, so the "missing" row sends a map with no "url" key at all
        // instead of a key with a null value.
        if (url.isValid()) arguments.insert(QStringLiteral("url"), url);
        const ChannelReply reply =
            pazuno::test::await(channel.invoke(QStringLiteral("launch"), arguments));
        if (error.isEmpty()) {
            QVERIFY(reply.ok());
            QCOMPARE(reply.value, QVariant(true));
        } else {
            QCOMPARE(reply.kind, ChannelReply::Kind::error);
            QCOMPARE(reply.error.code, error);
            QVERIFY(!reply.error.message.isEmpty());
        }
        // Comparing whole lists also catches a link opened twice, or one opened despite an error
        // reply.
        QCOMPARE(launched, opened.isEmpty() ? QStringList() : QStringList{opened});

        // canLaunch agrees with launch and never opens anything.
        launched.clear();
        const ChannelReply can =
            pazuno::test::await(channel.invoke(QStringLiteral("canLaunch"), arguments));
        // Only unusable arguments make canLaunch fail as a call. A link that launch refuses, such
        // as the file one, gets a successful reply holding false.
        if (error == QLatin1String("invalid-arguments")) {
            QCOMPARE(can.kind, ChannelReply::Kind::error);
        } else {
            QVERIFY(can.ok());
            // The launch-failed row expects true, because canLaunch judges the link alone and
            // cannot know that the opener would fail.
            QCOMPARE(can.value.toBool(),
                     error.isEmpty() || error == QLatin1String("launch-failed"));
        }
        QVERIFY(launched.isEmpty());
    }

    void otherMethodsAndAGoneEngine() {
        pazuno::test::TestRegistrar registrar("url_launcher");
        int opened = 0;
        // Counts the calls and reports success each time, since the incremented counter is above
        // zero; a launch that slipped through would therefore show in both the reply and the
        // count.
        pazuno::plugins::url_launcher::registerWith(&registrar,
                                                    [&](const QUrl&) { return ++opened > 0; });
        const PlatformChannel channel(QString::fromLatin1(pazuno::engine::channel::urlLauncher),
                                      &registrar.m_messenger);
        QCOMPARE(pazuno::test::await(channel.invoke(QStringLiteral("open"))).kind,
                 ChannelReply::Kind::notImplemented);
        // The link sent next is one that launch would normally accept, so notImplemented can only
        // result from the shutdown, and the zero count confirms the opener was not run on the way.
        registrar.shutDown();  // the engine is shutting down
        const auto reply = pazuno::test::await(channel.invoke(
            QStringLiteral("launch"),
            QVariantMap{{QStringLiteral("url"), QStringLiteral("https://x.example")}}));
        QCOMPARE(reply.kind, ChannelReply::Kind::notImplemented);
        QCOMPARE(opened, 0);
    }
};

PAZUNO_TEST_MAIN(TestUrlLauncherPlugin)
#include "tst_url_launcher_plugin.moc"
