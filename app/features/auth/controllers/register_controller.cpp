/*
 * Takes a two-page sign-up form from typed text to a signed-in user. handleNextStep is the spine:
 * it checks the page shown, gets a phone proof from phoneProof, posts the form through submit, and
 * ends in finishSignUp, by way of restoreAccount when the answer asks for an e-mailed code. The
 * form fields are shared state, read afresh at each submit, so they must stay filled until the
 * last one has answered. The work runs in coroutines that can outlast the controller or its
 * screen, so after a wait the liveness guard is tested before a member is touched, then m_mounted
 * before anything is shown.
 */
#include "features/auth/controllers/register_controller.h"

#include <QDebug>
#include <QRegularExpression>
#include <memory>

#include "core/network/failure_rules.h"
#include "core/network/session_hooks.h"
#include "core/routing/auth_guard.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/services/telemetry/attribution_service.h"
#include "core/utils/auth_validator.h"
#include "core/utils/error_text.h"
#include "core/utils/extensions.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/utils/deferred_link_service.h"

namespace pazuno {

namespace {

// An empty message means the field passed and leaves no entry, so a caller can take an empty map
// as a valid step.
void putError(QVariantMap& errors, const char* field, const QString& message) {
    if (!message.isEmpty()) errors.insert(QString::fromLatin1(field), message);
}

}  // namespace

// ---- texts

QString RegisterController::chooseStateMessage() {
    return QStringLiteral("Choose the state your shop is in.");
}
QString RegisterController::acceptTermsMessage() {
    return QStringLiteral("Accept the Terms of Service and Privacy Policy to continue.");
}
QString RegisterController::restoredMessage() {
    return QStringLiteral("Welcome back. Your account has been restored.");
}
QString RegisterController::welcomeMessage() {
    return QStringLiteral("Welcome to Pazuno. Your shop is ready.");
}
QString RegisterController::wrongCodeMessage() {
    return QStringLiteral("That code is not correct or has expired. Check it or send a new code.");
}

// ---- life cycle

RegisterController::RegisterController(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock) {}

RegisterController::~RegisterController() = default;

void RegisterController::onInit() {
    AnalyticsService::tryLog(QStringLiteral("signup_view"));
    // The check waits for a frame, so it is started here and left to run; onInit returns without
    // its result.
    spawn([this] { return checkDeferredReferralCode(); },
          QStringLiteral("[RegisterController] deferred referral code"));
}

// Writes the members directly and emits nothing. With m_mounted false, a step still waiting on the
// dialog or the server stops at its next check instead of showing a toast or navigating.
void RegisterController::onClose() {
    for (QString* field : {&m_fullName, &m_email, &m_whatsappNumber, &m_password, &m_address,
                           &m_city, &m_businessName, &m_businessType, &m_state, &m_referralCode})
        field->clear();
    m_phoneProof.reset();
    m_proofTime.reset();
    m_mounted = false;
}

void RegisterController::setMounted(bool mounted) {
    // Stands before the early return below, so a repeated false still wipes a password set since
    // the first one.
    if (!mounted && !m_password.isEmpty()) {
        // The password never outlives the screen it was typed on.
        m_password.clear();
        emit fieldsChanged();
    }
    if (m_mounted == mounted) return;
    m_mounted = mounted;
    emit mountedChanged();
}

// Looked up at each use and not kept, so a controller registered later is found. Null when none is
// registered, which callers have to handle.
AuthController* RegisterController::auth() { return registry().maybeFind<AuthController>(); }
ContactVerifier* RegisterController::verifier() { return registry().maybeFind<ContactVerifier>(); }

// ---- state

void RegisterController::setStep(int step) {
    if (m_step == step) return;
    m_step = step;
    emit stepChanged();
}

void RegisterController::setFieldErrors(QVariantMap errors) {
    if (m_fieldErrors == errors) return;
    m_fieldErrors = std::move(errors);
    emit fieldErrorsChanged();
}

// Goes through the Qt property of that name, so the MEMBER fields change and notify as they do
// from QML. businessType and stateOfOperation are declared without a setter there and are not
// changed this way; they have their own methods.
void RegisterController::setField(const char* name, const QString& value) {
    setProperty(name, value);
}

QString RegisterController::acquisitionSourceText() const {
    return m_source ? acquisitionSourceWireText(*m_source) : QString();
}

QVariantList RegisterController::acquisitionSourceOptions() {
    QVariantList out;
    for (AcquisitionSource source : acquisitionSources())
        out << QVariantMap{{QStringLiteral("value"), acquisitionSourceWireText(source)},
                           {QStringLiteral("label"), acquisitionSourceLabel(source)}};
    return out;
}

void RegisterController::previousStep() {
    if (m_step > 0) setStep(m_step - 1);
}

void RegisterController::togglePasswordObscure() {
    m_passwordHidden = !m_passwordHidden;
    emit passwordHiddenChanged();
}

void RegisterController::setBusinessType(const QString& type) {
    m_businessType = type;
    emit fieldsChanged();
}

void RegisterController::setStateOfOperation(const QString& state) {
    m_state = state;
    emit fieldsChanged();
}

// A text that matches no source leaves chosen empty, so an unknown text clears an earlier choice
// just as "" does.
void RegisterController::setAcquisitionSource(const QString& wireText) {
    std::optional<AcquisitionSource> chosen;
    for (AcquisitionSource source : acquisitionSources())
        if (acquisitionSourceWireText(source) == wireText) chosen = source;
    setAcquisitionSource(chosen);
}

void RegisterController::setAcquisitionSource(std::optional<AcquisitionSource> source) {
    m_source = source;
    emit fieldsChanged();
}

// A blank code returns early and leaves the field alone, so a route without a code does not erase
// one already there.
void RegisterController::setInitialReferralCode(const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return;
    m_referralCode = trimmed;
    emit fieldsChanged();
}

// ---- validation

QStringList RegisterController::stateNames() {
    // Built once and then shared. A picked name is sent as the request's state as it is spelled
    // here, so a changed spelling also changes what the server receives.
    static const QStringList names{
        "Abia",        "Adamawa",     "Akwa Ibom", "Anambra", "Bauchi",   "Bayelsa", "Benue",
        "Borno",       "Cross River", "Delta",     "Ebonyi",  "Edo",      "Ekiti",   "Enugu",
        "FCT - Abuja", "Gombe",       "Imo",       "Jigawa",  "Kaduna",   "Kano",    "Katsina",
        "Kebbi",       "Kogi",        "Kwara",     "Lagos",   "Nasarawa", "Niger",   "Ogun",
        "Ondo",        "Osun",        "Oyo",       "Plateau", "Rivers",   "Sokoto",  "Taraba",
        "Yobe",        "Zamfara"};
    return names;
}

// An unset message means the value passes and comes back as "". Having the rules here keeps the
// check of a single field and the check of a whole step in agreement.
QString RegisterController::fieldRule(const QString& field, const QString& value) {
    std::optional<QString> message;
    if (field == QLatin1String("fullName")) {
        message = AuthValidator::validateFullName(value);
    } else if (field == QLatin1String("email")) {
        message = AuthValidator::validateEmail(value);
    } else if (field == QLatin1String("whatsappNumber")) {
        message = AuthValidator::validatePhoneRequired(value);
    } else if (field == QLatin1String("password")) {
        message = AuthValidator::validatePassword(value);
    } else if (field == QLatin1String("businessName")) {
        const QString name = value.trimmed();
        if (name.isEmpty())
            message = QStringLiteral("Business name is required");
        else if (name.size() < 2)
            message = QStringLiteral("Business name must be at least 2 characters");
    } else if (field == QLatin1String("address")) {
        const QString address = value.trimmed();
        if (address.isEmpty())
            message = QStringLiteral("Business address is required");
        else if (address.size() < 5)
            message = QStringLiteral("Enter at least 5 characters for the address");
    } else if (field == QLatin1String("city")) {
        if (value.trimmed().isEmpty()) message = QStringLiteral("City is required");
    }
    return message.value_or(QString());
}

// Every field is checked, without stopping at the first failure, so all the messages of the page
// appear together.
QVariantMap RegisterController::detailsErrors() const {
    QVariantMap errors;
    const std::pair<const char*, const QString*> fields[] = {{"fullName", &m_fullName},
                                                             {"email", &m_email},
                                                             {"whatsappNumber", &m_whatsappNumber},
                                                             {"password", &m_password}};
    for (const auto& [name, value] : fields)
        putError(errors, name, fieldRule(QLatin1String(name), *value));
    return errors;
}

QVariantMap RegisterController::shopErrors() const {
    QVariantMap errors;
    putError(errors, "businessName", fieldRule(QStringLiteral("businessName"), m_businessName));
    // The type has no rule in fieldRule, so it is checked here. The state is not part of this map
    // at all: handleNextStep checks it afterwards and answers with a toast.
    if (m_businessType.trimmed().isEmpty())
        errors.insert(QStringLiteral("businessType"), QStringLiteral("Business type is required"));
    putError(errors, "address", fieldRule(QStringLiteral("address"), m_address));
    putError(errors, "city", fieldRule(QStringLiteral("city"), m_city));
    return errors;
}

std::pair<QString, QString> RegisterController::splitFullName(const QString& fullName) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "  Ada  Mary Obi " becomes the words Ada, Mary, Obi and gives {"Ada", "Mary Obi"}; "Ada"
    // alone gives {"Ada", ""}. Text of blanks only gives two empty strings.
    const QStringList words = fullName.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) return {QString(), QString()};
    return {words.first(), words.size() < 2 ? QString() : words.mid(1).join(u' ')};
}

