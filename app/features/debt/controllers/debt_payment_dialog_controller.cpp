/*
 * Holds the repayment form's state, checks the amount against the balance of the attached debt
 * controller and hands a valid repayment to it. Edits and changes of the debt both end in
 * formChanged, from which the error and balance line can be read again. The idempotency key is
 * tied to debt, amount and method, and lives until one of them differs at a submit, the server
 * refuses it or init runs. So init has to run before each new repayment: an equal second one would
 * otherwise go under the first one's key.
 */
#include "features/debt/controllers/debt_payment_dialog_controller.h"

#include "core/network/api_types.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/numeric_input.h"
#include "core/utils/spawn.h"
#include "features/debt/widgets/common/debt_status.h"
#include "l10n/app_localizations.h"

namespace pazuno {

DebtPaymentDialogController::DebtPaymentDialogController(QObject* parent) : QObject(parent) {}

void DebtPaymentDialogController::init() {
    m_amountText.clear();
    m_noteText.clear();
    m_paymentMethod = QStringLiteral("cash");
    m_allowOverpayment = false;
    m_touched = false;
    m_amountError.clear();
    m_intent.clear();
    m_intentKey.clear();
    emit formChanged();
}

// Accepts null, after which the balance owed counts as 0 and submit sends nothing. The old
// connections go first, so a former controller can no longer redraw the form or clear the key.
void DebtPaymentDialogController::setDetail(DebtDetailController* detail) {
    if (m_detail == detail) return;
    disconnect(m_detailConnection);
    disconnect(m_refusalConnection);
    m_detail = detail;
    if (detail) {
        m_detailConnection = connect(detail, &DebtDetailController::debtChanged, this,
                                     &DebtPaymentDialogController::formChanged);
        m_refusalConnection = connect(detail, &DebtDetailController::repaymentRefused, this,
                                      [this](const QString& key) {
                                          // A late refusal of an earlier key must not drop the key
                                          // of the present intent. When it does match, clearing
                                          // both makes the next submit draw a new key even if the
                                          // form is unchanged.
                                          if (key != m_intentKey) return;
                                          m_intent.clear();
                                          m_intentKey.clear();
                                      });
    }
    emit detailChanged();
    emit formChanged();
}

double DebtPaymentDialogController::owed() const {
    return m_detail ? m_detail->outstandingAmount() : 0.0;
}

// Returns the message to show, or nullopt when the amount may be sent. Paying exactly the balance
// passes: with 1000 owed, 1000 is accepted and 1000.50 needs the overpayment permission.
std::optional<QString> DebtPaymentDialogController::validate() const {
    if (auto message = NumericInput::validateAmount(m_amountText)) return message;
    const auto amount = NumericInput::parse(m_amountText);
    if (!amount)
        return appStrings()->text(QStringLiteral("Enter a valid amount."),
                                  QStringLiteral("Shigar da adadi mai inganci."));
    if (!m_allowOverpayment && *amount > owed()) return overpaymentMessage();
    return std::nullopt;
}

QString DebtPaymentDialogController::overpaymentMessage() {
    return appStrings()->text(QStringLiteral("Amount is more than the balance owed"),
                              QStringLiteral("Adadin ya fi bashin da ake bi"));
}

// The overpayment case is recognised by its text, so validate has to take that message from
// overpaymentMessage too.
bool DebtPaymentDialogController::asksOverpayment() const {
    return !m_amountError.isEmpty() && m_amountError == overpaymentMessage();
}

void DebtPaymentDialogController::setAmountText(const QString& text) {
    // Without the touched test, setting an empty text right after init would return here and never
    // show its error.
    if (m_amountText == text && m_touched) return;
    m_amountText = text;
    m_touched = true;
    m_amountError = validate().value_or(QString());
    emit formChanged();
}

void DebtPaymentDialogController::setNoteText(const QString& text) {
    if (m_noteText == text) return;
    m_noteText = text;
    emit formChanged();
}

void DebtPaymentDialogController::setPaymentMethod(const QString& method) {
    if (m_paymentMethod == method) return;
    m_paymentMethod = method;
    emit formChanged();
}

void DebtPaymentDialogController::setAllowOverpayment(bool allow) {
    if (m_allowOverpayment == allow) return;
    m_allowOverpayment = allow;
    emit formChanged();
}

// Text that cannot be parsed counts as 0 and leaves the full balance. With 1000 owed, 400 gives
// 600 in "primary", 1000 gives 0 in "success", and 1200 gives 200 overpaid in "info".
QVariantMap DebtPaymentDialogController::balanceLine() const {
    const double entered = NumericInput::parse(m_amountText).value_or(0.0);
    const double owing = owed();
    if (entered > owing) {
        return {{QStringLiteral("label"),
                 appStrings()->text(QStringLiteral("Overpaid by"), QStringLiteral("An biya fiye da"))},
                {QStringLiteral("amount"), entered - owing},
                {QStringLiteral("tone"), QStringLiteral("info")}};
    }
    const double after = owing - entered;
    return {{QStringLiteral("label"),
             appStrings()->text(QStringLiteral("Balance after this payment"),
                                QStringLiteral("Saura bayan wannan biyan"))},
            {QStringLiteral("amount"), after},
            {QStringLiteral("tone"), after > 0 ? QStringLiteral("primary") : QStringLiteral("success")}};
}

QVariantList DebtPaymentDialogController::methods() {
    QVariantList out;
    for (const char* method : {"transfer", "cash", "pos", "card", "other"}) {
        const QString value = QString::fromLatin1(method);
        out << QVariantMap{{QStringLiteral("value"), value},
                           {QStringLiteral("label"), paymentMethodLabel(value)}};
    }
    return out;
}

// True means the repayment was handed over, not that it was recorded; the outcome comes later from
// the debt controller.
bool DebtPaymentDialogController::submit() {
    m_touched = true;
    // Checked again here because the permission or the balance may have changed since the text was
    // last set.
    const auto message = validate();
    m_amountError = message.value_or(QString());
    emit formChanged();
    if (message) return false;
    const auto amount = NumericInput::parse(m_amountText);
    if (!amount || *amount <= 0 || !m_detail) return false;
    // Becomes null if the controller is destroyed before the task starts; the task then ends
    // without sending.
    QPointer<DebtDetailController> detail = m_detail;
    // The form's values and the key are copied now, so later edits cannot alter a repayment under
    // way.
    spawn(
        [detail, amount = *amount, method = m_paymentMethod, note = m_noteText.trimmed(),
         allow = m_allowOverpayment, key = intentKey()]() -> QCoro::Task<> {
            if (!detail) co_return;
            QCoro::Task<bool> recording =
                detail->recordTransaction(amount, method, note, allow, key);
            static_cast<void>(co_await recording);
        },
        QStringLiteral("[DebtPaymentDialog] repayment"));
    return true;
}

QString DebtPaymentDialogController::intentKey() {
    // Two decimals make "500" and "500.00" the same intent. The note and the overpayment
    // permission are left out, so changing only those keeps the key.
    const QString intent = QStringList{m_detail ? m_detail->debtId() : QString(),
                                       QString::number(NumericInput::parse(m_amountText).value_or(0),
                                                       'f', 2),
                                       m_paymentMethod}
                               .join(QChar(0x1f));
    if (intent != m_intent || m_intentKey.isEmpty()) {
        m_intent = intent;
        m_intentKey = generateUuidV4();
    }
    return m_intentKey;
}

}  // namespace pazuno
