/*
 * Runs the sign-in, second-factor, password-recovery and password-reset screens on top of
 * AuthController. Each submit follows one path: a plain method checks the input and spawns a
 * coroutine, which enters m_submit, awaits the request, and tests a LivenessGuard before touching
 * the object again. Failures become toasts, successes a navigation through screenNavigator(). The
 * screens hand over by route extras: sign-in passes the challenge to the second factor, and the
 * recovery screen passes the email to the reset screen. Sign-in and reset are fetched through to()
 * and use m_presence to tell whether their screen is still showing.
 */
#include "features/auth/screens/auth_screen_controllers.h"

#include <QRegularExpression>

#include "core/routing/app_routes.h"
#include "core/routing/auth_guard.h"
#include "core/routing/route_bindings.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_store_keys.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/utils/auth_validator.h"
#include "features/auth/bindings/auth_binding.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/screens/screen_navigator.h"

namespace pazuno {

namespace {

// These three texts are compared with the factors named by the route, and the chosen one goes to
// verifyMfa unchanged, so editing one changes both the matching and the request.
const QString kEmailOtp = QStringLiteral("email_otp");
const QString kTotp = QStringLiteral("totp");
const QString kBackupCode = QStringLiteral("backup_code");

// With no signed-in user the role is passed as nullopt, leaving the choice of start page to the
// guard.
QString homeOf(const AuthController& auth) {
    const auto& user = auth.currentUser();
    return GoAuthGuard::homeLocation(user ? std::optional<QString>(user->role) : std::nullopt);
}

// Does nothing when no navigator is available, so callers need no check of their own.
void go(const char* location, const QVariantMap& extra = {}) {
    if (auto* nav = screenNavigator()) nav->go(QString::fromLatin1(location), extra);
}

}  // namespace

// ---------------------------------------------------------------- sign-in

LoginController::LoginController() {
    // Set before the connections below, since the token handler reads m_auth.
    m_auth = &AuthController::to();
    // busy() also depends on the loading flag of AuthController, so a change there has to be
    // announced as a change here.
    connect(m_auth, &AuthController::isLoadingChanged, this, &LoginController::busyChanged);
    // A session that ends takes the typed password with it.
    connect(m_auth, &AuthController::tokenChanged, this, [this] {
        // A missing token and an empty one both count as signed out.
        if (!m_auth->token() || m_auth->token()->isEmpty()) setPassword(QString());
    });
}

LoginController::~LoginController() = default;

LoginController& LoginController::to() {
    return boundController<LoginController>(&AuthBinding::dependencies);
}

void LoginController::onInit() {
    try {
        // The lookup may find no store; the screen then simply opens without a remembered email.
        if (auto* store = registry().maybeFind<SecureStorageService>()) {
            const QString last = store->getString(session_key::lastLoggedInEmail).value_or(QString());
            if (!last.isEmpty()) setEmail(last);
        }
    } catch (...) {
        // A store that cannot be read leaves the field empty.
    }
}

void LoginController::onClose() { setPassword(QString()); }

void LoginController::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    emit emailChanged();
}

// An unchanged value emits nothing, so the several places that clear the password can overlap
// without extra signals.
void LoginController::setPassword(const QString& password) {
    if (password == m_password) return;
    m_password = password;
    emit passwordChanged();
}

bool LoginController::busy() const {
    return m_submit.busy() || (m_auth && m_auth->isLoading());
}

void LoginController::togglePasswordObscure() {
    m_obscurePassword = !m_obscurePassword;
    emit obscurePasswordChanged();
}

QString LoginController::passwordError(const QString& value) {
    return value.trimmed().isEmpty() ? tr("Enter your password") : QString();
}

QString LoginController::emailError(const QString& value) {
    return AuthValidator::validateEmail(value).value_or(QString());
}

void LoginController::screenOpened() { m_presence.opened(); }

// closed() is reported first, because shown() must give the state after this close; the password
// goes only when nothing is showing any more.
void LoginController::screenClosed() {
    m_presence.closed();
    if (!m_presence.shown()) setPassword(QString());
}

// Invalid input ends here without a toast or a request. Both checks trim or validate the same
// fields that runLogin sends.
void LoginController::login() {
    if (busy()) return;
    if (!emailError(m_email).isEmpty() || !passwordError(m_password).isEmpty()) return;
    spawn([this] { return runLogin(); }, QStringLiteral("[AuthScreens] Sign-in"));
}