// ---- the steps

void RegisterController::nextStep() {
    spawn([this] { return handleNextStep(); }, QStringLiteral("[RegisterController] step"));
}

QCoro::Task<> RegisterController::handleNextStep() {
    // The pass lives in the coroutine's frame, so it is held across all the waits below,
    // restoreAccount included, and is given back at whichever co_return ends the step.
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const LivenessGuard guard(this);
    if (m_step == 0) {
        QVariantMap errors = detailsErrors();
        // Read before the map is moved away on the next line. The map is stored even when empty,
        // which removes the messages of an earlier failed try.
        const bool valid = errors.isEmpty();
        setFieldErrors(std::move(errors));
        if (!valid) co_return;
        AnalyticsService::tryLog(QStringLiteral("signup_step_complete"), Json{{"step", 1}});
        setStep(1);
        co_return;
    }
    if (m_step != 1) co_return;
    QVariantMap errors = shopErrors();
    const bool valid = errors.isEmpty();
    setFieldErrors(std::move(errors));
    if (!valid) co_return;
    if (m_state.trimmed().isEmpty()) {
        if (m_mounted) showToast(chooseStateMessage());
        co_return;
    }
    AuthController* session = auth();
    // A missing session counts as terms not accepted, so the rest of this step is reached only
    // with a session at hand.
    if (!session || !session->termsAccepted()) {
        if (m_mounted) showToast(acceptTermsMessage());
        co_return;
    }
    // Logged before the phone check, so a user who closes the dialog and presses again is logged
    // again. The steps are numbered from 1 here, while m_step counts from 0.
    AnalyticsService::tryLog(
        QStringLiteral("signup_step_complete"),
        Json{{"step", 2}, {"business_type", m_businessType.trimmed().toStdString()}});
    // submit formats the typed number the same way, so the number proven and the number registered
    // agree as long as the field is unchanged.
    const QString number = StringExtensions::formatPhoneNumber(m_whatsappNumber.trimmed());

    QCoro::Task<std::optional<VerifiedContact>> proving = phoneProof(number);
    std::optional<VerifiedContact> proof = co_await proving;
    // The guard comes first because m_mounted is a member and may not be read once the controller
    // is gone. No proof ends the step quietly and leaves the form as it was.
    if (!guard || !proof || !m_mounted) co_return;
    AnalyticsService::tryLog(QStringLiteral("signup_phone_verified"));
    // A copy of its own, because the cached proof is dropped further down while restoreAccount
    // still needs the token.
    QString token = proof->token;
    QCoro::Task<Result<AuthResponse>> sending = submit(token, std::nullopt);
    Result<AuthResponse> result = co_await sending;
    if (!guard) co_return;
    if (const Failure* failure = result.failureOrNull();
        failure && failure_rules::needsPhoneVerification(*failure)) {
        // The server wants a fresh proof: once, even within the 25 minutes.
        m_phoneProof.reset();
        m_proofTime.reset();
        if (!m_mounted) co_return;
        // With the cache emptied above, this call asks for a new code; otherwise it would hand
        // back the very proof the server has just refused. A second refusal falls through to the
        // toast below.
        QCoro::Task<std::optional<VerifiedContact>> again = phoneProof(number);
        proof = co_await again;
        if (!guard || !proof || !m_mounted) co_return;
        token = proof->token;
        QCoro::Task<Result<AuthResponse>> resending = submit(token, std::nullopt);
        // Replaces the result that failure points into, so failure must not be used after this
        // line.
        result = co_await resending;
        if (!guard) co_return;
    }
    if (!m_mounted) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        showToast(failure->message());
        co_return;
    }
    m_phoneProof.reset();
    m_proofTime.reset();
    const AuthResponse answer = *result.valueOrNull();
    // A successful answer may still carry no sign-in: here the server wants the e-mailed code
    // first, so finishSignUp is left to restoreAccount.
    if (answer.otpRequired) {
        QCoro::Task<> restoring = restoreAccount(token);
        co_await restoring;
        co_return;
    }
    finishSignUp(answer);
}

