// The business profile records as the server sends them (strict kinds, the three time
// stamp forms, the one logo address) and the profile request against the local API.

#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "features/business/models/business.h"
#include "features/business/repo/business_repo.h"
#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::business;
using namespace pazuno::test;

// Checks how a business profile is read from JSON, first directly and then through a request. The
// table-driven readers test passes each body to BusinessProfile::fromJson and flattens the outcome
// into one string, so a single comparison covers the logo, the creation stamp and a refusal. The
// request test seeds a local API, stores a session token, and sends three requests through one
// BusinessRepo: a good answer, a refused session and an answer of the wrong kind. Its steps build
// on each other, since the later two reuse the same client and server.
class TestBusinessProfile : public QObject {
    Q_OBJECT

private slots:
    // A reading as "ok: <resolved logo> <created seconds>/<nanos>" or "fails".
    void readers_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("logoUrl before logo")
            << R"({"success":true,"data":{"logoUrl":"https://a/new.png","logo":"https://a/old.png"}})"
            << "ok: https://a/new.png";
        QTest::newRow("empty logoUrl gives logo")
            << R"({"data":{"logoUrl":"","logo":"https://a/old.png"}})"
            << "ok: https://a/old.png";
        // With both texts empty the resolved logo is present but empty, so nothing follows "ok: ".
        // The next row has neither key and gives "-" instead.
        QTest::newRow("empty logo stays empty") << R"({"data":{"logoUrl":"","logo":""}})"
                                                << "ok: ";
        QTest::newRow("no logo") << R"({"data":{"id":"b1"}})"
                                 << "ok: -";
        // A missing data key and an explicit null both leave the profile without a business, and
        // neither counts as a failed reading.
        QTest::newRow("no data") << R"({"success":true})"
                                 << "ok: no business";
        QTest::newRow("null data") << R"({"success":true,"data":null})"
                                   << "ok: no business";
        QTest::newRow("created, underscored")
            << R"({"data":{"createdAt":{"_seconds":1700000000,"_nanoseconds":5}}})"
            << "ok: - 1700000000/5";
        // The parts are kept as the JSON sent them: 1.5 is not cut to 1, and null does not become
        // 0.
        QTest::newRow("created, plain keys, fractional")
            << R"({"data":{"createdAt":{"seconds":1.5,"nanoseconds":null}}})"
            << "ok: - 1.5/null";
        // 22:13:20 on that day is 1700000000 seconds after the epoch, and the .250 fraction
        // becomes 250000000 nanoseconds.
        QTest::newRow("created, ISO text") << R"({"data":{"createdAt":"2023-11-14T22:13:20.250Z"}})"
                                           << "ok: - 1700000000/250000000";
        // A stamp that is neither an object nor a text reads as 0/0 rather than failing; a wrong
        // kind inside the object, as in "text for seconds", does fail.
        QTest::newRow("created, another kind") << R"({"data":{"createdAt":7}})"
                                               << "ok: - 0/0";
        QTest::newRow("number for a text") << R"({"data":{"name":42}})"
                                           << "fails";
        QTest::newRow("text for verified") << R"({"data":{"verified":"yes"}})"
                                           << "fails";
        QTest::newRow("text for seconds") << R"({"data":{"createdAt":{"_seconds":"1700000000"}}})"
                                          << "fails";
        QTest::newRow("text for success") << R"({"success":"true"})"
                                          << "fails";
        QTest::newRow("number for timestamp") << R"({"timestamp":5})"
                                              << "fails";
        // Unlike null, an empty list is not taken for an absent business.
        QTest::newRow("list for data") << R"({"data":[]})"
                                       << "fails";
        QTest::newRow("not an object") << R"([])"
                                       << "fails";
    }
    void readers() {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QString got;
        // Only JsonReadError becomes "fails"; an exception of another type would leave the test
        // function instead of matching a row.
        try {
            const BusinessProfile profile =
                BusinessProfile::fromJson(json::parse(body.toStdString()));
            if (!profile.data) {
                got = QStringLiteral("ok: no business");
            } else {
                got = QStringLiteral("ok: ") + profile.data->resolvedLogoUrl().value_or("-");
                // Without a creation stamp nothing is appended, which is why the logo rows expect
                // no trailing figures.
                if (const auto& at = profile.data->createdAt)
                    got += QStringLiteral(" %1/%2").arg(
                        QString::fromStdString(json::dump(at->seconds)),
                        QString::fromStdString(json::dump(at->nanoseconds)));
            }
        } catch (const JsonReadError&) {
            got = QStringLiteral("fails");
        }
        QCOMPARE(got, expected);
    }

    // The profile of the session's business, as the local API answers it; refusals and
    // unreadable answers become failures, never exceptions.
    void profileRequest() {
        RefreshInterceptor::resetProcessState();
        test::FakeApiServer server;
        LocalApiOptions options;
        options.passwordIterations = 1000;
        LocalApi api(server, options);
        LocalApi::BusinessSeed seed;
        seed.name = QStringLiteral("Mama Put Stores");
        seed.city = QStringLiteral("Kano");
        seed.logoUrl = QStringLiteral("https://cdn.test/mama.png");
        // The id exists only once the business is added, and both the owner's membership and the
        // session need it.
        const QString businessId = api.addBusiness(seed);
        LocalApi::AccountSeed owner;
        owner.email = QStringLiteral("owner@test.example");
        owner.password = QStringLiteral("Owner-pass-1");
        owner.memberships = {{businessId, QStringLiteral("admin"), true}};
        api.addAccount(owner);
        const LocalApi::Tokens tokens = api.openSession(owner.email, businessId);
        test::RegisteredStorage storage(
            QMap<QString, QString>{{QStringLiteral("token"), tokens.token}});
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // Replaces the production address, so the requests go to the fake server.
        config.baseUrl = server.baseUrl().toString();
        ApiClient client(config);
        BusinessRepo repo(client);

        const auto answer = await(repo.getBusinessProfile());
        QVERIFY(answer.isSuccess());
        // Dereferencing is sound here because a failed QVERIFY above returns from the test.
        const BusinessProfile profile = *answer.valueOrNull();
        QCOMPARE(profile.success, std::optional<bool>(true));
        QVERIFY(profile.timestamp);
        QVERIFY(profile.data);
        QCOMPARE(profile.data->id, businessId);
        QCOMPARE(profile.data->name, QStringLiteral("Mama Put Stores"));
        QCOMPARE(profile.data->city, QStringLiteral("Kano"));
        QCOMPARE(profile.data->ownerId, api.accountId(owner.email));
        QCOMPARE(profile.data->resolvedLogoUrl(), QStringLiteral("https://cdn.test/mama.png"));
        QVERIFY(profile.data->createdAt);
        // Has to come before the later requests, which go to the same path and would raise the
        // count.
        QCOMPARE(server.count("GET", QStringLiteral("/business/profile")), 1);

        // Signed out on the server: a failure with the server's words.
        api.invalidateSessions(owner.email);
        const auto refused = await(repo.getBusinessProfile());
        QVERIFY(refused.isFailure());

        // The status is 200 and the JSON well formed; what is wrong is the number where logoUrl
        // needs a text, the same strictness the readers rows check.
        server.route("GET", QStringLiteral("/business/profile"),
                     test::FakeResponse::json(200, Json{{"data", Json{{"logoUrl", 3}}}}));
        const auto unreadable = await(repo.getBusinessProfile());
        QVERIFY(unreadable.isFailure());
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it.
PAZUNO_TEST_MAIN(TestBusinessProfile)
#include "tst_business_profile.moc"