QCoro::Task<> LoginController::runLogin() {
    // The pass is held until the coroutine ends, on every return path, and a second run that
    // cannot enter stops at once.
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const LivenessGuard guard(this);
    AuthController* auth = m_auth;
    // Copied before the wait, because the field may be edited meanwhile; the second-factor screen
    // must get the address that was really submitted.
    const QString email = m_email.trimmed();
    QCoro::Task<Result<AuthResponse>> call = auth->login(email, m_password.trimmed());
    const Result<AuthResponse> result = co_await call;
    // The controller may have been destroyed during the wait. No member, m_presence included, may
    // be read before this test.
    if (!guard) co_return;
    // A failure leaves the typed password in place for another try, and is announced only while
    // the screen is showing.
    if (const Failure* failure = result.failureOrNull()) {
        if (m_presence.shown()) showToast(failure->message());
        co_return;
    }
    // The password has done its work: the second factor keeps its own pending copy.
    setPassword(QString());
    // The sign-in has succeeded, but a user who has left this screen is not pulled to another
    // page.
    if (!m_presence.shown()) co_return;
    const AuthResponse answer = *result.valueOrNull();
    auto* nav = screenNavigator();
    if (!nav) co_return;
    // No home page yet: the answer only opened a challenge. The keys inserted here are the ones
    // initFromRoute reads, so the two must change together.
    if (answer.mfaRequired) {
        QVariantMap extra;
        extra.insert(QStringLiteral("challengeToken"), answer.challengeToken.value_or(QString()));
        extra.insert(QStringLiteral("factors"), answer.factors);
        // An absent factor travels as a null QVariant; initFromRoute reads it as empty text and
        // falls back to email_otp.
        extra.insert(QStringLiteral("factor"),
                     answer.factor ? QVariant(*answer.factor) : QVariant());
        extra.insert(QStringLiteral("email"), email);
        extra.insert(QStringLiteral("message"),
                     answer.message ? QVariant(*answer.message) : QVariant());
        nav->push(QString::fromLatin1(AppRoutes::mfaVerify), extra);
        co_return;
    }
    nav->go(homeOf(*auth));
}

// ---------------------------------------------------------------- second factor

MfaVerificationController::MfaVerificationController(QObject* parent) : QObject(parent) {}

// Uses maybeFind so that destruction also works when no AuthController is registered.
MfaVerificationController::~MfaVerificationController() {
    // The password typed at the first step waits for this screen's challenge only.
    if (auto* session = registry().maybeFind<AuthController>())
        session->clearPendingMfaCredentials(m_challengeToken);
}

void MfaVerificationController::setCode(const QString& code) {
    if (code == m_code) return;
    m_code = code;
    emit codeChanged();
}

void MfaVerificationController::setError(const QString& error) {
    if (error == m_error) return;
    m_error = error;
    emit errorChanged();
}

// Tolerates missing keys: a map lookup without a hit gives a null variant, which becomes an empty
// string or an empty list.
void MfaVerificationController::initFromRoute(const QVariantMap& extra) {
    auto text = [&extra](const char* key) {
        const QVariant v = extra.value(QString::fromLatin1(key));
        return v.isNull() ? QString() : v.toString();
    };
    QStringList factors;
    for (const QVariant& v : extra.value(QStringLiteral("factors")).toList())
        factors << v.toString();
    const QString factor = text("factor");
    initParams(text("challengeToken"), text("email"), factor.isEmpty() ? kEmailOtp : factor,
               factors, text("message"));
}

// Builds the list of factors and resets the input. With no factors and the factor "totp", the list
// becomes totp, backup_code; a list that already holds backup_code keeps a single entry.
void MfaVerificationController::initParams(const QString& challengeToken, const QString& email,
                                           const QString& factor, const QStringList& factors,
                                           const QString& message) {
    m_challengeToken = challengeToken;
    m_email = email;
    m_message = message;
    QStringList offered = factors.isEmpty() ? QStringList{factor} : factors;
    offered << kBackupCode;
    offered.removeDuplicates();
    m_factors = offered;
    m_factor = factor;
    // From here on signals go out. All parameters are set by now, so a listener never sees a new
    // factor beside an old list.
    setCode(QString());
    setError(QString());
    emit paramsChanged();
    emit factorChanged();
}

// A code belongs to the factor it was typed for, so the code and its error are dropped with the
// switch.
void MfaVerificationController::switchFactor(const QString& factor) {
    m_factor = factor;
    setCode(QString());
    setError(QString());
    emit factorChanged();
}

QString MfaVerificationController::title() const {
    if (m_factor == kEmailOtp) return tr("Verify this device");
    if (m_factor == kTotp) return tr("Two-step verification");
    return tr("Use a backup code");
}