// Takes the number by value, since a coroutine's reference parameter could dangle across a wait. A
// cached proof is reused for the same number while it is less than 1500 seconds old: at 1499 it
// still serves, at 1500 a new dialog opens.
QCoro::Task<std::optional<VerifiedContact>> RegisterController::phoneProof(QString number) {
    if (m_phoneProof && m_proofTime && m_phoneProof->contact == number &&
        m_proofTime->secsTo(m_clock.now()) < phoneProofLifetimeSeconds)
        co_return m_phoneProof;
    ContactVerifier* dialogs = verifier();
    if (!dialogs) {
        qWarning().noquote() << "[RegisterController] no code dialog is available to verify the "
                                "phone number.";
        co_return std::nullopt;
    }
    const LivenessGuard guard(this);
    QCoro::Task<std::optional<VerifiedContact>> verifying =
        dialogs->verifyPhoneNumber(number, QStringLiteral("Verify your phone number"), false,
                                   AttributionService::currentInstallId(), std::nullopt);
    std::optional<VerifiedContact> proof = co_await verifying;
    // The members are written only while the controller lives, but the proof is returned either
    // way; the caller tests its own guard before using it.
    if (proof && guard) {
        m_phoneProof = proof;
        m_proofTime = m_clock.now();
    }
    co_return proof;
}

