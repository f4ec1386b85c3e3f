#pragma once
// Resolving one navigation: the redirect runs on the requested location, and
// while it answers with another location that one is requested instead. At most
// five redirects in a row are followed; a sixth, or a redirect back to a location
// already visited in the chain, ends on the error page, as does a location that no
// route matches.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/routing/auth_guard.h"
#include "core/routing/route_table.h"

namespace pazuno {

struct RouteResolution {
    enum class Outcome { shown, notFound, tooManyRedirects, redirectLoop };

    Outcome outcome = Outcome::shown;
    QString location;                 // where the navigation ended (the error page shows it)
    std::optional<RouteMatch> match;  // set when outcome is shown
    QStringList chain;                // every location asked for, the first one included
    std::optional<QString> refusal;   // the guard's refusal text, to be shown after the frame
    QString error;                    // why the error page shows; empty when shown

    [[nodiscard]] bool isError() const { return outcome != Outcome::shown; }
    // The route to build: the matched one, or the error page.
    [[nodiscard]] const RouteDefinition& page() const {
        return match ? *match->route : RouteTable::errorPage();
    }
};

class RouteResolver {
public:
    static constexpr int redirectLimit = 5;

    // The router-wide redirect: the requested location and the pattern of the route
    // that matched it (empty when none did).
    using Redirect = std::function<GuardDecision(const RouteLocation&, const QString& pattern)>;

    RouteResolver(const RouteTable& table, Redirect redirect);
    // The guard on state, over the application's table.
    static RouteResolver guarded(const GuardState& state,
                                 const RouteTable& table = RouteTable::app());

    [[nodiscard]] RouteResolution resolve(const QString& requested) const;

private:
    const RouteTable& m_table;
    Redirect m_redirect;
};

}  // namespace pazuno