// A message brought by the route wins over the built-in texts, whichever factor is selected.
QString MfaVerificationController::explanation() const {
    if (!m_message.isEmpty()) return m_message;
    if (m_factor == kEmailOtp)
        return tr("This is a new device for your account. Enter the 6-digit code we sent to ") +
               m_email + QLatin1Char('.');
    if (m_factor == kTotp) return tr("Enter the 6-digit code from your authenticator app.");
    return tr("Enter one of your backup codes, like PZNO-ABCD-1234.");
}

QString MfaVerificationController::iconName() const {
    if (m_factor == kEmailOtp) return QStringLiteral("devices");
    if (m_factor == kTotp) return QStringLiteral("security");
    return QStringLiteral("key");
}

// True for the two factors with 6-digit codes; a backup code is longer and mixes letters, digits
// and dashes.
bool MfaVerificationController::usesCells() const {
    return m_factor == kEmailOtp || m_factor == kTotp;
}

// Lists the factors the user can switch to, leaving out the current one. With email_otp, totp and
// backup_code on offer and totp selected, the result is email, then backup code.
QVariantList MfaVerificationController::options() const {
    QVariantList out;
    if (m_factors.size() <= 1) return out;
    auto add = [&out](const QString& label, const char* icon, const QString& factor) {
        out << QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("factor"), factor}};
    };
    if (m_factor != kTotp && m_factors.contains(kTotp))
        add(tr("Use authenticator app"), "security", kTotp);
    if (m_factor != kEmailOtp && m_factors.contains(kEmailOtp))
        add(tr("Send code to email"), "mail", kEmailOtp);
    // Needs no look into m_factors, because initParams adds the backup code to every list.
    if (m_factor != kBackupCode) add(tr("Use backup code"), "key", kBackupCode);
    return out;
}

void MfaVerificationController::verify() {
    if (loading()) return;
    spawn([this] { return runVerify(); },
          QStringLiteral("[AuthScreens] Second-factor verification"));
}

QCoro::Task<> MfaVerificationController::runVerify() {
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const QString code = m_code.trimmed();
    // An empty code is answered beside the field, without a request.
    if (code.isEmpty()) {
        setError(tr("Enter the verification code."));
        co_return;
    }
    // Clears the previous error so it does not stay visible while the new attempt runs.
    setError(QString());
    const LivenessGuard guard(this);
    AuthController& auth = AuthController::to();
    QCoro::Task<Result<AuthResponse>> call = auth.verifyMfa(m_challengeToken, code, m_factor);
    const Result<AuthResponse> result = co_await call;
    if (!guard) co_return;  // the screen went: nothing to show
    // Ends the submission before the outcome is shown, instead of holding it until the coroutine
    // returns.
    pass->release();
    if (const Failure* failure = result.failureOrNull()) {
        // The typed code stays, so the user can correct it after a failure.
        setError(failure->message());
        showToast(failure->message());
        co_return;
    }
    showToast(tr("Device verified."));
    // homeOf is asked only after the successful answer, so it uses the user known to
    // AuthController at that point.
    if (auto* nav = screenNavigator()) nav->go(homeOf(auth));
}

// ---------------------------------------------------------------- forgot password

ForgotPasswordController::ForgotPasswordController(QObject* parent) : QObject(parent) {
    connect(&AuthController::to(), &AuthController::isLoadingChanged, this,
            &ForgotPasswordController::busyChanged);
}

void ForgotPasswordController::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    emit emailChanged();
}

bool ForgotPasswordController::busy() const {
    return m_submit.busy() || AuthController::to().isLoading();
}

QString ForgotPasswordController::emailError(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return tr("Enter your email address");
    static const QRegularExpression shape(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    if (!shape.match(trimmed).hasMatch()) return tr("Enter a valid email address");
    return QString();
}

void ForgotPasswordController::sendCode() {
    if (busy() || !emailError(m_email).isEmpty()) return;
    spawn([this] { return runSendCode(); }, QStringLiteral("[AuthScreens] Password recovery code"));
}

QCoro::Task<> ForgotPasswordController::runSendCode() {
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const LivenessGuard guard(this);
    // This copy serves both the request and the route, so the reset screen names the address the
    // code was requested for, even if the field changes during the wait.
    const QString email = m_email.trimmed();
    QCoro::Task<Result<QString>> call = AuthController::to().account().forgotPassword(email);
    const Result<QString> result = co_await call;
    if (!guard) co_return;  // the screen was left meanwhile
    if (const Failure* failure = result.failureOrNull()) {
        showToast(failure->message());
        co_return;
    }
    showToast(*result.valueOrNull());
    if (auto* nav = screenNavigator())
        nav->push(QString::fromLatin1(AppRoutes::resetPassword),
                  QVariantMap{{QStringLiteral("email"), email}});
}

// ---------------------------------------------------------------- reset password

ResetPasswordController::ResetPasswordController() {
    connect(&AuthController::to(), &AuthController::isLoadingChanged, this,
            &ResetPasswordController::busyChanged);
}

ResetPasswordController::~ResetPasswordController() = default;

ResetPasswordController& ResetPasswordController::to() {
    return boundController<ResetPasswordController>(&AuthBinding::dependencies);
}

// Covers the end of the controller itself, while screenClosed covers the end of a visit.
void ResetPasswordController::onClose() { clearPasswords(); }

void ResetPasswordController::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    emit emailChanged();
}
void ResetPasswordController::setCode(const QString& code) {
    if (code == m_code) return;
    m_code = code;
    emit codeChanged();
}
void ResetPasswordController::setPassword(const QString& password) {
    if (password == m_password) return;
    m_password = password;
    emit passwordChanged();
}
void ResetPasswordController::setConfirmPassword(const QString& confirm) {
    if (confirm == m_confirm) return;
    m_confirm = confirm;
    emit confirmPasswordChanged();
}

