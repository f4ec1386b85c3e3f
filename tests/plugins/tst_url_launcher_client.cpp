// The application side of the URL launcher: what it sends on the channel and
// how each kind of answer becomes a typed result.

#include <QtTest>

#include "core/plugins/platform_channel.h"
#include "core/plugins/url_launcher.h"
#include "support/fake_channel.h"
#include "support/test_environment.h"

using pazuno::UrlLauncher;
using pazuno::UrlLaunchError;
using pazuno::engine::ChannelReply;

// Checks the application's launcher against a scripted channel, so no real plug-in takes part. The
// first test walks a table of channel replies, one launch per row, and compares both the typed
// error and the arguments the channel recorded. The second covers the yes-or-no query and a
// launcher built without a messenger, which depends on a process-wide default that the test sets
// and then clears. The metatype declaration lets a reply be stored as a column of the test table.
Q_DECLARE_METATYPE(ChannelReply)

class TestUrlLauncherClient : public QObject {
    Q_OBJECT
private slots:
    void launchResults_data() {
        QTest::addColumn<ChannelReply>("reply");
        QTest::addColumn<UrlLaunchError>("error");
        // A successful reply is not enough on its own: its boolean value decides. True gives no
        // error, while false gives the same launchFailed as the explicit "launch-failed" code
        // below.
        QTest::newRow("opened") << ChannelReply::success(true) << UrlLaunchError::none;
        QTest::newRow("not opened") << ChannelReply::success(false) << UrlLaunchError::launchFailed;
        QTest::newRow("unsupported scheme") << ChannelReply::failure("unsupported-scheme", "no")
                                            << UrlLaunchError::unsupportedScheme;
        QTest::newRow("invalid url")
            << ChannelReply::failure("invalid-url", "no") << UrlLaunchError::invalidUrl;
        QTest::newRow("launch failed")
            << ChannelReply::failure("launch-failed", "no") << UrlLaunchError::launchFailed;
        // A code the launcher has no case for falls back to unavailable, the same result as a
        // channel nobody implements.
        QTest::newRow("unknown code")
            << ChannelReply::failure("busy", "no") << UrlLaunchError::unavailable;
        QTest::newRow("no plug-in")
            << ChannelReply::notImplemented() << UrlLaunchError::unavailable;
    }
    void launchResults() {
        QFETCH(ChannelReply, reply);
        QFETCH(UrlLaunchError, error);
        pazuno::engine::LocalMessenger messenger;
        pazuno::test::FakeChannel channel(
            messenger, QString::fromLatin1(pazuno::engine::channel::urlLauncher));
        channel.answer(QStringLiteral("launch"), reply);
        const UrlLauncher launcher(&messenger);
        const auto result = pazuno::test::await(
            launcher.launch(QUrl(QStringLiteral("https://pazuno.example/a b"))));
        // The error and ok() are checked separately, so ok() must hold for none and for no other
        // value.
        QCOMPARE(result.error, error);
        QCOMPARE(result.ok(), error == UrlLaunchError::none);
        QCOMPARE(channel.calls().size(), 1);
        // The link travels fully encoded under "url".
        QCOMPARE(channel.calls().first().arguments.toMap().value(QStringLiteral("url")).toString(),
                 QStringLiteral("https://pazuno.example/a%20b"));
    }

    void canLaunchAndTheDefaultMessenger() {
        pazuno::engine::LocalMessenger messenger;
        pazuno::test::FakeChannel channel(
            messenger, QString::fromLatin1(pazuno::engine::channel::urlLauncher));
        // The answer is computed from the "url" argument, so one handler yields true for the tel
        // link and false for the file link. A launcher that sent the link under another key would
        // fail the first check.
        channel.answer(QStringLiteral("canLaunch"), [](const QVariant& arguments) {
            return ChannelReply::success(arguments.toMap()
                                             .value(QStringLiteral("url"))
                                             .toString()
                                             .startsWith(QLatin1String("tel:")));
        });
        pazuno::PlatformChannel::setDefaultMessenger(&messenger);
        const UrlLauncher launcher;  // the application's messenger
        QVERIFY(
            pazuno::test::await(launcher.canLaunch(QUrl(QStringLiteral("tel:+2348030000000")))));
        QVERIFY(!pazuno::test::await(launcher.canLaunch(QUrl(QStringLiteral("file:///tmp/x")))));
        // The same launcher object is used on both sides of this call, so it must follow the
        // current default and not keep the one it was built under. Clearing it also keeps the
        // default from pointing at a local messenger after the test returns.
        pazuno::PlatformChannel::setDefaultMessenger(nullptr);
        // Without any messenger the link simply cannot be launched.
        QVERIFY(
            !pazuno::test::await(launcher.canLaunch(QUrl(QStringLiteral("tel:+2348030000000")))));
        QCOMPARE(
            pazuno::test::await(launcher.launch(QUrl(QStringLiteral("https://x.example")))).error,
            UrlLaunchError::unavailable);
    }
};

PAZUNO_TEST_MAIN(TestUrlLauncherClient)
#include "tst_url_launcher_client.moc"
