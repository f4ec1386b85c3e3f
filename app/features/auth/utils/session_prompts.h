#pragma once
// The questions a session change asks the person at the screen: the unsynced
// changes before a sign-out, and the unsynced changes of another account before
// a sign-in removes them. The dialogs are drawn by the component kit; the
// controller asks through SessionPrompter (found in the registry) and gets the
// answer back as an awaitable choice.

#include <qcoro/qcorotask.h>

#include <QString>

namespace pazuno {

struct PromptDialog {
    QString title;
    QString icon;  // a name of the kit's icon set
    QString message;
    QString primaryLabel;
    QString secondaryLabel;
    bool destructive = false;
    friend bool operator==(const PromptDialog&, const PromptDialog&) = default;
};

enum class PromptChoice { primary, secondary, dismissed };

class SessionPrompter {
public:
    virtual ~SessionPrompter() = default;
    // Whether a screen is there to ask on.
    [[nodiscard]] virtual bool canAsk() const = 0;
    virtual QCoro::Task<PromptChoice> ask(PromptDialog dialog) = 0;
};

enum class LogoutQueueDecision { syncNow, reviewIssues, discard, cancel, keepQueue };

// "2 changes waiting to upload.\n1 operation failed to sync and need your review.\n\n…"
QString logoutQueueMessage(int pending, int issues);
// "This permanently deletes 3 unsynced changes from this device. This cannot be undone."
QString discardQueueMessage(int total);
// The first and second dialog before a sign-out with unsynced work.
PromptDialog logoutQueueDialog(int pending, int issues);
PromptDialog discardQueueDialog(int total);
// The question before a sign-in removes another account's unsynced changes.
PromptDialog otherOwnerQueueDialog(int count);

// Asks about unsynced work before a sign-out (no prompter, or no screen: keepQueue).
QCoro::Task<LogoutQueueDecision> showLogoutQueuePrompt(SessionPrompter* prompter, int pending,
                                                       int issues);

}  // namespace pazuno
