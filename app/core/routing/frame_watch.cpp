#include "core/routing/frame_watch.h"

#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickWindow>

namespace pazuno {

FrameWatch::FrameWatch(QObject* parent) : QObject(parent) {}

FrameWatch::~FrameWatch() { disconnect(m_connection); }

void FrameWatch::setWindow(QQuickWindow* window) {
    if (m_window == window) return;
    m_window = window;
    follow();
    emit windowChanged();
}

void FrameWatch::setArmed(bool armed) {
    if (m_armed == armed) return;
    m_armed = armed;
    follow();
    emit armedChanged();
}

void FrameWatch::setRepeats(bool repeats) {
    if (m_repeats == repeats) return;
    m_repeats = repeats;
    emit repeatsChanged();
}

void FrameWatch::follow() {
    disconnect(m_connection);
    m_connection = {};
    if (!m_armed || !m_window) return;
    // The frame is swapped on the render thread where the window renders on its own
    // thread: the report is queued to this object's thread either way, so it comes after
    // the frame, in an event of its own.
    m_connection = connect(m_window.data(), &QQuickWindow::frameSwapped, this, &FrameWatch::swapped,
                           Qt::QueuedConnection);
}

void FrameWatch::swapped() {
    if (!m_armed) return;
    // Still being built between frames: what it makes is drawn in a frame to come.
    if (const QQmlEngine* engine = qmlEngine(this)) {
        if (const auto* incubation = engine->incubationController();
            incubation && incubation->incubatingObjectCount() > 0)
            return;
    }
    if (!m_repeats) {
        disconnect(m_connection);
        m_connection = {};
    }
    emit frameDrawn();
}

}  // namespace pazuno
