#pragma once
// A key that ended a dialog or a page is not taken again by what lies under it. Return
// and Enter act on their press; a cashier who presses Enter twice in quick succession
// (the second meant for the same form, or a bounce), or holds it, would otherwise have
// the next press land on whatever receives the keys once the dialog or page has gone:
// the button that opened the dialog, which opens it again, or the list row below, which
// opens its product. So once a cover of the window has left, a press of Return or
// Enter that follows the last one within a short settling interval, with no other key or
// click between them, is dropped, and so are the repeats of one still held. (A click
// between them chose something new, a product that opens its editor, say: the Enter
// after it is meant for that.)

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QQuickItem;
class QWindow;

namespace pazuno {

class KeyHandOff : public QObject {
    Q_OBJECT
public:
    // Presses closer than this to the one before (by the events' own times) are one
    // keystroke's double.
    static constexpr unsigned long settleMs = 300;

    // The one watcher of the application's key presses (made on first use).
    static KeyHandOff& instance();

    // A dialog, a sheet or a page over item's window has just left.
    Q_INVOKABLE void coverLeft(QQuickItem* item);
    void coverLeft(QWindow* window);

    // Whether the press is dropped; updates what is known of the window's presses.
    // (The application's event filter asks this of every Return or Enter press.)
    bool drops(QWindow* window, const QKeyEvent& press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyHandOff(QObject* parent = nullptr);

    struct WindowKeys {
        QPointer<QWindow> window;
        bool seenPress = false;
        unsigned long lastPress = 0;
        // A cover left since the last press was delivered.
        bool coverLeft = false;
        // Another key was pressed, or a pointer pressed, since the last press of Enter.
        bool otherInputSince = false;
    };
    WindowKeys& keysOf(QWindow* window);

    QList<WindowKeys> m_windows;
};

}  // namespace pazuno
