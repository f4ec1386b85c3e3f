#pragma once
// The application's route table: every location pattern, in matching order,
// with the screen it shows, the stack it is shown on, the bindings its page runs
// first, the controller its page owns and the module it loads on first use.
//
// A route's name is its pattern ("/sales/:id"). Matching walks the table top to
// bottom, through the shell's five branches where the shell stands, and the first
// route whose every segment matches wins, so "/inventory/create" never reaches
// "/inventory/:id". Query parameters never take part in matching.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/routing/route_location.h"

namespace pazuno {

enum class RouteTransition { platformDefault, none };

struct RouteDefinition {
    QString pattern;  // also the route's name
    QString screen;
    int branch = -1;  // -1: the root stack, covering the shell; 0..4: a shell branch
    RouteTransition transition = RouteTransition::platformDefault;
    QStringList bindings;    // run in this order every time the page is built
    QString heldController;  // when set, deleted from the registry when the page goes
    QString deferredModule;  // when set, the screen's module is loaded on first use

    [[nodiscard]] const QString& name() const { return pattern; }
    [[nodiscard]] bool inShell() const { return branch >= 0; }
};

struct RouteMatch {
    const RouteDefinition* route = nullptr;
    RouteLocation location;
    QHash<QString, QString> pathParameters;  // percent-decoded

    // The parameter's value, empty text when the route has no such parameter.
    [[nodiscard]] QString pathParameter(const QString& key) const;
    // Like pathParameter, but nothing when empty.
    [[nodiscard]] std::optional<QString> nonEmptyPathParameter(const QString& key) const;
    // The last value of the query parameter, or nothing.
    [[nodiscard]] std::optional<QString> queryParameter(const QString& key) const {
        return location.queryValue(key);
    }
};

class RouteTable {
public:
    static constexpr int branchCount = 5;

    explicit RouteTable(QList<RouteDefinition> routes, QStringList shellBindings = {});

    // The one table of the application.
    static const RouteTable& app();

    [[nodiscard]] const QList<RouteDefinition>& routes() const { return m_routes; }
    // The bindings of the shell's own page, run before any branch page.
    [[nodiscard]] const QStringList& shellBindings() const { return m_shellBindings; }
    // The page shown when nothing matches or a redirect chain fails.
    [[nodiscard]] static const RouteDefinition& errorPage();
    // The first route of the branch: where the branch starts ("/dashboard", "/sales", …).
    [[nodiscard]] QString branchDefaultLocation(int branch) const;
    // The first route whose whole pattern matches the location's path, or nothing.
    [[nodiscard]] std::optional<RouteMatch> match(const RouteLocation& location) const;
    // The route named name, or null.
    [[nodiscard]] const RouteDefinition* byName(const QString& name) const;
    // The location of the named route with its parameters filled in (percent-encoded)
    // and the query appended; nothing for an unknown name or a missing or empty parameter.
    [[nodiscard]] std::optional<QString> locationOf(
        const QString& name, const QHash<QString, QString>& pathParameters = {},
        const QList<std::pair<QString, QString>>& query = {}) const;

private:
    QList<RouteDefinition> m_routes;
    QStringList m_shellBindings;
};

// What routes hand their screens, read from the match (and the extra object the
// navigation carried). The typed records of detail pages are read by the page
// factories of their features.
namespace route_arguments {
// The registration's referral code: query "ref", else "referralCode", else nothing.
std::optional<QString> referralCode(const RouteMatch& match);
// The reset form's e-mail address: the extra when it is text, else query "email".
std::optional<QString> resetEmail(const RouteMatch& match, const QVariant& extra);
// The second-factor challenge: the extra when it is a map with text keys, else empty.
QVariantMap mfaChallenge(const QVariant& extra);
}  // namespace route_arguments

}  // namespace pazuno
