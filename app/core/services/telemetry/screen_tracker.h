#pragma once
// Follows the router and reports each new screen: the crash context key
// "screen" and a "[Nav] " breadcrumb, and a screen view to analytics. A screen
// is its full path pattern (the sale detail's pattern, not the sale's address),
// so moving between two pages of one pattern reports nothing.

#include <QString>
#include <functional>
#include <memory>

namespace pazuno {

// What the tracker needs of the router.
class RouteStateSource {
public:
    virtual ~RouteStateSource() = default;
    // The concatenated path patterns of every matched route, shell routes included, with
    // parameter placeholders. Throws while the router is not ready.
    [[nodiscard]] virtual QString fullPathPattern() const = 0;
    // Calls listener after every change of the router's state; returns an id.
    virtual int addStateListener(std::function<void()> listener) = 0;
    virtual void removeStateListener(int id) = 0;
};

class ScreenTracker {
public:
    using Reporter = std::function<void(const QString& pattern)>;

    // Subscribes to the router, reports the current screen at once, and returns the
    // tracker (kept for the whole run).
    static std::unique_ptr<ScreenTracker> attach(RouteStateSource& router,
                                                 Reporter reporter = &ScreenTracker::report);
    ~ScreenTracker();
    ScreenTracker(const ScreenTracker&) = delete;
    ScreenTracker& operator=(const ScreenTracker&) = delete;

    // The crash service's key and breadcrumb and the analytics screen view, each when its
    // service is registered.
    static void report(const QString& pattern);

    [[nodiscard]] const QString& lastScreen() const { return m_lastScreen; }

private:
    ScreenTracker(RouteStateSource& router, Reporter reporter);
    void update();

    RouteStateSource& m_router;
    Reporter m_reporter;
    QString m_lastScreen;
    int m_listener = 0;
};

}  // namespace pazuno
