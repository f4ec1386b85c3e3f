// The file-selection plug-in and its application-side client, end to end through the
// channel: the plug-in asks a fake desktop portal on a private session bus (a
// dbus-daemon of the test's own) and the client reads what comes back.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include "core/plugins/file_selector_client.h"
#include "pazuno/plugins/file_selector.h"
#include "support/fake_channel.h"
#include "support/private_session_bus.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using pazuno::FileSelectorClient;
using pazuno::ImageSelection;
using pazuno::engine::ChannelReply;
using Outcome = pazuno::ImageSelection::Outcome;

// Follows a file request from the typed client to an outcome and a path. A client call crosses a
// registrar's messenger to the plug-in, whose chooser calls the fake portal; the portal returns a
// request path, and a later Response signal on that path settles the call. The bus, the portal and
// both connections are built once in initTestCase and shared, while init clears the recorded calls
// and the prepared answer. Two tests need no portal: one gives the plug-in a counting chooser, the
// other puts a FakeChannel in the plug-in's place. The declaration here lets a ChannelReply be a
// test data column.
Q_DECLARE_METATYPE(ChannelReply)

namespace {
// The tests never tell the plug-in where the portal is, so the fake has to take the portal's own
// well-known name and path to be found.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
}  // namespace

// The portal's FileChooser: records each OpenFile and SaveFile call and answers it on the
// request's object path after the method has returned, as the real portal does.
class FakeFileChooser : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    // A QDBusConnection is a handle to a shared connection, so this copy sends from the same peer
    // the object is registered on.
    explicit FakeFileChooser(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // One recorded request. requestPath is the object path its Response signal has to be sent
    // from.
    struct Call {
        QString title;
        QVariantMap options;
        QString requestPath;
    };
    // Oldest first. init empties it, so a count in a test covers that test or data row alone.
    QList<Call> calls;
    // What the next answer says; an empty response means "no answer yet".
    std::optional<uint> response = 0;
    QStringList uris;

    // Answers the newest recorded call, so calls must not be empty. It runs from the timer in
    // opened(), or straight from a test that cleared response to keep the dialog open.
    void answerLast(uint code, const QStringList& answerUris) {
        QDBusMessage signal = QDBusMessage::createSignal(
            calls.last().requestPath, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        // The signal carries the code and then a map of results, and the addresses are a string
        // list inside that map.
        signal << code << QVariantMap{{QStringLiteral("uris"), answerUris}};
        m_bus.send(signal);
    }

public slots:
    // The slot's name and parameter types are the D-Bus method itself, because the object is
    // registered with ExportAllSlots. Renaming it or changing a type would make the plug-in's call
    // fail.
    QDBusObjectPath OpenFile(const QString& parentWindow, const QString& title,
                             const QVariantMap& options) {
        return opened(parentWindow, title, options);
    }
    QDBusObjectPath SaveFile(const QString& parentWindow, const QString& title,
                             const QVariantMap& options) {
        return opened(parentWindow, title, options);
    }

private:
    // Records the call for both slots and schedules the prepared answer, if there is one. It reads
    // message(), which is valid only while a D-Bus call is being handled, so a test must not call
    // the slots directly.
    QDBusObjectPath opened(const QString& parentWindow, const QString& title,
                           const QVariantMap& options) {
        Q_UNUSED(parentWindow);
        // A request path is made of the caller's unique name, without the colon and with dots as
        // underscores, and the caller's token. Caller ":1.5" with token "t1" gives
        // /org/freedesktop/portal/desktop/request/1_5/t1, which lets a caller subscribe before the
        // method returns.
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        calls.append({title, options, kPath + "/request/" + sender + "/" + token});
        if (response) {
            // The code and the addresses are copied now, so a test that changes the members before
            // the timer fires does not alter this answer.
            const uint code = *response;
            const QStringList answer = uris;
            // Passing this as the context object drops the pending answer if the fake is destroyed
            // first.
            QTimer::singleShot(0, this, [this, code, answer] { answerLast(code, answer); });
        }
        return QDBusObjectPath(calls.last().requestPath);
    }

    QDBusConnection m_bus;
};

// Reads the (sa(us)) filter the plug-in sent: its name and its rules as "type:pattern".
QPair<QString, QStringList> readFilter(const QDBusArgument& argument) {
    QString name;
    QStringList rules;
    // The argument is const on purpose: QDBusArgument's const overloads read, the others write.
    // Reading moves forward only, in wire order, and each begin needs its matching end. On return
    // the argument stands just behind this filter, so the caller can look for another one.
    argument.beginStructure();
    argument >> name;
    argument.beginArray();
    while (!argument.atEnd()) {
        uint type = 0;
        QString pattern;
        argument.beginStructure();
        argument >> type >> pattern;
        argument.endStructure();
        // A rule of type 1 with the pattern image/png becomes "1:image/png".
        rules << QStringLiteral("%1:%2").arg(type).arg(pattern);
    }
    argument.endArray();
    argument.endStructure();
    return {name, rules};
}

// The fake portal and the plug-in share one process and one event loop, so a test has to wait with
// await or the QTRY macros. A blocking D-Bus call from here would stall the very slot that must
// answer it.
class TestFileSelector : public QObject {
    Q_OBJECT
private slots:
    // A skip or a failure here keeps the test functions from running, so they can use the members
    // without null checks.
    void initTestCase() {
        if (!pazuno::test::PrivateSessionBus::available()) QSKIP("dbus-daemon is not installed");
        QVERIFY(m_bus.start());
        m_address = m_bus.address();
        // The two connections have different names, which makes them separate peers: the plug-in's
        // calls really pass through the daemon, and the fake sees a sender other than itself.
        m_server = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("fake-portal")));
        QVERIFY(m_server->isConnected());
        m_portal = std::make_unique<FakeFileChooser>(*m_server);
        // The object goes up before the service name is claimed, so whoever finds the name also
        // finds the object behind it.
        QVERIFY(m_server->registerObject(kPath, m_portal.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_server->registerService(kService));
        m_client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("application")));
        QVERIFY(m_client->isConnected());
    }
    // This can run after initTestCase stopped early, so m_server may be null. The handles,
    // including the copy inside the portal, are dropped before each disconnect by name, because a
    // connection stays open while a handle to it is left. The daemon stops last.
    void cleanupTestCase() {
        m_client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("application"));
        if (m_server) {
            m_server->unregisterService(kService);
            m_server->unregisterObject(kPath);
        }
        m_portal.reset();
        m_server.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        m_bus.stop();
    }
    // Runs before each data row as well as each test function. The default left here is response 0
    // with no addresses.
    void init() {
        m_portal->calls.clear();
        m_portal->response = 0;
        m_portal->uris.clear();
    }

    void portalAnswers_data() {
        QTest::addColumn<uint>("response");
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("path");
        // The address is percent-decoded into a local path, so My%20Shop becomes "My Shop", while
        // the upper-case suffix stays as it was.
        QTest::newRow("chosen") << 0u << QStringList{"file:///home/ada/My%20Shop/Logo.PNG"}
                                << Outcome::chosen << "/home/ada/My Shop/Logo.PNG";
        QTest::newRow("cancelled") << 1u << QStringList{} << Outcome::cancelled << "";
        QTest::newRow("dialog ended otherwise") << 2u << QStringList{} << Outcome::cancelled << "";
        // Response 0 means the user did choose, so an answer that yields no local path counts as
        // failed and not as cancelled. The next row expects the same for an empty list.
        QTest::newRow("not a local file")
            << 0u << QStringList{"https://example.com/a.png"} << Outcome::failed << "";
        QTest::newRow("no file in the answer") << 0u << QStringList{} << Outcome::failed << "";
    }
    void portalAnswers() {
        QFETCH(uint, response);
        QFETCH(QStringList, uris);
        QFETCH(Outcome, outcome);
        QFETCH(QString, path);
        m_portal->response = response;
        m_portal->uris = uris;
        pazuno::test::TestRegistrar registrar(QStringLiteral("file_selector"));
        pazuno::plugins::file_selector::registerWith(
            &registrar,
            pazuno::plugins::file_selector::portalChooser(*m_client, registrar.context()));
        const FileSelectorClient client(&registrar.m_messenger);

        const ImageSelection selection =
            pazuno::test::await(client.openImage(QStringLiteral("Choose a logo")));
        QCOMPARE(selection.outcome, outcome);
        QCOMPARE(selection.path, path);

        // The dialog was the portal's, modal, for one file, filtered to the four image types.
        QCOMPARE(m_portal->calls.size(), 1);
        const auto& call = m_portal->calls.first();
        QCOMPARE(call.title, QStringLiteral("Choose a logo"));
        QCOMPARE(call.options.value(QStringLiteral("modal")).toBool(), true);
        QCOMPARE(call.options.value(QStringLiteral("multiple")).toBool(), false);
        // Qt has no ready type for this nested array of structures, so the option arrives as a raw
        // QDBusArgument and is unpacked by hand.
        const QDBusArgument filters =
            call.options.value(QStringLiteral("filters")).value<QDBusArgument>();
        filters.beginArray();
        QVERIFY(!filters.atEnd());
        const auto [name, rules] = readFilter(filters);
        // Being at the end after one filter shows that the plug-in offers no second one, such as
        // "all files".
        QVERIFY(filters.atEnd());
        filters.endArray();
        QCOMPARE(name, QStringLiteral("Images"));
        // The order is compared too. Type 1 marks a MIME type in the portal's filter rules, as
        // opposed to 0 for a file name pattern.
        QCOMPARE(rules,
                 (QStringList{"1:image/jpeg", "1:image/png", "1:image/webp", "1:image/gif"}));
    }

    void oneDialogAtATime() {
        m_portal->response.reset();  // the first dialog stays open
        pazuno::test::TestRegistrar registrar(QStringLiteral("file_selector"));
        pazuno::plugins::file_selector::registerWith(
            &registrar,
            pazuno::plugins::file_selector::portalChooser(*m_client, registrar.context()));
        const FileSelectorClient client(&registrar.m_messenger);

        auto first = client.openImage();
        // The second request must not start before the first has reached the portal, or it would
        // not be sure to meet an open dialog.
        QTRY_COMPARE(m_portal->calls.size(), 1);
        // openImage was called without a title, so this is the default one.
        QCOMPARE(m_portal->calls.first().title, QStringLiteral("Choose an image"));
        const ImageSelection second = pazuno::test::await(client.openImage());
        QCOMPARE(second.outcome, Outcome::busy);
        // Still one call: the busy answer came from the plug-in without asking the portal.
        QCOMPARE(m_portal->calls.size(), 1);

        m_portal->answerLast(0, {QStringLiteral("file:///tmp/a.jpg")});
        const ImageSelection answered = pazuno::test::await(std::move(first));
        QCOMPARE(answered.outcome, Outcome::chosen);
        QCOMPARE(answered.path, QStringLiteral("/tmp/a.jpg"));

        // Closed: the next request opens a new dialog.
        m_portal->response = 1;
        QCOMPARE(pazuno::test::await(client.openImage()).outcome, Outcome::cancelled);
        QCOMPARE(m_portal->calls.size(), 2);
    }

    // The save dialog closed without a choice, whichever way (Cancel; Escape or its window
    // closed, which the portal answers 2), is a cancel; a second request while it is open
    // is told "busy" and opens nothing.
    void saveDialogAnswers_data() {
        QTest::addColumn<uint>("response");
        QTest::addColumn<Outcome>("outcome");
        // There is no path column, since the test derives the expected path from the outcome.
        QTest::newRow("saved") << 0u << Outcome::chosen;
        QTest::newRow("cancelled") << 1u << Outcome::cancelled;
        QTest::newRow("Escape or closed") << 2u << Outcome::cancelled;
    }
    void saveDialogAnswers() {
        QFETCH(uint, response);
        QFETCH(Outcome, outcome);
        m_portal->response.reset();  // answered below, once the second request was made
        pazuno::test::TestRegistrar registrar(QStringLiteral("file_selector"));
        // The empty second argument leaves the open chooser out, so only saving is set up here.
        pazuno::plugins::file_selector::registerWith(
            &registrar, {},
            pazuno::plugins::file_selector::portalSaveChooser(*m_client, registrar.context()));
        const FileSelectorClient client(&registrar.m_messenger);
        const QList<pazuno::SaveFileType> types{{"PDF", "application/pdf", "pdf"}};

        auto first = client.saveFile(QStringLiteral("Receipt-AB12.pdf"), types);
        QTRY_COMPARE(m_portal->calls.size(), 1);
        const pazuno::SaveLocation second =
            pazuno::test::await(client.saveFile(QStringLiteral("Receipt-AB12.pdf"), types));
        QCOMPARE(second.outcome, Outcome::busy);
        QCOMPARE(m_portal->calls.size(), 1);

        // The address is sent with codes 1 and 2 as well, so those rows also show that a path
        // arriving with a cancel is dropped and not handed on.
        m_portal->answerLast(response, {QStringLiteral("file:///tmp/Receipt-AB12.pdf")});
        const pazuno::SaveLocation answered = pazuno::test::await(std::move(first));
        QCOMPARE(answered.outcome, outcome);
        QCOMPARE(answered.path,
                 outcome == Outcome::chosen ? QStringLiteral("/tmp/Receipt-AB12.pdf") : QString());
    }

    void withoutAPortalTheDialogIsUnavailable() {
        // The client's connection stays up and only the portal's name is gone, which is what a
        // desktop without a portal looks like.
        m_server->unregisterService(kService);
        pazuno::test::TestRegistrar registrar(QStringLiteral("file_selector"));
        pazuno::plugins::file_selector::registerWith(
            &registrar,
            pazuno::plugins::file_selector::portalChooser(*m_client, registrar.context()));
        const FileSelectorClient client(&registrar.m_messenger);
        QCOMPARE(pazuno::test::await(client.openImage()).outcome, Outcome::unavailable);
        // The fake is shared, so the name has to be taken back for the tests that follow.
        QVERIFY(m_server->registerService(kService));

        // Nor without any bus.
        pazuno::test::TestRegistrar detached(QStringLiteral("file_selector"));
        // A QDBusConnection made from a name nobody connected is a valid object that reports
        // itself as not connected.
        pazuno::plugins::file_selector::registerWith(
            &detached, pazuno::plugins::file_selector::portalChooser(
                           QDBusConnection(QStringLiteral("not-connected")), detached.context()));
        const FileSelectorClient lonely(&detached.m_messenger);
        QCOMPARE(pazuno::test::await(lonely.openImage()).outcome, Outcome::unavailable);
    }

    void channelArgumentsAreChecked() {
        pazuno::test::TestRegistrar registrar(QStringLiteral("file_selector"));
        int shown = 0;
        // A chooser that counts its calls stands in for the dialog, so the test can tell whether a
        // request got past the argument checks.
        pazuno::plugins::file_selector::registerWith(
            &registrar, [&shown](const pazuno::plugins::file_selector::ImageRequest&,
                                 pazuno::plugins::file_selector::Done done) {
                ++shown;
                QTimer::singleShot(0, [done] {
                    done({pazuno::plugins::file_selector::Selection::Kind::cancelled, {}, {}});
                });
            });
        std::optional<ChannelReply> reply;
        // This goes through the messenger itself, because the number 7 as a title is not something
        // the typed client is asked to send.
        registrar.m_messenger.invokeMethod(
            QString::fromLatin1(pazuno::engine::channel::fileSelector), QStringLiteral("openImage"),
            QVariantMap{{QStringLiteral("title"), 7}},
            [&reply](const ChannelReply& r) { reply = r; });
        QTRY_VERIFY(reply.has_value());
        QCOMPARE(reply->error.code, QStringLiteral("invalid-arguments"));
        // Emptied so that the next wait is for the second answer and is not satisfied by the
        // first.
        reply.reset();
        registrar.m_messenger.invokeMethod(
            QString::fromLatin1(pazuno::engine::channel::fileSelector),
            QStringLiteral("pickFolder"), QVariant(),
            [&reply](const ChannelReply& r) { reply = r; });
        QTRY_VERIFY(reply.has_value());
        QCOMPARE(reply->kind, ChannelReply::Kind::notImplemented);

        // Neither the wrong title nor the unknown method may reach the chooser.
        QCOMPARE(shown, 0);
    }

    // The client's reading of every kind of answer, against a fake channel.
    void clientReadsAnswers_data() {
        QTest::addColumn<ChannelReply>("reply");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("path");
        QTest::newRow("chosen") << ChannelReply::success(QVariantMap{{"path", "/p/a.gif"}})
                                << Outcome::chosen << "/p/a.gif";
        QTest::newRow("cancelled")
            << ChannelReply::success(QVariantMap{{"cancelled", true}}) << Outcome::cancelled << "";
        // A success reply is not enough: without a non-empty text as its path the client reports a
        // failure, so a caller never gets chosen with an empty path.
        QTest::newRow("empty path")
            << ChannelReply::success(QVariantMap{{"path", ""}}) << Outcome::failed << "";
        QTest::newRow("path not a text")
            << ChannelReply::success(QVariantMap{{"path", 3}}) << Outcome::failed << "";
        // The client tells failures apart by their code, and "already-open" is the one read as
        // busy.
        QTest::newRow("busy") << ChannelReply::failure("already-open", "open") << Outcome::busy
                              << "";
        QTest::newRow("unavailable")
            << ChannelReply::failure("unavailable", "none") << Outcome::unavailable << "";
        QTest::newRow("failed") << ChannelReply::failure("failed", "x") << Outcome::failed << "";
        // A channel that nobody implements reads the same as a plug-in that finds no dialog, so
        // callers have one case to handle.
        QTest::newRow("no plug-in") << ChannelReply::notImplemented() << Outcome::unavailable << "";
    }
    void clientReadsAnswers() {
        QFETCH(ChannelReply, reply);
        QFETCH(Outcome, outcome);
        QFETCH(QString, path);
        pazuno::engine::LocalMessenger messenger;
        pazuno::test::FakeChannel channel(
            messenger, QString::fromLatin1(pazuno::engine::channel::fileSelector));
        channel.answer(QStringLiteral("openImage"), reply);
        const FileSelectorClient client(&messenger);
        const ImageSelection selection = pazuno::test::await(client.openImage());
        QCOMPARE(selection.outcome, outcome);
        QCOMPARE(selection.path, path);
        QCOMPARE(selection.chosen(), outcome == Outcome::chosen);
    }

private:
    // Declared before the connections and the portal. Members are destroyed in reverse order, so
    // the bus goes after those that use it.
    pazuno::test::PrivateSessionBus m_bus;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_server;
    std::unique_ptr<QDBusConnection> m_client;
    std::unique_ptr<FakeFileChooser> m_portal;
};

// The .moc include has to follow the classes, because Q_OBJECT is used in this source file and not
// in a header.
PAZUNO_TEST_MAIN(TestFileSelector)
#include "tst_file_selector.moc"
