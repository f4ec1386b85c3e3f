/*
 * Maps status words to a badge tone and label, and tones and sync states to names and colours.
 * fromString normalises a word once and looks it up in two separate tables, one for the tone and
 * one for the label, so a word may be in one and not the other: "unpaid" has a label but a neutral
 * tone, "success" a tone but no fixed label. The label table holds both languages, and
 * appStrings() is asked for the text at each call.
 */
#include "core/widgets/pazuno_status.h"

#include <QHash>

#include "core/services/user_settings/locale_service.h"

namespace pazuno {

namespace {

QString localized(const char* english, const char* hausa) {
    return appStrings()->text(QString::fromUtf8(english), QString::fromUtf8(hausa));
}

QString normalise(const QString& word) {
    // Trimmed before the loop, so outer blanks vanish instead of turning into underscores: " In
    // Progress " becomes "in_progress", the form both tables use as key.
    QString n = word.toLower().trimmed();
    for (QChar& c : n)
        if (c.isSpace()) c = QLatin1Char('_');
    return n;
}

PazunoStatus toneOf(const QString& n) {
    // Built once, on the first call. The words must be in normalised form, or no lookup finds
    // them.
    static const QHash<QString, PazunoStatus> tones = [] {
        QHash<QString, PazunoStatus> t;
        for (const char* w : {"success", "paid", "completed", "active", "resolved", "approved"})
            t.insert(QString::fromLatin1(w), PazunoStatus::success);
        for (const char* w :
             {"warning", "partial", "pending", "in_progress", "medium", "processing"})
            t.insert(QString::fromLatin1(w), PazunoStatus::warning);
        for (const char* w : {"danger", "overdue", "failed", "cancelled", "canceled", "high",
                              "rejected", "deleted"})
            t.insert(QString::fromLatin1(w), PazunoStatus::danger);
        for (const char* w : {"info", "sent", "low", "open", "draft"})
            t.insert(QString::fromLatin1(w), PazunoStatus::info);
        return t;
    }();
    // A word outside the table is no error; it gets the neutral tone.
    return tones.value(n, PazunoStatus::neutral);
}

}  // namespace

QString toneName(PazunoStatus tone) {
    switch (tone) {
        case PazunoStatus::success:
            return QStringLiteral("success");
        case PazunoStatus::warning:
            return QStringLiteral("warning");
        case PazunoStatus::danger:
            return QStringLiteral("danger");
        case PazunoStatus::info:
            return QStringLiteral("info");
        // Leaves for the return below, which also serves a value outside the enum. With no default
        // label, a compiler can warn when a new tone is not handled.
        case PazunoStatus::neutral:
            break;
    }
    return QStringLiteral("neutral");
}

TonePair toneColors(PazunoStatus tone, const PazunoColors& c) {
    switch (tone) {
        case PazunoStatus::success:
            return {c.successSoft, c.success};
        case PazunoStatus::warning:
            return {c.warningSoft, c.warning};
        case PazunoStatus::danger:
            return {c.dangerSoft, c.danger};
        case PazunoStatus::info:
            return {c.infoSoft, c.info};
        case PazunoStatus::neutral:
            break;
    }
    // Neutral has no soft and strong pair here; it borrows the border and secondary text colours.
    return {c.border, c.textSecondary};
}

TonePair syncStateColors(PazunoSyncState state, const PazunoColors& c) {
    switch (state) {
        case PazunoSyncState::online:
            return {c.onlineChipBackground, c.onlineChipForeground};
        case PazunoSyncState::syncing:
            return {c.syncingChipBackground, c.syncingChipForeground};
        case PazunoSyncState::offline:
            return {c.offlineChipBackground, c.offlineChipForeground};
        // The error pair is also the fallback, so an unexpected state does not show as online.
        case PazunoSyncState::error:
            break;
    }
    return {c.errorChipBackground, c.errorChipForeground};
}

std::optional<QString> PazunoStatusBadge::translated(const QString& n) {
    struct Label {
        const char* english;
        const char* hausa;
    };
    // Both "cancelled" and "canceled" lead to the same label. A word added here also needs an
    // entry in toneOf, unless neutral is wanted.
    static const QHash<QString, Label> labels{
        {QStringLiteral("paid"), {"Paid", "An biya"}},
        {QStringLiteral("completed"), {"Completed", "An kammala"}},
        {QStringLiteral("active"), {"Active", "Mai aiki"}},
        {QStringLiteral("resolved"), {"Resolved", "An warware"}},
        {QStringLiteral("approved"), {"Approved", "An amince"}},
        {QStringLiteral("partial"), {"Partial", "Wani sashi"}},
        {QStringLiteral("pending"), {"Pending", "Ana jira"}},
        {QStringLiteral("in_progress"), {"In progress", "Ana ci gaba"}},
        {QStringLiteral("medium"), {"Medium", "Matsakaici"}},
        {QStringLiteral("processing"), {"Processing", "Ana aiki"}},
        {QStringLiteral("overdue"), {"Overdue", "Ya wuce lokaci"}},
        {QStringLiteral("failed"), {"Failed", "Ya kasa"}},
        {QStringLiteral("cancelled"), {"Cancelled", "An soke"}},
        {QStringLiteral("canceled"), {"Cancelled", "An soke"}},
        {QStringLiteral("high"), {"High", "Babba"}},
        {QStringLiteral("rejected"), {"Rejected", "An ki"}},
        {QStringLiteral("deleted"), {"Deleted", "An goge"}},
        {QStringLiteral("sent"), {"Sent", "An aika"}},
        {QStringLiteral("low"), {"Low", "Kadan"}},
        {QStringLiteral("open"), {"Open", "A bude"}},
        {QStringLiteral("draft"), {"Draft", "Daftari"}},
        {QStringLiteral("unpaid"), {"Unpaid", "Ba a biya ba"}},
        {QStringLiteral("inactive"), {"Inactive", "Ba ya aiki"}},
    };
    const auto it = labels.constFind(n);
    // An empty optional, rather than an empty string, is what makes fromString build the label
    // from the word itself.
    if (it == labels.constEnd()) return std::nullopt;
    return localized(it->english, it->hausa);
}

QString PazunoStatusBadge::humanize(const QString& word) {
    QString text = word.trimmed();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Indexing the first character below needs at least one.
    if (text.isEmpty()) return text;
    // "on_hold" becomes "On hold", while "VIP_client" has capitals of its own and becomes "VIP
    // client".
    if (text == text.toLower()) text[0] = text.at(0).toUpper();
    return text;
}

PazunoStatusBadge PazunoStatusBadge::fromString(const QString& word) {
    const QString n = normalise(word);
    PazunoStatusBadge badge;
    badge.tone = toneOf(n);
    // humanize gets the word as given, not n, because normalising has already lowered its
    // capitals: "VIP" would otherwise show as "Vip".
    badge.label = translated(n).value_or(humanize(word));
    return badge;
}

QString PazunoStatusBadge::accessibleLabel() const {
    // The label is stored text and stays as it was made; only the word around it is chosen here,
    // after the label in English and before it in Hausa.
    return appStrings()->text(label + QStringLiteral(" status"),
                              QStringLiteral("Matsayi ") + label);
}

namespace PazunoSyncChip {
QString defaultLabel(PazunoSyncState state) {
    switch (state) {
        case PazunoSyncState::online:
            return localized("Online", "A kan layi");
        case PazunoSyncState::syncing:
            return localized("Syncing", "Ana daidaitawa");
        case PazunoSyncState::offline:
            return localized("Offline", "Babu layi");
        case PazunoSyncState::error:
            break;
    }
    return localized("Sync error", "Kuskuren daidaitawa");
}
}  // namespace PazunoSyncChip

}  // namespace pazuno
