#include "features/auth/utils/session_prompts.h"

#include <QStringList>

namespace pazuno {

namespace {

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
            false};
}

PromptDialog discardQueueDialog(int total) {
    return {QStringLiteral("Discard unsynced changes?"),
            QStringLiteral("delete_forever"),
            discardQueueMessage(total),
            QStringLiteral("Discard and log out"),
            QStringLiteral("Cancel"),
            true};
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
            true};
}

QCoro::Task<LogoutQueueDecision> showLogoutQueuePrompt(SessionPrompter* prompter, int pending,
                                                       int issues) {
    if (!prompter || !prompter->canAsk()) co_return LogoutQueueDecision::keepQueue;
    QCoro::Task<PromptChoice> first = prompter->ask(logoutQueueDialog(pending, issues));
    const PromptChoice firstChoice = co_await first;
    if (firstChoice == PromptChoice::dismissed) co_return LogoutQueueDecision::cancel;
    if (firstChoice == PromptChoice::primary)
        co_return pending >= 1 ? LogoutQueueDecision::syncNow : LogoutQueueDecision::reviewIssues;
    if (!prompter->canAsk()) co_return LogoutQueueDecision::cancel;
    QCoro::Task<PromptChoice> second = prompter->ask(discardQueueDialog(pending + issues));
    const PromptChoice secondChoice = co_await second;
    co_return secondChoice == PromptChoice::primary ? LogoutQueueDecision::discard
                                                    : LogoutQueueDecision::cancel;
}

}  // namespace pazuno
