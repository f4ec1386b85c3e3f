#pragma once
// How every sales screen reads a recorded sale: its payment badge, its sync chip and
// the sentence under it, how it was paid, its short receipt number, and the whole
// on-screen receipt card as one map the card's QML lays out. Decided here, without a
// screen, so lists, the detail panel and the card always agree; tests read it directly.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "features/auth/models/session_records.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

// The payment methods offered at checkout and their labels, by lower-case key.
struct PaymentMethodLabel {
    const char* key;
    const char* english;
    const char* hausa;
};
inline constexpr PaymentMethodLabel kLocalizedPaymentMethodLabels[] = {
    {"cash", "Cash", "Kuɗi hannu"}, {"transfer", "Transfer", "Tura kuɗi"},
    {"pos", "POS", "POS"},          {"card", "Card", "Kati"},
    {"other", "Other", "Wani"},
};

// Not synced and its sync status is exactly "conflict" or "error".
bool saleSyncFailed(const Sale& sale);
// "Credit" for a pending sale, else the method's label (see the table above; an unknown
// method is humanised: "MOBILE_MONEY" → "Mobile money").
QString salePaymentMethodLabel(const Sale& sale);
// "-" without an id; an id under 6 characters as it is; else its first 6, upper-cased.
QString saleReceiptNumber(const Sale& sale);

struct SaleBadgeView {
    QString label;
    QString tone;  // a PazunoStatusBadge tone: success, warning, danger, info, neutral
    bool operator==(const SaleBadgeView&) const = default;
};
// The payment-status badge; fullLabel on the receipt card (which also names the
// outstanding balance), false in lists. No balance counts as 0.
SaleBadgeView salePaymentBadge(const std::optional<QString>& paymentStatus,
                               std::optional<double> outstandingBalance, bool fullLabel);

struct SaleChipView {
    int state = 0;  // PazunoSyncChip.syncState: 0 online, 2 offline, 3 error
    QString label;
    bool operator==(const SaleChipView&) const = default;
};
SaleChipView saleSyncChip(const Sale& sale);
// The sentence under the chip of an unsynced sale; empty for a synced one.
QString saleSyncExplanation(const Sale& sale);

// The receipt card's content: header (title, subtitle, receiptNumber, date), cells
// (label/value pairs in order), items (name, detail, total), subtotal, paidLabel and
// amountPaid (0: no row), balanceDue (0: no row), debtId ("" for none), total, synced,
// syncExplanation, notes. `business` is the session's, if any. The card's payment badge
// and sync chip are SalePaymentBadge and SaleSyncChip over the sale itself.
QVariantMap saleReceiptView(const Sale& sale, const std::optional<Business>& business);

// The id of the customer debt a credit sale made ("" for none): the server's, or for a
// credit sale recorded on this device and not synced yet, the sale's own id.
QString saleDebtId(const Sale& sale);

// A sale handed to QML as its JSON form (a map) read back; anything else is an
// empty sale.
Sale saleFromVariant(const QVariant& value);
QVariantMap saleToVariant(const Sale& sale);

// The QML face of the functions above (singleton `SaleDisplay` of Pazuno.Sales). A
// sale is passed as its JSON form.
class SaleDisplay : public QObject {
    Q_OBJECT
public:
    explicit SaleDisplay(QObject* parent = nullptr) : QObject(parent) {}

    // The card's content with the session's business (none without a session).
    Q_INVOKABLE QVariantMap receipt(const QVariant& sale) const;
    // {label, tone}; a missing balance is given as a non-number.
    Q_INVOKABLE QVariantMap paymentBadge(const QVariant& paymentStatus,
                                         const QVariant& outstandingBalance, bool fullLabel) const;
    // {state, label}
    Q_INVOKABLE QVariantMap syncChip(const QVariant& sale) const;
    Q_INVOKABLE QString paymentMethodLabel(const QVariant& sale) const;
    Q_INVOKABLE QString receiptNumber(const QVariant& sale) const;
};

}  // namespace pazuno