// Builds the whole request before its first wait. Without emailOtp it is a plain registration,
// which for a restorable account makes the server send a code; with it, the same request confirms
// that code.
QCoro::Task<Result<AuthResponse>> RegisterController::submit(QString phoneVerificationToken,
                                                             std::optional<QString> emailOtp) {
    const auto [firstName, lastName] = splitFullName(m_fullName);
    RegistrationRequest request;
    request.email = m_email.trimmed();
    request.password = m_password.trimmed();
    request.businessName = m_businessName.trimmed();
    request.businessType = m_businessType.trimmed();
    request.firstName = firstName;
    request.lastName = lastName;
    request.phone = StringExtensions::formatPhoneNumber(m_whatsappNumber.trimmed());
    request.address = m_address.trimmed();
    request.city = m_city.trimmed();
    request.state = m_state.trimmed();
    // Left unset when blank, so the request carries no referral code instead of an empty one.
    if (const QString code = m_referralCode.trimmed(); !code.isEmpty()) request.referralCode = code;
    request.phoneVerificationToken = phoneVerificationToken;
    request.emailOtp = std::move(emailOtp);
    request.acquisitionSource = m_source;
    AuthController* session = auth();
    if (!session) co_return Failure(QStringLiteral("Something went wrong. Please try again."));
    QCoro::Task<Result<AuthResponse>> registering = session->registerAccount(std::move(request));
    Result<AuthResponse> result = co_await registering;
    co_return result;
}

