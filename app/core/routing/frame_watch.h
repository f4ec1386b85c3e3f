#pragma once
// Tells when the window has drawn what it was given (QML: `FrameWatch`, Pazuno.Navigation).
// While `armed`, the first frame the window puts on screen with nothing of the watch's
// QML engine still being built between frames (a page's asynchronous loader) is reported
// once with `frameDrawn`, on the thread the watch lives on and in an event of its own,
// never inside the frame: work started from it does not lengthen that frame. A page host
// uses it to build a page that lies beneath the page in front only once the page in front
// has been drawn whole. With `repeats`, every such frame is reported while armed (a page
// that makes its content a piece per frame drawn).

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace pazuno {

class FrameWatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool armed READ armed WRITE setArmed NOTIFY armedChanged)
    Q_PROPERTY(bool repeats READ repeats WRITE setRepeats NOTIFY repeatsChanged)
public:
    explicit FrameWatch(QObject* parent = nullptr);
    ~FrameWatch() override;

    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    [[nodiscard]] bool armed() const { return m_armed; }
    void setArmed(bool armed);
    [[nodiscard]] bool repeats() const { return m_repeats; }
    void setRepeats(bool repeats);

signals:
    void windowChanged();
    void armedChanged();
    void repeatsChanged();
    // The window drew a frame while armed (reported once per arming unless `repeats`).
    void frameDrawn();

private:
    void follow();
    void swapped();

    QPointer<QQuickWindow> m_window;
    bool m_armed = false;
    bool m_repeats = false;
    QMetaObject::Connection m_connection;
};

}  // namespace pazuno
