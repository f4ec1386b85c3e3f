#include "core/network/failure_rules.h"

#include "core/network/api_types.h"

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
    if (m_isNetwork) return *m_isNetwork;
    if (m_statusCode) return failure_rules::isGatewayStatus(m_statusCode);
    const QString lower = m_message.toLower();
    for (const char* word : {"socketexception", "failed host lookup", "no internet connection",
                             "connection timed out", "connection error", "connection", "network"}) {
        if (lower.contains(QLatin1String(word))) return true;
    }
    return false;
}

bool Failure::looksLikeNetwork(const QString& errorText) {
    return Failure(errorText).isNetworkError();
}

Failure::Outcome Failure::outcomeOf(const TransportError& error) {
    if (error.detail().isTooLarge()) return Outcome::tooLarge;
    if (error.detail().isPastDeadline()) return Outcome::pastDeadline;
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
    return false;
}

// ------------------------------------------------------------ the other rules

namespace failure_rules {

bool isRecordedNetwork(const Failure& failure) { return failure.isNetwork().value_or(false); }

bool writeApplied(const Failure& failure) {
    const std::optional<int> status = failure.statusCode();
    return status && *status >= 200 && *status <= 299;
}

bool carriesGenericText(const Failure& failure) {
    return failure_text::isGeneric(failure.message());
}

bool signInDidNotReachServer(const Failure& failure) {
    const std::optional<int> status = failure.statusCode();
    if (!status || isGatewayStatus(status)) return true;
    // A 4xx is the server's verdict on these credentials or this account: the local verifier
    // never overrules it.
    if (*status >= 400 && *status < 500) return false;
    // A server error shows our generic text unless the server named the reason: without a
    // reason it gave no verdict, whatever language the text is in.
    if (*status >= 500 && carriesGenericText(failure)) return true;
    const QString lower = failure.message().toLower();
    for (const char* word : kNotReachedWords)
        if (lower.contains(QLatin1String(word))) return true;
    return false;
}

bool mentionsNetwork(const QString& text, const QString& screensOfflineCopy) {
    if (text == screensOfflineCopy || text == Failure::offlineMessage()) return true;
    if (text.toLower().contains(QLatin1String("offline"))) return true;
    return FailureNetworkClassification::isNetworkError(Failure(text));
}

bool isGatewayStatus(std::optional<int> status) {
    return status && (*status == 502 || *status == 503 || *status == 504);
}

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

bool tooSlowForItsSize(const TransportError& error) {
    return error.kind() == TransportErrorKind::receiveTimeout || error.status() == 504;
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
    if (error.response()) return ReachabilitySignal::answered;
    if (serverNotReached(error)) return ReachabilitySignal::notReached;
    if (error.kind() == TransportErrorKind::receiveTimeout ||
        error.kind() == TransportErrorKind::sendTimeout)
        return ReachabilitySignal::slowReply;
    return ReachabilitySignal::nothing;
}

bool forbiddenWithServerReason(const Failure& failure) {
    return failure.statusCode() == 403 && !carriesGenericText(failure);
}

bool attributionRejected(const Failure& failure) {
    const auto status = failure.statusCode();
    return !failure.isNetworkError() && status && *status >= 400 && *status <= 499 &&
           *status != 401 && *status != 403 && *status != 408 && *status != 429;
}

bool attributionRetryable(const Failure& failure) {
    const auto status = failure.statusCode();
    return failure.isNetworkError() || !status || *status == 408 || *status == 429 ||
           *status >= 500;
}

bool hydrationTransient(const Failure& failure) {
    return failure.isNetworkError() || failure.statusCode().value_or(0) >= 500;
}

bool isAccountDisabled(const QString& serverMessage) {
    return serverMessage == QLatin1String("Account has been disabled") ||
           serverMessage == QLatin1String("Session invalidated. Please log in again.") ||
           serverMessage.contains(QLatin1String("disabled"));
}

bool isRevocationMessage(const QString& serverMessage) {
    return serverMessage.contains(QLatin1String("Session invalidated")) ||
           serverMessage.toLower().contains(QLatin1String("account has been disabled")) ||
           serverMessage.contains(QLatin1String("access to all businesses has been revoked"));
}

}  // namespace failure_rules

}  // namespace pazuno
