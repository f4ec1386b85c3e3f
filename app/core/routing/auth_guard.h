#pragma once
// The redirect guard: for every navigation (and every refresh of the router)
// decides whether the requested location may be shown or where the user goes
// instead. Rules, first answer wins:
//   1. no session token: only the public pages ("/onboarding" only until the
//      introduction was seen); anything else goes to "/auth/login";
//   2. locked: only "/locked" and the public pages that are not entry pages;
//      anything else goes to "/locked?from=<the whole location, query-encoded>";
//   3. "/locked" while unlocked goes back to "from" when it is a safe local
//      location, else home;
//   4. signed in, an entry page (sign-in, registration, recovery, introduction):
//      home;
//   5. role gates on the matched route's pattern: refused users land on "/sales",
//      with a refusal text except for the dashboard.
// The guard keeps no state and never waits: it reads the session through
// GuardState, which the session controller and the app lock satisfy.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/routing/route_location.h"
#include "core/utils/role_helper.h"

namespace pazuno {

// What the guard reads of the session, all from memory. Any of these may throw
// (a service not registered, storage unreadable): the guard then falls back to
// the safe answer.
class GuardState {
public:
    virtual ~GuardState() = default;
    // A session token is stored and not empty.
    [[nodiscard]] virtual bool hasToken() const = 0;
    // The introduction was completed ("has_seen_onboarding" stored as true).
    [[nodiscard]] virtual bool hasSeenOnboarding() const = 0;
    // The signed-in user's role as stored; nothing when no user is known or the
    // stored user is unreadable.
    [[nodiscard]] virtual std::optional<QString> role() const = 0;
    // The app lock is engaged.
    [[nodiscard]] virtual bool isLocked() const = 0;
};

struct GuardDecision {
    std::optional<QString> redirect;  // nothing: show the requested location
    std::optional<QString> refusal;   // to be shown as an error toast once the new page is drawn

    friend bool operator==(const GuardDecision&, const GuardDecision&) = default;
};

class GoAuthGuard {
public:
    GoAuthGuard() = delete;

    // The pages anyone may see (12), and the entry pages among them (5) that a
    // signed-in user is sent home from. Compared with the requested path exactly.
    static const QStringList& publicLocations();
    static const QStringList& entryLocations();

    // location: the requested location; matchedPattern: the pattern of the route
    // that matched its path, empty when none did.
    static GuardDecision redirect(const RouteLocation& location, const QString& matchedPattern,
                                  const GuardState& state);

    // "/" for an administrator (any letter case), "/sales" for everyone else,
    // no user included.
    static QString homeLocation(const std::optional<QString>& role);
    template <class User>
    static QString homeLocation(const User* user) {
        return RoleHelper::isAdmin(user) ? QStringLiteral("/") : QStringLiteral("/sales");
    }
    // Home of the user of the registered GuardState; "/sales" when none is
    // registered or it cannot be read.
    static QString homeLocation();

    // The refusal text for a route pattern, or nothing when the role may see it.
    static std::optional<QString> deniedMessage(const QString& pattern,
                                                const std::optional<QString>& role);
    // Where the lock page leads once unlocked: from when it is a local location
    // (starts with "/", not "//", parses, not the lock page itself), else home.
    static QString afterUnlock(const std::optional<QString>& from,
                               const std::optional<QString>& role);
    // "/locked?from=" and the requested location encoded as a query value.
    static QString lockedLocation(const QString& requested);
};

}  // namespace pazuno
