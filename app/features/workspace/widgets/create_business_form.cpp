/*
 * Checks the typed values of a new business and drives its creation, including one phone
 * verification when the server asks for it. submit() starts run() in the background; run() sends
 * the values, proves the phone if needed, sends them again with the token, and ends with created()
 * or an error text. The form or the controller can be deleted during any wait, so guards and fresh
 * registry look-ups follow each one.
 */
#include "features/workspace/widgets/create_business_form.h"

#include <QDebug>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/auth_validator.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/utils/contact_verification.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

// Spaces around the name do not count: " A " has one character and is refused, "Jo" passes. An
// empty result means no error.
QString CreateBusinessForm::nameError(const QString& value) {
    return value.trimmed().size() < 2 ? QStringLiteral("Enter at least 2 characters") : QString();
}

// The phone is optional, so a blank one is accepted before the validator sees it.
QString CreateBusinessForm::phoneError(const QString& value) {
    if (value.trimmed().isEmpty()) return {};
    return AuthValidator::validatePhone(value).value_or(QString());
}

QString CreateBusinessForm::phoneIntro() {
    return QStringLiteral(
        "Before you add a business, confirm your phone number. We send a 6-digit code to it "
        "on WhatsApp.");
}

void CreateBusinessForm::setError(const QString& error) {
    if (m_error == error) return;
    m_error = error;
    emit errorChanged();
}

void CreateBusinessForm::submit() {
    const QString context = QStringLiteral("[CreateBusinessForm] creation");
    spawn(
        [this, context]() -> QCoro::Task<> {
            // Taken before the wait, so that the handler below can tell whether the form still
            // exists before touching it; the failure is reported either way.
            const LivenessGuard guard(this);
            try {
                QCoro::Task<> running = run();
                co_await running;
            } catch (...) {
                reportBackgroundFailure(std::current_exception(), context);
                if (guard) setError(QStringLiteral("Could not create the business. Try again."));
            }
        },
        context);
}

QCoro::Task<> CreateBusinessForm::run() {
    // Kept in scope for the whole run, phone check included. A submit without a pass returns
    // before the shown error is cleared.
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const LivenessGuard guard(this);
    auto* workspaces = registry().maybeFind<WorkspaceController>();
    if (!workspaces) co_return;
    setError(QString());
    // A copy of the fields made before the first wait: the second attempt sends the same values
    // even if the user has edited the form meanwhile.
    NewBusiness values;
    values.address = m_address;
    values.businessName = m_name;
    values.businessType = m_type;
    values.city = m_city;
    values.phone = m_phone;
    values.referralCode = m_referral;
    values.state = m_state;
    QCoro::Task<CreateBusinessOutcome> creating = workspaces->createBusiness(values);
    CreateBusinessOutcome outcome = co_await creating;
    // A successful creation replaces the session and deletes the workspace controller, and the
    // form may be gone too, so no member is touched before this test.
    if (!guard) co_return;

    if (outcome.status == CreateBusinessStatus::needsPhoneVerification) {
        auto* verifier = registry().maybeFind<ContactVerifier>();
        if (!verifier) {
            // No code dialog can open: say why nothing happened.
            setError(outcome.message.value_or(QString()));
            co_return;
        }
        // The signed-in user's number is the one to prove; the number typed for the business
        // serves only when there is no current user.
        const AuthController* session = registry().maybeFind<AuthController>();
        const QString number =
            session && session->currentUser() ? session->currentUser()->phone : m_phone;
        QCoro::Task<std::optional<VerifiedContact>> proving = verifier->verifyPhoneNumber(
            number, QStringLiteral("Verify your phone number"), true, std::nullopt, phoneIntro());
        const std::optional<VerifiedContact> proof = co_await proving;
        // Without a proof the run ends quietly: no error is set and the form stays as filled in.
        if (!guard || !proof) co_return;
        // Looked up again because the earlier pointer may have been left dangling by a session
        // change while the code dialog was open.
        workspaces = registry().maybeFind<WorkspaceController>();
        if (!workspaces) co_return;
        values.phoneVerificationToken = proof->token;
        QCoro::Task<CreateBusinessOutcome> again = workspaces->createBusiness(values);
        outcome = co_await again;
        if (!guard) co_return;
    }
    switch (outcome.status) {
        case CreateBusinessStatus::created:
            emit created();
            break;
        // Reached with this status only when the second attempt is refused the same way; the
        // message is shown and no second dialog opens.
        case CreateBusinessStatus::needsPhoneVerification:
        case CreateBusinessStatus::failed:
            setError(outcome.message.value_or(QString()));
            break;
        case CreateBusinessStatus::cancelled:
            break;  // the "Sync before switching" dialog says why
    }
}

}  // namespace pazuno
