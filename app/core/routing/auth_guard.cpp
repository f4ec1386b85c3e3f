/*
 * Decides for one requested location whether it is shown or replaced, and by what. The public
 * entry point, redirect, hands the location, its matched pattern and the session state to
 * evaluate, which tests token, lock, entry pages and role gates in that order and returns at the
 * first answer. An empty decision means the location is shown. Public and entry pages are compared
 * by path, role gates by route pattern. When reading the state throws, redirect logs it and
 * decides from the path alone.
 */
#include "core/routing/auth_guard.h"

#include <QDebug>
#include <exception>

#include "core/routing/app_routes.h"
#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

namespace {

const QString fromKey = QStringLiteral("from");

bool isDashboard(const QString& pattern) {
    return pattern == QLatin1String(AppRoutes::root) ||
           pattern == QLatin1String(AppRoutes::dashboard);
}

QString sessionUnreadable(const char* reason) {
    return QStringLiteral("GoAuthGuard: could not read the session (%1)")
        .arg(QString::fromUtf8(reason));
}

// The order matters: each step relies on the earlier ones having returned, so the role gates run
// only for a signed-in, unlocked user.
GuardDecision evaluate(const RouteLocation& location, const QString& pattern,
                       const GuardState& state) {
    const QString& path = location.path;
    const bool isPublic = GoAuthGuard::publicLocations().contains(path);
    const bool isEntry = GoAuthGuard::entryLocations().contains(path);

    if (!state.hasToken()) {
        // Once the introduction was seen, this public page is refused as well, so the test must
        // precede the general one for public pages.
        if (path == QLatin1String(AppRoutes::onboarding) && state.hasSeenOnboarding()) {
            return {QString::fromLatin1(AppRoutes::login), std::nullopt};
        }
        if (isPublic) return {};
        return {QString::fromLatin1(AppRoutes::login), std::nullopt};
    }

    const std::optional<QString> role = state.role();
    if (state.isLocked()) {
        if (path == QLatin1String(AppRoutes::locked)) return {};
        // Entry pages do not pass while locked: "/auth/login" goes to the lock page, whereas
        // "/terms" stays reachable.
        if (isPublic && !isEntry) return {};
        return {GoAuthGuard::lockedLocation(location.location), std::nullopt};
    }
    if (path == QLatin1String(AppRoutes::locked)) {
        // Reached only when unlocked, so "/locked?from=/debts" leads to "/debts", and without a
        // usable "from" the user goes home.
        return {GoAuthGuard::afterUnlock(location.queryValue(fromKey), role), std::nullopt};
    }
    if (isEntry) return {GoAuthGuard::homeLocation(role), std::nullopt};

    std::optional<QString> denied = GoAuthGuard::deniedMessage(pattern, role);
    if (!denied) return {};
    // Clears only the text; the redirect to sales below still happens.
    if (isDashboard(pattern)) denied.reset();  // non-administrators simply land on sales
    return {QString::fromLatin1(AppRoutes::sales), denied};
}

}  // namespace

const QStringList& GoAuthGuard::publicLocations() {
    static const QStringList locations{
        AppRoutes::login,          AppRoutes::authRegister, AppRoutes::registerShort,
        AppRoutes::forgotPassword, AppRoutes::splash,       AppRoutes::onboarding,
        AppRoutes::resetPassword,  AppRoutes::mfaVerify,    AppRoutes::maintenance,
        AppRoutes::terms,          AppRoutes::privacy,      AppRoutes::connectionError,
    };
    return locations;
}

const QStringList& GoAuthGuard::entryLocations() {
    static const QStringList locations{AppRoutes::login, AppRoutes::authRegister,
                                       AppRoutes::registerShort, AppRoutes::forgotPassword,
                                       AppRoutes::onboarding};
    return locations;
}

GuardDecision GoAuthGuard::redirect(const RouteLocation& location, const QString& matchedPattern,
                                    const GuardState& state) {
    // The state's readers may throw, so everything evaluate does stays inside this try.
    try {
        return evaluate(location, matchedPattern, state);
    } catch (const std::exception& error) {
        qWarning().noquote() << sessionUnreadable(error.what());
    } catch (...) {
        qWarning().noquote() << sessionUnreadable("unknown error");
    }
    // Letting public pages through here also ends the fallback: the login page is itself public,
    // so a second failure there does not redirect again.
    if (publicLocations().contains(location.path)) return {};
    return {QString::fromLatin1(AppRoutes::login), std::nullopt};
}

QString GoAuthGuard::homeLocation(const std::optional<QString>& role) {
    return RoleHelper::isAdmin(role) ? QString::fromLatin1(AppRoutes::root)
                                     : QString::fromLatin1(AppRoutes::sales);
}

QString GoAuthGuard::homeLocation() {
    try {
        if (auto* state = ServiceRegistry::instance().maybeFind<GuardState>()) {
            return homeLocation(state->role());
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("GoAuthGuard: the user is unreadable (%1)")
                                    .arg(QString::fromUtf8(error.what()));
    }
    // Reached when no state is registered or reading it failed; an absent role counts as a
    // non-administrator, giving "/sales".
    return homeLocation(std::optional<QString>());
}

// Compares patterns, not paths: "/team/42" is tested as "/team/:id". A manager is refused by the
// first block but passes the second; a pattern named in neither gives no refusal.
std::optional<QString> GoAuthGuard::deniedMessage(const QString& pattern,
                                                  const std::optional<QString>& role) {
    if (!RoleHelper::isAdmin(role)) {
        if (isDashboard(pattern)) {
            return QStringLiteral("Access Denied: The dashboard is restricted to administrators.");
        }
        if (pattern == QLatin1String(AppRoutes::analytics)) {
            return QStringLiteral(
                "Access Denied: Business analytics is restricted to administrators.");
        }
        if (pattern == QLatin1String(AppRoutes::team) ||
            pattern == QLatin1String(AppRoutes::teamMember)) {
            return QStringLiteral(
                "Access Denied: Team management is restricted to administrators.");
        }
    }
    if (!RoleHelper::isManagerOrAdmin(role)) {
        if (pattern == QLatin1String(AppRoutes::inventory) ||
            pattern == QLatin1String(AppRoutes::lowStock)) {
            return QStringLiteral(
                "Access Denied: Inventory is restricted to managers and administrators.");
        }
        if (pattern == QLatin1String(AppRoutes::productCreate) ||
            pattern == QLatin1String(AppRoutes::productEdit) ||
            pattern == QLatin1String(AppRoutes::stockAdjust)) {
            return QStringLiteral(
                "Access Denied: Only managers and administrators can change products.");
        }
    }
    return std::nullopt;
}

QString GoAuthGuard::afterUnlock(const std::optional<QString>& from,
                                 const std::optional<QString>& role) {
    // A leading "//" would name a host rather than a local path, so it is rejected although it
    // starts with "/".
    if (from && from->startsWith(u'/') && !from->startsWith(QLatin1String("//"))) {
        const auto parsed = RouteLocation::parse(*from);
        // Refusing the lock page as a target keeps unlocking from leading back to it.
        if (parsed && parsed->path != QLatin1String(AppRoutes::locked)) return *from;
    }
    return homeLocation(role);
}

// Encoding keeps a "?" or "&" inside the requested location from being read as part of the lock
// page's own query.
QString GoAuthGuard::lockedLocation(const QString& requested) {
    return QString::fromLatin1(AppRoutes::locked) + QStringLiteral("?from=") +
           encodeQueryValue(requested);
}

}  // namespace pazuno
