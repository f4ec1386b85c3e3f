/*
 * Runs the one-time-code dialog, from sending a code to a contact through to checking what the
 * user typed. configureEmail() or configurePhone() supplies the send and verify operations, then
 * start() sends the first code or just begins the resend wait. send() and verify() check their
 * preconditions and spawn runSend() and runVerify(), which share one submit gate, so a send and a
 * check never overlap. After each await the coroutines confirm that the controller is alive and
 * not closed before touching it. The dialog ends once, with either verified or dismissed.
 */
#include "features/auth/screens/contact_verification.h"

#include <chrono>

#include "core/network/failure_rules.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/auth_validator.h"
#include "core/utils/clock.h"
#include "core/utils/extensions.h"
#include "core/utils/ui_utils.h"
#include "features/auth/repo/auth_repo.h"
#include "features/auth/screens/screen_support.h"

namespace pazuno {

// ---------------------------------------------------------------- failure wording

QString verificationErrorCopy(const Failure& failure) {
    // Connection trouble is settled first, so the offline wording wins over whatever text the
    // failure carries.
    if (FailureNetworkClassification::isNetworkError(failure)) return kOfflineErrorCopy();
    std::optional<QString> serverText;
    // The generic message says nothing useful, so it counts as no server text and the wording
    // chosen for the refusal is used instead.
    if (failure.message() != failure_text::generic()) serverText = failure.message();
    auto copy = [&serverText](const char* fallback) {
        return toastCopy(serverText, QString::fromUtf8(fallback));
    };
    if (const auto refusal = failure_rules::codeRefusalOf(failure)) {
        switch (*refusal) {
            case failure_rules::CodeRefusal::wrongCode:
                return copy("That code is not correct. Check it and try again.");
            case failure_rules::CodeRefusal::expired:
                return copy("That code has expired. Send a new code.");
            case failure_rules::CodeRefusal::tooManyAttempts:
                return copy("Too many wrong codes. Send a new code.");
            case failure_rules::CodeRefusal::tooManySends:
                return copy("You've asked for too many codes. Try again in an hour.");
            case failure_rules::CodeRefusal::notDelivered:
                // Unlike the other refusals, this one ignores the server's text and shows fixed
                // wording.
                return QStringLiteral("We couldn't send the code on WhatsApp. Try again.");
        }
    }
    return friendlyError(failure, QStringLiteral("Couldn't check the code. Try again."));
}

// A failure that is not a code refusal yields an empty optional, which equals neither value, so a
// network error does not count as spent. Neither does a wrong code, which may be retyped.
bool codeIsSpent(const Failure& failure) {
    const auto refusal = failure_rules::codeRefusalOf(failure);
    return refusal == failure_rules::CodeRefusal::expired ||
           refusal == failure_rules::CodeRefusal::tooManyAttempts;
}

// ---------------------------------------------------------------- the dialog's state

ContactVerificationController::ContactVerificationController(QObject* parent) : QObject(parent) {}

ContactVerificationController::~ContactVerificationController() {
    if (m_timer) m_timer->cancel();
}

// Call this before start(). It also overwrites the already-sent flag, which the e-mail and
// WhatsApp set-ups leave at false, so markCodeAlreadySent() must follow them. Asking for the
// contact opens the dialog in the contact stage; otherwise it opens in the code stage.
void ContactVerificationController::configure(QString title, VerificationChannel channel,
                                              Send onSend, Verify onVerify, QString intro,
                                              QString initialContact, bool askForContact,
                                              bool codeAlreadySent, int resendCooldownSeconds) {
    m_title = std::move(title);
    m_channel = channel;
    m_onSend = std::move(onSend);
    m_onVerify = std::move(onVerify);
    m_intro = std::move(intro);
    m_contact = std::move(initialContact);
    m_askForContact = askForContact;
    m_codeAlreadySent = codeAlreadySent;
    m_cooldown = resendCooldownSeconds;
    m_enteringCode = !askForContact;
    emit configured();
    emit contactChanged();
    emit stateChanged();
}

namespace {

// The repository used by the routines: the registered one, else a fresh one (it keeps no
// state).
AuthRepository& authRepo() {
    if (auto* repo = registry().maybeFind<AuthRepository>()) return *repo;
    static AuthRepository fallback;
    return fallback;
}

template <class T>
std::optional<Failure> failureOf(const Result<T>& result) {
    if (const Failure* f = result.failureOrNull()) return *f;
    return std::nullopt;
}

}  // namespace

void ContactVerificationController::configureEmail(const QString& email, const QString& title) {
    // The operations can finish after the controller is deleted. The guard is captured with them
    // so that the token is written only while the object still exists.
    const LivenessGuard guard(this);
    configure(
        title.isEmpty() ? tr("Verify the new email") : title, VerificationChannel::email,
        [](QString contact) -> QCoro::Task<std::optional<Failure>> {
            QCoro::Task<Result<QString>> call = authRepo().sendEmailOtp(contact);
            const Result<QString> result = co_await call;
            co_return failureOf(result);
        },
        [this, guard](QString contact, QString code) -> QCoro::Task<std::optional<Failure>> {
            QCoro::Task<Result<QString>> call = authRepo().verifyEmailOtp(contact, code);
            const Result<QString> result = co_await call;
            // Stored before the operation returns, so verifiedToken() is already filled when
            // runVerify() emits verified.
            if (result.isSuccess() && guard) m_token = *result.valueOrNull();
            co_return failureOf(result);
        },
        QString(), email);
}

void ContactVerificationController::configurePhone(const QString& phone, const QString& title,
                                                   bool askForNumber, const QString& installId,
                                                   const QString& intro) {
    const LivenessGuard guard(this);
    // An empty id is turned into no id at all, so the repository never receives an empty string as
    // an install id.
    const std::optional<QString> install =
        installId.isEmpty() ? std::nullopt : std::optional<QString>(installId);
    configure(
        title, VerificationChannel::whatsapp,
        [install](QString contact) -> QCoro::Task<std::optional<Failure>> {
            QCoro::Task<Result<QString>> call = authRepo().sendPhoneOtp(contact, install);
            const Result<QString> result = co_await call;
            co_return failureOf(result);
        },
        [this, guard, install](QString contact,
                               QString code) -> QCoro::Task<std::optional<Failure>> {
            QCoro::Task<Result<QString>> call = authRepo().verifyPhoneOtp(contact, code, install);
            const Result<QString> result = co_await call;
            if (result.isSuccess() && guard) m_token = *result.valueOrNull();
            co_return failureOf(result);
        },
        intro, phone, askForNumber);
}

void ContactVerificationController::start() {
    // In the contact stage nothing is sent yet; the first code waits for send() once the user has
    // entered a contact.
    if (!m_enteringCode) return;
    if (m_codeAlreadySent)
        startCooldown();
    else
        send();
}

void ContactVerificationController::setContact(const QString& contact) {
    if (contact == m_contact) return;
    m_contact = contact;
    emit contactChanged();
}

void ContactVerificationController::setCode(const QString& code) {
    if (code == m_code) return;
    m_code = code;
    emit codeChanged();
    emit stateChanged();
    // The sixth character starts the check without a button: "12345" waits, while " 123456 " trims
    // to six and is sent. Setting an unchanged value returns early above, so it does not trigger a
    // second check.
    if (m_code.trimmed().size() == 6) verify();
}

QString ContactVerificationController::contactValue() const {
    const QString trimmed = m_contact.trimmed();
    return m_channel == VerificationChannel::whatsapp ? StringExtensions::formatPhoneNumber(trimmed)
                                                      : trimmed.toLower();
}

QString ContactVerificationController::contactError(const QString& value) const {
    const auto message = m_channel == VerificationChannel::whatsapp
                             ? AuthValidator::validatePhoneRequired(value)
                             : AuthValidator::validateEmail(value);
    // An empty string means the contact is valid; send() relies on this.
    return message.value_or(QString());
}

QString ContactVerificationController::codeStageText() const {
    const QString target = m_channel == VerificationChannel::whatsapp
                               ? QStringLiteral("your WhatsApp at ") + contactValue()
                               : contactValue();
    return QStringLiteral("Enter the 6-digit code we sent to ") + target +
           QStringLiteral(". It expires in 10 minutes.");
}

QString ContactVerificationController::resendLabel() const {
    // Sending takes precedence over the countdown. With 12 seconds left and no send running, the
    // label reads "Send a new code in 12s".
    if (m_sending) return QStringLiteral("Sending code…");
    if (m_secondsLeft >= 1)
        return QStringLiteral("Send a new code in ") + QString::number(m_secondsLeft) +
               QStringLiteral("s");
    return QStringLiteral("Send a new code");
}

bool ContactVerificationController::resendEnabled() const { return !busy() && m_secondsLeft <= 0; }

bool ContactVerificationController::verifyEnabled() const {
    return !busy() && m_code.trimmed().size() == 6;
}

QString ContactVerificationController::changeLabel() const {
    return m_channel == VerificationChannel::whatsapp ? QStringLiteral("Change number")
                                                      : QStringLiteral("Change email");
}

QString ContactVerificationController::contactLabel() const {
    return m_channel == VerificationChannel::whatsapp ? QStringLiteral("WhatsApp number")
                                                      : QStringLiteral("Email");
}

void ContactVerificationController::send() {
    if (busy() || m_closed) return;
    // The contact is validated only in the contact stage; a resend from the code stage goes out
    // without this check.
    if (!m_enteringCode && !contactError(m_contact).isEmpty()) return;
    spawn([this] { return runSend(); }, QStringLiteral("[AuthScreens] Sending a one-time code"));
}

QCoro::Task<> ContactVerificationController::runSend() {
    // A second caller gets no pass and leaves at once, which covers two spawns that both got past
    // the busy() test.
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const LivenessGuard guard(this);
    m_sending = true;
    m_error.clear();
    emit stateChanged();
    // The operation is a lambda coroutine whose captures live in the function object, not in its
    // own frame. This local copy keeps them alive across the await even if the controller, and
    // m_onSend with it, is destroyed.
    Send operation = m_onSend;
    std::optional<Failure> failure;
    if (operation) {
        QCoro::Task<std::optional<Failure>> call = operation(contactValue());
        failure = co_await call;
    }
    // The guard has to be tested first: m_closed is a member and must not be read once the object
    // is gone.
    if (!guard || m_closed) co_return;  // the dialog went: nothing to update
    m_sending = false;
    pass->release();
    // A failed send keeps the current stage and starts no new wait, so the user can try again
    // straight away.
    if (failure) {
        m_error = verificationErrorCopy(*failure);
        emit stateChanged();
        co_return;
    }
    m_enteringCode = true;
    // Whatever was typed for an earlier code is dropped when a new one goes out.
    m_code.clear();
    emit codeChanged();
    startCooldown();
    emit stateChanged();
}

void ContactVerificationController::verify() {
    if (busy() || m_closed || m_code.trimmed().size() != 6) return;
    spawn([this] { return runVerify(); }, QStringLiteral("[AuthScreens] Checking a one-time code"));
}

QCoro::Task<> ContactVerificationController::runVerify() {
    auto pass = m_submit.enter();
    if (!pass) co_return;
    const LivenessGuard guard(this);
    m_error.clear();
    emit stateChanged();
    Verify operation = m_onVerify;
    // Taken before the await, so verified reports the contact that was actually checked even if
    // the field is edited meanwhile.
    const QString contact = contactValue();
    std::optional<Failure> failure;
    if (operation) {
        QCoro::Task<std::optional<Failure>> call = operation(contact, m_code.trimmed());
        failure = co_await call;
    }
    if (!guard || m_closed) co_return;
    if (!failure) {
        // Closing comes before the signal: a later close() then emits no dismissed, and further
        // sends, checks and ticks do nothing. The sealed gate keeps busy() true from here on.
        m_closed = true;
        if (m_timer) m_timer->cancel();
        pass->seal();
        emit verified(contact);
        co_return;
    }
    pass->release();
    m_error = verificationErrorCopy(*failure);
    // Clearing also lets the same digits be typed again, since setCode() ignores an unchanged
    // value.
    m_code.clear();
    // A spent code makes waiting pointless, so the countdown is dropped: with 18 seconds left it
    // falls to 0 and resending is enabled at once. After a mere wrong code the countdown carries
    // on.
    if (codeIsSpent(*failure)) {
        if (m_timer) m_timer->cancel();
        m_secondsLeft = 0;
    }
    emit codeChanged();
    emit stateChanged();
}

void ContactVerificationController::changeContact() {
    // Refused during a request, because a send that succeeds would switch back to the code stage.
    if (busy()) return;
    m_enteringCode = false;
    m_error.clear();
    emit stateChanged();
}

void ContactVerificationController::close() {
    if (m_closed) return;
    m_closed = true;
    // A request still under way is not cancelled; its coroutine sees m_closed after the await and
    // leaves the dialog alone.
    if (m_timer) m_timer->cancel();
    emit dismissed();
}

void ContactVerificationController::startCooldown() {
    // Stops an earlier countdown first; otherwise two chains of ticks would both lower
    // m_secondsLeft and the wait would run too fast.
    if (m_timer) m_timer->cancel();
    m_secondsLeft = m_cooldown;
    emit stateChanged();
    if (!m_timer) m_timer = screenClock().createTimer();
    // Fires once, and tick() arms it again. A cooldown of 30 shows 30 immediately, 29 after one
    // second and 0 after thirty ticks.
    m_timer->start(std::chrono::seconds(1), [this, guard = LivenessGuard(this)] {
        if (guard) tick();
    });
}

// One second of the resend wait; the timer is armed again until the wait is over.
void ContactVerificationController::tick() {
    if (m_closed) return;
    --m_secondsLeft;
    emit stateChanged();
    // Compares with "at most zero" because a cooldown of 0 still gets one tick and ends at -1;
    // resendEnabled() uses the same test.
    if (m_secondsLeft <= 0) return;
    m_timer->start(std::chrono::seconds(1), [this, guard = LivenessGuard(this)] {
        if (guard) tick();
    });
}

}  // namespace pazuno
