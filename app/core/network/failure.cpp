/*
 * Turns whatever an operation caught into a Failure and holds the fixed texts that may stand in
 * for the server's wording. A TransportError goes through fromTransportError, which weighs body,
 * status, error kind and outcome; another exception goes through fromOtherError, which sees little
 * more than its text. Texts with two forms are chosen by pick() at the moment of the call, so a
 * Failure already built keeps its language when the setting changes. The one piece of shared state
 * is the language source, written by setLanguageSource and read for each such text.
 */
#include "core/network/failure.h"

#include "core/network/api_types.h"
#include "core/network/failure_rules.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/json.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

using record_json::present;

// A function-local static is built on first use, so a text asked for during static initialisation
// still finds a valid function object. While it is empty, hausaActive() asks appStrings() instead.
std::function<Failure::Language()>& languageSource() {
    static std::function<Failure::Language()> source;
    return source;
}

bool hausaActive() {
    if (const auto& source = languageSource()) return source() == Failure::Language::hausa;
    try {
        return appStrings()->isHausa();
    } catch (...) {
        return false;
    }
}

QString pick(const char* english, const char* hausa) {
    return QString::fromUtf8(hausaActive() ? hausa : english);
}

// Whether the server's own message under "error" is meant for the user: an object with a
// messageKey, or without details, or with an empty list of details.
bool isUserFacing(const Json* error) {
    if (!error || !error->is_object()) return false;
    if (present(*error, "messageKey")) return true;
    const Json* details = present(*error, "details");
    if (!details) return true;
    if (details->is_array()) return details->empty();
    // Details that are neither absent nor a list, such as an object keyed by field, count as
    // technical even when that object is empty.
    return false;
}

}  // namespace

namespace failure_text {
const char* const kGenericEnglish = "Something went wrong. Please try again.";
const char* const kGenericHausa = "An samu matsala. Da fatan za ku sake gwadawa.";
QString generic() { return pick(kGenericEnglish, kGenericHausa); }
// Compares with both languages, not with generic(), so a failure built in Hausa is still
// recognised after the user switches to English. The match is exact, and carriesGenericText relies
// on it.
bool isGeneric(const QString& text) {
    return text == QString::fromUtf8(kGenericEnglish) || text == QString::fromUtf8(kGenericHausa);
}
QString offline() { return pick("No internet connection detected.", "Babu haɗin intanet."); }
QString validation() {
    return pick("Some details aren't valid. Check them and try again.",
                "Wasu bayanai ba daidai ba ne. Ku duba su ku sake gwadawa.");
}
QString codeDelivery() {
    return pick("We couldn't send the code on WhatsApp. Try again.",
                "Ba mu iya tura lambar a WhatsApp ba. Sake gwadawa.");
}
QString disabledAccount() {
    return pick("Your account has been disabled. Contact your administrator.",
                "An dakatar da asusunku. Ku tuntuɓi mai gudanarwa.");
}
QString endedSession() {
    return pick("Your session has ended. Please log in.",
                "Zaman ku ya ƙare. Da fatan ku sake shiga.");
}
QString revokedAccess() {
    return pick("Your access to all businesses has been revoked. Contact the business owner.",
                "An soke damar ku ga dukkan kasuwanci. Ku tuntuɓi mai kasuwancin.");
}
QString secureConnection() {
    return pick(
        "Secure connection failed. The server's TLS certificate may be misconfigured. Please try "
        "again "
        "or contact support.",
        "Haɗin tsaro bai yi nasara ba. Ku sake gwadawa ko ku tuntuɓi masu taimako.");
}
// The answer limit is this client's own rule; its text has no Hausa form yet.
QString tooLarge() { return QStringLiteral("The server's answer was too large."); }
QString timeout() {
    return pick("Connection timed out. Please check your internet and try again.",
                "Haɗin ya daɗe bai amsa ba. Ku duba intanet ɗinku ku sake gwadawa.");
}
}  // namespace failure_text

Failure::Failure(QString message, std::optional<int> statusCode, std::optional<QString> code)
    : m_message(std::move(message)), m_statusCode(statusCode), m_code(std::move(code)) {}

// The calls below that pass four or more arguments can only reach this constructor, as the public
// one takes three at most.
Failure::Failure(QString message, std::optional<int> statusCode, std::optional<bool> isNetwork,
                 std::optional<QString> code, std::optional<TransportErrorKind> transportKind,
                 Outcome outcome)
    : m_message(std::move(message)),
      m_statusCode(statusCode),
      m_isNetwork(isNetwork),
      m_code(std::move(code)),
      m_transportKind(transportKind),
      m_outcome(outcome) {}

void Failure::setLanguageSource(std::function<Language()> source) {
    languageSource() = std::move(source);
}

QString Failure::offlineMessage() { return failure_text::offline(); }
QString Failure::genericMessage() { return failure_text::generic(); }

