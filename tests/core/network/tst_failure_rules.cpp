#include <QtTest>

#include "core/network/api_types.h"
#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "support/test_environment.h"

using namespace pazuno;

Q_DECLARE_METATYPE(pazuno::TransportErrorKind)
Q_DECLARE_METATYPE(pazuno::ErrorDetail::Type)
Q_DECLARE_METATYPE(pazuno::ErrorDetail)
Q_DECLARE_METATYPE(pazuno::failure_rules::ReachabilitySignal)

namespace {
constexpr int kNone = -1;

TransportError makeError(TransportErrorKind kind, int status, ErrorDetail detail = {},
                         QString message = {}) {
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
    return TransportError(kind, request, response, std::move(detail), std::move(message));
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

    // A 403 shows the server's reason as it is; the generic text, in either language and
    // whichever is shown, is no reason.
    void forbiddenWithServerReason_data() {
        QTest::addColumn<bool>("hausa");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("serverReason");
        const QString genericEn = QStringLiteral("Something went wrong. Please try again.");
        const QString genericHa = QStringLiteral("An samu matsala. Da fatan za ku sake gwadawa.");
        QTest::newRow("403 with a reason") << false << 403 << "Only owners can do this" << true;
        QTest::newRow("403 with a reason, Hausa shown")
            << true << 403 << "Only owners can do this" << true;
        QTest::newRow("403 generic") << false << 403 << genericEn << false;
        QTest::newRow("403 Hausa generic, English shown") << false << 403 << genericHa << false;
        QTest::newRow("403 English generic, Hausa shown") << true << 403 << genericEn << false;
        QTest::newRow("401 with a reason") << false << 401 << "Only owners can do this" << false;
        QTest::newRow("no answer") << false << kNone << "Only owners can do this" << false;
    }

    void forbiddenWithServerReason() {
        QFETCH(bool, hausa);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, serverReason);
        Failure::setLanguageSource(
            [hausa] { return hausa ? Failure::Language::hausa : Failure::Language::english; });
        QCOMPARE(failure_rules::forbiddenWithServerReason(Failure(message, statusOf(status))),
                 serverReason);
    }

    // The sync engine's reading of a failed batch: cancelled by a session change, or worth
    // sending again in smaller chunks.
    void transportErrorsOfABatch_data() {
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<ErrorDetail::Type>("detail");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("tooSlow");
        using K = TransportErrorKind;
        using D = ErrorDetail::Type;
        QTest::newRow("cancelled") << K::cancelled << kNone << D::none << true << false;
        QTest::newRow("receive time-out") << K::receiveTimeout << kNone << D::none << false << true;
        QTest::newRow("past the deadline")
            << K::receiveTimeout << kNone << D::pastDeadline << false << true;
        QTest::newRow("504 from a gateway") << K::badResponse << 504 << D::none << false << true;
        QTest::newRow("502") << K::badResponse << 502 << D::none << false << false;
        QTest::newRow("send time-out") << K::sendTimeout << kNone << D::none << false << false;
        QTest::newRow("connect time-out")
            << K::connectTimeout << kNone << D::none << false << false;
        QTest::newRow("time-out beneath the request")
            << K::other << kNone << D::timeout << false << false;
    }

    void transportErrorsOfABatch() {
        QFETCH(TransportErrorKind, kind);
        QFETCH(int, status);
        QFETCH(ErrorDetail::Type, detail);
        QFETCH(bool, cancelled);
        QFETCH(bool, tooSlow);
        const TransportError error = makeError(kind, status, ErrorDetail{detail, {}});
        QCOMPARE(failure_rules::wasCancelled(error), cancelled);
        QCOMPARE(failure_rules::tooSlowForItsSize(error), tooSlow);
    }

    // What a failed request tells the reachability service, first rule that applies.
    void reachabilitySignal_data() {
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<ErrorDetail>("detail");
        QTest::addColumn<QString>("message");
        QTest::addColumn<failure_rules::ReachabilitySignal>("signal");
        using K = TransportErrorKind;
        using D = ErrorDetail::Type;
        using S = failure_rules::ReachabilitySignal;
        const ErrorDetail none;
        QTest::newRow("any answer") << K::badResponse << 500 << none << "" << S::answered;
        QTest::newRow("an answer with a socket detail")
            << K::other << 502 << ErrorDetail{D::socket, {}} << "" << S::answered;
        QTest::newRow("connection error")
            << K::connectionError << kNone << none << "" << S::notReached;
        QTest::newRow("connect time-out")
            << K::connectTimeout << kNone << none << "" << S::notReached;
        QTest::newRow("bad certificate")
            << K::badCertificate << kNone << none << "" << S::notReached;
        QTest::newRow("socket") << K::other << kNone << ErrorDetail{D::socket, {}} << ""
                                << S::notReached;
        QTest::newRow("TLS") << K::other << kNone << ErrorDetail{D::tls, {}} << "" << S::notReached;
        QTest::newRow("closed while reading")
            << K::other << kNone << ErrorDetail{D::protocol, {}} << "" << S::notReached;
        QTest::newRow("host lookup in the message")
            << K::other << kNone << none << "Failed host lookup: api" << S::notReached;
        QTest::newRow("socket in the detail's text")
            << K::other << kNone << ErrorDetail::ofText(QStringLiteral("SocketException: reset"))
            << "" << S::notReached;
        QTest::newRow("a slow reply on a broken socket")
            << K::receiveTimeout << kNone << ErrorDetail{D::socket, {}} << "" << S::notReached;
        QTest::newRow("receive time-out")
            << K::receiveTimeout << kNone << none << "" << S::slowReply;
        QTest::newRow("send time-out") << K::sendTimeout << kNone << none << "" << S::slowReply;
        QTest::newRow("cancelled") << K::cancelled << kNone << none << "" << S::nothing;
        QTest::newRow("transform time-out")
            << K::transformTimeout << kNone << none << "" << S::nothing;
        QTest::newRow("other, lower-case words")
            << K::other << kNone << ErrorDetail::ofText(QStringLiteral("failed host lookup")) << ""
            << S::nothing;
    }

    void reachabilitySignal() {
        QFETCH(TransportErrorKind, kind);
        QFETCH(int, status);
        QFETCH(ErrorDetail, detail);
        QFETCH(QString, message);
        QFETCH(failure_rules::ReachabilitySignal, signal);
        QCOMPARE(failure_rules::reachabilitySignalOf(makeError(kind, status, detail, message)),
                 signal);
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
