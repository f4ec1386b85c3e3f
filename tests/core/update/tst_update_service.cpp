// The update check against a local server: the version table, the manifest rules,
// the HTTPS-only rule (manifest, installer and every redirect), the verified download
// into a private folder, and the hand-over to a stand-in installer that records what
// it was started with.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "core/update/windows_update_service.h"
#include "support/fake_api_server.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

// The path part of the manifest's address. Tests register it as a route and options() builds the
// manifest URL from it, so the two cannot drift apart.
const QString manifestApiPath = QStringLiteral("/windows/stable/latest.json");
// The owner, group and other bits of a file's permissions (the "user" bits repeat the owner's).
constexpr QFileDevice::Permissions ownerGroupOther =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Gives lower-case hex, 64 characters for any input. Tests pass either the digest of the bytes the
// server sends or, on purpose, that of other bytes.
QString hexDigest(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Without a minVersion the key is left out of the object altogether, not written as null, so the
// manifest is one that has no such rule.
FakeResponse manifest(const QString& version, const QString& url, const QString& sha256,
                      const std::optional<QString>& minVersion = std::nullopt) {
    Json body = Json::object();
    body["version"] = version.toStdString();
    if (minVersion) body["minVersion"] = minVersion->toStdString();
    body["url"] = url.toStdString();
    body["sha256"] = sha256.toStdString();
    return FakeResponse::json(200, body);
}

}  // namespace

// QtTest runs init() and cleanup() around each test function and, for data-driven ones, around
// each row. Every run therefore gets a new server without the routes and request records of the
// last one. The _data functions run before init(), so they must not touch m_server.
class TestUpdateService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> m_server;

    QString serverUrl(const QString& path) const { return m_server->baseUrl().toString() + path; }
    // Options for a service that talks to the local server. Needs init() to have run, since the
    // manifest URL is built from the running server. A test that looks at the download folders
    // passes its own parent; the others share privateRoot().
    WindowsUpdateService::Options options(const QString& parent = {}) const {
        WindowsUpdateService::Options o;
        o.manifestUrl = QUrl(serverUrl(manifestApiPath));
        o.downloadParent = parent.isEmpty() ? privateRoot() : parent;
        // Fails any test that reaches the exit without expecting it. QFAIL marks the running test
        // as failed and returns from this lambda only, so the caller goes on. A test that expects
        // the exit replaces this handler with one that records the code.
        o.exit = [](int) { QFAIL("the application must not exit here"); };
        // The mechanism itself, with stand-in installers this system runs.
        o.installerRunsHere = true;
        return o;
    }

