/*
 * Turns the status word of a debt or a linked sale into what a screen shows: a translated label, a
 * tone and a badge. Nothing is remembered between calls. Both badge functions start from the kit's
 * reading of the raw word and pass the kit's label to debtStatusLabel as the fallback, so an
 * unknown word still gets a text. Only the debt's badge then overrides the kit's tone.
 */
#include "features/debt/widgets/common/debt_status.h"

#include "features/sales/screens/sale_display.h"
#include "core/services/user_settings/locale_service.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString normal(const QString& word) { return word.toLower().trimmed(); }

}  // namespace

QString debtStatusLabel(const QString& status, const QString& fallback) {
    // A new word must be entered in lower case, because it is compared with the output of normal.
    // The texts are decoded as UTF-8, which the Hausa letters need.
    static const struct {
        const char* word;
        const char* english;
        const char* hausa;
    } labels[] = {
        {"pending", "Pending", "Ana jira"},
        {"partial", "Partial", "Wani ɓangare"},
        {"overdue", "Overdue", "Ya wuce lokaci"},
        {"paid", "Paid", "An biya"},
        {"outstanding", "Outstanding", "Ba a biya ba"},
        {"unpaid", "Unpaid", "Ba a biya ba"},
        {"settled", "Settled", "An gama biya"},
        {"completed", "Completed", "An kammala"},
    };
    const QString word = normal(status);
    for (const auto& label : labels) {
        if (word == QLatin1String(label.word))
            return appStrings()->text(QString::fromUtf8(label.english),
                                      QString::fromUtf8(label.hausa));
    }
    return fallback;
}

DebtTone debtToneOf(const QString& status) {
    const QString word = normal(status);
    if (word == QLatin1String("paid") || word == QLatin1String("settled") ||
        word == QLatin1String("completed"))
        return DebtTone::settled;
    if (word == QLatin1String("overdue")) return DebtTone::overdue;
    return DebtTone::pending;
}

QString debtToneName(DebtTone tone) {
    switch (tone) {
        case DebtTone::overdue:
            return QStringLiteral("overdue");
        case DebtTone::settled:
            return QStringLiteral("settled");
        case DebtTone::pending:
            break;
    }
    // Pending leaves the switch by its break, so a value outside the enumeration also gets a name.
    return QStringLiteral("pending");
}

DebtBadge debtStatusBadge(const QString& status) {
    const PazunoStatusBadge kit = PazunoStatusBadge::fromString(status);
    DebtBadge badge{debtStatusLabel(status, kit.label), kit.tone};
    const QString word = normal(status);
    // These three words replace the kit's tone; with " Unpaid " the blanks and the capital make no
    // difference here.
    if (word == QLatin1String("outstanding") || word == QLatin1String("unpaid"))
        badge.tone = PazunoStatus::warning;
    else if (word == QLatin1String("settled"))
        badge.tone = PazunoStatus::success;
    return badge;
}

DebtBadge debtSaleStatusBadge(const QString& status) {
    const PazunoStatusBadge kit = PazunoStatusBadge::fromString(status);
    return {debtStatusLabel(status, kit.label), kit.tone};
}

QString paymentMethodLabel(const QString& method) {
    // Lower-cased but not trimmed, unlike a status word: blanks around the method count in the
    // comparison.
    const QString key = method.toLower();
    for (const PaymentMethodLabel& label : kLocalizedPaymentMethodLabels) {
        if (key == QLatin1String(label.key))
            return appStrings()->text(QString::fromUtf8(label.english),
                                      QString::fromUtf8(label.hausa));
    }
    return method;
}

}  // namespace pazuno
