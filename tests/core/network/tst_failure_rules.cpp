/*
 * Pins down how errors and server answers are classified: whether the server was reached, whether
 * it refused, whether a request may have been applied, and which words or codes count. Most checks
 * are table-driven: a _data slot fills rows of inputs and expected verdicts, and the slot of the
 * same name runs once for each row. Rows pass through the small builders at the top, which turn a
 * kind, status, detail or JSON body into a TransportError, often converted on to a Failure before
 * the rule is asked. The display language is the one piece of shared state; tests that depend on
 * it set it before building their Failure, and cleanup() clears it.
 */
#include <QtTest>

#include "core/network/api_types.h"
#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "support/test_environment.h"

using namespace pazuno;

// These types travel through QtTest's data tables as QVariant-like values, so addColumn and QFETCH
// need them known to the meta-type system. The macro specialises a Qt template, so it has to stay
// at global scope and ahead of the first use.
Q_DECLARE_METATYPE(pazuno::TransportErrorKind)
Q_DECLARE_METATYPE(pazuno::ErrorDetail::Type)
Q_DECLARE_METATYPE(pazuno::ErrorDetail)
Q_DECLARE_METATYPE(pazuno::failure_rules::ReachabilitySignal)

namespace {
// Stands for "no HTTP status" in the int columns, as a table cell cannot be left out. No real
// status is negative, so it cannot collide with one. The revocation table also uses it for "no
// revocation read".
constexpr int kNone = -1;

// Builds an error without sending anything. With kNone the response stays empty, which is how a
// request that got no answer looks; any other status gives a response, whatever the kind. So kind
// "other" with 502 still counts as answered in the reachability table.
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
        // An empty object stands in as the body, so these errors carry no server words; tests that
        // need words use makeAnswer().
        r.data = Json::object();
        r.request = request;
        response = r;
    }
    return TransportError(kind, request, response, std::move(detail), std::move(message));
}

// An answer with a chosen body. It takes the request and response from makeError(), swaps the body
// in a copy of the response and builds a second error from it, with detail and message left at
// their defaults.
TransportError makeAnswer(int status, const Json& body) {
    TransportError error = makeError(TransportErrorKind::badResponse, status);
    // The dereference relies on makeError() having filled the response, which it does for any
    // status but kNone. Do not call makeAnswer() with kNone.
    ApiResponse response = *error.response();
    response.data = body;
    return TransportError(TransportErrorKind::badResponse, error.request(), response);
}

// Turns a table cell into the optional that the rules and Failure take: kNone becomes an empty
// optional, 503 becomes one holding 503.
std::optional<int> statusOf(int status) {
    // The int is wrapped explicitly because nullopt and a plain int have no common type for the
    // conditional operator.
    return status == kNone ? std::nullopt : std::optional<int>(status);
}
}  // namespace

