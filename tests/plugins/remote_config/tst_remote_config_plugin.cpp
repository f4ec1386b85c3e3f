// The Firebase core and remote-configuration plug-ins on their channels, talking
// HTTP to a fake service on 127.0.0.1: app options, fetch and activate, compressed
// and damaged answers, the time-out, the minimum interval, redirects and the
// real-time stream.


#include <QtTest>
#include <atomic>

#include "core/plugins/platform_channel.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/firebase_core.h"
#include "pazuno/plugins/remote_config.h"
#include "support/fake_api_server.h"
#include "support/gzip_stream.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using pazuno::PlatformChannel;
using pazuno::engine::ChannelReply;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;
using pazuno::test::Fault;
using pazuno::test::gzip;
namespace remote_config = pazuno::plugins::remote_config;

namespace {

// Runs the plug-ins against a local server through a Harness, which owns the registrar, the
// server, the two channels and a clock that tests can move. Tests send channel calls and read the
// replies, then look at the requests the server recorded. Order matters: initializeApp comes
// first, since fetching and listening fail with "no-app" without it, and the settings must point
// at the fake server before a fetch. Fetching and activating are separate steps, so a fetched
// template does not show in the values until it is activated.
const QString fetchPath = QStringLiteral("/v1/projects/pazuno-test/namespaces/firebase:fetch");
// The stream names the project by its number, which the options hold as messagingSenderId and
// inside appId, while the fetch path uses projectId.
const QString streamPath =
    QStringLiteral("/v1/projects/123456/namespaces/firebase:streamFetchInvalidations");

// The values recur in the paths above and in the headers and body the tests expect, so a change
// here has to be made there too.
QVariantMap appOptions() {
    return {{"apiKey", "AIzaTestKey"},        {"appId", "1:123456:web:abc"},
            {"messagingSenderId", "123456"},  {"projectId", "pazuno-test"},
            {"authDomain", "pazuno.example"}, {"storageBucket", "pazuno.example"},
            {"measurementId", "G-TEST"}};
}

// Builds an answer with state UPDATE. Both parameters are pasted in as raw JSON, so the quotes
// matter: the default version is the text "7", while passing "8" gives the number 8. Entries of {}
// yield {"entries": {}, "state": "UPDATE", "templateVersion": "7"}.
FakeResponse template_(const QByteArray& entries, const QByteArray& version = "\"7\"") {
    return {200,
            "{\"entries\": " + entries +
                ", \"state\": \"UPDATE\", \"templateVersion\": " + version + "}",
            {}};
}

struct Harness {
    // With initialise false there is no app and the endpoints are not set, for tests that look at
    // the state before initializeApp.
    explicit Harness(bool initialise = true) {
        // The plug-in takes the time from this callback, so a test can let an hour pass without
        // waiting. It captures this, so the harness has to stay where it was built.
        options.nowMs = [this] { return nowMs.load(); };
        // Retry delays of 20 to 40 ms keep a reconnecting stream from slowing the tests down.
        options.realtimeRetry = std::chrono::milliseconds(20);
        options.realtimeRetryMax = std::chrono::milliseconds(40);
        pazuno::plugins::firebase_core::registerWith(&registrar);
        remote_config::registerWith(&registrar, options);
        if (initialise) {
            const auto app = call(core, "initializeApp", QVariantMap{{"options", appOptions()}});
            // QVERIFY would only leave the constructor and let the test go on without an app, so
            // the run is ended instead.
            if (!app.ok()) qFatal("the app could not be initialised");
            // An interval of 0 lets every fetch reach the server; tests about the interval set
            // their own.
            settings(60, 0);
        }
    }