void ResetPasswordController::clearPasswords() {
    setPassword(QString());
    setConfirmPassword(QString());
}

bool ResetPasswordController::busy() const {
    return m_submit.busy() || AuthController::to().isLoading();
}

void ResetPasswordController::togglePasswordObscure() {
    m_obscurePassword = !m_obscurePassword;
    emit obscureChanged();
}
// Shares its signal with the other toggle, so a listener has to read both flags again.
void ResetPasswordController::toggleConfirmPasswordObscure() {
    m_obscureConfirm = !m_obscureConfirm;
    emit obscureChanged();
}

// Counts characters after trimming: " 12345 " leaves five and is refused, "123456" passes.
QString ResetPasswordController::codeError(const QString& value) {
    return value.trimmed().size() < 6 ? tr("Enter the 6-digit code") : QString();
}

QString ResetPasswordController::passwordError(const QString& value) {
    return AuthValidator::validatePassword(value).value_or(QString());
}

// Depends on m_password as well as on the value given, so the result can change when the other
// field is edited. Both sides are trimmed because runReset sends the trimmed password: "secret "
// and "secret" match.
QString ResetPasswordController::confirmError(const QString& value) const {
    if (value.trimmed().isEmpty()) return tr("Confirm your new password");
    if (value.trimmed() != m_password.trimmed()) return tr("Passwords do not match");
    return QString();
}

QString ResetPasswordController::subtitleFor(const QString& email) {
    return tr("Enter the 6-digit code sent to ") + (email.isEmpty() ? tr("your email") : email) +
           tr(" and choose a new password.");
}

// An empty route email keeps the address already held instead of wiping it.
void ResetPasswordController::screenOpened(const QString& routeEmail) {
    m_presence.opened();
    if (!routeEmail.isEmpty()) setEmail(routeEmail);
}

void ResetPasswordController::screenClosed() {
    m_presence.closed();
    // While the screen still counts as shown after this close, the typed values must survive.
    if (m_presence.shown()) return;
    // The e-mailed code is good for one visit: the next one asks for the code again.
    clearPasswords();
    setCode(QString());
}

// Repeats all three field checks, so runReset starts only with a code, a password and a
// confirmation that passed. A refused field ends the call silently.
void ResetPasswordController::resetPassword() {
    if (busy()) return;
    if (!codeError(m_code).isEmpty() || !passwordError(m_password).isEmpty() ||
        !confirmError(m_confirm).isEmpty())
        return;
    spawn([this] { return runReset(); }, QStringLiteral("[AuthScreens] Password reset"));
}

QCoro::Task<> ResetPasswordController::runReset() {
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const LivenessGuard guard(this);
    QCoro::Task<Result<QString>> call = AuthController::to().account().resetPassword(
        m_email.trimmed(), m_code.trimmed(), m_password.trimmed());
    const Result<QString> result = co_await call;
    // Must precede every use of a member, since the controller may be gone after the wait.
    if (!guard) co_return;
    // The fields are kept on failure, so a mistyped code can be corrected without entering the
    // passwords again.
    if (const Failure* failure = result.failureOrNull()) {
        if (m_presence.shown()) showToast(failure->message());
        co_return;
    }
    // Done before the presence test: a used code and the new password are cleared even when the
    // user has already left the screen.
    clearPasswords();
    setCode(QString());
    if (!m_presence.shown()) co_return;
    showToast(*result.valueOrNull());
    // The answer carries only a message, not a session, so the user signs in with the new password
    // next.
    go(AppRoutes::login);
}

}  // namespace pazuno
