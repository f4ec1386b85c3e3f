#pragma once
// Every rule that reads the facts of a failure (its message, status, recorded verdict, code,
// transport kind and outcome, or the transport error and the server's message behind it)
// lives here, each with its own exact test; failure.cpp only builds failures and chooses
// their texts. Failure::isNetworkError, Failure::isTransportException and Failure::outcomeOf
// keep their places on Failure (every caller names them so) but are defined here, in
// failure_rules.cpp. An answer over the size limit and a request past its deadline are read
// from the transport error once (Failure::outcomeOf) and carried by the Failure as its
// outcome (isTooLarge, isPastDeadline).
//
// The question each rule answers, and who asks it:
//
//  - Failure::isNetworkError (FailureNetworkClassification::isNetworkError): "is this a
//    connectivity problem?" The recorded verdict, else the status (502, 503, 504), else the
//    network words of the message. Asked by reads: the offline wording, carrying on from
//    local data (a list's further page), whether to retry.
//  - failure_rules::isRecordedNetwork: "did this write end without the server's verdict?"
//    Only the verdict recorded from the transport (no answer, or 502, 503, 504); a failure
//    built directly never counts, whatever its words. Asked by the writes that keep a local
//    record under the same key when the server gave no verdict (a sale, a repayment, a stock
//    adjustment).
//  - failure_rules::writeApplied: "did the server apply this write though its answer could
//    not be read?" (a 2xx whose body was cut, too large or of the wrong shape). Asked by the
//    same writes before any other rule.
//  - failure_rules::sessionEnded: "did this write's session end under it?" (refused as
//    unauthenticated, and a forced sign-out with the ended-session text follows, held until
//    the write is kept). Asked by the same writes after writeApplied: the write is kept on
//    this device under the same key for the session that made it, and syncs after the next
//    sign-in. A revoked access or a disabled account never counts.
//  - failure_rules::isServerVerdict: "did the server refuse this attempt for good?" (a 4xx):
//    the attempt is settled, and a later identical one is a new attempt.
//  - failure_rules::mayHaveBeenApplied: "may the server hold this request though no answer
//    came?" Asked by a sale kept on this device after a lost attempt (a silent sync run
//    settles it as soon as the server answers). failure_rules::tooSlowForItsSize narrows it
//    to the sync engine's question: was a batch too slow for its size?
//  - failure_rules::isExpected: "is this a failure the system expects (a connectivity
//    problem or an answer of the server) rather than a fault to record in the crash log?"
//  - failure_rules::signInDidNotReachServer: "does a failed online sign-in fall back to the
//    offline one?"
//  - failure_rules::mentionsNetwork: "does a text shown in a toast speak of a connectivity
//    problem?" A text alone, for the toasts that get no Failure.
//  - failure_rules::serverWordsOf, serverMessageOf: the one reader of the server's own
//    message (and code) in an error body.
//  - failure_rules::isValidationCode, isCodeNotDelivered, isAuthenticationCode,
//    needsPhoneVerification, codeRefusalOf: what the server's error code says; every code
//    this client reads is named once, in failure_rules::server_code.
//  - failure_rules::revocationOf: the one reading of the server's words on a refused token
//    or session ("Account has been disabled" in any case; "Session invalidated" and "access
//    to all businesses has been revoked" as written). Failure::fromTransportError chooses
//    its fixed text by it; isAccountDisabled (sync engine: a disabled account or an
//    invalidated session, so no renewal is tried) and isRevocationMessage (token refresh:
//    any of the three, so no refresh is tried) are questions over it, and the refresh's
//    sign-out text follows its kind.
//  - failure_rules::isSuccessStatus, isGrantStatus, isNotFound, isUnauthenticated,
//    isForbidden, isRateLimited, isServerError: what a status says, each named by its
//    question, for the callers that act on a status (the HTTP client's own reading of
//    answers and redirects, and the refresh interceptor's own 401 handling, keep theirs).
//  - failure_rules::namesNoConnection: a toast text that names the lost connection outright.
//  - failure_rules::speaksOfAdminRefusal: an error text that tells of a refusal of the
//    owner's views (the dashboard shows its no-access state for it).
//  - failure_rules::isGatewayStatus, failure_rules::isRedirection, failure_rules::isTimeout:
//    the sync engine's reasons for stopping a run on a transport error (the server
//    unavailable or sending the batch elsewhere, or too slow);
//    failure_rules::wasCancelled (the run's requests cancelled by a session change; for a
//    Failure, any request cancelled, those cut as the application closes included: an
//    ending, never logged as a failure);
//    failure_rules::answeredButNotReadWhole (a batch answered with success whose answer was
//    not read whole: the run stops as on a lost answer, nothing charged).
//  - failure_rules::reachabilitySignalOf: what a failed request tells the reachability
//    service (the server answered, was not reached, replied too slowly, or nothing).
//  - failure_rules::forbiddenWithServerReason: a 403 that carries the server's own reason,
//    shown as it is instead of the screens' no-access copy.
//  - failure_rules::attributionRejected, attributionRetryable: the install attribution
//    report's own verdicts; failure_rules::hydrationTransient: whether a catalogue load is
//    tried again. Each is its owner's exact test, not a general one.