    ChannelReply call(const PlatformChannel& channel, const QString& method,
                      const QVariant& arguments = {}) {
        return pazuno::test::await(channel.invoke(method, arguments));
    }
    ChannelReply rc(const QString& method, const QVariant& arguments = {}) {
        return call(remote, method, arguments);
    }
    // Seconds are doubles, so 0.2 gives a time-out of 200 ms. Both endpoints are sent again with
    // each call, so a test can change the times and still talk to the fake server.
    ChannelReply settings(double timeoutSeconds, double intervalSeconds) {
        return rc("setConfigSettings",
                  QVariantMap{{"fetchTimeoutSeconds", timeoutSeconds},
                              {"minimumFetchIntervalSeconds", intervalSeconds},
                              {"endpoint", server.origin().toString()},
                              {"realtimeEndpoint", server.origin().toString()}});
    }
    // key -> value of getAll
    QMap<QString, QString> values() {
        // getAll maps each key to a map with "value" and "source", and only the value is kept
        // here, as text. A reply that holds no map gives an empty result.
        QMap<QString, QString> out;
        const QVariantMap all = rc("getAll").value.toMap();
        for (auto it = all.begin(); it != all.end(); ++it)
            out.insert(it.key(), it->toMap().value("value").toString());
        return out;
    }

    // The registrar comes first because members are initialised in declaration order and both
    // channels below take the address of its messenger.
    pazuno::test::TestRegistrar registrar{QStringLiteral("firebase")};
    FakeApiServer server{QString()};
    // Atomic, so that it can be read from another thread while the test moves it. Time stands
    // still unless a test adds to it.
    std::atomic<qint64> nowMs{1767600000000};
    remote_config::Options options;
    PlatformChannel core{QString::fromLatin1(pazuno::engine::channel::firebaseCore),
                         &registrar.m_messenger};
    PlatformChannel remote{QString::fromLatin1(pazuno::engine::channel::remoteConfig),
                           &registrar.m_messenger};
};

}  // namespace

class TestRemoteConfigPlugin : public QObject {
    Q_OBJECT
private slots:
    void initializeAppChecksItsOptions_data() {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("error");  // empty: success
        QVariantMap noKey = appOptions();
        noKey.remove("apiKey");
        QVariantMap numberId = appOptions();
        numberId["appId"] = 42;
        // Only the key, the app id and the project id are needed; the other four options may be
        // absent.
        QVariantMap onlyRequired{{"apiKey", "k"}, {"appId", "a"}, {"projectId", "p"}};
        QTest::newRow("seven options") << QVariant(QVariantMap{{"options", appOptions()}}) << "";
        QTest::newRow("the three required")
            << QVariant(QVariantMap{{"options", onlyRequired}}) << "";
        QTest::newRow("no options") << QVariant(QVariantMap{}) << "invalid-arguments";
        QTest::newRow("no API key")
            << QVariant(QVariantMap{{"options", noKey}}) << "invalid-arguments";
        QTest::newRow("a number for a text")
            << QVariant(QVariantMap{{"options", numberId}}) << "invalid-arguments";
    }
    void initializeAppChecksItsOptions() {
        QFETCH(QVariant, arguments);
        QFETCH(QString, error);
        Harness h(false);
        const ChannelReply reply = h.call(h.core, "initializeApp", arguments);
        // A success has an empty error code, so one comparison serves both kinds of row.
        QCOMPARE(reply.error.code, error);
        QCOMPARE(reply.ok(), error.isEmpty());
        QCOMPARE(h.call(h.core, "apps").value.toStringList(),
                 error.isEmpty() ? QStringList{"[DEFAULT]"} : QStringList{});
        // A refused call must leave no app behind. The failing rows run after the succeeding ones,
        // so this also needs the app of an earlier harness to be gone.
        QCOMPARE(pazuno::plugins::firebase_core::defaultAppOptions().has_value(), error.isEmpty());
    }

    void initializingAgainNeedsTheSameOptions() {
        Harness h;
        // The harness has already initialised the app, so this is the second call, and identical
        // options are accepted.
        QVERIFY(h.call(h.core, "initializeApp", QVariantMap{{"options", appOptions()}}).ok());
        QVariantMap other = appOptions();
        other["projectId"] = "another";
        QCOMPARE(h.call(h.core, "initializeApp", QVariantMap{{"options", other}}).error.code,
                 "duplicate-app");
        // The refused call has not replaced the first options.
        QCOMPARE(pazuno::plugins::firebase_core::defaultAppOptions()->projectId, "pazuno-test");
    }

