/*
 * Saves a profile, obtaining proof of the phone number when one is needed. A number that is new
 * for the signed-in user is verified before the first update, and its token goes along; otherwise
 * the update is sent without one. If the update is refused for lack of phone verification, the
 * flow verifies and sends once more, then returns that second answer whatever it is. An empty
 * optional means verification ended without proof, which callers must keep apart from a failed
 * Result.
 */
#include "features/settings/utils/profile_save_flow.h"

#include "core/network/failure_rules.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/utils/profile_save.h"

namespace pazuno {

namespace {

const QString kVerifyTitle = QStringLiteral("Verify your new number");

QString nameError(const QString& text, const char* empty, const char* tooShort) {
    // The length is taken after trimming, so " A " counts as one character and is too short, while
    // "Al" passes with an empty string, meaning no error.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QString::fromUtf8(empty);
    if (trimmed.size() < 2) return QString::fromUtf8(tooShort);
    return {};
}

}  // namespace

QCoro::Task<std::optional<Result<QString>>> saveProfileWithPhoneCheck(
    AuthController& auth, ProfileSaveSteps steps, QString firstName, QString lastName,
    QString phone) {
    // This reference is read only before the first co_await; later steps rely on the copied number
    // and token, so a user change during verification does not affect them.
    const auto& user = auth.currentUser();
    const std::optional<QString> current =
        user && !user->phone.isEmpty() ? std::optional<QString>(user->phone) : std::nullopt;
    std::optional<QString> token;
    if (isNewPhone(current, phone)) {
        QCoro::Task<std::optional<VerifiedContact>> verifying = steps.verify(phone, kVerifyTitle);
        const std::optional<VerifiedContact> proof = co_await verifying;
        if (!proof) co_return std::nullopt;
        token = proof->token;
    }
    QCoro::Task<Result<QString>> update = auth.account().updateProfile(firstName, lastName, phone, token);
    Result<QString> result = co_await update;
    const Failure* failure = result.failureOrNull();
    // This can follow an update that already carried a token. Without a stillShown callback the
    // page counts as shown; if it reports the page gone, no verification is opened and the refusal
    // is returned as the result.
    if (failure && failure_rules::needsPhoneVerification(*failure) &&
        (!steps.stillShown || steps.stillShown())) {
        QCoro::Task<std::optional<VerifiedContact>> again = steps.verify(phone, kVerifyTitle);
        const std::optional<VerifiedContact> proof = co_await again;
        // No proof here also ends with an empty optional, and the first refusal is not passed on.
        if (!proof) co_return std::nullopt;
        QCoro::Task<Result<QString>> retry =
            auth.account().updateProfile(firstName, lastName, phone, proof->token);
        Result<QString> second = co_await retry;
        co_return second;
    }
    co_return result;
}

QString firstNameError(const QString& text) {
    return nameError(text, "Enter your first name.", "First name must be at least 2 characters");
}

QString lastNameError(const QString& text) {
    return nameError(text, "Enter your last name.", "Last name must be at least 2 characters");
}

}  // namespace pazuno