Failure Failure::fromTransportError(const TransportError& error) {
    // 1. Start values, and the facts the failure carries.
    const std::optional<int> status = error.status();
    const Outcome outcome = outcomeOf(error);
    const Json* body = error.response() ? &error.response()->data : nullptr;
    QString message = failure_text::generic();
    std::optional<QString> code;
    // Marks that step 3 put one of our own texts in place, so step 4 leaves it alone. With status
    // 500 and the code for an undelivered code, the WhatsApp text stays; a 500 with free server
    // wording falls back to the generic text.
    bool fixedText = false;

    // 2. The server's message and code, read from an object body only. A body that is not
    //    an object, or a message that is not a text, leaves the generic text and skips step 3.
    bool applyFixedTexts = !body;
    if (body && body->is_object()) {
        try {
            // serverWordsOf returns nothing only for a body that is not an object, which the test
            // above has ruled out, so the result can be dereferenced.
            const std::optional<failure_rules::ServerWords> words =
                failure_rules::serverWordsOf(*body);
            code = words->code;
            // A missing message is no defect of the body: the code alone may still choose a fixed
            // text in step 3.
            if (!words->message) {
                applyFixedTexts = true;
            } else if (words->message->is_string()) {
                message = QString::fromStdString(words->message->get<std::string>());
                applyFixedTexts = true;
            } else {
                // A message such as 42 makes the whole body count as unreadable, so the code goes
                // too and no later rule can act on it.
                code.reset();
            }
        } catch (...) {
            // The throw may come after code was already set; resetting all three leaves no
            // half-read state behind.
            message = failure_text::generic();
            code.reset();
            applyFixedTexts = false;
        }
    }

    // 3. Fixed texts by code, then by message (first match wins).
    if (applyFixedTexts) {
        if (failure_rules::isValidationCode(code)) {
            const Json* errorMember = body && body->is_object() ? present(*body, "error") : nullptr;
            // For a validation code, {"error":{"message":"Name is taken"}} without details keeps
            // the server's text. The same words at the top level, with no error object, are
            // replaced, because isUserFacing gets null.
            const bool keep = !message.isEmpty() && message != QLatin1String("Validation failed") &&
                              isUserFacing(errorMember);
            if (!keep) {
                message = failure_text::validation();
                fixedText = true;
            }
        } else if (failure_rules::isCodeNotDelivered(code)) {
            message = failure_text::codeDelivery();
            // Revocations are recognised by the server's wording, not by a code, and only after
            // both code tests have failed.
            fixedText = true;
        } else if (const auto revocation = failure_rules::revocationOf(message)) {
            switch (*revocation) {
                case failure_rules::Revocation::accountDisabled:
                    message = failure_text::disabledAccount();
                    break;
                case failure_rules::Revocation::sessionInvalidated:
                    message = failure_text::endedSession();
                    break;
                case failure_rules::Revocation::accessRevoked:
                    message = failure_text::revokedAccess();
                    break;
            }
            fixedText = true;
        }
    }

    // 4. Server errors never show the server's own wording unless a fixed text was chosen.
    if (failure_rules::isServerError(status) && !fixedText) message = failure_text::generic();

    // 5. The kind of transport failure overrides everything above.
    switch (error.kind()) {
        case TransportErrorKind::connectTimeout:
        case TransportErrorKind::sendTimeout:
        case TransportErrorKind::receiveTimeout:
        case TransportErrorKind::transformTimeout:
            message = failure_text::timeout();
            break;
        case TransportErrorKind::connectionError:
            message = failure_text::offline();
            break;
        case TransportErrorKind::other:
            if (error.detail().isTls() ||
                error.detail().text.contains(QLatin1String("HandshakeException"))) {
                message = failure_text::secureConnection();
            }
            break;
        // These kinds keep whatever steps 2 to 4 chose; for badResponse that is how the server's
        // own message reaches the user.
        case TransportErrorKind::badCertificate:
        case TransportErrorKind::badResponse:
        case TransportErrorKind::cancelled:
            break;
    }
    if (outcome == Outcome::tooLarge) message = failure_text::tooLarge();

    // 6. The network verdict.
    const bool isNetwork = !failure_rules::isCodeNotDelivered(code) && isTransportException(error);
    // An undelivered code is never a network problem: a 503 with that code would otherwise pass as
    // a gateway failure. The verdict is stored as true or false, not left unset, so
    // isNetworkError() looks no further.
    return Failure(message, status, isNetwork, code, error.kind(), outcome);
}

// The explicit false matters: left unset, a 503 here would be judged by its status and count as a
// network failure.
Failure Failure::unreadableAnswer(int status) {
    return Failure(failure_text::generic(), status, false, std::nullopt);
}

// The exception's text serves only to classify; the user sees the offline or the generic text. In
// the second case the verdict stays unset.
Failure Failure::fromOtherError(const QString& text, bool socketOrTimeout) {
    if (socketOrTimeout || looksLikeNetwork(text)) {
        return Failure(failure_text::offline(), std::nullopt, true, std::nullopt);
    }
    return Failure(failure_text::generic(), std::nullopt, std::nullopt, std::nullopt);
}

Failure Failure::fromException(const std::exception& error) {
    try {
        // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the
        // types can be tried in turn.
        if (const auto* transport = dynamic_cast<const TransportError*>(&error)) {
            return fromTransportError(*transport);
        }
        const bool socketOrTimeout = dynamic_cast<const SocketFailure*>(&error) != nullptr ||
                                     dynamic_cast<const OperationTimeout*>(&error) != nullptr;
        return fromOtherError(QString::fromUtf8(error.what()), socketOrTimeout);
    } catch (...) {
        return Failure(failure_text::generic(), std::nullopt, std::nullopt, std::nullopt);
    }
}

Failure Failure::fromException(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so null is handled first and ends in
    // the generic text, like a thrown value not derived from std::exception.
    if (!error) return fromOtherError(QString(), false);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return fromException(e);
    } catch (...) {
        return fromOtherError(QString(), false);
    }
}

}  // namespace pazuno
