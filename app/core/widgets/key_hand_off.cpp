/*
 * Filters the application's events and keeps, for each window, when Enter last went down and what
 * has happened since. coverLeft arms a window's entry; eventFilter notes other input in that entry
 * or hands an Enter press to drops, and a true result consumes the event.
 */
#include "core/widgets/key_hand_off.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace pazuno {

namespace {
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

KeyHandOff::KeyHandOff(QObject* parent) : QObject(parent) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

KeyHandOff& KeyHandOff::instance() {
    // Owned by the application object, so it goes with it.
    static QPointer<KeyHandOff> one;
    if (!one) one = new KeyHandOff(QCoreApplication::instance());
    return *one;
}

KeyHandOff::WindowKeys& KeyHandOff::keysOf(QWindow* window) {
    // Entries of destroyed windows go first. The reference returned lasts only until the next
    // call, which may remove or append entries.
    m_windows.removeIf([](const WindowKeys& keys) { return keys.window.isNull(); });
    for (WindowKeys& keys : m_windows)
        if (keys.window == window) return keys;
    m_windows.append(WindowKeys{window});
    return m_windows.last();
}

void KeyHandOff::coverLeft(QQuickItem* item) {
    if (item) coverLeft(item->window());
}

void KeyHandOff::coverLeft(QWindow* window) {
    if (window) keysOf(window).coverLeft = true;
}

bool KeyHandOff::drops(QWindow* window, const QKeyEvent& press) {
    WindowKeys& keys = keysOf(window);
    if (press.isAutoRepeat()) return keys.coverLeft;
    const unsigned long at = press.timestamp();
    // Presses at 1000 and 1120 with a cover leaving between them: 120 is under 300, so the second
    // is dropped. coverLeft stays set and lastPress becomes 1120, so a third at 1300 is dropped
    // too, while one at 1700 is delivered and clears the flag.
    const bool doubled = keys.coverLeft && keys.seenPress && !keys.otherInputSince &&
                         at - keys.lastPress < settleMs;
    keys.seenPress = true;
    keys.lastPress = at;
    keys.otherInputSince = false;
    if (!doubled) keys.coverLeft = false;
    return doubled;
}

bool KeyHandOff::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
        type != QEvent::TouchBegin)
        return false;
    // Qt Quick sends the key on to items as well; only the window's own event counts.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window) return false;
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key->key())) return drops(window, *key);
    }
    // Another key or a click between two presses of Enter: the next one is meant for what
    // is shown.
    keysOf(window).otherInputSince = true;
    return false;
}

}  // namespace pazuno
