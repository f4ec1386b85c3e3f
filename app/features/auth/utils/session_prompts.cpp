/*
 * Builds the texts and dialogs of the questions about unsynced changes, and runs the two-step
 * question before a sign-out. The builders are pure functions from counts and dates to a
 * PromptDialog, so they need no screen. showLogoutQueuePrompt puts two of them to a
 * SessionPrompter and turns the answers into a decision; it deletes and uploads nothing itself,
 * which is left to its caller.
 */
#include "features/auth/utils/session_prompts.h"

#include <QLocale>
#include <QStringList>

namespace pazuno {

namespace {

// The singular text is a whole phrase with its own "1", while the plural is only the tail after
// the number, so it must begin with a space.
QString counted(int n, const char* one, const char* many) {
    return n == 1 ? QString::fromUtf8(one) : QString::number(n) + QString::fromUtf8(many);
}

}  // namespace

QString logoutQueueMessage(int pending, int issues) {
    QStringList lines;
    if (pending > 0)
        lines << counted(pending, "1 change waiting to upload.", " changes waiting to upload.");
    if (issues > 0)
        lines << counted(issues, "1 operation failed to sync and need your review.",
                         " operations failed to sync and need your review.");
    // The empty entry becomes a blank line between the counts and the warning once the lines are
    // joined.
    lines << QString()
          << QStringLiteral(
                 "If you log out now, they are deleted from this device and never "
                 "reach your shop records.");
    return lines.join(u'\n');
}

QString discardQueueMessage(int total) {
    return QStringLiteral("This permanently deletes ") +
           counted(total, "1 unsynced change", " unsynced changes") +
           QStringLiteral(" from this device. This cannot be undone.");
}

PromptDialog logoutQueueDialog(int pending, int issues) {
    return {QStringLiteral("Unsynced changes"),
            QStringLiteral("cloud_sync"),
            logoutQueueMessage(pending, issues),
            pending >= 1 ? QStringLiteral("Sync now") : QStringLiteral("Review issues"),
            QStringLiteral("Log out anyway"),
            false,
            {}};
}

PromptDialog discardQueueDialog(int total) {
    return {QStringLiteral("Discard unsynced changes?"),
            QStringLiteral("delete_forever"),
            discardQueueMessage(total),
            QStringLiteral("Discard and log out"),
            QStringLiteral("Cancel"),
            true,
            {}};
}

PromptDialog otherOwnerQueueDialog(int count) {
    return {QStringLiteral("Remove unsynced changes?"),
            QStringLiteral("delete_forever"),
            counted(count, "1 change on this device has", " changes on this device have") +
                QStringLiteral(" not synced yet. They belong to the last account that signed in "
                               "here. If you sign in now, they are removed from this device and "
                               "never reach that account's shop records. This cannot be undone."),
            QStringLiteral("Remove and sign in"),
            QStringLiteral("Cancel"),
            true,
            {}};
}

// An invalid date still counts as a change but leaves the range alone, so first and last are
// either both set or both empty. Adding 5 March and then 3 March gives first 3 March and last 5
// March.
void UnsyncedChanges::Kind::add(const QDate& date) {
    ++count;
    if (!date.isValid()) return;
    if (!first || date < *first) first = date;
    if (!last || date > *last) last = date;
}

int UnsyncedChanges::total() const {
    return sales.count + repayments.count + stockChanges.count + others.count;
}

namespace {

QString dayText(const QDate& date) {
    // The English locale is fixed so that month names fit the English sentences whatever the
    // device's language.
    return QLocale(QLocale::English).toString(date, QStringLiteral("d MMM yyyy"));
}

// "2 sales, 3 Mar 2026 to 5 Mar 2026"; nothing for none.
std::optional<QString> kindLine(const UnsyncedChanges::Kind& kind, const char* one,
                                const char* many) {
    if (kind.count == 0) return std::nullopt;
    QString line =
        QString::number(kind.count) + u' ' + QString::fromUtf8(kind.count == 1 ? one : many);
    // Without a valid date the line is just the count, such as "2 sales"; changes of a single day
    // show that day once.
    if (kind.first && kind.last) {
        line += QStringLiteral(", ") + dayText(*kind.first);
        if (*kind.last != *kind.first) line += QStringLiteral(" to ") + dayText(*kind.last);
    }
    return line;
}

// "by Ade Bola (you), Musa" — at most four names, then how many more.
QString cashierText(const QList<UnsyncedChanges::Cashier>& cashiers) {
    constexpr int shown = 4;
    QStringList names;
    for (const auto& cashier : cashiers) {
        if (names.size() == shown) break;
        // One line each: a name is shown as it stands, its line breaks aside.
        QString name = cashier.name.simplified();
        if (name.isEmpty()) name = QStringLiteral("a cashier with no name");
        if (cashier.signingIn) name += QStringLiteral(" (you)");
        names << name;
    }
    // Six cashiers give four names and then " and 2 more", counted from the whole list. The caller
    // passes a list that is not empty, or the text would end after "by ".
    QString text = QStringLiteral("by ") + names.join(QStringLiteral(", "));
    if (cashiers.size() > shown)
        text += QStringLiteral(" and %1 more").arg(cashiers.size() - shown);
    return text;
}

}  // namespace

PromptDialog unknownOwnerQueueDialog(const UnsyncedChanges& changes) {
    QStringList lines;
    lines << QStringLiteral(
        "The owner of these changes could not be read on this device. Not "
        "synced yet:");
    // Cashiers are named on the sales line alone, so they are not shown when the count of sales is
    // 0. Kinds without changes add no line.
    if (auto sales = kindLine(changes.sales, "sale", "sales")) {
        if (!changes.cashiers.isEmpty())
            *sales += QStringLiteral(", ") + cashierText(changes.cashiers);
        lines << *sales;
    }
    if (auto line = kindLine(changes.repayments, "repayment", "repayments")) lines << *line;
    if (auto line = kindLine(changes.stockChanges, "stock change", "stock changes")) lines << *line;
    if (auto line = kindLine(changes.others, "other change", "other changes")) lines << *line;
    lines << QString();
    lines << QStringLiteral(
        "If you remove them, they are deleted from this device and never reach any shop "
        "records. This cannot be undone.");
    return {QStringLiteral("Unsynced changes on this device"),
            QStringLiteral("cloud_sync"),
            lines.join(u'\n'),
            QStringLiteral("Remove and sign in"),
            QStringLiteral("Cancel"),
            true,
            {}};
}

// The first dialog offers to sync or review, and its second button leads to a second dialog that
// confirms the deletion. Only the primary answer to that one gives discard.
QCoro::Task<LogoutQueueDecision> showLogoutQueuePrompt(SessionPrompter* prompter, int pending,
                                                       int issues) {
    // keepQueue means that nobody could be asked, which the caller can tell apart from cancel,
    // where a person backed out.
    if (!prompter || !prompter->canAsk()) co_return LogoutQueueDecision::keepQueue;
    QCoro::Task<PromptChoice> first = prompter->ask(logoutQueueDialog(pending, issues));
    const PromptChoice firstChoice = co_await first;
    if (firstChoice == PromptChoice::dismissed || firstChoice == PromptChoice::alternate)
        co_return LogoutQueueDecision::cancel;
    if (firstChoice == PromptChoice::primary)
        co_return pending >= 1 ? LogoutQueueDecision::syncNow : LogoutQueueDecision::reviewIssues;
    // The screen may have gone while the first dialog was open. Without a confirmation the result
    // is cancel, so nothing is discarded.
    if (!prompter->canAsk()) co_return LogoutQueueDecision::cancel;
    // The total covers both groups: 2 pending and 1 issue ask about 3 unsynced changes.
    QCoro::Task<PromptChoice> second = prompter->ask(discardQueueDialog(pending + issues));
    const PromptChoice secondChoice = co_await second;
    co_return secondChoice == PromptChoice::primary ? LogoutQueueDecision::discard
                                                    : LogoutQueueDecision::cancel;
}

}  // namespace pazuno
