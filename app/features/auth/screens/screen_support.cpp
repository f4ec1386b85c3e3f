#include "features/auth/screens/screen_support.h"

#include <QDebug>
#include <chrono>

#include "core/services/service_registry.h"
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

void runDetached(std::function<QCoro::Task<>()> make, const QString& label) {
    [](std::function<QCoro::Task<>()> m, QString what) -> QCoro::Task<> {
        try {
            QCoro::Task<> running = m();
            co_await running;
        } catch (const std::exception& e) {
            qWarning().noquote() << "[AuthScreens]" << what << "failed:" << e.what();
        } catch (...) {
            qWarning().noquote() << "[AuthScreens]" << what << "failed";
        }
    }(std::move(make), label);
}

}  // namespace pazuno