#include <QString>
#include <optional>

#include "core/network/failure.h"
#include "core/utils/json.h"

namespace pazuno {

namespace failure_text {
// Whether a text is the generic text in any of the languages.
bool isGeneric(const QString& text);
}  // namespace failure_text

namespace failure_rules {

// The recorded connectivity verdict only; unset counts as false.
bool isRecordedNetwork(const Failure& failure);

// Whether the failure carries a success status (200 to 299): the server applied the write
// though its answer could not be read.
bool writeApplied(const Failure& failure);

// Whether the session ended under the request (Failure::Outcome::sessionEnded): refused as
// unauthenticated, with a forced sign-out that shows the ended-session text.
bool sessionEnded(const Failure& failure);

// Whether the failure carries a client error status (400 to 499): the server's verdict on
// this attempt, which is settled; sending it again would be refused the same way.
bool isServerVerdict(const Failure& failure);

// Whether the failure is one the system expects (a connectivity problem, any answer of the
// server, or a request cancelled: see wasCancelled) rather than a fault of its own worth a
// crash report.
bool isExpected(const Failure& failure);

// Whether the server may have applied a request whose answer never came: the request went
// out and its answer did not arrive in time (a receive time-out, the whole request's
// deadline included), a gateway gave up waiting for it (504), the connection failed under it
// (no answer, no TLS failure) or nothing is known of the transport (a failure raised outside
// the HTTP client). A request that never went out (no connection, a connect or send
// time-out, a certificate refused, cancelled) or that the server answered was not applied.
bool mayHaveBeenApplied(const TransportError& error);
bool mayHaveBeenApplied(const Failure& failure);

// The server's own words in an error body: the message found (any JSON value; a text is
// shown, anything else is no message), the code in text form, and whether they came from an
// "error" object. Read from "error"."message", else "error"."msg" when "error" is an object;
// otherwise from "message", else "error" written out as text, else "msg"; the code beside
// them. Nothing unless the body is an object.
struct ServerWords {
    std::optional<Json> message;
    std::optional<QString> code;
    bool fromErrorObject = false;
};
std::optional<ServerWords> serverWordsOf(const Json& body);

// The server's own message in an error body as text: "error"."message" when "error" is an
// object, else "message"; a value that is not a text written out; empty when there is none.
QString serverMessageOf(const Json& body);

// ---- The server's error codes. Every code this client reads or builds is spelt here once;
// the rules below are the only places that compare a failure's code.
namespace server_code {
inline constexpr char validation[] = "VALIDATION_ERROR";
inline constexpr char authentication[] = "AUTHENTICATION_ERROR";
inline constexpr char codeNotDelivered[] = "OTP_SEND_FAILED";
inline constexpr char wrongCode[] = "OTP_INVALID";
inline constexpr char codeExpired[] = "OTP_EXPIRED";
inline constexpr char tooManyAttempts[] = "OTP_TOO_MANY_ATTEMPTS";
inline constexpr char tooManySends[] = "OTP_SEND_LIMIT";
inline constexpr char rateLimited[] = "RATE_LIMIT_EXCEEDED";
inline constexpr char phoneProofRequired[] = "PHONE_VERIFICATION_REQUIRED";
inline constexpr char phoneProofMismatch[] = "VERIFICATION_MISMATCH";
inline constexpr char phoneProofInvalid[] = "VERIFICATION_TOKEN_INVALID";
}  // namespace server_code

// A refusal of the details sent ("VALIDATION_ERROR"): the validation text unless the
// server's own words are meant for the user.
bool isValidationCode(const std::optional<QString>& code);
// The server could not deliver a one-time code ("OTP_SEND_FAILED"): the code-delivery text,
// and never a connectivity problem.
bool isCodeNotDelivered(const std::optional<QString>& code);
// The error object of a refused request calls it unauthenticated ("AUTHENTICATION_ERROR"),
// whatever its status: the token refresh takes it as a 401.
bool isAuthenticationCode(const ServerWords& words);
// The server wants a (new) phone proof before it repeats the request
// ("PHONE_VERIFICATION_REQUIRED", "VERIFICATION_MISMATCH" or "VERIFICATION_TOKEN_INVALID").
bool needsPhoneVerification(const Failure& failure);
// Why the server refused a one-time code, read from the failure's code: a wrong code
// ("OTP_INVALID"), an expired one ("OTP_EXPIRED"), too many wrong tries
// ("OTP_TOO_MANY_ATTEMPTS"), too many codes asked for ("OTP_SEND_LIMIT",
// "RATE_LIMIT_EXCEEDED"), or a code the server could not deliver ("OTP_SEND_FAILED").
enum class CodeRefusal { wrongCode, expired, tooManyAttempts, tooManySends, notDelivered };
std::optional<CodeRefusal> codeRefusalOf(const Failure& failure);

// Whether the failure carries the generic text, in whatever language it was built.
bool carriesGenericText(const Failure& failure);

// Whether a failed online sign-in counts as one that never reached the server: no status;
// 502, 503 or 504; a server error (5xx) that carries the generic text; or, except for a 4xx
// (the server's verdict on the credentials), a message with a word of not reaching it.
bool signInDidNotReachServer(const Failure& failure);

// Whether a cleaned text speaks of a connectivity problem: it is the screens' offline copy
// (given by the caller) or the offline text, says "offline", or is a network error by the
// words of its message.
bool mentionsNetwork(const QString& text, const QString& screensOfflineCopy);

// Whether a status is a gateway's (502, 503, 504): the server behind it was not reached.
bool isGatewayStatus(std::optional<int> status);

// Whether a status sends the request elsewhere (a 3xx that came back to the caller: one the
// HTTP client would not follow, such as a write's redirect to another host, a maintenance
// page or a misconfigured gateway): the server the request was meant for gave no verdict.
bool isRedirection(std::optional<int> status);

// Whether a transport error is a time-out: by its kind (connecting, sending, receiving, the
// whole request's deadline included), or by the time-out it carries as its detail.
bool isTimeout(const TransportError& error);

// Whether the request was cancelled by whoever sent it (the sync engine cancels its run's
// requests as a session change begins).
bool wasCancelled(const TransportError& error);
// The same for a request's failure; requests still waiting on the server as the
// application closes are cancelled too. A cancelled request ended as its sender or the
// closing asked: it is no failure, and is never logged or reported as one.
bool wasCancelled(const Failure& failure);

// Whether a request that may have been applied (mayHaveBeenApplied) failed because the server
// took too long over its size: its answer did not arrive in time (a receive time-out, the
// whole request's deadline included) or a gateway gave up waiting for it (504). The same
// work in smaller requests may get through.
bool tooSlowForItsSize(const TransportError& error);

// What a failed request tells the reachability service of the server.
enum class ReachabilitySignal {
    answered,    // an answer, whatever its status: the server is reachable
    notReached,  // the server could not be reached: counts towards going offline
    slowReply,   // no reply in time (receive or send time-out): worth a probe, not counted
    nothing,     // cancelled, slow to decode, or another failure: nothing to report
};

// The first that applies: an answer; a connection error, connect time-out or bad
// certificate; a socket, TLS or HTTP protocol failure beneath it; a message or detail with
// "Failed host lookup" or "SocketException" (not reached); a receive or send time-out (slow).
ReachabilitySignal reachabilitySignalOf(const TransportError& error);

// Whether a refusal (403) carries the server's own reason rather than the generic text (in
// any language): the reason is then shown as it is.
bool forbiddenWithServerReason(const Failure& failure);

// Whether the install attribution report was refused for good: a 4xx other than 401, 403,
// 408 and 429 that is no connectivity problem.
bool attributionRejected(const Failure& failure);

// Whether the install attribution report may be sent again: a connectivity problem, no
// status, 408, 429 or a server error (5xx).
bool attributionRetryable(const Failure& failure);

// Whether a failed catalogue page load is worth another attempt: a connectivity problem, a
// server error (5xx), or an answer whose body did not come whole (cut short on the way).
bool hydrationTransient(const Failure& failure);

// Whether the server answered with success but its answer was not read whole (cut short,
// its stream damaged, or over the size limit): the server acted on the request, and what it
// said of it is unknown. The sync engine ends its run on it as on a lost answer, charging
// nothing: the batch goes again under the same keys and the server's answers settle it.
bool answeredButNotReadWhole(const TransportError& error);

// What the server's message on a refused token or session says, read the one way every
// caller reads it: "account has been disabled" in any case, else "Session invalidated",
// else "access to all businesses has been revoked" (these two as written, capitals
// included); none when it says none of them.
enum class Revocation {
    accountDisabled,     // the account was disabled
    sessionInvalidated,  // the session was ended by the server
    accessRevoked,       // access to every business was withdrawn
};
std::optional<Revocation> revocationOf(const QString& serverMessage);

// Whether the server's message on a refused sync token ends the sync without a renewal: a
// disabled account or an invalidated session.
bool isAccountDisabled(const QString& serverMessage);

// Whether the server's message on a refused request or token refresh means the session was
// revoked: invalidated, the account disabled, or access to all businesses revoked.
bool isRevocationMessage(const QString& serverMessage);

// Whether an answer's status is a success (200 to 299).
bool isSuccessStatus(std::optional<int> status);

// Whether an answer to a request that asks for something to be issued (an offline session)
// carries one of the two statuses it is granted with: 200 or 201.
bool isGrantStatus(int status);

// Whether the server says the record asked for does not exist (404).
bool isNotFound(std::optional<int> status);

// Whether the server refused the request's credentials (401): its token, or on a code's
// check, the code.
bool isUnauthenticated(std::optional<int> status);

// Whether the server refused the signed-in user access (403).
bool isForbidden(std::optional<int> status);

// Whether the server asked for fewer requests (429).
bool isRateLimited(std::optional<int> status);

// Whether the server failed on its side (500 and above).
bool isServerError(std::optional<int> status);

// Whether a text shown in a toast names the lost connection outright: "no internet" or
// "SocketException", in any case.
bool namesNoConnection(const QString& text);

// Whether an error text tells of a refusal of the owner's views: it holds "403",
// "forbidden" or "admin", in any case.
bool speaksOfAdminRefusal(const QString& text);

}  // namespace failure_rules

}  // namespace pazuno
