#pragma once
// The repayment form: the amount, the method (cash by default), an optional note and
// the overpayment permission; its validation and the live balance line; and the hand
// over of a valid repayment to the detail controller of the debt on screen.
//
// The amount is checked on every change once the user has touched the field, and the
// whole form when "Save" is pressed; ticking the overpayment box does not check again
// by itself. The owed amount is the detail's outstanding balance (0 while no debt is
// loaded), and follows it.

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include "core/services/lifecycle/service_registry.h"
#include "features/debt/controllers/debt_detail_controller.h"

namespace pazuno {

class DebtPaymentDialogController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY formChanged)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY formChanged)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY formChanged)
    Q_PROPERTY(bool allowOverpayment READ allowOverpayment WRITE setAllowOverpayment NOTIFY
                   formChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY formChanged)
    Q_PROPERTY(bool asksOverpayment READ asksOverpayment NOTIFY formChanged)
    Q_PROPERTY(double owed READ owed NOTIFY formChanged)
    Q_PROPERTY(QVariantMap balanceLine READ balanceLine NOTIFY formChanged)
    Q_PROPERTY(QVariantList methods READ methods CONSTANT)
    Q_PROPERTY(pazuno::DebtDetailController* detail READ detail WRITE setDetail NOTIFY detailChanged)
public:
    explicit DebtPaymentDialogController(QObject* parent = nullptr);

    // Empty fields, "cash", the box unticked, nothing checked yet.
    Q_INVOKABLE void init();
    // Checks the form; when valid, hands the repayment to the detail controller (not
    // waited for: it tells the outcome itself). False when the form is not valid. While
    // a repayment is being recorded the detail controller ignores another one.
    Q_INVOKABLE bool submit();
    // The idempotency key of the repayment the form holds now: kept while the dialog
    // stays open with the same debt, amount and method, so Save pressed again repeats
    // the same repayment and the server applies it once; a new dialog, another amount
    // or method, or the server's refusal draws a new one.
    [[nodiscard]] QString intentKey();

    [[nodiscard]] QString amountText() const { return m_amountText; }
    // Marks the field as touched and checks it again.
    void setAmountText(const QString& text);
    [[nodiscard]] QString noteText() const { return m_noteText; }
    void setNoteText(const QString& text);
    [[nodiscard]] QString paymentMethod() const { return m_paymentMethod; }
    void setPaymentMethod(const QString& method);
    [[nodiscard]] bool allowOverpayment() const { return m_allowOverpayment; }
    void setAllowOverpayment(bool allow);
    // The message under the amount field ("" when valid or not checked yet).
    [[nodiscard]] QString amountError() const { return m_amountError; }
    // Whether that message is the one the "Allow overpayment" box answers.
    [[nodiscard]] bool asksOverpayment() const;
    [[nodiscard]] double owed() const;
    // {label, amount, tone}: "Overpaid by" (tone "info") when the amount is above what is
    // owed; else "Balance after this payment", tone "primary" above 0, "success" at 0.
    [[nodiscard]] QVariantMap balanceLine() const;
    // [{value, label}] in the order offered: transfer, cash, pos, card, other.
    [[nodiscard]] static QVariantList methods();

    [[nodiscard]] DebtDetailController* detail() const { return m_detail; }
    void setDetail(DebtDetailController* detail);

    // The amount's message, or none when it is valid: empty, not a number, not above 0,
    // too large, more than owed (without the overpayment box).
    [[nodiscard]] std::optional<QString> validate() const;
    // "Amount is more than the balance owed", in the active language.
    [[nodiscard]] static QString overpaymentMessage();

signals:
    void formChanged();
    void detailChanged();

private:
    QString m_amountText;
    QString m_noteText;
    QString m_paymentMethod = QStringLiteral("cash");
    bool m_allowOverpayment = false;
    bool m_touched = false;
    QString m_amountError;
    QPointer<DebtDetailController> m_detail;
    QMetaObject::Connection m_detailConnection;
    QMetaObject::Connection m_refusalConnection;
    // The repayment the key below was drawn for (debt, amount, method).
    QString m_intent;
    QString m_intentKey;
};

}  // namespace pazuno
