/*
 * Fills the profile form from the signed-in user, validates it and runs the save and the picture
 * upload. The session and upload controllers come from the registry and may be missing, so their
 * uses are guarded by null tests. Their signals are passed on as this object's own. Both
 * operations take a session ticket before they start and compare it after the wait; the save also
 * checks that this object is alive and its page shown before it emits saved().
 */
#include "features/settings/controllers/edit_profile_controller.h"

#include <QUrl>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/utils/auth_validator.h"
#include "core/utils/extensions.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/controllers/settings_tasks.h"
#include "features/settings/utils/profile_save_flow.h"
#include "features/upload/controllers/upload_controller.h"

namespace pazuno {

namespace {

constexpr auto kLabel = "[EditProfileController]";

// Tells how a picture upload ended, unless its session ended first: the picture and its
// message belong to the account that chose it.
QCoro::Task<> announceUpload(QCoro::Task<Result<UploadResult>> upload,
                             SessionIdentity::Ticket session) {
    // The task is a by-value parameter, so this coroutine owns it until it ends. Nothing here
    // touches the form, so the message still appears after the editor has closed.
    const Result<UploadResult> result = co_await upload;
    if (!isCurrentSession(session)) co_return;
    if (const Failure* failure = result.failureOrNull())
        errorToast(friendlyError(*failure, QStringLiteral("Couldn't upload the photo. Try again.")));
    else
        successToast(QStringLiteral("Profile photo updated."));
}

}  // namespace

EditProfileController::EditProfileController(QObject* parent)
    : QObject(parent),
      m_auth(registry().maybeFind<AuthController>()),
      m_upload(registry().maybeFind<UploadController>()) {
    if (m_auth) {
        if (const auto& user = m_auth->currentUser()) {
            // Plain copies: a later change of the user refreshes the picture through the signal
            // below but does not overwrite what is being typed.
            m_firstName = user->firstName;
            m_lastName = user->lastName;
            m_phone = StringExtensions::formatPhoneNumber(user->phone);
        }
        connect(m_auth, &AuthController::currentUserChanged, this,
                &EditProfileController::avatarUrlChanged);
    }
    if (m_upload)
        connect(m_upload, &UploadController::isUploadingChanged, this,
                &EditProfileController::uploadingChanged);
}

QString EditProfileController::email() const {
    // The address points into the controller's own optional, so it is used at once and not kept.
    const auto* user = m_auth && m_auth->currentUser() ? &*m_auth->currentUser() : nullptr;
    return user ? user->email : QString();
}

QString EditProfileController::avatarUrl() const {
    const auto* user = m_auth && m_auth->currentUser() ? &*m_auth->currentUser() : nullptr;
    return user ? user->avatarUrl.value_or(QString()) : QString();
}

bool EditProfileController::uploading() const { return m_upload && m_upload->isUploading(); }

QString EditProfileController::nameError(const QString& text, bool first) {
    // The pazuno:: prefix is needed: inside the class, the plain names would find the accessors
    // that take no argument.
    return first ? pazuno::firstNameError(text) : pazuno::lastNameError(text);
}

QString EditProfileController::phoneMessage(const QString& text) {
    return AuthValidator::validatePhoneRequired(text).value_or(QString());
}

// Works on the stored fields and keeps the messages, unlike nameError() and phoneMessage(), which
// only return one for a given text. All three are computed before the result, so every faulty
// field is marked at once.
bool EditProfileController::validate() {
    m_firstNameError = pazuno::firstNameError(m_firstName);
    m_lastNameError = pazuno::lastNameError(m_lastName);
    m_phoneError = AuthValidator::validatePhoneRequired(m_phone).value_or(QString());
    emit errorsChanged();
    return m_firstNameError.isEmpty() && m_lastNameError.isEmpty() && m_phoneError.isEmpty();
}

QCoro::Task<bool> EditProfileController::save() {
    auto pass = m_submit.enter();
    // The order matters: a press refused by the gate, or a form without a session controller,
    // never reaches validate() and leaves the messages alone.
    if (!pass || !m_auth || !validate()) co_return false;
    const LivenessGuard guard(this);
    // A save answered after a sign-out or a switch belongs to a session that is over.
    const SessionIdentity::Ticket session = currentSessionTicket();
    AuthController* auth = m_auth;
    ProfileSaveSteps steps;
    // Captures nothing, so it does not depend on the form being alive. The verifier is looked up
    // when the step runs; without one the answer is empty.
    steps.verify = [](QString phone,
                      QString title) -> QCoro::Task<std::optional<VerifiedContact>> {
        auto* verifier = registry().maybeFind<ContactVerifier>();
        if (!verifier) co_return std::nullopt;
        QCoro::Task<std::optional<VerifiedContact>> asking =
            verifier->verifyPhoneNumber(phone, title, false, std::nullopt, std::nullopt);
        co_return co_await asking;
    };
    // The guard is tested first because m_shown is read through this, which is valid only while
    // the form lives.
    steps.stillShown = [this, guard] { return guard && m_shown; };
    QCoro::Task<std::optional<Result<QString>>> saving = saveProfileWithPhoneCheck(
        *auth, steps, m_firstName.trimmed(), m_lastName.trimmed(),
        StringExtensions::formatPhoneNumber(m_phone.trimmed()));
    const std::optional<Result<QString>> result = co_await saving;
    pass->release();
    // An empty result carries neither success nor failure, so it ends without a toast.
    if (!result || !isCurrentSession(session)) co_return false;
    if (const Failure* failure = result->failureOrNull()) {
        errorToast(friendlyError(*failure, QStringLiteral("Couldn't save your profile. Try again.")));
        co_return false;
    }
    successToast(QStringLiteral("Profile saved."));
    // The toast and the true result do not need the page; the signal does, as it is emitted
    // through this.
    if (guard && m_shown) emit saved();
    co_return true;
}

void EditProfileController::submit() { spawn(save(), kLabel); }

void EditProfileController::uploadPhoto(const QString& path) {
    if (!m_upload || m_upload->isUploading()) return;
    const QString local = QUrl(path).isLocalFile() ? QUrl(path).toLocalFile() : path;
    const SessionIdentity::Ticket session = currentSessionTicket();
    spawn(announceUpload(m_upload->uploadProfilePicture(PickedFile{local, {}}), session), kLabel);
}

}  // namespace pazuno
