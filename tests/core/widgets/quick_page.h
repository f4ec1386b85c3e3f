#pragma once
// A Qt Quick page under test: QML built in an engine of its own and shown filling a
// window, with what a user does to it: find a visible item by its object name (popups
// included: their items live under the window's overlay), read the texts on screen,
// click, type, press keys.

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>
#include <functional>
#include <memory>

namespace pazuno::test {

// Whether a list or page the item lies in is still moving (a flick, or the rebound after
// its content shrank): a press there stops the movement and reaches nothing under it.
inline bool inMovingFlickable(const QQuickItem* item) {
    for (const QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (p->inherits("QQuickFlickable") && p->property("moving").toBool()) return true;
    return false;
}

// Whether the item lies wholly inside the visible part of the nearest Flickable around it
// (a field scrolled into view); true when no Flickable holds it.
inline bool shownInItsFlickable(const QQuickItem* item) {
    const QQuickItem* flickable = item ? item->parentItem() : nullptr;
    while (flickable && !flickable->inherits("QQuickFlickable")) flickable = flickable->parentItem();
    if (!item || !flickable) return item != nullptr;
    const QPointF top = item->mapToItem(flickable, QPointF(0, 0));
    return top.y() >= -0.5 && top.y() + item->height() <= flickable->height() + 0.5;
}

// Whether the whole item is in view: inside its window and inside every item around it
// that clips (a scrolling area, a dialog's body), so nothing of it is cut away.
inline bool wholeInView(const QQuickItem* item) {
    if (!item || !item->window() || !item->isVisible()) return false;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const auto holds = [&](const QRectF& outer) { return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect); };
    if (!holds(QRectF(QPointF(0, 0), item->window()->size()))) return false;
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->clip() && !holds(p->mapRectToScene(QRectF(0, 0, p->width(), p->height()))))
            return false;
    return true;
}

// A click in the middle of an item of the window. On a busy machine a freshly built item
// may not have its place yet (a layout or a list not polished, a list rebounding): the
// click goes where it has settled (the same place twice running, with a size, nothing
// around it moving, no layout of the window waiting), not where it was first put; still moving after a second, it goes
// where the item is then.
inline void clickWhereSettled(QQuickWindow* window, QQuickItem* item) {
    if (!item || !window) return;
    QPointer<QQuickItem> target(item);
    const auto centreOf = [&] {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    };
    QPointF centre = centreOf();
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            if (!target) return true;
            const QPointF now = centreOf();
            const bool still = target->width() > 0 && target->height() > 0 && now == centre &&
                               !inMovingFlickable(target) &&
                               !QQuickTest::qIsPolishScheduled(window);
            centre = now;
            return still;
        },
        1000);
    if (!target) return;
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf().toPoint());
}

// A key pressed and let go at a given time of the events' clock (milliseconds): two
// presses a set time apart, however long the machine takes between them. Times of one
// test kept far from another's (and from QTest's own) keep their presses apart.
// `repeat`: a repeat of a key held down (the press alone).
inline void pressKeyAt(QWindow* window, Qt::Key key, ulong timestamp, bool repeat = false) {
    const QString text =
        key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
    press.setTimestamp(timestamp);
    QGuiApplication::sendEvent(window, &press);
    if (repeat) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(timestamp + 1);
    QGuiApplication::sendEvent(window, &release);
}

// The modal popup open in the window (a dialog, a sheet), or null.
inline QObject* openModalPopup(QQuickWindow* window) {
    for (QObject* child : window->contentItem()->findChildren<QObject*>())
        if (child->inherits("QQuickPopup") && child->property("opened").toBool() &&
            child->property("modal").toBool())
            return child;
    return nullptr;
}