    void withoutAnAppNothingIsFetched() {
        Harness h(false);
        QCOMPARE(h.rc("ensureInitialized").error.code, "no-app");
        QCOMPARE(h.rc("fetchAndActivate").error.code, "no-app");
        QCOMPARE(h.rc("listen").error.code, "no-app");
        QCOMPARE(h.server.requests().size(), 0);
    }

    void fetchesActivatesAndReadsValuesOverDefaults() {
        Harness h;
        // The template overrides one of the two defaults below and adds a key that has none, so
        // the three keys cover each way a value can come about.
        h.server.route("POST", fetchPath,
                       template_(R"({"is_maintenance_mode": "true", "extra": "x"})"));
        QVERIFY(h.rc("setDefaults",
                     QVariantMap{{"defaults", QVariantMap{{"is_maintenance_mode", false},
                                                          {"maintenance_title", "Default"}}}})
                    .ok());
        QVERIFY(h.rc("ensureInitialized").ok());

        const ChannelReply fetched = h.rc("fetchAndActivate");
        QVERIFY2(fetched.ok(), qPrintable(fetched.error.message));
        // The value says whether new values became active, not merely whether the fetch went well.
        QCOMPARE(fetched.value, QVariant(true));
        const auto values = h.values();
        // The default was a boolean and the template holds a text; both are read as text here.
        QCOMPARE(values.value("is_maintenance_mode"), "true");
        QCOMPARE(values.value("maintenance_title"), "Default");
        QCOMPARE(values.value("extra"), "x");
        QCOMPARE(h.rc("getAll").value.toMap().value("maintenance_title").toMap().value("source"),
                 "default");
        // Nothing new to activate a second time.
        QCOMPARE(h.rc("activate").value, QVariant(false));

        // What went over the wire: the key in a header (never in the address), the JSON body
        // printed from the schema.
        const auto sent = h.server.requests("POST", fetchPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("X-Goog-Api-Key"), "AIzaTestKey");
        QVERIFY(sent.first().query.isEmpty());
        QCOMPARE(sent.first().header("Accept-Encoding"), "gzip");
        // Reading with "" as the fallback means a missing field fails the comparison instead of
        // throwing. For appInstanceId only its presence is checked, not its value.
        const auto body = sent.first().json();
        QCOMPARE(body.value("appId", ""), "1:123456:web:abc");
        QVERIFY(!body.value("appInstanceId", "").empty());
    }

    void compressedAnswersAreInflated_data() {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("gzip") << QByteArray("gzip") << false;
        QTest::newRow("zlib deflate") << QByteArray("deflate") << false;
        QTest::newRow("damaged gzip") << QByteArray("gzip") << true;
        // The body is still gzip data and only the label is unknown, so the row shows that the
        // plug-in goes by the header and does not try to guess.
        QTest::newRow("unknown encoding") << QByteArray("br") << false;
    }
    void compressedAnswersAreInflated() {
        QFETCH(QByteArray, encoding);
        QFETCH(bool, damaged);
        Harness h;
        const QByteArray json = template_(R"({"maintenance_title": "Back soon"})").body;
        // qCompress puts a four-byte length in front of the zlib stream, which HTTP's deflate does
        // not have, so those bytes are cut off.
        QByteArray body = encoding == "deflate" ? qCompress(json).mid(4) : gzip(json);
        // Half the stream still starts with a correct gzip header, so the damage shows only while
        // inflating.
        if (damaged) body = body.left(body.size() / 2);
        h.server.route("POST", fetchPath,
                       FakeResponse{200, body, {{"Content-Encoding", encoding}}});
        const ChannelReply reply = h.rc("fetchAndActivate");
        const bool readable = !damaged && encoding != "br";
        QCOMPARE(reply.ok(), readable);
        if (readable) {
            QCOMPARE(h.values().value("maintenance_title"), "Back soon");
        } else {
            QCOMPARE(reply.error.code, "invalid-response");
            // Text inflated before the damage was noticed must not leak into the values.
            QVERIFY(!h.values().contains("maintenance_title"));
        }
    }

