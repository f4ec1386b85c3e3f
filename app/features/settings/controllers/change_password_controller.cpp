/*
 * Holds the password form's texts, checks them and sends the change through the session
 * controller. Setters announce every edit with one shared signal, which also refreshes the live
 * rules, while the error messages change only in validate() and clear(). updatePassword() takes
 * the submit gate, validates, sends the trimmed texts and, if the same session is still running,
 * reports the result and starts the sign-out.
 */
#include "features/settings/controllers/change_password_controller.h"

#include <QRegularExpression>

#include "core/services/session/liveness_guard.h"
#include "core/utils/auth_validator.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/controllers/settings_tasks.h"

namespace pazuno {

namespace {

// Compares character codes, both ends included. "É" (0xC9) lies beyond "Z" (0x5A), so it is no
// capital here; an empty text gives false.
bool containsAny(const QString& text, char from, char to) {
    return std::any_of(text.cbegin(), text.cend(), [from, to](QChar c) {
        return c.unicode() >= ushort(from) && c.unicode() <= ushort(to);
    });
}

}  // namespace

ChangePasswordController::ChangePasswordController(QObject* parent)
    : QObject(parent), m_auth(registry().maybeFind<AuthController>()) {}

ChangePasswordController::~ChangePasswordController() {
    // The texts are secrets: overwrite them before the memory is released.
    m_current.fill(u' ');
    m_new.fill(u' ');
    m_confirm.fill(u' ');
}

// Setting an equal text emits nothing, so a field bound both ways does not keep notifying itself.
void ChangePasswordController::setCurrentPassword(const QString& text) {
    if (text == m_current) return;
    m_current = text;
    emit textsChanged();
}

void ChangePasswordController::setNewPassword(const QString& text) {
    if (text == m_new) return;
    m_new = text;
    emit textsChanged();
}

void ChangePasswordController::setConfirmPassword(const QString& text) {
    if (text == m_confirm) return;
    m_confirm = text;
    emit textsChanged();
}

bool ChangePasswordController::toggleCurrentSecure() {
    m_currentHidden = !m_currentHidden;
    emit hiddenChanged();
    return m_currentHidden;
}

bool ChangePasswordController::toggleNewSecure() {
    m_newHidden = !m_newHidden;
    emit hiddenChanged();
    return m_newHidden;
}

bool ChangePasswordController::toggleConfirmSecure() {
    m_confirmHidden = !m_confirmHidden;
    emit hiddenChanged();
    return m_confirmHidden;
}

// Counts after trimming: " abcdefg " has 9 characters but only 7 count, so the rule fails.
bool ChangePasswordController::hasMinLength() const { return m_new.trimmed().size() >= 8; }
bool ChangePasswordController::hasUppercase() const { return containsAny(m_new.trimmed(), 'A', 'Z'); }
bool ChangePasswordController::hasNumber() const { return containsAny(m_new.trimmed(), '0', '9'); }
bool ChangePasswordController::isMatching() const {
    const QString trimmed = m_new.trimmed();
    // Without the empty test, two blank fields would count as a match.
    return !trimmed.isEmpty() && trimmed == m_confirm.trimmed();
}

// Fills all three messages before deciding, so one attempt shows every faulty field. A validator's
// "no error" becomes an empty string, which is what the return line tests.
bool ChangePasswordController::validate(bool wide) {
    const QString current = m_current.trimmed();
    const QString next = m_new.trimmed();
    const QString confirm = m_confirm.trimmed();
    if (wide) {
        m_currentError = AuthValidator::validateSimplePassword(current).value_or(QString());
    } else {
        m_currentError = current.isEmpty() ? QStringLiteral("Enter your current password.")
                                           : QString();
    }
    m_newError = AuthValidator::validatePassword(next).value_or(QString());
    if (confirm.isEmpty())
        m_confirmError = QStringLiteral("Confirm your new password");
    else
        m_confirmError = confirm == next ? QString() : QStringLiteral("Passwords don't match.");
    emit errorsChanged();
    return m_currentError.isEmpty() && m_newError.isEmpty() && m_confirmError.isEmpty();
}

QCoro::Task<bool> ChangePasswordController::updatePassword(bool wide) {
    auto pass = m_submit.enter();
    // The gate comes first: a second press during a running change stops here and does not
    // recompute the messages on screen.
    if (!pass || !validate(wide)) co_return false;
    if (!m_auth) co_return false;
    const QString current = m_current.trimmed();
    const QString next = m_new.trimmed();
    // The session the change is made for. An answer that comes after it ended (a sign-out,
    // another account signed in meanwhile) shows nothing and ends nothing: signing out
    // here would end a session that never changed its password.
    const LivenessGuard session = LivenessGuard::ofSession();
    // Copied to a local so that the sign-out below captures the session controller and not this
    // form, which may close meanwhile.
    AuthController* auth = m_auth;
    QCoro::Task<Result<QString>> call = auth->account().updatePassword(current, next);
    const Result<QString> result = co_await call;
    // Tested before the result is read, so a late failure stays as silent as a late success. The
    // caller gets false even if the server accepted the change.
    if (!session) co_return false;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(friendlyError(*failure, QStringLiteral("Couldn't change your password. Try again.")));
        co_return false;
    }
    pass->seal();
    successToast(QStringLiteral("Password changed. Sign in with your new password."));
    // The change ends the session; unsynced work stays queued for the next sign-in.
    spawn([auth] { return auth->logout(false); }, "[ChangePasswordController]");
    co_return true;
}

void ChangePasswordController::submit(bool wide) {
    spawn(updatePassword(wide), "[ChangePasswordController]");
}

void ChangePasswordController::clear() {
    // Filling must come before clearing: fill() writes over the current length, which is 0 after
    // clear().
    m_current.fill(u' ');
    m_new.fill(u' ');
    m_confirm.fill(u' ');
    m_current.clear();
    m_new.clear();
    m_confirm.clear();
    m_currentHidden = m_newHidden = m_confirmHidden = true;
    m_currentError.clear();
    m_newError.clear();
    m_confirmError.clear();
    // textsChanged also refreshes the four live rules. The submit gate is left as it is, so
    // clearing does not reopen a form whose change was accepted.
    emit textsChanged();
    emit hiddenChanged();
    emit errorsChanged();
}

}  // namespace pazuno
