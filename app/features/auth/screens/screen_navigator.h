#pragma once
// How the signed-out screens move the user: by location, with an optional argument
// for the page (the route's "extra"). The router registers the implementation; the
// screens find it in the registry and do nothing when none is registered.

#include <QString>
#include <QVariantMap>

namespace pazuno {

class ScreenNavigator {
public:
    virtual ~ScreenNavigator() = default;
    // Replaces the whole navigation stack with the location.
    virtual void go(const QString& location, const QVariantMap& extra = {}) = 0;
    // Opens the location on top of the current page (back returns to it).
    virtual void push(const QString& location, const QVariantMap& extra = {}) = 0;
    [[nodiscard]] virtual bool canPop() const = 0;
    virtual void pop() = 0;
};

// The registered navigator, or null.
ScreenNavigator* screenNavigator();

}  // namespace pazuno