    void aBadAnswerKeepsTheLastGoodValues_data() {
        // Plain literals: the meta-object compiler misreads raw ones with unbalanced braces.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>");
        QTest::newRow("cut short") << QByteArray("{\"entries\": {\"maintenance_title\": \"Ha");
        QTest::newRow("unquoted keys") << QByteArray("{entries: {}, state: \"UPDATE\"}");
        QTest::newRow("entries not an object")
            << QByteArray("{\"entries\": [\"a\"], \"state\": \"UPDATE\"}");
        // The values of entries have to be plain ones, so a nested object spoils the whole answer
        // and not just its own key.
        QTest::newRow("an entry holding an object") << QByteArray(
            "{\"entries\": {\"maintenance_title\": {\"x\": 1}}, \"state\": \"UPDATE\"}");
        QTest::newRow("unknown state") << QByteArray("{\"state\": \"SOMETHING\"}");
        QTest::newRow("update without entries") << QByteArray("{\"state\": \"UPDATE\"}");
        // Without the 5000 nested arrays this would be a good answer, since NO_TEMPLATE is a known
        // state, so the row fails on depth alone.
        QTest::newRow("deep nesting") << (QByteArray("{\"other\": ") + QByteArray(5000, '[') +
                                          QByteArray(5000, ']') + ", \"state\": \"NO_TEMPLATE\"}");
        // The part before the zero byte is a complete, good answer, so a reader that stops there
        // would wrongly accept it.
        static constexpr char zeroInside[] =
            "{\"state\": \"NO_TEMPLATE\"}\0{\"state\": \"UPDATE\"}";
        // The length is passed because QByteArray would otherwise stop at the zero byte. The 1
        // taken off is the terminator that sizeof counts.
        QTest::newRow("a zero byte") << QByteArray(zeroInside, sizeof zeroInside - 1);
    }
    void aBadAnswerKeepsTheLastGoodValues() {
        QFETCH(QByteArray, body);
        Harness h;
        // A good template is fetched and activated first, so that there is something to lose.
        h.server.route("POST", fetchPath, template_(R"({"maintenance_title": "Good"})"));
        QVERIFY(h.rc("fetchAndActivate").ok());

        h.server.route("POST", fetchPath, FakeResponse{200, body, {}});
        const ChannelReply reply = h.rc("fetchAndActivate");
        QCOMPARE(reply.error.code, "invalid-response");
        QCOMPARE(h.values().value("maintenance_title"), "Good");
        // Nothing is waiting either: the bad answer was thrown away and not kept for a later
        // activate.
        QCOMPARE(h.rc("activate").value, QVariant(false));
    }

    void statesOtherThanUpdate() {
        Harness h;
        h.server.route("POST", fetchPath, template_(R"({"maintenance_title": "Good"})"));
        QVERIFY(h.rc("fetchAndActivate").ok());
        h.server.route("POST", fetchPath, FakeResponse{200, R"({"state": "NO_CHANGE"})", {}});
        // NO_CHANGE is a successful fetch with nothing to activate, hence false without an error.
        QCOMPARE(h.rc("fetchAndActivate").value, QVariant(false));
        QCOMPARE(h.values().value("maintenance_title"), "Good");
        // The template was removed on the server: the defaults show again.
        h.server.route("POST", fetchPath, FakeResponse{200, R"({"state": "NO_TEMPLATE"})", {}});
        // Removing the template changes the values, so this counts as an activation. No default
        // was set for the key, so it disappears from getAll altogether.
        QCOMPARE(h.rc("fetchAndActivate").value, QVariant(true));
        QVERIFY(!h.values().contains("maintenance_title"));
    }

