#pragma once
// Which QML component builds each route's page. One table (route_pages.cpp): a
// feature makes its screen reachable by adding one line there, route name →
// component URL. A route without a line opens EmptyRoutePage, which carries the
// route's title and says the screen is not available in this build; such a page is
// never a finished screen.
//
// Every page component receives the route it shows in `property var route` (see
// RoutePages::arguments): name, location, path parameters, query, extra.

#include <QHash>
#include <QString>
#include <QUrl>

#include "core/routing/route_table.h"

namespace pazuno {

struct RoutePage {
    QUrl component;          // what builds the page
    QString title;           // the route's readable title (shown by the empty page)
    QString deferredModule;  // set: built through the deferred screen of that module
    bool built = false;      // false: the empty page stands in for a screen not built yet
};

class RoutePages {
public:
    RoutePages();
    // The application's table.
    static const RoutePages& app();

    // The page of a route of the table (or the error page).
    [[nodiscard]] RoutePage pageFor(const RouteDefinition& route) const;
    // The page of the signed-in tab shell.
    [[nodiscard]] QUrl shellPage() const;
    // The stand-in for routes whose screen is not built yet.
    static QUrl emptyPage();
    // A readable title from a screen's class name: "SalesHistoryScreen" → "Sales history".
    static QString titleOf(const QString& screen);

    // Tests and screenshots: replace or add one line.
    void setComponent(const QString& routeName, const QUrl& component);

private:
    QHash<QString, QUrl> m_components;  // route name → component ("" = the error page)
};

}  // namespace pazuno