// Five notches of the mouse wheel down over an item. Turns of a wheel come apart in time:
// a list takes each as a step of its own.
inline void wheelDown(QQuickWindow* window, QQuickItem* item) {
    static ulong timestamp = 0;
    const QPointF scene = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QWheelEvent event(scene, window->mapToGlobal(scene), QPoint(), QPoint(0, -600), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(timestamp += 100);
    QGuiApplication::sendEvent(window, &event);
}
// Wheels down over an item, a few notches each turn of the event loop, until `reached`
// holds (a list asking for its next page); false when it never does within the time.
template <typename Reached>
[[nodiscard]] bool wheelDownUntil(QQuickWindow* window, QQuickItem* item, Reached reached,
                                  int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            if (reached()) return true;
            wheelDown(window, item);
            return false;
        },
        timeoutMs);
}

// A list view's row shown near its top edge: its index (the first row below the edge, never
// a gap between rows) and its delegate; -1 and none when no row is there.
struct ShownRow {
    int index = -1;
    QQuickItem* item = nullptr;
};
inline QQuickItem* rowItem(QQuickItem* list, int index) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(int, index));
    return item;
}
inline ShownRow rowNearTop(QQuickItem* list) {
    const qreal y = list->property("contentY").toReal();
    ShownRow row;
    for (qreal dy = 40; row.index < 0 && dy < 400; dy += 4)
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row.index),
                                  Q_ARG(qreal, 24.0), Q_ARG(qreal, y + dy));
    if (row.index >= 0) row.item = rowItem(list, row.index);
    return row;
}

// The paging keys of a long list whose keyboard is on its first row, pressed in turn:
// Page Down twice and Page Up move a page of rows each (more than one row, less than
// the whole list), End reaches the last row loaded and Home the first, each row reached
// whole in view. `at` reads the row the keyboard (or the selection) is on. Empty when
// all held, else what did not.
inline QString pagingKeysFault(QQuickWindow* window, QQuickItem* list,
                               const std::function<int()>& at) {
    const auto count = [list] { return list->property("count").toInt(); };
    const auto press = [&](Qt::Key key, int expected, const char* name) -> QString {
        QTest::keyClick(window, key);
        if (!QTest::qWaitFor([&] { return at() == expected; }, 2000))
            return QStringLiteral("%1: row %2, not %3")
                .arg(QLatin1String(name))
                .arg(at())
                .arg(expected);
        if (!QTest::qWaitFor([&] { return wholeInView(rowItem(list, expected)); }, 2000))
            return QStringLiteral("%1: row %2 not in view").arg(QLatin1String(name)).arg(expected);
        return {};
    };
    if (at() != 0) return QStringLiteral("the keyboard is not on the first row: %1").arg(at());
    QTest::keyClick(window, Qt::Key_PageDown);
    if (!QTest::qWaitFor([&] { return at() != 0; }, 2000))
        return QStringLiteral("Page Down left the keyboard on the first row");
    const int page = at();
    if (page < 2 || page >= count() - 1)
        return QStringLiteral("Page Down went to row %1 of %2").arg(page).arg(count());
    if (!QTest::qWaitFor([&] { return wholeInView(rowItem(list, page)); }, 2000))
        return QStringLiteral("Page Down: row %1 not in view").arg(page);
    QString fault = press(Qt::Key_PageDown, std::min(2 * page, count() - 1), "second Page Down");
    if (fault.isEmpty())
        fault = press(Qt::Key_PageUp, std::min(2 * page, count() - 1) - page, "Page Up");
    if (fault.isEmpty()) fault = press(Qt::Key_End, count() - 1, "End");
    if (fault.isEmpty()) fault = press(Qt::Key_Home, 0, "Home");
    return fault;
}

class QuickPage {
public:
    QuickPage()
        : m_engine(std::make_unique<QQmlEngine>()), m_window(std::make_unique<QQuickWindow>()) {}
    ~QuickPage() {
        delete m_root;
        m_window.reset();
        m_engine.reset();
    }
    QuickPage(const QuickPage&) = delete;
    QuickPage& operator=(const QuickPage&) = delete;

    // Builds the page and shows it; the error text when it cannot be built or shown.
    QString show(const QByteArray& qml, QSize size) {
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/quick_page_under_test.qml")));
        if (!component.isReady()) return component.errorString();
        m_root = qobject_cast<QQuickItem*>(component.create());
        if (!m_root) return component.errorString();
        m_root->setParentItem(m_window->contentItem());
        resize(size);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return QStringLiteral("the window was not shown");
        return {};
    }
    void resize(QSize size) {
        m_window->resize(size);
        m_root->setSize(QSizeF(size));
    }

