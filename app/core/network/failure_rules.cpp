/*
 * Answers questions about failed requests, asked either of the raw TransportError or of the
 * Failure built from it. isTransportException judges the error by outcome first and kind second;
 * fromTransportError records that verdict, and isNetworkError trusts it before falling back to
 * status and then words. The free functions build on the same facts: some read the server's
 * message and code from a body, others combine status, code, kind and text into one decision. None
 * of them keeps state, so the order of tests inside each function is what decides. An unset status
 * or code is a normal input here and matches none of the plain status and code tests.
 */
#include "core/network/failure_rules.h"

#include "core/network/api_types.h"
#include "core/utils/json.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

// Words in a failed sign-in's message that mean the server was not reached, in the order
// tested.
const char* const kNotReachedWords[] = {
    "connection", "internet", "lookup",      "socket",    "timeout",
    "timed out",  "network",  "failed host", "handshake", "something went wrong"};

}  // namespace

// ------------------------------------------------------------ the classification

bool Failure::isNetworkError() const {
    // A recorded false is final: an oversized answer with status 503 stays a non-network failure
    // although 503 is a gateway status.
    if (m_isNetwork) return *m_isNetwork;
    // A status outranks the wording, so "connection refused" with status 400 is not a network
    // failure.
    if (m_statusCode) return failure_rules::isGatewayStatus(m_statusCode);
    const QString lower = m_message.toLower();
    // The words must be lower case, since they are sought in the lowered message. They are
    // English, so the Hausa offline text matches none of them and depends on the recorded verdict.
    for (const char* word : {"socketexception", "failed host lookup", "no internet connection",
                             "connection timed out", "connection error", "connection", "network"}) {
        if (lower.contains(QLatin1String(word))) return true;
    }
    return false;
}

// The temporary Failure has neither verdict nor status, so only the word test of isNetworkError()
// runs.
bool Failure::looksLikeNetwork(const QString& errorText) {
    return Failure(errorText).isNetworkError();
}

// The first match wins. The first two outcomes are read from the error's detail and the last from
// a mark on the request, so an oversized answer to a marked request is still tooLarge.
Failure::Outcome Failure::outcomeOf(const TransportError& error) {
    if (error.detail().isTooLarge()) return Outcome::tooLarge;
    if (error.detail().isPastDeadline()) return Outcome::pastDeadline;
    if (error.request().extraIsTrue(extra::refreshInterceptorSessionEnded))
        return Outcome::sessionEnded;
    return Outcome::none;
}

bool Failure::isTransportException(const TransportError& error) {
    switch (outcomeOf(error)) {
        case Outcome::tooLarge:
            // The server answered, with more than the client reads: whatever its status,
            // nothing is gained by retrying the same request offline.
            return false;
        case Outcome::pastDeadline:
            // A connection too slow to finish is a connectivity problem, like an answer that
            // stopped arriving.
            return true;
        case Outcome::sessionEnded:
            // The server answered: the session is over, not the connection.
            return false;
        case Outcome::none:
            break;
    }
    switch (error.kind()) {
        case TransportErrorKind::connectTimeout:
        case TransportErrorKind::sendTimeout:
        case TransportErrorKind::receiveTimeout:
        case TransportErrorKind::transformTimeout:
        case TransportErrorKind::connectionError:
            return true;
        case TransportErrorKind::other:
            // Without an answer, an unclassified error counts as a lost connection unless TLS
            // failed. With an answer, only a socket error beneath it does; a fault in handling the
            // answer does not.
            if (error.detail().isTls()) return false;
            if (!error.response()) return true;
            return error.detail().isSocket();
        case TransportErrorKind::badResponse: {
            return failure_rules::isGatewayStatus(error.status());
        }
        case TransportErrorKind::badCertificate:
        case TransportErrorKind::cancelled:
            return false;
    }
    // Reached only by a value outside the enumerators, as each listed kind returns above.
    return false;
}

// ------------------------------------------------------------ the other rules

