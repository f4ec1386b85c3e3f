/*
 * Follows redirects from a requested location until one is allowed to stand or the chain is cut
 * off. Each hop is parsed, matched against the table and handed to the redirect together with the
 * matched pattern, so the decision can rest on the route as well as on the raw text. The match
 * goes into the result only once the redirect lets the location stand; an unmatched location can
 * still be redirected elsewhere.
 */
#include "core/routing/route_resolver.h"

namespace pazuno {

namespace {

// A text that is not a well-formed location is still run through the guard (a
// signed-out user goes to the sign-in page) with its whole text as the path; no
// route matches it.
RouteLocation locationOf(const QString& text, bool& parsed) {
    if (auto location = RouteLocation::parse(text)) {
        parsed = true;
        return *location;
    }
    parsed = false;
    RouteLocation raw;
    raw.location = text;
    raw.path = text;
    return raw;
}

}  // namespace

RouteResolver::RouteResolver(const RouteTable& table, Redirect redirect)
    : m_table(table), m_redirect(std::move(redirect)) {}

RouteResolver RouteResolver::guarded(const GuardState& state, const RouteTable& table) {
    // The lambda keeps a reference to the state and the resolver one to the table, so both must
    // outlive it.
    return RouteResolver(table, [&state](const RouteLocation& location, const QString& pattern) {
        return GoAuthGuard::redirect(location, pattern, state);
    });
}

RouteResolution RouteResolver::resolve(const QString& requested) const {
    RouteResolution result;
    QString current = requested;
    result.chain.append(current);
    for (int redirects = 0;;) {
        bool parsed = false;
        const RouteLocation location = locationOf(current, parsed);
        std::optional<RouteMatch> match = parsed ? m_table.match(location) : std::nullopt;
        const QString pattern = match ? match->route->pattern : QString();
        const GuardDecision decision = m_redirect(location, pattern);
        // A later hop without a refusal leaves the earlier text in place; a later refusal replaces
        // it.
        if (decision.refusal) result.refusal = decision.refusal;
        result.location = location.location;
        if (!decision.redirect) {
            if (match) {
                result.match = std::move(match);
            } else {
                result.outcome = RouteResolution::Outcome::notFound;
                result.error = QStringLiteral("No page for %1").arg(location.location);
            }
            return result;
        }
        const QString next = *decision.redirect;
        // This test runs before the loop test, so a sixth redirect is reported as too many even if
        // it points back into the chain.
        if (++redirects > redirectLimit) {
            result.outcome = RouteResolution::Outcome::tooManyRedirects;
            result.error = QStringLiteral("Too many redirects (more than %1) from %2")
                               .arg(redirectLimit)
                               .arg(requested);
            return result;
        }
        if (result.chain.contains(next)) {
            result.chain.append(next);
            result.outcome = RouteResolution::Outcome::redirectLoop;
            result.error = QStringLiteral("Redirect loop: %1").arg(result.chain.join(" -> "));
            return result;
        }
        result.chain.append(next);
        current = next;
    }
}

}  // namespace pazuno
