/*
 * Finds the registered navigator and supplies the timers' clock; a clock that is set is not owned
 * and must outlive its use, and null restores the system clock.
 */
#include "features/auth/screens/screen_support.h"

#include <QDebug>
#include <chrono>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"
#include "core/widgets/toast_center.h"
#include "features/auth/screens/screen_navigator.h"

namespace pazuno {

namespace {
Clock* g_clock = nullptr;
}

ScreenNavigator* screenNavigator() { return registry().maybeFind<ScreenNavigator>(); }

Clock& screenClock() { return g_clock ? *g_clock : Clock::system(); }
void setScreenClock(Clock* clock) { g_clock = clock; }

}  // namespace pazuno