// QtTest finds the private slots by name: those ending in _data supply rows, cleanup is a hook,
// and the others are the tests. A test and its table must keep matching names, and each QFETCH
// must match its column in both name and type.
class TestFailureRules : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and after each row of a table. Without it, a row that shows
    // Hausa would leave its language source in place for whichever test comes next.
    void cleanup() { Failure::setLanguageSource(nullptr); }

    // Only the recorded verdict sends a sale offline: a failure built directly with 503
    // is a network error by the classification, but has no recorded verdict.
    void theRecordedVerdictIsNotTheClassification() {
        const Failure direct(QStringLiteral("busy"), 503);
        QVERIFY(direct.isNetworkError());
        QVERIFY(!failure_rules::isRecordedNetwork(direct));
        // The status is again 503, but the Failure now comes from a transport error, and that
        // conversion is what records the verdict.
        const Failure answered =
            Failure::fromTransportError(makeError(TransportErrorKind::badResponse, 503));
        QVERIFY(failure_rules::isRecordedNetwork(answered));
        // A 500 goes through the same conversion and records no network verdict, so it is the 503
        // that counts and not the conversion alone.
        const Failure refused =
            Failure::fromTransportError(makeError(TransportErrorKind::badResponse, 500));
        QVERIFY(!failure_rules::isRecordedNetwork(refused));
    }

    // The last column is the expected result of signInDidNotReachServer(): true lets the sign-in
    // be treated as if no server had answered, false means the answer stands.
    void signInFallbackDecision_data() {
        QTest::addColumn<bool>("hausa");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("notReached");
        // Both generic texts are written out instead of being taken from
        // Failure::genericMessage(), so the wording itself is part of what the rows check.
        const QString genericEn = QStringLiteral("Something went wrong. Please try again.");
        const QString genericHa = QStringLiteral("An samu matsala. Da fatan za ku sake gwadawa.");
        // The message reads like a refusal, yet the missing status decides.
        QTest::newRow("no answer") << false << kNone << "Invalid credentials" << true;
        QTest::newRow("503") << false << 503 << "busy" << true;
        QTest::newRow("401: the server's verdict")
            << false << 401 << "Invalid credentials" << false;
        // The word "network" has no weight beside a 429. Compare the 2xx row at the end of the
        // table, where the words do decide.
        QTest::newRow("429 with a network word: still a verdict")
            << false << 429 << "Too many attempts from this network" << false;
        QTest::newRow("500 generic, English") << false << 500 << genericEn << true;
        // The display language no longer decides it.
        QTest::newRow("500 generic, Hausa") << true << 500 << genericHa << true;
        QTest::newRow("501 generic, Hausa") << true << 501 << genericHa << true;
        // A 500 counts as "not reached" with the generic text, but not when the server gave a
        // reason of its own. The 500 rows differ in nothing but language and message.
        QTest::newRow("500 with the server's reason")
            << true << 500 << "An dakatar da asusunku. Ku tuntuɓi mai gudanarwa." << false;
        QTest::newRow("answer too large")
            << false << 200 << "The server's answer was too large." << false;
        // With a 2xx status the text matters: "Connection lost" reads as a broken connection,
        // while "The server's answer was too large." in the row before does not.
        QTest::newRow("a 2xx failure with a network word")
            << false << 200 << "Connection lost" << true;
    }

    void signInFallbackDecision() {
        QFETCH(bool, hausa);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, notReached);
        // The source is set before the Failure is built and judged. The lambda takes the flag by
        // value because it stays installed after this function returns, until cleanup() removes
        // it.
        Failure::setLanguageSource(
            [hausa] { return hausa ? Failure::Language::hausa : Failure::Language::english; });
        QCOMPARE(failure_rules::signInDidNotReachServer(Failure(message, statusOf(status))),
                 notReached);
    }

    // The server's words on a refused token or session are read one way (revocationOf), and
    // every reader follows it: the failure's fixed text, the sync engine's stop without a
    // renewal (isAccountDisabled), the refresh's sign-out without a refresh
    // (isRevocationMessage) and the sign-out text it shows (RefreshInterceptor::revocationCopy).
    // "account has been disabled" is read in any case; the other two words as written.
    void theRevocationWordsAreReadOneWay_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("revocation");  // kNone, or a failure_rules::Revocation
        QTest::addColumn<QString>("failureText");
        QTest::addColumn<bool>("syncStops");
        QTest::addColumn<QString>("signOutText");  // empty: the refresh does not sign out
        // The enumerators are stored as int so that kNone can share the column with them, which an
        // enum-typed column would not allow.
        const auto disabled = static_cast<int>(failure_rules::Revocation::accountDisabled);
        const auto invalidated = static_cast<int>(failure_rules::Revocation::sessionInvalidated);
        const auto revoked = static_cast<int>(failure_rules::Revocation::accessRevoked);
        // The expected texts come from failure_text, so the rows check which text is chosen and
        // leave its wording free to change.
        const QString disabledText = failure_text::disabledAccount();
        const QString endedText = failure_text::endedSession();
        const QString revokedText = failure_text::revokedAccess();
        QTest::newRow("the server's disabled account")
            << "Account has been disabled" << disabled << disabledText << true << disabledText;
        QTest::newRow("disabled, in capitals")
            << "ACCOUNT HAS BEEN DISABLED" << disabled << disabledText << true << disabledText;
        QTest::newRow("disabled, in a sentence")
            << "Your account has been disabled by the owner" << disabled << disabledText << true
            << disabledText;
        QTest::newRow("the server's invalidated session")
            << "Session invalidated. Please log in again." << invalidated << endedText << true
            << endedText;
        QTest::newRow("invalidated, the words alone")
            << "Session invalidated" << invalidated << endedText << true << endedText;
        // Mentioning a disabled account is not enough to be read as one: the phrase "account has
        // been disabled" is absent here, so "Session invalidated" decides.
        QTest::newRow("invalidated, naming a disabled account")
            << "Session invalidated: account disabled" << invalidated << endedText << true
            << endedText;
        // Where no revocation is read, the failure keeps the server's message unchanged, so the
        // message and failureText columns are equal in such rows.
        QTest::newRow("invalidated, in small letters")
            << "session invalidated" << kNone << "session invalidated" << false << QString();
        // The one revocation that splits the readers: the refresh signs out, but the sync engine's
        // stop, isAccountDisabled(), does not apply.
        QTest::newRow("the server's revoked access")
            << "Your access to all businesses has been revoked" << revoked << revokedText << false
            << revokedText;
        QTest::newRow("revoked, capitalised")
            << "Access To All Businesses Has Been Revoked" << kNone
            << "Access To All Businesses Has Been Revoked" << false << QString();
        QTest::newRow("disabled, but not the account")
            << "user disabled by admin" << kNone << "user disabled by admin" << false << QString();
        QTest::newRow("a plain refusal")
            << "Unauthorized" << kNone << "Unauthorized" << false << QString();
    }

    void theRevocationWordsAreReadOneWay() {
        QFETCH(QString, message);
        QFETCH(int, revocation);
        QFETCH(QString, failureText);
        QFETCH(bool, syncStops);
        QFETCH(QString, signOutText);
        // An empty optional is compared as kNone below, which lets one int column cover both
        // outcomes.
        const std::optional<failure_rules::Revocation> read = failure_rules::revocationOf(message);
        QCOMPARE(read ? static_cast<int>(*read) : kNone, revocation);
        // Json holds UTF-8 std::string text, so the QString is converted before it goes into the
        // body.
        const Json body = {{"message", message.toStdString()}};
        // The message is sent through a 401 answer, so this line checks the whole path from body
        // to shown text and not just the word matching.
        QCOMPARE(Failure::fromTransportError(makeAnswer(401, body)).message(), failureText);
        QCOMPARE(failure_rules::isAccountDisabled(message), syncStops);
        // One column serves two checks: an empty text means no sign-out is expected, and a filled
        // one is also the text to show. revocationCopy() is asked in the second case alone.
        QCOMPARE(failure_rules::isRevocationMessage(message), !signOutText.isEmpty());
        if (!signOutText.isEmpty())
            QCOMPARE(RefreshInterceptor::revocationCopy(message), signOutText);
    }

    // Each status question, by the statuses it holds for; none holds for no status.
    void whatAStatusSays_data() {
        QTest::addColumn<int>("status");
        // Names are separated by single spaces and must follow the order of the checks in the
        // test, as the two are compared as whole strings.
        QTest::addColumn<QString>("holds");  // the questions that hold, in the order below
        QTest::newRow("no status") << kNone << "";
        QTest::newRow("200") << 200 << "success grant";
        QTest::newRow("201") << 201 << "success grant";
        // A success need not be a grant: 200 and 201 count as both, 204 only as a success.
        QTest::newRow("204") << 204 << "success";
        // 299 and 300 mark the upper edge of success, as 499 and 500 below mark the lower edge of
        // the server errors.
        QTest::newRow("299") << 299 << "success";
        QTest::newRow("300") << 300 << "";
        QTest::newRow("400") << 400 << "";
        QTest::newRow("401") << 401 << "unauthenticated";
        QTest::newRow("403") << 403 << "forbidden";
        QTest::newRow("404") << 404 << "notFound";
        QTest::newRow("429") << 429 << "rateLimited";
        QTest::newRow("499") << 499 << "";
        QTest::newRow("500") << 500 << "serverError";
        QTest::newRow("503") << 503 << "serverError";
        QTest::newRow("599") << 599 << "serverError";
    }

    // Asks all the questions about one status and gathers the names of those that hold. A rule
    // that wrongly holds therefore fails the row just as a missing one does.
    void whatAStatusSays() {
        QFETCH(int, status);
        QFETCH(QString, holds);
        const std::optional<int> s = statusOf(status);
        QStringList found;
        if (failure_rules::isSuccessStatus(s)) found << "success";
        // This question takes a plain int, so the optional is checked before it is dereferenced;
        // the other rules accept the optional itself.
        if (s && failure_rules::isGrantStatus(*s)) found << "grant";
        if (failure_rules::isUnauthenticated(s)) found << "unauthenticated";
        if (failure_rules::isForbidden(s)) found << "forbidden";
        if (failure_rules::isNotFound(s)) found << "notFound";
        if (failure_rules::isRateLimited(s)) found << "rateLimited";
        if (failure_rules::isServerError(s)) found << "serverError";
        // An empty list joins to an empty string, which matches the rows where nothing holds.
        QCOMPARE(found.join(u' '), holds);
    }

    // The words a toast or a dashboard's error text is read for, in any case.
    void wordsOfATextShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noConnection");
        QTest::addColumn<bool>("adminRefusal");
        QTest::newRow("no internet") << "No Internet connection" << true << false;
        QTest::newRow("socket") << "SocketException: refused" << true << false;
        QTest::newRow("forbidden") << "FORBIDDEN" << false << true;
        // The digits 403 inside the text are enough to count as a refusal, with no other word of
        // permission around them.
        QTest::newRow("a status in the text") << "Request failed (403)" << false << true;
        QTest::newRow("admin") << "Only an Admin may see this" << false << true;
        QTest::newRow("neither") << "Stock is too low" << false << false;
    }

    // The two questions are asked separately of each text, so a row also checks that a connection
    // text is not taken for a refusal, and the reverse.
    void wordsOfATextShown() {
        QFETCH(QString, text);
        QFETCH(bool, noConnection);
        QFETCH(bool, adminRefusal);
        QCOMPARE(failure_rules::namesNoConnection(text), noConnection);
        QCOMPARE(failure_rules::speaksOfAdminRefusal(text), adminRefusal);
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
        // The generic text is recognised in the language that is not being shown as well. A
        // message may have been made before the display language changed, so comparing with the
        // current language alone would take it for a server's reason.
        QTest::newRow("403 Hausa generic, English shown") << false << 403 << genericHa << false;
        QTest::newRow("403 English generic, Hausa shown") << true << 403 << genericEn << false;
        // The same words with a 401, or with no status at all, are not a forbidden answer, so the
        // status is needed as well as a reason.
        QTest::newRow("401 with a reason") << false << 401 << "Only owners can do this" << false;
        QTest::newRow("no answer") << false << kNone << "Only owners can do this" << false;
    }

    void forbiddenWithServerReason() {
        QFETCH(bool, hausa);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, serverReason);
        // Set first so that the language is in place when the Failure is judged; rows with the
        // same status and message kind are run under both languages.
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
        // A 504 counts as too slow although an answer did arrive, while the 502 in the next row
        // does not: the status separates them, as the kind is badResponse in both.
        QTest::newRow("504 from a gateway") << K::badResponse << 504 << D::none << false << true;
        QTest::newRow("502") << K::badResponse << 502 << D::none << false << false;
        QTest::newRow("send time-out") << K::sendTimeout << kNone << D::none << false << false;
        QTest::newRow("connect time-out")
            << K::connectTimeout << kNone << D::none << false << false;
        // A time-out recorded in the detail is not enough for "too slow" when the kind is "other".
        // The same error is still one the server may have applied, as the mayHaveBeenApplied table
        // shows.
        QTest::newRow("time-out beneath the request")
            << K::other << kNone << D::timeout << false << false;
    }

    void transportErrorsOfABatch() {
        QFETCH(TransportErrorKind, kind);
        QFETCH(int, status);
        QFETCH(ErrorDetail::Type, detail);
        QFETCH(bool, cancelled);
        QFETCH(bool, tooSlow);
        // Only the type of the detail varies in this table; its second member is left at its
        // default.
        const TransportError error = makeError(kind, status, ErrorDetail{detail, {}});
        QCOMPARE(failure_rules::wasCancelled(error), cancelled);
        QCOMPARE(failure_rules::tooSlowForItsSize(error), tooSlow);
    }

    // What a failed request tells the reachability service, first rule that applies.
    void reachabilitySignal_data() {
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::addColumn<int>("status");
        // The whole detail is a column here, not just its type, because some rows are decided by
        // the text it carries.
        QTest::addColumn<ErrorDetail>("detail");
        QTest::addColumn<QString>("message");
        QTest::addColumn<failure_rules::ReachabilitySignal>("signal");
        using K = TransportErrorKind;
        using D = ErrorDetail::Type;
        using S = failure_rules::ReachabilitySignal;
        const ErrorDetail none;
        QTest::newRow("any answer") << K::badResponse << 500 << none << "" << S::answered;
        // A response outranks the cause beside it: the socket detail would give notReached on its
        // own, as the "socket" row shows, but a 502 did come back.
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
        // With kind "other" and no typed detail, the words decide. They may stand in the error's
        // message, as here, or in the detail's text, as in the next row.
        QTest::newRow("host lookup in the message")
            << K::other << kNone << none << "Failed host lookup: api" << S::notReached;
        QTest::newRow("socket in the detail's text")
            << K::other << kNone << ErrorDetail::ofText(QStringLiteral("SocketException: reset"))
            << "" << S::notReached;
        // Two rules could apply, and the socket detail wins: notReached is settled before the
        // time-out gets to say slowReply. Swapping those two rules would break this row and leave
        // the plain time-out rows passing.
        QTest::newRow("a slow reply on a broken socket")
            << K::receiveTimeout << kNone << ErrorDetail{D::socket, {}} << "" << S::notReached;
        QTest::newRow("receive time-out")
            << K::receiveTimeout << kNone << none << "" << S::slowReply;
        QTest::newRow("send time-out") << K::sendTimeout << kNone << none << "" << S::slowReply;
        QTest::newRow("cancelled") << K::cancelled << kNone << none << "" << S::nothing;
        QTest::newRow("transform time-out")
            << K::transformTimeout << kNone << none << "" << S::nothing;
        // These words are matched as written: "Failed host lookup" gives notReached above, while
        // the lower-case form says nothing.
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
        // The error is rebuilt from all four input columns, and a single signal is compared, so
        // the order of the rules is tested along with the rules.
        QCOMPARE(failure_rules::reachabilitySignalOf(makeError(kind, status, detail, message)),
                 signal);
    }

    // A 4xx settles an attempt; an expected failure is a connectivity problem or any answer
    // of the server, never a fault for the crash log.
    void verdictsAndExpectedFailures_data() {
        // Verdict and expected are separate questions. A 500 is expected but settles nothing, so
        // the attempt it belongs to is not closed by it.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("verdict");
        QTest::addColumn<bool>("expected");
        QTest::newRow("400") << 400 << "Bad request" << true << true;
        QTest::newRow("404") << 404 << "Not found" << true << true;
        // 499 and 399 sit on either side of the 4xx range: the first settles the attempt, the
        // second does not.
        QTest::newRow("499") << 499 << "Closed" << true << true;
        QTest::newRow("399") << 399 << "Odd" << false << true;
        QTest::newRow("500") << 500 << "Something went wrong" << false << true;
        QTest::newRow("201, unreadable") << 201 << "Something went wrong" << false << true;
        // With no status the message has to tell a connectivity problem from an internal fault.
        // "Network unreachable" is expected; "Null value read" is the one row here that is not.
        QTest::newRow("no answer, network words")
            << kNone << "Network unreachable" << false << true;
        QTest::newRow("no answer, a fault of ours") << kNone << "Null value read" << false << false;
    }

    void verdictsAndExpectedFailures() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, verdict);
        QFETCH(bool, expected);
        const Failure failure(message, statusOf(status));
        QCOMPARE(failure_rules::isServerVerdict(failure), verdict);
        QCOMPARE(failure_rules::isExpected(failure), expected);
    }

    // A request cancelled (by its sender, or cut as the application closes) ended as asked:
    // it is expected, never a fault for the crash log, and told apart from a failure of
    // the transport or an answer.
    void aCancelledRequestIsNoFailure_data() {
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << TransportErrorKind::cancelled << kNone << true;
        // An answer that came but could not be read is the nearest neighbour of a cancellation
        // without an outcome, so it is checked not to be taken for one.
        QTest::newRow("unreadable answer") << TransportErrorKind::badResponse << 200 << false;
        QTest::newRow("refused") << TransportErrorKind::connectionError << kNone << false;
    }
    void aCancelledRequestIsNoFailure() {
        QFETCH(TransportErrorKind, kind);
        QFETCH(int, status);
        QFETCH(bool, cancelled);
        const Failure failure = Failure::fromTransportError(makeError(kind, status));
        QCOMPARE(failure_rules::wasCancelled(failure), cancelled);
        // Holds for all the rows, cancelled or not: a cancellation, an answer and a refused
        // connection are each expected.
        QVERIFY(failure_rules::isExpected(failure));
        // A Failure built from a message alone has no transport error behind it, so it must not
        // read as cancelled.
        QVERIFY(!failure_rules::wasCancelled(Failure(QStringLiteral("Something went wrong"))));
    }

    // Whether the server may hold a request whose answer never came: the same answer for
    // the transport error and for the Failure built from it; a batch too slow for its size
    // is always one the server may hold.
    void mayHaveBeenApplied_data() {
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<ErrorDetail::Type>("detail");
        QTest::addColumn<bool>("applied");
        using K = TransportErrorKind;
        using D = ErrorDetail::Type;
        QTest::newRow("receive time-out") << K::receiveTimeout << kNone << D::none << true;
        QTest::newRow("past the deadline") << K::receiveTimeout << kNone << D::pastDeadline << true;
        // The connection broke after the request was under way, so the server may already have
        // acted. A refused connection or a failed TLS handshake comes earlier and gives false.
        QTest::newRow("connection closed under it") << K::other << kNone << D::protocol << true;
        QTest::newRow("time-out beneath the request") << K::other << kNone << D::timeout << true;
        // A gateway's 504 tells that it stopped waiting, not that the server behind it did
        // nothing, so it gives true where 502 and 503 give false.
        QTest::newRow("504 from a gateway") << K::badResponse << 504 << D::none << true;
        QTest::newRow("503") << K::badResponse << 503 << D::none << false;
        QTest::newRow("502") << K::badResponse << 502 << D::none << false;
        QTest::newRow("400") << K::badResponse << 400 << D::none << false;
        QTest::newRow("connection refused") << K::connectionError << kNone << D::socket << false;
        QTest::newRow("connect time-out") << K::connectTimeout << kNone << D::none << false;
        QTest::newRow("send time-out") << K::sendTimeout << kNone << D::none << false;
        QTest::newRow("TLS handshake") << K::other << kNone << D::tls << false;
        QTest::newRow("bad certificate") << K::badCertificate << kNone << D::none << false;
        QTest::newRow("cancelled") << K::cancelled << kNone << D::none << false;
    }

    void mayHaveBeenApplied() {
        QFETCH(TransportErrorKind, kind);
        QFETCH(int, status);
        QFETCH(ErrorDetail::Type, detail);
        QFETCH(bool, applied);
        const TransportError error = makeError(kind, status, ErrorDetail{detail, {}});
        QCOMPARE(failure_rules::mayHaveBeenApplied(error), applied);
        // The Failure must keep enough of the transport error to give the same answer, since
        // callers further up hold the Failure and not the error.
        QCOMPARE(failure_rules::mayHaveBeenApplied(Failure::fromTransportError(error)), applied);
        // Holds in one direction only: too slow implies may have been applied. The reverse fails
        // for "time-out beneath the request", which may have been applied but is not too slow for
        // its size.
        if (failure_rules::tooSlowForItsSize(error)) QVERIFY(applied);
    }

    // A failure raised outside the HTTP client tells nothing of where the request got to.
    void aFailureFromOutsideTheClientMayHaveBeenApplied() {
        // The same kind of cause gives false in the "connection refused" row above, where the
        // client knew that no connection was made. Here that knowledge is absent, so the answer
        // falls to "may have been applied".
        const Failure socket = Failure::fromException(SocketFailure("reset by peer"));
        QVERIFY(failure_rules::isRecordedNetwork(socket));
        QVERIFY(failure_rules::mayHaveBeenApplied(socket));
    }

    // The one reader of the server's own words in an error body. The Failure's message is
    // the message found when it is a text (a 400 keeps it); serverMessageOf reads only
    // "message", as the token refresh and the sync engine do.
    void serverWordsOfAnErrorBody_data() {
        QTest::addColumn<QString>("body");
        // The marker "-" keeps "no message found" apart from a message that is an empty text.
        QTest::addColumn<QString>("words");  // the message found; "-" for none
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("serverMessage");
        QTest::newRow("error object") << R"({"error":{"message":"Bad","code":"X"}})"
                                      << "Bad"
                                      << "X"
                                      << "Bad";
        // Two rules in one row: "msg" is read when "message" is absent, and the number 7 becomes
        // the text "7". serverMessageOf() does not look at "msg", so the last column is empty.
        QTest::newRow("error object, msg, numeric code") << R"({"error":{"msg":"Short","code":7}})"
                                                         << "Short"
                                                         << "7"
                                                         << "";
        // A null "message" counts as absent, so the search goes on to "msg" instead of stopping
        // with nothing.
        QTest::newRow("error object, null message")
            << R"({"error":{"message":null,"msg":"Fallback"}})"
            << "Fallback"
            << ""
            << "";
        QTest::newRow("top level") << R"({"message":"Top","code":"C"})"
                                   << "Top"
                                   << "C"
                                   << "Top";
        QTest::newRow("error as text") << R"({"error":"Plain"})"
                                       << "Plain"
                                       << ""
                                       << "";
        QTest::newRow("null message, error as text") << R"({"message":null,"error":"E"})"
                                                     << "E"
                                                     << ""
                                                     << "";
        QTest::newRow("msg only") << R"({"msg":"m"})"
                                  << "m"
                                  << ""
                                  << "";
        // A message that is an array is still found, and both readers give its JSON text. The
        // Failure does not show it, though: it falls back to the generic message.
        QTest::newRow("message not a text") << R"({"message":["a","b"]})"
                                            << "[\"a\",\"b\"]"
                                            << ""
                                            << "[\"a\",\"b\"]";
        QTest::newRow("nothing") << R"({"data":1})"
                                 << "-"
                                 << ""
                                 << "";
    }

    void serverWordsOfAnErrorBody() {
        QFETCH(QString, body);
        QFETCH(QString, words);
        QFETCH(QString, code);
        QFETCH(QString, serverMessage);
        const Json parsed = json::parse(body.toStdString());
        const auto found = failure_rules::serverWordsOf(parsed);
        // A failed QVERIFY leaves the function, so found is not dereferenced below when it is
        // empty.
        QVERIFY(found);
        // The found message may be any JSON value. A text is compared as it is, and anything else
        // in its dumped form, which is how the array row gets its expected words.
        QCOMPARE(found->message ? QString::fromStdString(found->message->is_string()
                                                             ? found->message->get<std::string>()
                                                             : json::dump(*found->message))
                                : QStringLiteral("-"),
                 words);
        QCOMPARE(found->code.value_or(QString()), code);
        QCOMPARE(failure_rules::serverMessageOf(parsed), serverMessage);
        const Failure failure = Failure::fromTransportError(makeAnswer(400, parsed));
        // The Failure shows the found words only when they are a text. For {"data":1} nothing is
        // found and for ["a","b"] the value is no text, so both expect the generic message.
        const bool shown = found->message && found->message->is_string();
        QCOMPARE(failure.message(), shown ? words : Failure::genericMessage());
    }

    // What the server's error code says, read from a real answer's body: each code this
    // client knows, one of another kind, a code in other letters and a code outside the
    // error object.
    void whatAServerCodeSays_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("refusal");  // the CodeRefusal's name; "-" for none
        QTest::addColumn<bool>("phoneProof");
        QTest::addColumn<bool>("authentication");
        // Puts the code inside the error object, the usual place in this table; the rows that need
        // another shape write their body out in full.
        const auto inError = [](const char* code) {
            return QStringLiteral(R"({"error":{"message":"m","code":"%1"}})").arg(code);
        };
        QTest::newRow("wrong code") << inError("OTP_INVALID") << "wrongCode" << false << false;
        QTest::newRow("expired") << inError("OTP_EXPIRED") << "expired" << false << false;
        QTest::newRow("too many tries")
            << inError("OTP_TOO_MANY_ATTEMPTS") << "tooManyAttempts" << false << false;
        QTest::newRow("too many sends")
            << inError("OTP_SEND_LIMIT") << "tooManySends" << false << false;
        // Two codes share one refusal: RATE_LIMIT_EXCEEDED is read like OTP_SEND_LIMIT.
        QTest::newRow("rate limited")
            << inError("RATE_LIMIT_EXCEEDED") << "tooManySends" << false << false;
        QTest::newRow("not delivered")
            << inError("OTP_SEND_FAILED") << "notDelivered" << false << false;
        QTest::newRow("phone proof required")
            << inError("PHONE_VERIFICATION_REQUIRED") << "-" << true << false;
        QTest::newRow("phone proof mismatch")
            << inError("VERIFICATION_MISMATCH") << "-" << true << false;
        QTest::newRow("phone proof invalid")
            << inError("VERIFICATION_TOKEN_INVALID") << "-" << true << false;
        QTest::newRow("unauthenticated") << inError("AUTHENTICATION_ERROR") << "-" << false << true;
        // Where the code stands matters: serverWordsOf() does find a top-level code, as the "top
        // level" row of the previous table shows, but this one must not count as an authentication
        // code.
        QTest::newRow("unauthenticated outside the error object")
            << R"({"message":"m","code":"AUTHENTICATION_ERROR"})"
            << "-" << false << false;
        // Codes are matched as written, so the lower-case form of a known code is read as no
        // refusal.
        QTest::newRow("other letters") << inError("otp_invalid") << "-" << false << false;
        QTest::newRow("another code") << inError("NOT_FOUND") << "-" << false << false;
        QTest::newRow("no code") << R"({"message":"m"})"
                                 << "-" << false << false;
    }
    void whatAServerCodeSays() {
        QFETCH(QString, body);
        QFETCH(QString, refusal);
        QFETCH(bool, phoneProof);
        QFETCH(bool, authentication);
        const Json parsed = json::parse(body.toStdString());
        const Failure failure = Failure::fromTransportError(makeAnswer(400, parsed));
        const auto found = failure_rules::codeRefusalOf(failure);
        using R = failure_rules::CodeRefusal;
        // The last branch takes whatever is not named before it, so a new CodeRefusal value needs
        // a branch of its own here or it will be reported as notDelivered.
        const QString name = !found                         ? QStringLiteral("-")
                             : *found == R::wrongCode       ? QStringLiteral("wrongCode")
                             : *found == R::expired         ? QStringLiteral("expired")
                             : *found == R::tooManyAttempts ? QStringLiteral("tooManyAttempts")
                             : *found == R::tooManySends    ? QStringLiteral("tooManySends")
                                                            : QStringLiteral("notDelivered");
        QCOMPARE(name, refusal);
        QCOMPARE(failure_rules::needsPhoneVerification(failure), phoneProof);
        // The dereference rests on the bodies of this table all being JSON objects; a list or a
        // bare text gives no words at all, as the next test shows.
        QCOMPARE(failure_rules::isAuthenticationCode(*failure_rules::serverWordsOf(parsed)),
                 authentication);
        // A code the server could not deliver is its own text and never a connectivity
        // problem, whatever the transport said.
        const bool notDelivered = refusal == QLatin1String("notDelivered");
        // Compared with the flag instead of merely verified, so the other rows also check that
        // their code and message are not taken for an undelivered code.
        QCOMPARE(failure_rules::isCodeNotDelivered(failure.code()), notDelivered);
        QCOMPARE(failure.message() == failure_text::codeDelivery(), notDelivered);
    }

    // Covers valid JSON whose top level is not an object. Both readers must cope with it: one
    // gives an empty optional, the other an empty text.
    void aBodyThatIsNoObjectHasNoServerWords() {
        const Json list = json::parse("[1,2]");
        QVERIFY(!failure_rules::serverWordsOf(list));
        QCOMPARE(failure_rules::serverMessageOf(list), QString());
        QCOMPARE(failure_rules::serverMessageOf(Json("text")), QString());
    }

    // The second argument is the offline text of the screen that asks. A message equal to it
    // counts as a network message, though "Ba ka kan layi." does not count by itself, as the
    // second check shows with the English copy. The word "Network" counts whichever copy is given.
    void mentionsNetworkTakesTheScreensOfflineCopy() {
        const QString copy = QStringLiteral("Ba ka kan layi.");
        QVERIFY(failure_rules::mentionsNetwork(copy, copy));
        QVERIFY(!failure_rules::mentionsNetwork(copy, QStringLiteral("You're offline.")));
        QVERIFY(failure_rules::mentionsNetwork(QStringLiteral("Network unreachable"), copy));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output is included at the end,
// after the full declaration. Without it the meta-object that QtTest reads the slots from would be
// undefined.
PAZUNO_TEST_MAIN(TestFailureRules)
#include "tst_failure_rules.moc"
