#include "core/services/lifecycle/app_lifecycle.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <memory>

#include "core/utils/completer.h"

namespace pazuno {

AppLifecycle& AppLifecycle::instance() {
    static AppLifecycle lifecycle;
    return lifecycle;
}

void AppLifecycle::setState(AppLifecycleState state) {
    if (state == m_state) return;
    const auto previous = std::exchange(m_state, state);
    emit stateChanged(state, previous);
}

namespace {
class EventLoopFrameScheduler final : public FrameScheduler {
public:
    void addPostFrameCallback(std::function<void()> callback) override {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(callback),
                                  Qt::QueuedConnection);
    }
    void scheduleFrame() override {}
};

FrameScheduler* g_scheduler = nullptr;
}  // namespace

FrameScheduler& FrameScheduler::instance() {
    static EventLoopFrameScheduler fallback;
    return g_scheduler ? *g_scheduler : fallback;
}

void FrameScheduler::setInstance(FrameScheduler* scheduler) { g_scheduler = scheduler; }

QCoro::Task<> FrameScheduler::nextFrame() {
    // The callback ends the wait whatever becomes of it: run after the frame, or dropped
    // unrun by a scheduler that goes away (the engine stopped) or draws nothing. Its
    // guard completes the wait as it is destroyed, so no waiter is left suspended for a
    // frame that will never come.
    struct Guard {
        Completer<bool> drawn;
        Guard() = default;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { drawn.complete(false); }  // nothing when the frame came first
    };
    Completer<bool> drawn;
    {
        auto guard = std::make_shared<Guard>();
        guard->drawn = drawn;
        instance().addPostFrameCallback([guard] { guard->drawn.complete(true); });
    }
    QCoro::Task<bool> waiting = drawn.wait();
    co_await waiting;
}

}  // namespace pazuno
