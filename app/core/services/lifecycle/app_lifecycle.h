#pragma once
// Seams to the engine's frame and life-cycle notices, so services can react
// to "after the next frame" and "back in the foreground" and tests can drive
// both by hand.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <functional>

#include "pazuno/engine/app_host.h"

namespace pazuno {

using engine::AppLifecycleState;

// Application life-cycle state as the engine reports it.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    static AppLifecycle& instance();

    [[nodiscard]] AppLifecycleState state() const { return m_state; }
    // Emits stateChanged only on a real change.
    void setState(AppLifecycleState state);

signals:
    void stateChanged(pazuno::engine::AppLifecycleState state,
                      pazuno::engine::AppLifecycleState previous);

private:
    AppLifecycleState m_state = AppLifecycleState::resumed;
};

// Callbacks after the next frame.
class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;
    virtual void addPostFrameCallback(std::function<void()> callback) = 0;
    virtual void scheduleFrame() = 0;

    // The scheduler in use: the one set by the entry point or a test; without one,
    // callbacks run on the next turn of the event loop.
    static FrameScheduler& instance();
    static void setInstance(FrameScheduler* scheduler);
    // Completes once the next frame of the scheduler in use has been drawn.
    static QCoro::Task<> nextFrame();
};

// A FrameScheduler over the engine.
class HostFrameScheduler final : public FrameScheduler {
public:
    explicit HostFrameScheduler(engine::AppHost& host) : m_host(host) {}
    void addPostFrameCallback(std::function<void()> callback) override {
        m_host.addPostFrameCallback(std::move(callback));
        m_host.scheduleFrame();
    }
    void scheduleFrame() override { m_host.scheduleFrame(); }

private:
    engine::AppHost& m_host;
};

}  // namespace pazuno
