#pragma once
// Every rule that reads the facts of a failure (its message, status, recorded verdict, code,
// transport kind and outcome, or the transport error and the server's message behind it)
// lives here, each with its own exact test; failure.cpp only builds failures and chooses
// their texts. An answer over the size limit and a request past its deadline are read from
// the transport error once (Failure::outcomeOf) and carried by the Failure as its outcome
// (isTooLarge, isPastDeadline). Which to use:
//
//  - Failure::isNetworkError (FailureNetworkClassification::isNetworkError): is this a
//    connectivity problem? The recorded verdict, else the status (502, 503, 504), else the
//    network words of the message. For the offline wording, working from local data, retries.
//  - Failure::isTransportException: the verdict recorded when a transport error becomes a
//    Failure (a failure of the transport rather than an answer of the server).
//  - failure_rules::isRecordedNetwork: only the recorded verdict (no answer, or 502, 503,
//    504); a failure built directly never counts. Sales (and the screens that keep a local
//    record when the request never got a verdict) use it.
//  - failure_rules::writeApplied: the server answered a write with a success status (2xx)
//    whose body could not be read (cut, too large, of the wrong shape): the write was
//    applied. Checked before any other rule by the writes that must never be asked for
//    twice (a sale, a repayment, a stock adjustment).
//  - failure_rules::signInDidNotReachServer: whether a failed online sign-in falls back to
//    the offline one.
//  - failure_rules::mentionsNetwork: whether a text shown in a toast speaks of a
//    connectivity problem.
//  - failure_rules::isAccountDisabled, failure_rules::isRevocationMessage: tests on the
//    server's own message of a refused token (sync engine, token refresh).
//  - failure_rules::isGatewayStatus, failure_rules::isTimeout: the sync engine's reasons for
//    stopping a run on a transport error (the server unavailable, or too slow);
//    failure_rules::wasCancelled (the run's requests cancelled by a session change) and
//    failure_rules::tooSlowForItsSize (a batch worth sending again in smaller chunks).
//  - failure_rules::reachabilitySignalOf: what a failed request tells the reachability
//    service (the server answered, was not reached, replied too slowly, or nothing).
//  - failure_rules::forbiddenWithServerReason: a 403 that carries the server's own reason,
//    shown as it is instead of the screens' no-access copy.
//  - failure_rules::attributionRejected, attributionRetryable: the install attribution
//    report's own verdicts; failure_rules::hydrationTransient: whether a catalogue load is
//    tried again. Each is its owner's exact test, not a general one.

#include <QString>

#include "core/network/failure.h"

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

// Whether a transport error is a time-out: by its kind (connecting, sending, receiving, the
// whole request's deadline included), or by the time-out it carries as its detail.
bool isTimeout(const TransportError& error);

// Whether the request was cancelled by whoever sent it (the sync engine cancels its run's
// requests as a session change begins).
bool wasCancelled(const TransportError& error);

// Whether the server may have taken too long over the size of a request: its answer did not
// arrive in time (a receive time-out, the whole request's deadline included) or a gateway
// gave up waiting for it (504). The same work in smaller requests may get through.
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

// Whether a failed catalogue page load is worth another attempt: a connectivity problem or
// a server error (5xx).
bool hydrationTransient(const Failure& failure);

// Whether the server's message on a refused sync token means the account is disabled (or its
// session invalidated).
bool isAccountDisabled(const QString& serverMessage);

// Whether the server's message on a refused token refresh means the session was revoked:
// invalidated, the account disabled, or access to all businesses revoked.
bool isRevocationMessage(const QString& serverMessage);

}  // namespace failure_rules

}  // namespace pazuno