namespace failure_rules {

// Unlike isNetworkError(), this does not fall back to status or words: a directly built Failure
// with the text "connection lost" gives false here and true there.
bool isRecordedNetwork(const Failure& failure) { return failure.isNetwork().value_or(false); }

// A Failure can carry a success status, as unreadableAnswer(201) does: the server reported
// success, but its answer could not be used.
bool writeApplied(const Failure& failure) { return isSuccessStatus(failure.statusCode()); }

bool sessionEnded(const Failure& failure) { return failure.isSessionEnded(); }

bool isServerVerdict(const Failure& failure) {
    const std::optional<int> status = failure.statusCode();
    return status && *status >= 400 && *status <= 499;
}

// Any status will do, even a success. What remains unexpected is a failure with no status, no
// cancellation and no sign of a network problem, such as a stray exception from elsewhere.
bool isExpected(const Failure& failure) {
    return failure.isNetworkError() || failure.statusCode().has_value() || wasCancelled(failure);
}

namespace {

bool mayHaveBeenApplied(std::optional<TransportErrorKind> kind, std::optional<int> status,
                        bool tls) {
    // A status settles the matter before the kind is looked at. A 504 means a gateway stopped
    // waiting, while the server behind it may still have done the work. A success status gives
    // false here; writeApplied() is the test for that.
    if (status) return *status == 504;
    // With no kind and no status nothing is known about the request, so the cautious answer is
    // yes.
    if (!kind) return true;
    switch (*kind) {
        case TransportErrorKind::receiveTimeout:
        case TransportErrorKind::transformTimeout:
            return true;
        case TransportErrorKind::other:
            // An unclassified error may have struck after sending, but a failed TLS handshake
            // comes before any request data goes out.
            return !tls;
        case TransportErrorKind::connectTimeout:
        case TransportErrorKind::sendTimeout:
        case TransportErrorKind::connectionError:
        case TransportErrorKind::badCertificate:
        case TransportErrorKind::cancelled:
        case TransportErrorKind::badResponse:
            return false;
    }
    return true;
}

}  // namespace

bool mayHaveBeenApplied(const TransportError& error) {
    return mayHaveBeenApplied(error.kind(), error.status(), error.detail().isTls());
}

// A Failure keeps no TLS mark, so it is inferred from kind other with a recorded false verdict.
// value_or(true) makes an unset verdict count as not TLS, hence as possibly applied.
bool mayHaveBeenApplied(const Failure& failure) {
    // A TLS failure leaves the secure-connection text and no network verdict; the request
    // never went out.
    return mayHaveBeenApplied(failure.transportKind(), failure.statusCode(),
                              failure.transportKind() == TransportErrorKind::other &&
                                  !failure.isNetwork().value_or(true));
}

using record_json::jsonText;
using record_json::present;

// Message and code are taken from the same level, the error object if there is one, else the body.
// So {"error":{"msg":"No"},"message":"Bad"} gives "No", and a code beside an error object is
// ignored.
std::optional<ServerWords> serverWordsOf(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    ServerWords words;
    const Json* errorMember = present(body, "error");
    if (errorMember && errorMember->is_object()) {
        words.fromErrorObject = true;
        // The message is copied as raw Json, not as text, so that fromTransportError can tell a
        // string from another type and reject the latter.
        if (const Json* m = present(*errorMember, "message"))
            words.message = *m;
        else if (const Json* m2 = present(*errorMember, "msg"))
            words.message = *m2;
        if (const Json* c = present(*errorMember, "code")) words.code = jsonText(*c);
    } else {
        // Here the order is message, error, msg: {"error":"Bad","msg":"No"} gives "Bad". An error
        // member that is not an object is turned into text, so it always passes the caller's
        // string test.
        if (const Json* m = present(body, "message"))
            words.message = *m;
        else if (errorMember)
            words.message = Json(jsonText(*errorMember).toStdString());
        else if (const Json* m2 = present(body, "msg"))
            words.message = *m2;
        if (const Json* c = present(body, "code")) words.code = jsonText(*c);
    }
    return words;
}

// Narrower than serverWordsOf: only "message" is read, with no fallback to "msg" or a textual
// error, so {"error":"Bad"} gives an empty string.
QString serverMessageOf(const Json& body) {
    if (!body.is_object()) return {};
    const Json* errorMember = present(body, "error");
    const Json& source = errorMember && errorMember->is_object() ? *errorMember : body;
    const Json* message = present(source, "message");
    return message ? jsonText(*message) : QString();
}

// ------------------------------------------------------------ the server's codes

namespace {

bool codeIs(const std::optional<QString>& code, const char* name) {
    return code && *code == QLatin1String(name);
}

}  // namespace

bool isValidationCode(const std::optional<QString>& code) {
    return codeIs(code, server_code::validation);
}

bool isCodeNotDelivered(const std::optional<QString>& code) {
    return codeIs(code, server_code::codeNotDelivered);
}

// The same code at the top level of the body does not count; it must come from inside an error
// object.
bool isAuthenticationCode(const ServerWords& words) {
    return words.fromErrorObject && codeIs(words.code, server_code::authentication);
}

bool needsPhoneVerification(const Failure& failure) {
    const std::optional<QString>& code = failure.code();
    return codeIs(code, server_code::phoneProofRequired) ||
           codeIs(code, server_code::phoneProofMismatch) ||
           codeIs(code, server_code::phoneProofInvalid);
}

// Goes by the code alone: a 429 without a known code yields nothing. Two codes, too many sends and
// the general rate limit, share one refusal.
std::optional<CodeRefusal> codeRefusalOf(const Failure& failure) {
    const std::optional<QString>& code = failure.code();
    if (codeIs(code, server_code::wrongCode)) return CodeRefusal::wrongCode;
    if (codeIs(code, server_code::codeExpired)) return CodeRefusal::expired;
    if (codeIs(code, server_code::tooManyAttempts)) return CodeRefusal::tooManyAttempts;
    if (codeIs(code, server_code::tooManySends) || codeIs(code, server_code::rateLimited))
        return CodeRefusal::tooManySends;
    if (codeIs(code, server_code::codeNotDelivered)) return CodeRefusal::notDelivered;
    return std::nullopt;
}

bool carriesGenericText(const Failure& failure) {
    return failure_text::isGeneric(failure.message());
}

bool signInDidNotReachServer(const Failure& failure) {
    const std::optional<int> status = failure.statusCode();
    if (!status || isGatewayStatus(status)) return true;
    // A 4xx is the server's verdict on these credentials or this account: the local verifier
    // never overrules it.
    if (isServerVerdict(failure)) return false;
    // A server error shows our generic text unless the server named the reason: without a
    // reason it gave no verdict, whatever language the text is in.
    if (isServerError(status) && carriesGenericText(failure)) return true;
    // Only statuses below 400 and server errors with a text of their own get this far. A 500 whose
    // text says the account has been disabled contains none of the words, so the server was
    // reached.
    const QString lower = failure.message().toLower();
    for (const char* word : kNotReachedWords)
        if (lower.contains(QLatin1String(word))) return true;
    return false;
}

// The exact comparisons come first because the Hausa offline text has none of the English words
// sought below. Both follow the language active now.
bool mentionsNetwork(const QString& text, const QString& screensOfflineCopy) {
    if (text == screensOfflineCopy || text == Failure::offlineMessage()) return true;
    if (text.toLower().contains(QLatin1String("offline"))) return true;
    return FailureNetworkClassification::isNetworkError(Failure(text));
}

bool isGatewayStatus(std::optional<int> status) {
    return status && (*status == 502 || *status == 503 || *status == 504);
}

bool isRedirection(std::optional<int> status) { return status && *status >= 300 && *status < 400; }

bool isTimeout(const TransportError& error) {
    switch (error.kind()) {
        case TransportErrorKind::connectTimeout:
        case TransportErrorKind::sendTimeout:
        case TransportErrorKind::receiveTimeout:
            return true;
        default:
            // A time-out beneath the request, carried as the error's detail.
            return error.detail().isTimeout();
    }
}

bool wasCancelled(const TransportError& error) {
    return error.kind() == TransportErrorKind::cancelled;
}

bool wasCancelled(const Failure& failure) {
    return failure.transportKind() == TransportErrorKind::cancelled;
}

// Being slow is not enough. A receive time-out without a status qualifies, and so does a 504; a
// receive time-out that carries status 200 does not, since mayHaveBeenApplied() is false for it.
bool tooSlowForItsSize(const TransportError& error) {
    return mayHaveBeenApplied(error) &&
           (error.kind() == TransportErrorKind::receiveTimeout || error.status() == 504);
}

namespace {

// The server could not be reached, as opposed to an answer, a cancellation or a slow reply.
bool serverNotReached(const TransportError& error) {
    switch (error.kind()) {
        case TransportErrorKind::connectionError:
        case TransportErrorKind::connectTimeout:
        case TransportErrorKind::badCertificate:
            return true;
        default:
            break;
    }
    const ErrorDetail& detail = error.detail();
    if (detail.isSocket() || detail.isTls() || detail.isProtocol()) return true;
    // Some lookup and socket failures can be known only by their wording, in either text. The
    // search is case-sensitive, unlike the word tests above.
    for (const QString* text : {&error.message(), &detail.text}) {
        if (text->contains(QLatin1String("Failed host lookup")) ||
            text->contains(QLatin1String("SocketException"))) {
            return true;
        }
    }
    return false;
}

}  // namespace

ReachabilitySignal reachabilitySignalOf(const TransportError& error) {
    // Any response proves the server side was reached, so a 503 is "answered" here although
    // isTransportException() calls it a network failure.
    if (error.response()) return ReachabilitySignal::answered;
    // Tested before the time-outs, so a receive time-out with a socket error beneath it is
    // reported as not reached, not as a slow reply.
    if (serverNotReached(error)) return ReachabilitySignal::notReached;
    if (error.kind() == TransportErrorKind::receiveTimeout ||
        error.kind() == TransportErrorKind::sendTimeout)
        return ReachabilitySignal::slowReply;
    return ReachabilitySignal::nothing;
}

// One of our fixed texts, such as the one for revoked access, counts as a reason too; only the
// generic text does not.
bool forbiddenWithServerReason(const Failure& failure) {
    return isForbidden(failure.statusCode()) && !carriesGenericText(failure);
}

// isServerVerdict() must come before the comparisons, as it guarantees that the status is set. 401
// and 403 are left out because they concern who is asking, 408 and 429 because they concern
// timing.
bool attributionRejected(const Failure& failure) {
    const auto status = failure.statusCode();
    return !failure.isNetworkError() && isServerVerdict(failure) && *status != 401 &&
           *status != 403 && *status != 408 && *status != 429;
}

// Not the opposite of attributionRejected(): a 401 without a network verdict is neither rejected
// nor retryable. The !status test must stay ahead of the dereference.
bool attributionRetryable(const Failure& failure) {
    const auto status = failure.statusCode();
    return failure.isNetworkError() || !status || *status == 408 || isRateLimited(status) ||
           isServerError(status);
}

bool hydrationTransient(const Failure& failure) {
    // A success status on a failure of the transport: with the client's status rule only an
    // answer not read whole fails so; the one too large would be as large again.
    const bool cutShort = failure.transportKind() == TransportErrorKind::badResponse &&
                          writeApplied(failure) && !failure.isTooLarge();
    // For example, a badResponse with status 200 is transient when the answer broke off, but not
    // when it was too large.
    return failure.isNetworkError() || isServerError(failure.statusCode()) || cutShort;
}

bool answeredButNotReadWhole(const TransportError& error) {
    // With the client's status rule a success status fails only when its body was not read
    // whole.
    const std::optional<int> status = error.status();
    return error.kind() == TransportErrorKind::badResponse && isSuccessStatus(status);
}

// Expects the server's own wording, not Failure::message(): the ended-session text and the Hausa
// texts contain none of these phrases. Only the first test ignores case, so "session invalidated"
// in lower case does not match.
std::optional<Revocation> revocationOf(const QString& serverMessage) {
    if (serverMessage.toLower().contains(QLatin1String("account has been disabled")))
        return Revocation::accountDisabled;
    if (serverMessage.contains(QLatin1String("Session invalidated")))
        return Revocation::sessionInvalidated;
    if (serverMessage.contains(QLatin1String("access to all businesses has been revoked")))
        return Revocation::accessRevoked;
    return std::nullopt;
}

// An invalidated session counts as disabled, while revoked access to all businesses does not;
// isRevocationMessage() covers all three.
bool isAccountDisabled(const QString& serverMessage) {
    const std::optional<Revocation> revocation = revocationOf(serverMessage);
    return revocation == Revocation::accountDisabled ||
           revocation == Revocation::sessionInvalidated;
}

bool isRevocationMessage(const QString& serverMessage) {
    return revocationOf(serverMessage).has_value();
}

bool isSuccessStatus(std::optional<int> status) {
    return status && *status >= 200 && *status <= 299;
}

// Narrower than isSuccessStatus(): a 204 is a success but not a grant.
bool isGrantStatus(int status) { return status == 200 || status == 201; }

// An unset optional never equals a number, so this test and the three after it need no check of
// their own.
bool isNotFound(std::optional<int> status) { return status == 404; }

bool isUnauthenticated(std::optional<int> status) { return status == 401; }

bool isForbidden(std::optional<int> status) { return status == 403; }

bool isRateLimited(std::optional<int> status) { return status == 429; }

// There is no upper bound, and the gateway statuses 502 to 504 are included, so callers that treat
// those differently must test them first.
bool isServerError(std::optional<int> status) { return status && *status >= 500; }

// Stricter than mentionsNetwork(): "Connection error" alone does not match.
bool namesNoConnection(const QString& text) {
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("no internet")) ||
           lower.contains(QLatin1String("socketexception"));
}

// These are plain substring tests, so "admin" also matches inside "administrator" and "403" inside
// a longer number.
bool speaksOfAdminRefusal(const QString& text) {
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("403")) || lower.contains(QLatin1String("forbidden")) ||
           lower.contains(QLatin1String("admin"));
}

}  // namespace failure_rules

}  // namespace pazuno
