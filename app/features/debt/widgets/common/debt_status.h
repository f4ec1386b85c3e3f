#pragma once
// The one reading of a debt's status word (and of a linked sale's payment status) for
// every debt screen: its label in the UI language, its colour family and its pill; and
// the label of a repayment's method. A word is compared lower-cased and trimmed.

#include <QString>

#include "core/widgets/pazuno_status.h"

namespace pazuno {

// The colour families of a debt: still owed and not late, owed and late, settled.
enum class DebtTone { pending, overdue, settled };

// "Pending", "Partial", "Overdue", "Paid", "Outstanding", "Unpaid", "Settled",
// "Completed" (or their Hausa twins); fallback for any other word.
QString debtStatusLabel(const QString& status, const QString& fallback);
// paid, settled, completed → settled; overdue → overdue; anything else → pending.
DebtTone debtToneOf(const QString& status);
// "pending", "overdue" or "settled".
QString debtToneName(DebtTone tone);

struct DebtBadge {
    QString label;
    PazunoStatus tone = PazunoStatus::neutral;
    bool operator==(const DebtBadge&) const = default;
};
// A debt's pill: the kit's reading of the word, with "outstanding" and "unpaid" as
// warning and "settled" as success, labelled by debtStatusLabel.
DebtBadge debtStatusBadge(const QString& status);
// A linked sale's pill: the kit's state for every word, labelled by debtStatusLabel.
DebtBadge debtSaleStatusBadge(const QString& status);

// The method's label ("pos" and "POS" both "POS"); any other text as it was given.
QString paymentMethodLabel(const QString& method);

}  // namespace pazuno