QCoro::Task<> RegisterController::restoreAccount(QString phoneVerificationToken) {
    ContactVerifier* dialogs = verifier();
    if (!dialogs) co_return;
    const LivenessGuard guard(this);
    // Shared between this coroutine and onVerify, which moves into the dialog with the request:
    // onVerify stores the accepted answer here and it is read once the dialog has closed.
    auto restored = std::make_shared<std::optional<AuthResponse>>();
    ContactVerificationRequest request;
    request.title = QStringLiteral("Restore your account");
    request.channel = VerificationChannel::email;
    request.initialContact = m_email.trimmed().toLower();
    request.askForContact = false;
    // The registration that brought us here has already made the server send the code, so the
    // dialog need not start by sending one.
    request.codeAlreadySent = true;
    request.resendCooldown = std::chrono::seconds(30);
    request.dismissibleByTapOutside = false;
    // The callbacks hold copies of the guard and the token, because the dialog may call them after
    // the controller has gone.
    request.onSend = [this, guard,
                      phoneVerificationToken](QString) -> QCoro::Task<std::optional<Failure>> {
        if (!guard) co_return Failure(QStringLiteral("Something went wrong. Please try again."));
        // The same registration again: the server e-mails a new code.
        QCoro::Task<Result<AuthResponse>> sending = submit(phoneVerificationToken, std::nullopt);
        const Result<AuthResponse> result = co_await sending;
        if (const Failure* failure = result.failureOrNull()) co_return *failure;
        co_return std::nullopt;
    };
    request.onVerify = [this, guard, phoneVerificationToken, restored](
                           QString, QString code) -> QCoro::Task<std::optional<Failure>> {
        if (!guard) co_return Failure(QStringLiteral("Something went wrong. Please try again."));
        QCoro::Task<Result<AuthResponse>> verifying = submit(phoneVerificationToken, code);
        const Result<AuthResponse> result = co_await verifying;
        if (const Failure* failure = result.failureOrNull()) {
            // An unauthenticated status means here that the code was refused, so it is turned into
            // a wrong-code failure with status 400. Other failures reach the dialog unchanged.
            if (failure_rules::isUnauthenticated(failure->statusCode()))
                co_return Failure(wrongCodeMessage(), 400,
                                  QString::fromLatin1(failure_rules::server_code::wrongCode));
            co_return *failure;
        }
        // Being asked for a code again after sending one means it was not accepted, although the
        // call itself succeeded.
        if (result.valueOrNull()->otpRequired) co_return Failure(wrongCodeMessage());
        *restored = *result.valueOrNull();
        co_return std::nullopt;
    };
    QCoro::Task<std::optional<QString>> showing =
        dialogs->showContactVerification(std::move(request));
    const std::optional<QString> closedWith = co_await showing;
    // Two things must hold besides life and screen: the dialog closed with a value, and onVerify
    // stored an answer. Closing it without a verified code leaves the user on the form.
    if (!guard || !closedWith || !*restored || !m_mounted) co_return;
    finishSignUp(**restored);
}

// Both callers have checked the guard and m_mounted just before. The role comes from the session's
// current user, not from the answer, so registerAccount must have finished first; without a user
// the home location is worked out for no role.
void RegisterController::finishSignUp(const AuthResponse& answer) {
    showToast(answer.restored ? restoredMessage() : welcomeMessage());
    // The password has done its work.
    m_password.clear();
    emit fieldsChanged();
    AuthController* session = auth();
    const std::optional<QString> role = session && session->currentUser()
                                            ? std::optional<QString>(session->currentUser()->role)
                                            : std::nullopt;
    if (auto* navigator = registry().maybeFind<AppNavigator>())
        navigator->go(GoAuthGuard::homeLocation(role));
    emit registered(answer.restored);
}

// The field is tested before the wait, after it and again before writing, so a code from the route
// or the user's own typing wins over the deferred one. An exception is logged and goes no further,
// since sign-up works without a code.
QCoro::Task<> RegisterController::checkDeferredReferralCode() {
    try {
        if (!m_referralCode.trimmed().isEmpty()) co_return;
        const LivenessGuard guard(this);
        // After the screen's first build, which puts a route's code in the field first.
        QCoro::Task<> built = FrameScheduler::nextFrame();
        co_await built;
        if (!guard || !m_referralCode.trimmed().isEmpty()) co_return;
        const std::optional<QString> code = DeferredLinkService::getInstallReferralCode();
        if (code && !code->isEmpty() && m_referralCode.trimmed().isEmpty()) {
            m_referralCode = *code;
            emit fieldsChanged();
        }
    } catch (...) {
        qInfo().noquote() << QStringLiteral(
                                 "RegisterController: deferred referral code check error: ") +
                                 errorText(std::current_exception());
    }
}

}  // namespace pazuno
