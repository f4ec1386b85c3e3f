/*
 * Checks how errors become a Failure with a message, status, code and network flag, and how Result
 * carries either a value or a Failure. The transport rows describe an error by kind, status, body
 * and detail; makeError() builds the TransportError, Failure::fromException() converts it, and the
 * fields are compared. Further tests cover other exceptions, failures constructed directly, the
 * language of the texts and the folding of results. The language source is shared static state,
 * which cleanup() resets after each row.
 */
#include <QtTest>

#include "core/network/api_types.h"
#include "core/network/failure.h"
#include "core/network/result.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {
// Marks "no HTTP status" in the plain int columns; the tests turn it into std::nullopt before
// comparing, and makeError() then leaves out the response altogether.
constexpr int kNone = -1;

ApiRequest someRequest() {
    ApiRequest request;
    request.method = "POST";
    request.baseUrl = QStringLiteral("http://127.0.0.1:9/api/v2");
    request.path = QStringLiteral("/sales");
    return request;
}

// Builds the error a row describes. With a status it attaches a response, otherwise the error has
// none, as with a time-out before any answer. The request is the same fixed one in both places, so
// rows differ only in their own columns.
TransportError makeError(TransportErrorKind kind, int status, const QByteArray& body,
                         ErrorDetail detail = {}) {
    std::optional<ApiResponse> response;
    if (status != kNone) {
        ApiResponse r;
        r.status = status;
        // A body that parses becomes structured data. One that doesn't, such as "Not Found" or an
        // HTML page, is kept as a JSON string, so the text rows exercise a non-object body. An
        // empty body leaves data as ApiResponse initialises it.
        if (auto parsed = json::tryParse(std::string_view(body.constData(), size_t(body.size()))))
            r.data = *parsed;
        else if (!body.isEmpty())
            r.data = Json(body.toStdString());
        r.request = someRequest();
        response = r;
    }
    return TransportError(kind, someRequest(), response, std::move(detail));
}
}  // namespace

Q_DECLARE_METATYPE(pazuno::TransportErrorKind)
Q_DECLARE_METATYPE(pazuno::ErrorDetail::Type)

class TestFailure : public QObject {
    Q_OBJECT
private slots:
    // textsFollowTheLanguage() installs a Hausa source; without this reset the tests after it
    // would get Hausa texts while expecting English ones. It also runs when that test fails
    // halfway.
    void cleanup() { Failure::setLanguageSource(nullptr); }

