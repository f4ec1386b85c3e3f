#pragma once
// The questions a session change asks the person at the screen: the unsynced
// changes before a sign-out, and the unsynced changes of another account before
// a sign-in removes them. The dialogs are drawn by the component kit; the
// controller asks through SessionPrompter (found in the registry) and gets the
// answer back as an awaitable choice.

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace pazuno {

struct PromptDialog {
    QString title;
    QString icon;  // a name of the kit's icon set
    QString message;
    QString primaryLabel;
    QString secondaryLabel;
    bool destructive = false;
    // A third answer (a full-width button above the two); none while empty.
    QString alternateLabel;
    friend bool operator==(const PromptDialog&, const PromptDialog&) = default;
};

enum class PromptChoice { primary, secondary, dismissed, alternate };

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

// What the unsynced rows of the queue show, for the question asked when their owner could
// not be read: none of them proves an owner (a sale carries its cashier's id, nothing its
// business).
struct UnsyncedChanges {
    struct Kind {
        int count = 0;
        std::optional<QDate> first;  // the local dates of the oldest and newest
        std::optional<QDate> last;
        void add(const QDate& date);
    };
    // A name a sale carries as its cashier's (empty: none), and whether that sale's cashier
    // id is the signing-in user's.
    struct Cashier {
        QString name;
        bool signingIn = false;
        friend bool operator==(const Cashier&, const Cashier&) = default;
    };
    Kind sales;
    Kind repayments;
    Kind stockChanges;
    Kind others;
    QList<Cashier> cashiers;  // each once, in the order of the sales

    [[nodiscard]] int total() const;
};

// The question before a sign-in when the owner of the unsynced changes could not be read:
// "Remove and sign in" (primary) or "Cancel" (secondary). Nothing tells which shop they
// were rung in, so none is offered to upload them to.
PromptDialog unknownOwnerQueueDialog(const UnsyncedChanges& changes);

// Asks about unsynced work before a sign-out (no prompter, or no screen: keepQueue).
QCoro::Task<LogoutQueueDecision> showLogoutQueuePrompt(SessionPrompter* prompter, int pending,
                                                       int issues);

}  // namespace pazuno
