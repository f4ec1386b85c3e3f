/*
 * Keeps the state of the account-deletion form and sends the request. The setters store a value
 * and signal only when it really changed, and submitRequest reads that state, checks it and calls
 * the repository. submit is the fire-and-forget way in: it wraps submitRequest in the loading
 * overlay and reports the outcome through submitted.
 */
#include "features/settings/controllers/account_deletion_controller.h"

#include <QRegularExpression>
#include <cmath>

#include "core/routing/main_app_slots.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/controllers/settings_tasks.h"

namespace pazuno {

namespace {

// Passed to friendlyError both for a returned failure and for a thrown exception.
const QString kDeleteFailed =
    QStringLiteral("Couldn't delete your account. Try again, or contact support.");

}  // namespace

AccountDeletionController::AccountDeletionController(QObject* parent) : QObject(parent) {}

// Prefills the email from the signed-in user; without an auth controller or a user it becomes
// empty, and submitRequest then refuses it until one is typed.
void AccountDeletionController::onInit() {
    auto* auth = registry().maybeFind<AuthController>();
    const auto& user = auth ? auth->currentUser() : std::nullopt;
    setEmail(user ? user->email : QString());
}

// Built once, on the first call. A selected reason is held as its text, and that text goes into
// the request as it stands, so rewording an entry also changes what is sent.
const QStringList& AccountDeletionController::reasonList() {
    static const QStringList reasons{
        QStringLiteral("Privacy concerns / Data security issues"),
        QStringLiteral("No longer need the service/product offered by Pazuno"),
        QStringLiteral("Found a better alternative platform"),
        QStringLiteral("Issues with platform usability or technical problems"),
        QStringLiteral("Lack of desired features or functionality"),
        QStringLiteral("Receiving too many unwanted emails/notifications"),
        QStringLiteral("Poor customer service experience"),
        QStringLiteral("Cost/Pricing structure is not suitable"),
    };
    return reasons;
}

// Reasons "A" and "B", rating 7 and explanation " slow " give "Reasons: A, B. Rating: 7/10.
// Explanation: slow". The reasons appear in the order they are passed.
QString AccountDeletionController::reasonText(const QStringList& reasons, double rating,
                                              const QString& explanation) {
    return QStringLiteral("Reasons: ") + reasons.join(QStringLiteral(", ")) +
           QStringLiteral(". Rating: ") + QString::number(static_cast<qint64>(std::round(rating))) +
           QStringLiteral("/10. Explanation: ") + explanation.trimmed();
}

bool AccountDeletionController::isEmailAddress(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@)"
        R"(((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"));
    return pattern.match(text).hasMatch();
}

void AccountDeletionController::setEmail(const QString& text) {
    if (text == m_email) return;
    m_email = text;
    emit emailChanged();
}

void AccountDeletionController::setConfirmed(bool on) {
    if (on == m_confirmed) return;
    m_confirmed = on;
    emit isConfirmedChanged();
}

// Rounds first, then limits to 1 to 10: 7.4 becomes 7, 0.2 becomes 1 and 12 becomes 10. The
// comparison uses the result, so moving from 7 to 7.4 signals nothing.
void AccountDeletionController::setRating(double value) {
    const double clamped = std::clamp(std::round(value), 1.0, 10.0);
    if (clamped == m_rating) return;
    m_rating = clamped;
    emit ratingChanged();
}

void AccountDeletionController::setExplanation(const QString& text) {
    if (text == m_explanation) return;
    m_explanation = text;
    emit explanationChanged();
}

// removeAll returns how many entries it removed; zero means the reason was not selected, so it is
// appended. The selection thus keeps the order of choosing.
void AccountDeletionController::toggleReason(const QString& reason) {
    if (!m_selected.removeAll(reason)) m_selected.append(reason);
    emit selectedReasonsChanged();
}

QCoro::Task<bool> AccountDeletionController::submitRequest() {
    // The pass is held until the coroutine ends, so a second call during a running request returns
    // false without a toast.
    auto pass = m_submit.enter();
    if (!pass) co_return false;
    // The checks run in form order and stop at the first that fails, so one attempt shows one
    // message.
    if (m_email.isEmpty() || !isEmailAddress(m_email)) {
        errorToast(QStringLiteral("Enter the email you sign in with."));
        co_return false;
    }
    if (!m_confirmed) {
        errorToast(QStringLiteral("Turn on the confirmation to delete your account."));
        co_return false;
    }
    if (m_selected.isEmpty()) {
        errorToast(QStringLiteral("Choose at least one reason."));
        co_return false;
    }
    bool accepted = false;
    try {
        // The text is put together before the wait, so edits made while the request runs do not
        // change what was sent.
        QCoro::Task<Result<QString>> call =
            m_repository.deleteAccount(reasonText(m_selected, m_rating, m_explanation));
        const Result<QString> result = co_await call;
        if (const Failure* failure = result.failureOrNull()) {
            errorToast(friendlyError(*failure, kDeleteFailed));
        } else {
            // The server's own message is shown when it sent one, else the fixed text.
            successToast(result.valueOrNull()->isEmpty()
                             ? QStringLiteral("Account deletion request submitted.")
                             : *result.valueOrNull());
            accepted = true;
        }
    } catch (...) {
        errorToast(friendlyError(std::current_exception(), kDeleteFailed));
    }
    co_return accepted;
}

void AccountDeletionController::submit() {
    // Checked before the overlay is created, so a repeated press does not raise a second one for a
    // call that submitRequest would turn away.
    if (m_submit.busy()) return;
    spawn(
        [this]() -> QCoro::Task<> {
            // Taken before the wait, because the controller may be deleted during it; the signal
            // is emitted only if it is still alive.
            const LivenessGuard guard(this);
            // The application's overlay blocks input and back navigation for as long as
            // the request runs, and no longer, whether or not the page is still there.
            LoadingHold overlay;
            QCoro::Task<bool> running = submitRequest();
            const bool accepted = co_await running;
            // Released before the signal, so that whatever handles submitted no longer runs under
            // the overlay. The signal also follows a failed field check, with false.
            overlay.release();
            if (guard) emit submitted(accepted);
        },
        "[AccountDeletionController]");
}

}  // namespace pazuno