    void fromTransportError_data() {
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ErrorDetail::Type>("detailType");
        QTest::addColumn<QString>("detailText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("isNetwork");  // 0 or 1: always recorded for a transport error
        QTest::addColumn<QString>("code");   // null: none

        using K = TransportErrorKind;
        using D = ErrorDetail::Type;
        // The expected texts come from the same functions the program uses, so these rows check
        // which text is chosen, not its wording. They are read while the table is built, in the
        // language active at that moment.
        const QString generic = Failure::genericMessage();
        const QString offline = Failure::offlineMessage();
        const QString validation = failure_text::validation();
        const QString ended = failure_text::endedSession();
        const QString timeout = failure_text::timeout();
        const QString secure = failure_text::secureConnection();
        const K bad = K::badResponse;

        // The details list is present but empty, which still counts as a message meant for the
        // user.
        QTest::newRow("validation with user-facing message")
            << bad << 422
            << QByteArray(
                   R"({"error":{"code":"VALIDATION_ERROR","message":"Phone number is taken","details":[]}})")
            << D::text << QString() << "Phone number is taken" << 0 << "VALIDATION_ERROR";
        // The stock phrase "Validation failed" tells the user nothing, so the app's own validation
        // text replaces it while the code is still reported.
        QTest::newRow("validation: the bare default message")
            << bad << 422
            << QByteArray(R"({"error":{"code":"VALIDATION_ERROR","message":"Validation failed"}})")
            << D::text << QString() << validation << 0 << "VALIDATION_ERROR";
        // With entries in details and no messageKey, the server's "name: required" gives way to
        // the validation text. The next row has entries too, but its messageKey lets the message
        // through.
        QTest::newRow("validation: field details without a message key")
            << bad << 422
            << QByteArray(
                   R"({"error":{"code":"VALIDATION_ERROR","message":"name: required","details":[{"f":"name"}]}})")
            << D::text << QString() << validation << 0 << "VALIDATION_ERROR";
        QTest::newRow("validation: details with a message key stay")
            << bad << 422
            << QByteArray(
                   R"({"error":{"code":"VALIDATION_ERROR","message":"Name is required","messageKey":"k","details":[1]}})")
            << D::text << QString() << "Name is required" << 0 << "VALIDATION_ERROR";
        // The code is still picked up from the top level here; only the message is replaced.
        QTest::newRow("validation code at top level is never user-facing")
            << bad << 422
            << QByteArray(R"({"code":"VALIDATION_ERROR","message":"Name is required"})") << D::text
            << QString() << validation << 0 << "VALIDATION_ERROR";
        // A list can't serve as a message, so the generic text is used. No code is expected
        // either, although the body has "X" at the top level, unlike the VALIDATION_ERROR row
        // above.
        QTest::newRow("message that is a list")
            << bad << 400 << QByteArray(R"({"message":["a","b"],"code":"X"})") << D::text
            << QString() << generic << 0 << QString();
        QTest::newRow("server message kept below 500")
            << bad << 400 << QByteArray(R"({"message":"Insufficient stock"})") << D::text
            << QString() << "Insufficient stock" << 0 << QString();
        // From the server-error range on, a readable message may expose internals such as a
        // connection pool, so the generic text is shown instead.
        QTest::newRow("readable message at 500 is hidden")
            << bad << 500 << QByteArray(R"({"message":"db connection pool exhausted"})") << D::text
            << QString() << generic << 0 << QString();
        // The ended-session text is recognised even at a 5xx status, where other server messages
        // are hidden. The status alone sets the network flag: 503 gives 1 here, 401 gives 0 in the
        // next row.
        QTest::newRow("ended session at 503 is a network error")
            << bad << 503
            << QByteArray(R"({"error":{"message":"Session invalidated. Please log in again."}})")
            << D::text << QString() << ended << 1 << QString();
        QTest::newRow("ended session at 401")
            << bad << 401
            << QByteArray(R"({"message":"Session invalidated. Please log in again."})") << D::text
            << QString() << ended << 0 << QString();
        QTest::newRow("disabled account")
            << bad << 403 << QByteArray(R"({"message":"Account has been disabled"})") << D::text
            << QString() << failure_text::disabledAccount() << 0 << QString();
        QTest::newRow("revoked access")
            << bad << 403
            << QByteArray(R"({"message":"Your access to all businesses has been revoked"})")
            << D::text << QString() << failure_text::revokedAccess() << 0 << QString();
        // The lower-case wording misses the ended-session match, so it passes through unchanged
        // like any other message below 500.
        QTest::newRow("substring tests are case-sensitive")
            << bad << 401 << QByteArray(R"({"message":"session invalidated"})") << D::text
            << QString() << "session invalidated" << 0 << QString();
        QTest::newRow("top-level error text")
            << bad << 400 << QByteArray(R"({"error":"Sale already recorded"})") << D::text
            << QString() << "Sale already recorded" << 0 << QString();
        QTest::newRow("top-level msg") << bad << 400 << QByteArray(R"({"msg":"Out of stock"})")
                                       << D::text << QString() << "Out of stock" << 0 << QString();
        // A numeric code is reported as text, 42 becoming "42", and msg is accepted inside the
        // error object as well as at the top level.
        QTest::newRow("error object msg and numeric code")
            << bad << 409 << QByteArray(R"({"error":{"msg":"Duplicate sale","code":42}})")
            << D::text << QString() << "Duplicate sale" << 0 << "42";
        QTest::newRow("object body without any message")
            << bad << 404 << QByteArray(R"({"success":false})") << D::text << QString() << generic
            << 0 << QString();
        QTest::newRow("text body") << bad << 404 << QByteArray("Not Found") << D::text << QString()
                                   << generic << 0 << QString();
        // A 502 normally counts as a network error, as the next row shows; the OTP_SEND_FAILED
        // code takes precedence over the status and also hides the server's own message.
        QTest::newRow("code delivery failure is never a network error")
            << bad << 502
            << QByteArray(R"({"error":{"code":"OTP_SEND_FAILED","message":"twilio down"}})")
            << D::text << QString() << failure_text::codeDelivery() << 0 << "OTP_SEND_FAILED";
        QTest::newRow("bad gateway with HTML")
            << bad << 502 << QByteArray("<html>Bad gateway</html>") << D::text << QString()
            << generic << 1 << QString();
        QTest::newRow("receive time-out") << K::receiveTimeout << kNone << QByteArray() << D::text
                                          << QString() << timeout << 1 << QString();
        QTest::newRow("connect time-out") << K::connectTimeout << kNone << QByteArray() << D::text
                                          << QString() << timeout << 1 << QString();
        QTest::newRow("send time-out") << K::sendTimeout << kNone << QByteArray() << D::text
                                       << QString() << timeout << 1 << QString();
        QTest::newRow("connection error") << K::connectionError << kNone << QByteArray()
                                          << D::socket << QString() << offline << 1 << QString();
        // Has the same kind as the row before but a text detail instead of a socket one; both lead
        // to the offline message.
        QTest::newRow("reachability refusal")
            << K::connectionError << kNone << QByteArray() << D::text
            << "No internet connection detected." << offline << 1 << QString();
        // This row and the next show the same secure-connection text but differ in the flag: a
        // detail typed as tls is not a network error, while a handshake recognised only by its
        // text is.
        QTest::newRow("TLS handshake failure") << K::other << kNone << QByteArray() << D::tls
                                               << "handshake" << secure << 0 << QString();
        QTest::newRow("handshake named in the detail text")
            << K::other << kNone << QByteArray() << D::text << "HandshakeException: wrong version"
            << secure << 1 << QString();
        QTest::newRow("other without an answer")
            << K::other << kNone << QByteArray() << D::protocol << "Connection closed" << generic
            << 1 << QString();
        // The tls detail doesn't bring up the secure-connection text here, because the kind is
        // badCertificate rather than other.
        QTest::newRow("bad certificate") << K::badCertificate << kNone << QByteArray() << D::tls
                                         << QString() << generic << 0 << QString();
        QTest::newRow("cancelled") << K::cancelled << kNone << QByteArray() << D::text << QString()
                                   << generic << 0 << QString();
        // The same body is shown as it stands for badResponse at 400. Here the time-out kind
        // decides both the message and the flag, although a response is attached.
        QTest::newRow("time-out overrides a server message")
            << K::receiveTimeout << 400 << QByteArray(R"({"message":"Insufficient stock"})")
            << D::text << QString() << timeout << 1 << QString();
    }

    void fromTransportError() {
        QFETCH(TransportErrorKind, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(ErrorDetail::Type, detailType);
        QFETCH(QString, detailText);
        QFETCH(QString, message);
        QFETCH(int, isNetwork);
        QFETCH(QString, code);

        const TransportError error =
            makeError(kind, status, body, ErrorDetail{detailType, detailText});
        const Failure failure = Failure::fromException(error);
        QCOMPARE(failure.message(), message);
        QCOMPARE(failure.statusCode(), status == kNone ? std::nullopt : std::optional<int>(status));
        // The flag must hold a value, not merely read as false: fromOtherErrors() expects it to be
        // empty for errors that can't be classified.
        QCOMPARE(failure.isNetwork(), std::optional<bool>(isNetwork == 1));
        QCOMPARE(failure.isNetworkError(), isNetwork == 1);
        // A null QString in the column means no code at all, which is distinct from a code with
        // text.
        QCOMPARE(failure.code(), code.isNull() ? std::nullopt : std::optional<QString>(code));
        QVERIFY(failure.transportKind() == kind);
        // The same through an exception pointer, as repositories catch it.
        QCOMPARE(Failure::fromException(std::make_exception_ptr(error)), failure);
    }

    void fromOtherErrors_data() {
        // Picks the exception that the switch in fromOtherErrors() creates, so each number here
        // must match its case there.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("isNetwork");  // -1 unset
        QTest::newRow("socket failure") << 0 << Failure::offlineMessage() << 1;
        // A timed-out operation gets the offline text, not the time-out text that the transport
        // time-outs receive.
        QTest::newRow("awaited operation timed out") << 1 << Failure::offlineMessage() << 1;
        // A plain std::runtime_error is recognised only by its wording: "Network is unreachable"
        // counts as a network failure, while "index out of range" in the next row stays generic.
        QTest::newRow("error text mentions the network") << 2 << Failure::offlineMessage() << 1;
        QTest::newRow("any other error") << 3 << Failure::genericMessage() << -1;
        QTest::newRow("not a std::exception") << 4 << Failure::genericMessage() << -1;
    }

    void fromOtherErrors() {
        QFETCH(int, which);
        QFETCH(QString, message);
        QFETCH(int, isNetwork);
        std::exception_ptr error;
        switch (which) {
            case 0:
                error = std::make_exception_ptr(SocketFailure("Connection reset by peer"));
                break;
            case 1:
                error = std::make_exception_ptr(OperationTimeout("took too long"));
                break;
            case 2:
                error = std::make_exception_ptr(std::runtime_error("Network is unreachable"));
                break;
            case 3:
                error = std::make_exception_ptr(std::runtime_error("index out of range"));
                break;
            default:
                // An int doesn't derive from std::exception, so there is no what() to inspect and
                // the conversion must still produce a usable Failure.
                error = std::make_exception_ptr(42);
                break;
        }
        const Failure failure = Failure::fromException(error);
        QCOMPARE(failure.message(), message);
        // Three states fit in one int: 1 is true, 0 would be false, and -1 means the flag was
        // never set.
        QCOMPARE(failure.isNetwork(),
                 isNetwork < 0 ? std::nullopt : std::optional<bool>(isNetwork == 1));
        QCOMPARE(failure.statusCode(), std::nullopt);
        QCOMPARE(failure.code(), std::nullopt);
        // No transport error: no kind, no outcome of the HTTP client's own rules.
        QVERIFY(!failure.transportKind());
        QCOMPARE(failure.outcome(), Failure::Outcome::none);
    }

    void classificationOfDirectFailures_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("network");
        // Nothing in the text "Try later" hints at the network, so the 503 alone must decide.
        QTest::newRow("503 without a flag") << "Try later" << 503 << true;
        QTest::newRow("504") << "x" << 504 << true;
        // A status takes precedence over the wording: the text mentions a connection, yet 500 is
        // not a network error. The rows without a status below are judged by their message.
        QTest::newRow("500 whatever its message says") << "connection lost" << 500 << false;
        QTest::newRow("message speaks of a connection") << "Connection error" << kNone << true;
        QTest::newRow("failed host lookup") << "Failed host lookup: api" << kNone << true;
        QTest::newRow("plain message") << "Name is required" << kNone << false;
    }

    void classificationOfDirectFailures() {
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(bool, network);
        // Built without a network flag, so FailureNetworkClassification has only the status and
        // the message to go by.
        const Failure failure(message, status == kNone ? std::nullopt : std::optional<int>(status));
        QCOMPARE(failure.isNetwork(), std::nullopt);
        QCOMPARE(FailureNetworkClassification::isNetworkError(failure), network);
    }

    void textsFollowTheLanguage() {
        // Pins the English text first, which shows that the change below comes from the installed
        // source and not from an earlier test.
        QCOMPARE(Failure::offlineMessage(), QStringLiteral("No internet connection detected."));
        Failure::setLanguageSource([] { return Failure::Language::hausa; });
        QCOMPARE(Failure::offlineMessage(), QStringLiteral("Babu haɗin intanet."));
        // Goes through fromException() as well, so the language is shown to reach messages derived
        // from an error and not just the direct text functions.
        const Failure failure =
            Failure::fromException(makeError(TransportErrorKind::receiveTimeout, kNone, {}));
        QCOMPARE(
            failure.message(),
            QStringLiteral("Haɗin ya daɗe bai amsa ba. Ku duba intanet ɗinku ku sake gwadawa."));
    }

    void resultFoldsExactlyOneBranch() {
        // The two branches return different values, so running the wrong one shows up: 7 doubled
        // gives 14, while the failure branch would give -1.
        const Result<int> ok = Success<int>{7};
        const Result<int> failed = Failure(QStringLiteral("nope"), 400);
        QCOMPARE(ok.fold([](int v) { return v * 2; }, [](const Failure&) { return -1; }), 14);
        QCOMPARE(
            failed.fold([](int v) { return v; }, [](const Failure& f) { return *f.statusCode(); }),
            400);
        QCOMPARE(ok.valueOrNull(), std::optional<int>(7));
        QCOMPARE(failed.valueOrNull(), std::nullopt);
        // The null check comes first, so a missing failure makes the test fail instead of
        // dereferencing a null pointer.
        QVERIFY(failed.failureOrNull() &&
                failed.failureOrNull()->message() == QLatin1String("nope"));

        // A Result without a value calls its success branch with no argument. These callbacks
        // return nothing, so the branch taken is recorded in a variable; 0 would mean neither ran.
        const Result<> done = Result<>::success();
        int branch = 0;
        done.fold([&] { branch = 1; }, [&](const Failure&) { branch = 2; });
        QCOMPARE(branch, 1);
        QVERIFY(!done.failureOrNull());
    }
};

PAZUNO_TEST_MAIN(TestFailure)
#include "tst_failure.moc"
