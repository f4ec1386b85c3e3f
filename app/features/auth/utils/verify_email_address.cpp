/*
 * Runs the code dialog for an e-mail address and pairs the address it returns with the token
 * earned by the accepted code. The dialog calls back to send and to check codes, and both
 * callbacks go to the account requests. The token travels beside the dialog in a shared string,
 * because the dialog itself returns only the contact.
 */
#include "features/auth/utils/verify_email_address.h"

#include <memory>

#include "core/services/lifecycle/service_registry.h"
#include "features/auth/repo/auth_repo.h"

namespace pazuno {

namespace {

// The fallback is built at the first call that finds no registered repository, and the same one
// serves later calls of that kind.
AuthRepository& accountRequests() {
    if (auto* registered = registry().maybeFind<AuthRepository>()) return *registered;
    static AuthRepository fallback;
    return fallback;
}

std::optional<Failure> failureOf(const Result<QString>& result) {
    if (const Failure* failure = result.failureOrNull()) return *failure;
    return std::nullopt;
}

// Checks the code; an accepted one leaves its token in *token. The token's holder is an
// argument (kept in this frame), so a dialog closed meanwhile leaves nothing dangling.
QCoro::Task<std::optional<Failure>> checkCode(std::shared_ptr<QString> token, QString contact,
                                              QString code) {
    QCoro::Task<Result<QString>> checking = accountRequests().verifyEmailOtp(contact, code);
    const Result<QString> result = co_await checking;
    // A refused code leaves *token as it was, which is empty until a code has been accepted.
    if (const auto accepted = result.valueOrNull()) *token = *accepted;
    co_return failureOf(result);
}

}  // namespace

QCoro::Task<std::optional<VerifiedContact>> verifyEmailAddress(QString email) {
    auto* verifier = registry().maybeFind<ContactVerifier>();
    if (!verifier) co_return std::nullopt;
    // The token the accepted code earned, kept apart from the dialog.
    auto token = std::make_shared<QString>();
    ContactVerificationRequest request;
    request.title = QStringLiteral("Verify the new email");
    request.channel = VerificationChannel::email;
    request.initialContact = email;
    request.resendCooldown = std::chrono::seconds(30);
    request.dismissibleByTapOutside = false;
    request.onSend = [](QString contact) -> QCoro::Task<std::optional<Failure>> {
        QCoro::Task<Result<QString>> sending = accountRequests().sendEmailOtp(contact);
        const Result<QString> result = co_await sending;
        co_return failureOf(result);
    };
    request.onVerify = [token](QString contact, QString code) {
        return checkCode(token, std::move(contact), std::move(code));
    };
    QCoro::Task<std::optional<QString>> showing =
        verifier->showContactVerification(std::move(request));
    const std::optional<QString> contact = co_await showing;
    // Both are needed: a contact without a token proves nothing, and a token without a contact
    // means the dialog ended without a result.
    if (!contact || token->isEmpty()) co_return std::nullopt;
    // Takes the address the dialog reports, not the email argument it was opened with.
    co_return VerifiedContact{contact->trimmed().toLower(), *token};
}

}  // namespace pazuno
