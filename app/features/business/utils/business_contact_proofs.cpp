/*
 * Edits its own copy of a save body in two stages, phone and then e-mail. Each stage either puts
 * in the proven contact with its token or drops the key. An empty optional tells the caller to
 * send nothing at all, while a returned body may simply lack both contacts.
 */
#include "features/business/utils/business_contact_proofs.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"
#include "features/auth/utils/contact_verification.h"
#include "features/auth/utils/verify_email_address.h"
#include "features/settings/utils/profile_save.h"

namespace pazuno {

namespace {

QString textAt(const Json& body, const char* key) {
    // A missing entry and an empty one both read as empty text, so the checks below treat them
    // alike.
    return record_json::onlyText(body, key).value_or(QString());
}

}  // namespace

QCoro::Task<std::optional<Json>> withBusinessContactProofs(Json body,
                                                           std::optional<QString> currentEmail,
                                                           std::optional<QString> currentPhone,
                                                           std::function<bool()> stillShown) {
    const QString phone = textAt(body, "phone").trimmed();
    if (isNewPhone(currentPhone, phone)) {
        auto* verifier = registry().maybeFind<ContactVerifier>();
        // Without a registered verifier a new number cannot be proven, so the save ends as it does
        // on a cancelled check.
        if (!verifier) co_return std::nullopt;
        QCoro::Task<std::optional<VerifiedContact>> proving = verifier->verifyPhoneNumber(
            phone, QStringLiteral("Verify the business number"), false, std::nullopt, std::nullopt);
        const std::optional<VerifiedContact> proof = co_await proving;
        if (!proof) co_return std::nullopt;
        body["phone"] = json::fromQString(proof->contact);
        body["phoneVerificationToken"] = json::fromQString(proof->token);
    } else {
        body.erase("phone");
    }

    const QString email = textAt(body, "email").trimmed().toLower();
    const QString onFile = currentEmail.value_or(QString()).trimmed().toLower();
    // " Info@Shop " against "info@shop" on file counts as unchanged. With no address on file, any
    // non-empty entry is new.
    if (email.isEmpty() || email == onFile) {
        body.erase("email");
        co_return body;
    }
    // The phone check may have taken a while, so the screen is asked about again before another
    // check opens. An empty stillShown is skipped, since calling it would throw.
    if (stillShown && !stillShown()) co_return std::nullopt;
    QCoro::Task<std::optional<VerifiedContact>> proving = verifyEmailAddress(email);
    const std::optional<VerifiedContact> proof = co_await proving;
    if (!proof) co_return std::nullopt;
    body["email"] = json::fromQString(proof->contact.toLower());
    body["emailVerificationToken"] = json::fromQString(proof->token);
    co_return body;
}

}  // namespace pazuno
