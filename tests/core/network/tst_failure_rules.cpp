#include <QtTest>

#include "core/network/api_types.h"
#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {
constexpr int kNone = -1;

TransportError makeError(TransportErrorKind kind, int status, ErrorDetail detail = {}) {
    ApiRequest request;
    request.method = "POST";
    request.baseUrl = QStringLiteral("http://127.0.0.1:9/api/v2");
    request.path = QStringLiteral("/auth/login");
    std::optional<ApiResponse> response;
    if (status != kNone) {
        ApiResponse r;
        r.status = status;
        r.data = Json::object();
        r.request = request;
        response = r;
    }
    return TransportError(kind, request, response, std::move(detail));
}

std::optional<int> statusOf(int status) {
    return status == kNone ? std::nullopt : std::optional<int>(status);
}
}  // namespace

class TestFailureRules : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Failure::setLanguageSource(nullptr); }

    // Only the recorded verdict sends a sale offline: a failure built directly with 503
    // is a network error by the classification, but has no recorded verdict.
    void theRecordedVerdictIsNotTheClassification() {
        const Failure direct(QStringLiteral("busy"), 503);
        QVERIFY(direct.isNetworkError());
        QVERIFY(!failure_rules::isRecordedNetwork(direct));
        const Failure answered =
            Failure::fromTransportError(makeError(TransportErrorKind::badResponse, 503));
        QVERIFY(failure_rules::isRecordedNetwork(answered));
        const Failure refused =
            Failure::fromTransportError(makeError(TransportErrorKind::badResponse, 500));
        QVERIFY(!failure_rules::isRecordedNetwork(refused));
    }

    void signInFallbackDecision_data() {
        QTest::addColumn<bool>("hausa");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("notReached");
        const QString genericEn = QStringLiteral("Something went wrong. Please try again.");
        const QString genericHa = QStringLiteral("An samu matsala. Da fatan za ku sake gwadawa.");
        QTest::newRow("no answer") << false << kNone << "Invalid credentials" << true;
        QTest::newRow("503") << false << 503 << "busy" << true;
        QTest::newRow("401: the server's verdict")
            << false << 401 << "Invalid credentials" << false;
        QTest::newRow("429 with a network word: still a verdict")
            << false << 429 << "Too many attempts from this network" << false;
        QTest::newRow("500 generic, English") << false << 500 << genericEn << true;
        // The display language no longer decides it.
        QTest::newRow("500 generic, Hausa") << true << 500 << genericHa << true;
        QTest::newRow("501 generic, Hausa") << true << 501 << genericHa << true;
        QTest::newRow("500 with the server's reason")
            << true << 500 << "An dakatar da asusunku. Ku tuntuɓi mai gudanarwa." << false;
        QTest::newRow("answer too large")
            << false << 200 << "The server's answer was too large." << false;
        QTest::newRow("a 2xx failure with a network word")
            << false << 200 << "Connection lost" << true;
    }

    void signInFallbackDecision() {
        QFETCH(bool, hausa);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, notReached);
        Failure::setLanguageSource(
            [hausa] { return hausa ? Failure::Language::hausa : Failure::Language::english; });
        QCOMPARE(failure_rules::signInDidNotReachServer(Failure(message, statusOf(status))),
                 notReached);
    }

    void serverMessagesOfARefusedToken_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("revocation");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("session invalidated")
            << "Session invalidated. Please log in again." << true << true;
        QTest::newRow("disabled, any case") << "ACCOUNT HAS BEEN DISABLED" << true << false;
        QTest::newRow("revoked access")
            << "Your access to all businesses has been revoked" << true << false;
        QTest::newRow("disabled by an admin") << "user disabled by admin" << false << true;
        QTest::newRow("plain refusal") << "Unauthorized" << false << false;
    }

    void serverMessagesOfARefusedToken() {
        QFETCH(QString, message);
        QFETCH(bool, revocation);
        QFETCH(bool, disabled);
        QCOMPARE(failure_rules::isRevocationMessage(message), revocation);
        QCOMPARE(failure_rules::isAccountDisabled(message), disabled);
    }

    void mentionsNetworkTakesTheScreensOfflineCopy() {
        const QString copy = QStringLiteral("Ba ka kan layi.");
        QVERIFY(failure_rules::mentionsNetwork(copy, copy));
        QVERIFY(!failure_rules::mentionsNetwork(copy, QStringLiteral("You're offline.")));
        QVERIFY(failure_rules::mentionsNetwork(QStringLiteral("Network unreachable"), copy));
    }
};

PAZUNO_TEST_MAIN(TestFailureRules)
#include "tst_failure_rules.moc"
