#pragma once
// The user-facing account of a failed operation. Its message is already in the
// UI language and fit to show unchanged. Failure::fromException turns whatever
// an operation caught into one, replacing the server's wording by fixed texts
// for a few codes, messages, statuses and transport error kinds.

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace pazuno {

class TransportError;
enum class TransportErrorKind;

class Failure {
public:
    enum class Language { english, hausa };
    // What became of a request that the transport cut short on this client's own rules.
    enum class Outcome {
        none,
        tooLarge,      // the answer was larger than the client reads (the server did answer)
        pastDeadline,  // the whole request ran past its deadline (a receive time-out)
        sessionEnded,  // refused as unauthenticated, and the session ends under it (a forced
                       // sign-out with the ended-session text, held while the write is kept)
    };

    // A failure built directly: message, optional status and server code; the network
    // flag, the transport kind and the outcome stay unset.
    explicit Failure(QString message, std::optional<int> statusCode = std::nullopt,
                     std::optional<QString> code = std::nullopt);

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] std::optional<int> statusCode() const { return m_statusCode; }
    // The connectivity verdict recorded when the failure was built (unset when built directly).
    [[nodiscard]] std::optional<bool> isNetwork() const { return m_isNetwork; }
    [[nodiscard]] const std::optional<QString>& code() const { return m_code; }
    // The kind of transport error the request ended with; unset when the failure did not
    // come from the HTTP client.
    [[nodiscard]] std::optional<TransportErrorKind> transportKind() const {
        return m_transportKind;
    }
    [[nodiscard]] Outcome outcome() const { return m_outcome; }
    [[nodiscard]] bool isTooLarge() const { return m_outcome == Outcome::tooLarge; }
    [[nodiscard]] bool isPastDeadline() const { return m_outcome == Outcome::pastDeadline; }
    [[nodiscard]] bool isSessionEnded() const { return m_outcome == Outcome::sessionEnded; }

    // Whether this is a connectivity problem: the recorded verdict when there is one; else
    // by status (502, 503, 504); else by network words in the message. Defined with the
    // other failure rules, in failure_rules.cpp (as are isTransportException, outcomeOf and
    // looksLikeNetwork below); failure_rules.h says which rule answers which question.
    [[nodiscard]] bool isNetworkError() const;

    // Never fails.
    static Failure fromException(const std::exception& error);
    static Failure fromException(std::exception_ptr error);
    static Failure fromTransportError(const TransportError& error);
    // The server answered with this status, but what it sent could not be read: the
    // generic text, no network verdict.
    static Failure unreadableAnswer(int status);
    // A failure of the transport rather than an answer of the server.
    static bool isTransportException(const TransportError& error);
    // The outcome a transport error carries; the one place it is read from the error.
    static Outcome outcomeOf(const TransportError& error);

    static QString offlineMessage();
    static QString genericMessage();

    // The fixed texts follow the active localisation (appStrings) at the moment a text is
    // chosen. A source set here takes its place (null restores it).
    static void setLanguageSource(std::function<Language()> source);

    friend bool operator==(const Failure&, const Failure&) = default;

private:
    Failure(QString message, std::optional<int> statusCode, std::optional<bool> isNetwork,
            std::optional<QString> code, std::optional<TransportErrorKind> transportKind = {},
            Outcome outcome = Outcome::none);
    static Failure fromOtherError(const QString& text, bool socketOrTimeout);
    static bool looksLikeNetwork(const QString& errorText);

    QString m_message;
    std::optional<int> m_statusCode;
    std::optional<bool> m_isNetwork;
    std::optional<QString> m_code;
    std::optional<TransportErrorKind> m_transportKind;
    Outcome m_outcome = Outcome::none;
};

// The classification as a free function, for callers that hold failures by value.
namespace FailureNetworkClassification {
inline bool isNetworkError(const Failure& failure) { return failure.isNetworkError(); }
}  // namespace FailureNetworkClassification

// The fixed texts, in the current language.
namespace failure_text {
QString generic();
QString offline();
QString validation();
QString codeDelivery();
QString disabledAccount();
QString endedSession();
QString revokedAccess();
QString secureConnection();
QString timeout();
QString tooLarge();
}  // namespace failure_text

}  // namespace pazuno