    void failedStatusesAreErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // Throttling has a code of its own, so a caller can tell it from the other failed
        // statuses, which share "fetch-failed".
        QTest::newRow("throttled") << 429 << "throttled";
        QTest::newRow("server error") << 500 << "fetch-failed";
        QTest::newRow("refused key") << 403 << "fetch-failed";
    }
    void failedStatusesAreErrors() {
        QFETCH(int, status);
        QFETCH(QString, error);
        Harness h;
        // The body is well-formed JSON, so the error comes from the status and not from reading
        // the answer.
        h.server.route("POST", fetchPath, FakeResponse{status, R"({"error": {}})", {}});
        QCOMPARE(h.rc("fetchAndActivate").error.code, error);
    }

    void aSlowFetchTimesOut() {
        Harness h;
        QVERIFY(h.settings(0.2, 0).ok());
        h.server.route("POST", fetchPath, template_(R"({"maintenance_title": "Late"})"));
        // The server takes the request but does not answer, so the 0.2 seconds set above are what
        // ends the fetch.
        h.server.setFault(fetchPath, Fault{.hang = true});
        const ChannelReply reply = h.rc("fetchAndActivate");
        QCOMPARE(reply.error.code, "fetch-timeout");
        // The request did arrive, and the time-out did not set off a second one.
        QCOMPARE(h.server.count("POST", fetchPath), 1);
        QVERIFY(!h.values().contains("maintenance_title"));
    }

    void theMinimumIntervalServesTheLastTemplate() {
        Harness h;
        QVERIFY(h.settings(60, 3600).ok());
        h.server.route("POST", fetchPath, template_(R"({"maintenance_title": "One"})"));
        QVERIFY(h.rc("fetchAndActivate").ok());
        QCOMPARE(h.server.count("POST", fetchPath), 1);

        h.server.route("POST", fetchPath, template_(R"({"maintenance_title": "Two"})", "8"));
        // 3599 of the 3600 seconds have passed, so the new template on the server is not asked
        // for, and the call succeeds with nothing new to activate.
        h.nowMs += 3599000;
        QCOMPARE(h.rc("fetchAndActivate").value, QVariant(false));
        QCOMPARE(h.server.count("POST", fetchPath), 1);
        QCOMPARE(h.values().value("maintenance_title"), "One");

        // Now exactly 3600 seconds have passed, which is already enough: the limit itself counts
        // as expired.
        h.nowMs += 1000;
        QCOMPARE(h.rc("fetchAndActivate").value, QVariant(true));
        QCOMPARE(h.server.count("POST", fetchPath), 2);
        QCOMPARE(h.values().value("maintenance_title"), "Two");
    }

    void redirectsAreNotFollowed() {
        Harness h;
        FakeApiServer elsewhere{QString()};
        elsewhere.route("POST", fetchPath, template_(R"({"maintenance_title": "Stolen"})"));
        // A 307 asks the client to repeat the same POST at the new address, so following it would
        // carry the API key header to another server.
        h.server.route(
            "POST", fetchPath,
            FakeResponse{
                307, "", {{"Location", (elsewhere.origin().toString() + fetchPath).toUtf8()}}});
        const ChannelReply reply = h.rc("fetchAndActivate");
        QCOMPARE(reply.error.code, "fetch-failed");
        // The error code alone would not show that the second server was left alone.
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    void endpointsMustBeSecure_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("error");
        QTest::newRow("https") << "https://config.example"
                               << "";
        // Plain http is accepted for the local machine only, which is also what lets the harness
        // use the fake server.
        QTest::newRow("http to loopback") << "http://127.0.0.1:8080"
                                          << "";
        QTest::newRow("http to IPv6 loopback") << "http://[::1]:8080"
                                               << "";
        QTest::newRow("http elsewhere") << "http://config.example"
                                        << "insecure-endpoint";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "insecure-endpoint";
        // The scheme is fine here; the user name and password in the address are what gets it
        // refused.
        QTest::newRow("credentials in it") << "https://user:pw@config.example"
                                           << "insecure-endpoint";
    }
    void endpointsMustBeSecure() {
        QFETCH(QString, endpoint);
        QFETCH(QString, error);
        Harness h;
        // Only the settings call is made, so none of these addresses is contacted.
        const ChannelReply reply =
            h.rc("setConfigSettings", QVariantMap{{"fetchTimeoutSeconds", 10},
                                                  {"minimumFetchIntervalSeconds", 3600},
                                                  {"endpoint", endpoint}});
        QCOMPARE(reply.error.code, error);
    }

    void aNewerTemplateOnTheStreamIsAnnounced() {
        Harness h;
        QVERIFY(h.rc("setDefaults",
                     QVariantMap{{"defaults", QVariantMap{{"is_maintenance_mode", false}}}})
                    .ok());
        // Version 7 becomes the known one, against which the versions on the stream are compared.
        h.server.route("POST", fetchPath, template_(R"({"maintenance_title": "T"})", "7"));
        QVERIFY(h.rc("fetchAndActivate").ok());

        // The stream names version 7 (known: nothing happens), then 8 (split in two pieces
        // of one answer is what a real stream does; here one body carries both).
        h.server.route(
            "POST", fetchPath,
            template_(R"({"maintenance_title": "T", "is_maintenance_mode": "true"})", "8"));
        // The numbers come as a text and as a number, and both forms have to be understood.
        h.server.route("POST", streamPath,
                       FakeResponse{200,
                                    R"([{"latestTemplateVersionNumber": "7"},)"
                                    "\n"
                                    R"({"latestTemplateVersionNumber": 8}])",
                                    {}});
        QList<QVariantMap> events;
        // The listener is attached before "listen" opens the stream, so the first event cannot
        // slip past.
        h.registrar.m_messenger.listen(
            QString::fromLatin1(pazuno::engine::channel::remoteConfig),
            [&events](const QVariant& event) { events << event.toMap(); });
        QVERIFY(h.rc("listen").ok());
        QTRY_VERIFY(!events.isEmpty());
        // Later connections hold: no more events while the test looks.
        h.server.setFault(streamPath, Fault{.hang = true});
        QCOMPARE(events.first().value("type"), "update");
        // Only keys whose value differs are named: maintenance_title is "T" in both templates,
        // while is_maintenance_mode goes from its default to "true".
        QCOMPARE(events.first().value("changedKeys").toStringList(),
                 QStringList{"is_maintenance_mode"});
        // The stream may have reconnected by now, so the first request is the one that shows the
        // version known at the start.
        const auto sent = h.server.requests("POST", streamPath);
        QCOMPARE(sent.first().header("X-Goog-Api-Key"), "AIzaTestKey");
        QCOMPARE(sent.first().json().value("lastKnownVersionNumber", ""), "7");
        // Announced, not yet active.
        QVERIFY(!h.values().value("is_maintenance_mode").startsWith("t"));
        // The announced template is already fetched, so activate alone is enough to put it in
        // force.
        QCOMPARE(h.rc("activate").value, QVariant(true));
        QCOMPARE(h.values().value("is_maintenance_mode"), "true");
    }

    void stoppingTheEngineEndsATransferUnderWay() {
        Harness h;
        h.server.route("POST", fetchPath, template_("{}"));
        h.server.setFault(fetchPath, Fault{.hang = true});
        // Not awaited here, because the reply is not expected before the engine stops.
        auto pending = h.remote.invoke("fetchAndActivate");
        // Makes sure the transfer is under way; otherwise the shutdown could come first and the
        // test would not cover an interrupted one.
        QVERIFY(h.server.waitForRequests(1));
        h.registrar.shutDown();  // waits for the transfer to notice
        const ChannelReply reply = pazuno::test::await(std::move(pending));
        // The pending call has to be settled, and not as a success. Which error it carries is left
        // open.
        QVERIFY(!reply.ok());
    }
};

PAZUNO_TEST_MAIN(TestRemoteConfigPlugin)
#include "tst_remote_config_plugin.moc"
