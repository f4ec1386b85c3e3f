/*
 * Holds the application's lifecycle state and offers a way to run work after a frame, by default
 * through the event loop.
 */
#include "core/services/app_lifecycle.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "core/utils/completer.h"

namespace pazuno {

AppLifecycle& AppLifecycle::instance() {
    static AppLifecycle lifecycle;
    return lifecycle;
}

void AppLifecycle::setState(AppLifecycleState state) {
    if (state == m_state) return;
    // The state is replaced before the signal goes out, so m_state already holds the new value
    // when slots run.
    const auto previous = std::exchange(m_state, state);
    emit stateChanged(state, previous);
}

namespace {
class EventLoopFrameScheduler final : public FrameScheduler {
public:
    void addPostFrameCallback(std::function<void()> callback) override {
        // Queued even on the same thread, so the callback never runs inside this call.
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

// The pointer is not owned; null brings back the fallback.
void FrameScheduler::setInstance(FrameScheduler* scheduler) { g_scheduler = scheduler; }

QCoro::Task<> FrameScheduler::nextFrame() {
    Completer<bool> drawn;
    instance().addPostFrameCallback([drawn]() mutable { drawn.complete(true); });
    QCoro::Task<bool> waiting = drawn.wait();
    co_await waiting;
}

}  // namespace pazuno