private slots:
    void init() { m_server = std::make_unique<FakeApiServer>(QStringLiteral("/downloads")); }
    void cleanup() { m_server.reset(); }

    void compareVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "2.12.0"
                               << "2.12.0" << 0;
        QTest::newRow("patch newer") << "2.12.1"
                                     << "2.12.0" << 1;
        QTest::newRow("pre-release older than release") << "2.12.0-beta.1"
                                                        << "2.12.0" << -1;
        QTest::newRow("short core padded") << "2.12"
                                           << "2.12.0" << 0;
        // The parts must be compared as numbers: 9 is below 12, while as text "9" would sort after
        // "12" and the older version would win.
        QTest::newRow("minor decides before patch") << "2.9.9"
                                                    << "2.12.0" << -1;
        // Only three numbers count, so the 9 in fourth place leaves the two versions equal.
        QTest::newRow("numbers beyond the third ignored") << "2.12.0.9"
                                                          << "2.12.0" << 0;
        // When all shared identifiers are equal, the version with fewer of them is the older:
        // "alpha" has one, "alpha.1" has two.
        QTest::newRow("alpha < alpha.1") << "1.0.0-alpha"
                                         << "1.0.0-alpha.1" << -1;
        QTest::newRow("alpha.1 < beta") << "1.0.0-alpha.1"
                                        << "1.0.0-beta" << -1;
        // Identifiers made of digits are compared by value: 2 is below 11, although the text "2"
        // sorts after "11".
        QTest::newRow("beta.2 < beta.11 (numeric)") << "1.0.0-beta.2"
                                                    << "1.0.0-beta.11" << -1;
        QTest::newRow("rc.1 < release") << "1.0.0-rc.1"
                                        << "1.0.0" << -1;
        QTest::newRow("numeric identifier older than text") << "1.0.0-1"
                                                            << "1.0.0-alpha" << -1;
        QTest::newRow("build metadata ignored") << "1.0.0+5"
                                                << "1.0.0" << 0;
        QTest::newRow("blanks trimmed") << "  2.13.0 "
                                        << "2.12.0" << 1;
        // Upper case sorts before lower case: "B" is code 66 and "a" is 97, so Beta is older than
        // alpha here. A comparison that ignored case would turn the result round.
        QTest::newRow("text identifiers by character codes") << "1.0.0-Beta"
                                                             << "1.0.0-alpha" << -1;
    }
    // Each row is checked in both directions, so a row states one order and the swapped call must
    // give its negative. The result must be exactly -1, 0 or 1, not just a number of the right
    // sign.
    void compareVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(WindowsUpdateService::compareVersions(a, b), order);
        QCOMPARE(WindowsUpdateService::compareVersions(b, a), -order);
    }
    void compareVersionsThrowsOnText() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 WindowsUpdateService::compareVersions(QStringLiteral("2.x.0"),
                                                                       QStringLiteral("2.12.0")));
    }

    void parseFeed_data() {
        QTest::addColumn<QString>("feed");
        // "none", "optional" or "mandatory"
        QTest::addColumn<QString>("offer");
        // Builds a well-formed manifest in which only the versions vary. Each piece fills its own
        // %1 before it is appended, so one value can never land in the other's place.
        const auto feed = [](const char* version, const char* minVersion = nullptr) {
            QString text = QStringLiteral("{\"version\":\"%1\",").arg(QLatin1String(version));
            if (minVersion)
                text += QStringLiteral("\"minVersion\":\"%1\",").arg(QLatin1String(minVersion));
            return text + QStringLiteral("\"url\":\"https://d.example/i.exe\",\"sha256\":\"ab\"}");
        };
        // options() sets no running version, so these rows rest on the service taking 2.12.0 by
        // itself. If that version changes, the rows must change with it.
        QTest::newRow("same version") << feed("2.12.0") << "none";
        QTest::newRow("newer patch") << feed("2.12.1") << "optional";
        QTest::newRow("its own pre-release") << feed("2.12.0-beta.1") << "none";
        QTest::newRow("short equal") << feed("2.12") << "none";
        // The running 2.12.0 is below the 2.12.1 still supported, so the update is mandatory. The
        // next row sets the limit to 2.12.0 itself, which still counts as supported and leaves the
        // update optional.
        QTest::newRow("minVersion above the running one")
            << feed("2.13.0", "2.12.1") << "mandatory";
        QTest::newRow("minVersion equal to the running one")
            << feed("2.13.0", "2.12.0") << "optional";
        // Whether the version is newer is decided first: 2.11.0 is not above 2.12.0, so a
        // minVersion of 3.0.0 cannot force a step back.
        QTest::newRow("older version with a high minVersion") << feed("2.11.0", "3.0.0") << "none";
    }
    void parseFeed() {
        QFETCH(QString, feed);
        QFETCH(QString, offer);
        WindowsUpdateService service(options());
        const auto update = service.parseFeed(feed);
        // Folds the optional result and its flag into one word, so a failing row prints the offer
        // it got beside the one it expected. The empty case is tested first because mandatory can
        // only be read from an update that exists.
        QCOMPARE(!update             ? QStringLiteral("none")
                 : update->mandatory ? QStringLiteral("mandatory")
                                     : QStringLiteral("optional"),
                 offer);
    }
    // Covers text that is no JSON object, missing keys, values of the wrong type and a version
    // that does not parse. The versions are high where they are valid, so an offer would be due if
    // the fault were overlooked.
    void parseFeedRefusesMalformedManifests_data() {
        QTest::addColumn<QString>("feed");
        QTest::newRow("not JSON") << "<html>";
        QTest::newRow("array") << "[]";
        QTest::newRow("no version") << R"({"url":"https://x/i.exe","sha256":"ab"})";
        QTest::newRow("version is a number") << R"({"version":3,"url":"https://x","sha256":"a"})";
        QTest::newRow("no url") << R"({"version":"9.0.0","sha256":"ab"})";
        QTest::newRow("sha256 not a text") << R"({"version":"9.0.0","url":"https://x","sha256":1})";
        QTest::newRow("minVersion not a text")
            << R"({"version":"9.0.0","minVersion":2,"url":"https://x","sha256":"a"})";
        QTest::newRow("version not a number")
            << R"({"version":"nine","url":"https://x","sha256":"a"})";
    }
    void parseFeedRefusesMalformedManifests() {
        QFETCH(QString, feed);
        WindowsUpdateService service(options());
        // Accepts anything derived from std::exception, because the rows may fail in different
        // places, such as the JSON parser or the version comparison. What matters is that
        // parseFeed() throws; "no update" is a different answer.
        QVERIFY_THROWS_EXCEPTION(std::exception, service.parseFeed(feed));
    }

    // The running 2.12.0 is below minVersion 2.12.1, hence the true at the end of the expected
    // update. The digest comes back as "AB", just as the manifest spells it; upper and lower case
    // are dealt with when a download is verified.
    void checkReadsTheManifest() {
        m_server->route("GET", manifestApiPath,
                        manifest("2.13.0", "https://d.example/i.exe", "AB", "2.12.1"));
        WindowsUpdateService service(options());
        const auto update = await(service.check());
        QVERIFY(update);
        QCOMPARE(*update,
                 (WindowsUpdate{QStringLiteral("2.13.0"), QStringLiteral("https://d.example/i.exe"),
                                QStringLiteral("AB"), true}));
        const auto request = m_server->requests("GET", manifestApiPath).value(0);
        // The manifest is fetched without credentials.
        QVERIFY(!request.hasHeader("authorization"));
    }

    void checkFailuresYieldNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"version":"9.0.0"})");
        QTest::newRow("not found") << 404 << QByteArray("missing");
        QTest::newRow("invalid JSON") << 200 << QByteArray("{\"version\":");
        QTest::newRow("empty body") << 200 << QByteArray();
    }
    // Unlike parseFeed(), check() does not throw on a bad answer: it logs a warning and yields an
    // empty result, so a caller cannot tell a failure from "no update" by the result alone.
    void checkFailuresYieldNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->route("GET", manifestApiPath, FakeResponse{status, body, {}});
        WindowsUpdateService service(options());
        // Must come before the check, as it applies to messages still to come. It also makes the
        // warning compulsory: QtTest fails the test if no matching message arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Linux update check failed: "));
        QVERIFY(!await(service.check()));
    }

    void plainHttpIsRefused() {
        auto o = options();
        o.manifestUrl =
            QUrl(QStringLiteral("http://download.pazuno.example/windows/stable/latest.json"));
        WindowsUpdateService service(o);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("update check failed: .*only https is allowed"));
        QVERIFY(!await(service.check()));

        QVERIFY(WindowsUpdateService::isAllowedUrl(QUrl("https://download.pazuno.app/x")));
        QVERIFY(WindowsUpdateService::isAllowedUrl(QUrl("http://127.0.0.1:8080/x")));
        QVERIFY(WindowsUpdateService::isAllowedUrl(QUrl("http://[::1]:8080/x")));
        QVERIFY(!WindowsUpdateService::isAllowedUrl(QUrl("http://download.pazuno.app/x")));
        QVERIFY(!WindowsUpdateService::isAllowedUrl(QUrl("ftp://127.0.0.1/x")));
        QVERIFY(!WindowsUpdateService::isAllowedUrl(QUrl("file:///tmp/x")));
        QVERIFY(!WindowsUpdateService::isAllowedUrl(QUrl("http://127.0.0.1.evil.example/x")));
    }

    // The first address is allowed, being http on the local server, so the refusal can only come
    // from judging the redirect's target. The expected message differs from the one for a refused
    // manifest address and shows which rule applied.
    void aRedirectToPlainHttpIsRefused() {
        m_server->route(
            "GET", manifestApiPath,
            FakeResponse{302, {}, {{"Location", "http://download.pazuno.example/m.json"}}});
        WindowsUpdateService service(options());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("update check failed: a redirect to .* refused"));
        QVERIFY(!await(service.check()));
    }

    void theDefaultManifestAddressComesFromTheDownloadHost() {
        // Set before the service is built, since the default options may read it then. The value
        // ends in a slash and has a folder of its own: the folder must be kept and the join must
        // give one slash, not two.
        qputenv("PAZUNO_DOWNLOAD_HOST", "https://files.example/pazuno/");
        WindowsUpdateService service;
        QCOMPARE(service.manifestUrl(),
                 QUrl("https://files.example/pazuno/windows/stable/latest.json"));
        qunsetenv("PAZUNO_DOWNLOAD_HOST");
    }

    void downloadVerifiesInAPrivateFolder() {
        // 300,003 bytes, so the body may arrive in several pieces, with an ending that differs
        // from the rest to show up a cut or misordered file.
        const QByteArray installer = QByteArray(300000, 'x') + "end";
        m_server->route("GET", "/files/setup.exe", FakeResponse{200, installer, {}});
        WindowsUpdateService service(options());
        QList<double> fractions;
        const WindowsUpdate update{QStringLiteral("2.13.0"), serverUrl("/files/setup.exe"),
                                   hexDigest(installer).toUpper(), false};
        const QString path =
            await(service.download(update, [&](double fraction) { fractions << fraction; }));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Pazuno-Setup-2.13.0-x64.exe"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), installer);
        // Owner read and write only: the download is not marked executable. The mask drops the
        // "user" bits, which Qt also reports and which would make the exact comparison fail.
        QCOMPARE(file.permissions() & ownerGroupOther,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QFileInfo folder(QFileInfo(path).absolutePath());
        // The file must lie in a folder made for it, not directly in the parent. That folder needs
        // the owner's execute bit as well, without which the files in it cannot be reached.
        QVERIFY(folder.absoluteFilePath() != QDir(privateRoot()).absolutePath());
        QCOMPARE(QFile::permissions(folder.absoluteFilePath()) & ownerGroupOther,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!fractions.isEmpty());
        QCOMPARE(fractions.last(), 1.0);
        // Progress may repeat a value but never go back, and it has to end at 1.
        QVERIFY(std::is_sorted(fractions.begin(), fractions.end()));
    }

    void aWrongDigestDeletesTheFile() {
        m_server->route("GET", "/files/setup.exe", FakeResponse{200, "tampered", {}});
        // A parent of its own, so that the folder count below does not include the downloads of
        // other tests in privateRoot().
        const QString parent = privateRoot() + QStringLiteral("/wrong-digest");
        QVERIFY(QDir().mkpath(parent));
        WindowsUpdateService service(options(parent));
        const WindowsUpdate update{QStringLiteral("2.13.0"), serverUrl("/files/setup.exe"),
                                   hexDigest("original"), false};
        QString error;
        // Caught by hand because the message itself is checked. If nothing is thrown, error stays
        // empty and the comparison below fails.
        try {
            await(service.download(update, {}));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QStringLiteral("Installer checksum mismatch"));
        const QStringList folders =
            QDir(parent).entryList({QStringLiteral("pazuno-update-*")}, QDir::Dirs);
        // The folder itself remains and only the file is removed. The count also guards first()
        // below, which needs a list that is not empty.
        QCOMPARE(folders.size(), 1);
        QCOMPARE(QDir(QDir(parent).filePath(folders.first())).entryList(QDir::Files),
                 QStringList{});
    }

    void downloadRefusals_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain http installer") << "2.13.0"
                                              << "http://files.example/setup.exe";
        QTest::newRow("version that climbs folders") << "2.13.0/../../x"
                                                     << "";
        QTest::newRow("version with a slash") << "2.13.0-a/b"
                                              << "";
        QTest::newRow("server error") << "2.13.0"
                                      << "";
    }
    void downloadRefusals() {
        QFETCH(QString, version);
        QFETCH(QString, url);
        m_server->route("GET", "/files/setup.exe", FakeResponse{500, "no", {}});
        WindowsUpdateService service(options());
        // An empty url stands for the local server's file. The rows cannot name that address
        // themselves, as the server does not exist yet when they are made. The digest matches the
        // body "no", so the server-error row cannot be refused for its checksum.
        const WindowsUpdate update{version, url.isEmpty() ? serverUrl("/files/setup.exe") : url,
                                   hexDigest("no"), false};
        QVERIFY_THROWS_EXCEPTION(std::exception, await(service.download(update, {})));
    }

    // End to end: manifest, download, digest, hand-over. The stand-in installer records
    // the path it was started as, its arguments and whether the process it had to
    // outlive was gone; the download folder's name holds quotes and a dollar sign.
    void handOverRunsTheInstallerAfterTheProcessEnds() {
        // Characters a shell would expand or end a string at. The path must reach the installer
        // unchanged, which it would not if it were pasted into a command line unquoted.
        const QString parent = privateRoot() + QStringLiteral("/it's \"quoted\" $HOME `x`");
        QVERIFY(QDir().mkpath(parent));
        const QString record = privateRoot() + QStringLiteral("/installer-record.txt");
        // Plays the part of the application that has to end first. Its 60 seconds are only an
        // upper limit, as the test kills it itself.
        QProcess waited;
        waited.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(waited.waitForStarted());
        // Writes its own path and each argument on a line, then "alive" or "gone"; kill -0 sends
        // no signal and only asks whether the process exists. The record is written under another
        // name and then moved, so once it exists it is complete.
        const QByteArray script =
            "#!/bin/sh\n"
            "{ printf '%s\\n' \"$0\" \"$@\"\n"
            "  if kill -0 \"$PAZUNO_TEST_WAITED\" 2>/dev/null; then echo alive; else echo gone; "
            "fi\n"
            "} > \"$PAZUNO_TEST_RECORD.part\" && mv \"$PAZUNO_TEST_RECORD.part\" "
            "\"$PAZUNO_TEST_RECORD\"\n";
        m_server->route("GET", "/files/setup.exe", FakeResponse{200, script, {}});
        m_server->route("GET", manifestApiPath,
                        manifest("2.13.0", serverUrl("/files/setup.exe"), hexDigest(script)));
        // Set before the hand-over because the started processes inherit the environment; that is
        // how the script learns where to write and which process to look for.
        qputenv("PAZUNO_TEST_RECORD", record.toUtf8());
        qputenv("PAZUNO_TEST_WAITED", QByteArray::number(waited.processId()));

        auto o = options(parent);
        // Makes the service wait for the sleeping process instead of the test's own, which would
        // not end in time.
        o.processId = [&] { return waited.processId(); };
        QList<int> exits;
        o.exit = [&](int code) { exits << code; };
        WindowsUpdateService service(o);
        const auto update = await(service.check());
        QVERIFY(update);
        const QString installer = await(service.download(*update, {}));
        QVERIFY(installer.startsWith(parent + QLatin1Char('/')));
        service.installAndExit(installer);
        // With a handler that only records, installAndExit() returns here. It must have asked for
        // exactly one exit, with code 0.
        QCOMPARE(exits, QList<int>{0});

        // The installer waits while the process lives.
        QVERIFY(!QFile::exists(record));
        waited.kill();
        // Needed besides kill(): a killed child stays in the process table until its parent
        // collects it, and until then kill -0 would still find it.
        QVERIFY(waited.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Five lines are expected: the path, three switches and "gone". An extra or missing
        // argument would move "gone" from its place, so the comparison also fixes the number of
        // arguments.
        QCOMPARE(
            lines.mid(0, 5),
            (QStringList{installer, QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                         QStringLiteral("/NORESTART"), QStringLiteral("gone")}));
        qunsetenv("PAZUNO_TEST_RECORD");
        qunsetenv("PAZUNO_TEST_WAITED");
    }

    // The published installer is a Windows program: on this build the check asks for
    // nothing and offers nothing, however new the published version.
    void theCheckOffersNothingWhereTheInstallerCannotRun() {
        // A valid manifest with a much newer version, so that an offer would follow if the check
        // did ask the server.
        m_server->route("GET", manifestApiPath,
                        manifest("9.0.0", serverUrl("/files/setup.exe"), hexDigest("x")));
        WindowsUpdateService::Options o = options();
        // Puts back the build's own default, which options() overrides with true for the other
        // tests.
        o.installerRunsHere = WindowsUpdateService::Options{}.installerRunsHere;
        WindowsUpdateService service(o);
        QVERIFY(!await(service.check()));
        QCOMPARE(m_server->count("GET", manifestApiPath), 0);
    }

    // A downloaded installer this system cannot run (a Windows program here, a damaged or
    // empty file) is refused before the program would close: nothing is started.
    void aHandOverOfAFileThisSystemCannotRunDoesNotExit_data() {
        QTest::addColumn<QByteArray>("installer");
        // The length is given because the data holds zero bytes: without it the text would end at
        // the first one, after 3 bytes instead of 10.
        QTest::newRow("a Windows program") << QByteArray("MZ\x90\x00\x03\x00\x00\x00PE", 10);
        QTest::newRow("text") << QByteArray("installer");
        QTest::newRow("empty") << QByteArray();
    }
    void aHandOverOfAFileThisSystemCannotRunDoesNotExit() {
        QFETCH(QByteArray, installer);
        m_server->route("GET", "/files/setup.exe", FakeResponse{200, installer, {}});
        // The digest is that of the bytes served, even for the empty file, so the download
        // succeeds and the refusal has to come from installAndExit().
        const WindowsUpdate update{QStringLiteral("2.13.0"), serverUrl("/files/setup.exe"),
                                   hexDigest(installer), false};
        const QString started = privateRoot() + QStringLiteral("/hand-over-started");
        // The rows share privateRoot(), so a mark left by an earlier one would be taken for this
        // row's.
        QFile::remove(started);
        // A shell that would leave a mark if it were started.
        const QString shell = privateRoot() + QStringLiteral("/marking-shell");
        QFile script(shell);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\ntouch \"" + started.toUtf8() + "\"\n");
        // Closed before it could be run: this writes out buffered data, and Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner));
        auto o = options();
        o.shell = shell;
        WindowsUpdateService service(o);
        const QString path = await(service.download(update, {}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.installAndExit(path));
        QVERIFY(!QFile::exists(started));
    }

    // A failed start must be reported by throwing, with the program still running: the exit
    // handler from options() would fail the test if it were called.
    void aHandOverThatCannotStartDoesNotExit() {
        auto o = options();
        o.shell = privateRoot() + QStringLiteral("/no-such-shell");
        WindowsUpdateService service(o);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 service.installAndExit(privateRoot() + QStringLiteral("/x.exe")));
    }
};

PAZUNO_TEST_MAIN(TestUpdateService)
#include "tst_update_service.moc"
