/*
 * Listens to the router and passes each new path pattern to a reporter, by default report(), which
 * feeds the crash and analytics services. attach() is the only way to build a tracker, and the
 * destructor unsubscribes it, so the router must outlive it.
 */
#include "core/services/telemetry/screen_tracker.h"

#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/utils/spawn.h"

namespace pazuno {

ScreenTracker::ScreenTracker(RouteStateSource& router, Reporter reporter)
    : m_router(router), m_reporter(std::move(reporter)) {}

ScreenTracker::~ScreenTracker() {
    // An id of 0 stands for no subscription.
    if (m_listener) m_router.removeStateListener(m_listener);
}

std::unique_ptr<ScreenTracker> ScreenTracker::attach(RouteStateSource& router, Reporter reporter) {
    std::unique_ptr<ScreenTracker> tracker(new ScreenTracker(router, std::move(reporter)));
    ScreenTracker* raw = tracker.get();
    // The raw pointer stays valid when the unique_ptr is moved, as the tracker itself keeps its
    // address.
    tracker->m_listener = router.addStateListener([raw] { raw->update(); });
    tracker->update();
    return tracker;
}

void ScreenTracker::update() {
    QString pattern;
    try {
        pattern = m_router.fullPathPattern();
    } catch (...) {
        // m_lastScreen is left alone, so the next state change tries again.
        return;  // the router is not ready yet
    }
    // An empty pattern does not clear m_lastScreen: going from a screen to empty and back reports
    // nothing new.
    if (pattern.isEmpty() || pattern == m_lastScreen) return;
    // Stored before the reporter runs, so an update it triggers for the same pattern stops above.
    m_lastScreen = pattern;
    if (m_reporter) m_reporter(pattern);
}

void ScreenTracker::report(const QString& pattern) {
    if (auto* crash = registry().maybeFind<CrashlyticsService>()) {
        crash->setCustomKey(QStringLiteral("screen"), pattern);
        crash->log(QStringLiteral("[Nav] ") + pattern);
    }
    if (auto* analytics = registry().maybeFind<AnalyticsService>())
        spawn(analytics->logScreenView(pattern), QStringLiteral("[ScreenTracker] screen view"));
}

}  // namespace pazuno