    // Waits until no item of the window waits to be laid out (layouts and positioners
    // placed for what they hold now); false when that did not happen in time.
    [[nodiscard]] bool settle(int timeoutMs = 5000) const {
        return QQuickTest::qWaitForPolish(m_window.get(), timeoutMs);
    }

    [[nodiscard]] QQuickItem* root() const { return m_root; }
    // The page's engine (its incubation controller can be set before the page is shown).
    [[nodiscard]] QQmlEngine* engine() const { return m_engine.get(); }
    [[nodiscard]] QQuickWindow* window() const { return m_window.get(); }

    // The first visible item of that name, depth first, under `under` (the whole window
    // when none).
    [[nodiscard]] QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const {
        return findIn(under ? under : m_window->contentItem(), name);
    }
    // The first item of that name, shown or not (a form swapped out, a hidden
    // message); then, for an item outside the item tree (a closed popup's content),
    // the page's object tree.
    [[nodiscard]] QQuickItem* findAny(const QString& name) const {
        if (QQuickItem* found = findIn(m_window->contentItem(), name, false)) return found;
        return object<QQuickItem>(name);
    }
    // An object of that name in the page's object tree, item or not (a Popup, a Timer).
    template <class T = QObject>
    [[nodiscard]] T* object(const QString& name) const {
        if (!m_root) return nullptr;
        if (m_root->objectName() == name)
            if (T* root = qobject_cast<T*>(m_root)) return root;
        return m_root->findChild<T*>(name);
    }
    // Whether a visible item of that name is on screen.
    [[nodiscard]] bool shown(const QString& name) const { return find(name) != nullptr; }
    // The text input inside a field (its "input" property); null without the field.
    [[nodiscard]] QQuickItem* inputOf(const QString& field) const {
        QQuickItem* item = findAny(field);
        return item ? item->property("input").value<QQuickItem*>() : nullptr;
    }
    // Every visible text on screen (text items, in tree order).
    [[nodiscard]] QStringList texts() const {
        QStringList out;
        collectTexts(m_window->contentItem(), out);
        return out;
    }
    // A click in the middle of the item, once it has settled.
    void click(QQuickItem* item) const { clickWhereSettled(m_window.get(), item); }
    // Waits for a visible item of that name, then clicks it; false when none showed.
    [[nodiscard]] bool clickWhenShown(const QString& name, int timeoutMs = 5000) const {
        if (!QTest::qWaitFor([&] { return shown(name); }, timeoutMs)) return false;
        click(find(name));
        return true;
    }
    void type(const QString& text) const {
        for (const QChar c : text) QTest::keyClick(m_window.get(), c.toLatin1());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(m_window.get(), k, modifiers);
    }
    // The object name of the item holding the keyboard focus ("" when none has it).
    [[nodiscard]] QString focusedName() const {
        const QQuickItem* item = m_window->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Presses Tab until the item of that name holds the focus; false after `limit` presses.
    bool tabTo(const QString& name, int limit = 30) const {
        for (int i = 0; i < limit; ++i) {
            key(Qt::Key_Tab);
            if (focusedName() == name) return true;
        }
        return false;
    }

private:
    static QQuickItem* findIn(QQuickItem* under, const QString& name, bool visibleOnly = true) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name && (!visibleOnly || child->isVisible())) return child;
            if (QQuickItem* found = findIn(child, name, visibleOnly)) return found;
        }
        return nullptr;
    }
    static void collectTexts(QQuickItem* item, QStringList& out) {
        if (!item->isVisible()) return;
        const QVariant text = item->property("text");
        if (text.isValid() && item->inherits("QQuickText")) out << text.toString();
        for (QQuickItem* child : item->childItems()) collectTexts(child, out);
    }

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
};

}  // namespace pazuno::test
