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

class Failure {
public:
    enum class Language { english, hausa };

    // A failure built directly: message, optional status and server code; the network
    // flag stays unset.
    explicit Failure(QString message, std::optional<int> statusCode = std::nullopt,
                     std::optional<QString> code = std::nullopt);

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] std::optional<int> statusCode() const { return m_statusCode; }
    // The connectivity verdict recorded when the failure was built (unset when built directly).
    [[nodiscard]] std::optional<bool> isNetwork() const { return m_isNetwork; }
    [[nodiscard]] const std::optional<QString>& code() const { return m_code; }

    // Whether this is a connectivity problem: the recorded verdict when there is one; else
    // by status (502, 503, 504); else by network words in the message.
    [[nodiscard]] bool isNetworkError() const;

    // Never fails.
    static Failure fromException(const std::exception& error);
    static Failure fromException(std::exception_ptr error);
    static Failure fromTransportError(const TransportError& error);
    // A failure of the transport rather than an answer of the server.
    static bool isTransportException(const TransportError& error);

    static QString offlineMessage();
    static QString genericMessage();

    // The fixed texts follow the active localisation (appStrings) at the moment a text is
    // chosen. A source set here takes its place (null restores it).
    static void setLanguageSource(std::function<Language()> source);

    friend bool operator==(const Failure&, const Failure&) = default;

private:
    Failure(QString message, std::optional<int> statusCode, std::optional<bool> isNetwork,
            std::optional<QString> code);
    static Failure fromOtherError(const QString& text, bool socketOrTimeout);
    static bool looksLikeNetwork(const QString& errorText);

    QString m_message;
    std::optional<int> m_statusCode;
    std::optional<bool> m_isNetwork;
    std::optional<QString> m_code;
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
