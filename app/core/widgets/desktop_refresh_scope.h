#pragma once
// One refresh action per list or dashboard screen on the desktop: F5 or Ctrl+R, the
// header's refresh button, and any other reload a screen starts through run() all share
// one flight, and only the screen in front reacts to the keys.

#include <qcoro/qcorotask.h>

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <functional>

#include "core/services/session/liveness_guard.h"
#include "core/utils/single_flight.h"

namespace pazuno {

// Whether a key press asks for a refresh: F5 without Control, Meta, Alt or Shift; R with
// Control and without Alt or Shift (Meta is not looked at).
[[nodiscard]] bool isRefreshShortcut(int key, Qt::KeyboardModifiers modifiers);

class DesktopRefreshScope : public QQuickItem, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The screen's reload: a function that returns nothing or a promise.
    Q_PROPERTY(QJSValue refreshAction READ onRefreshHandler WRITE setOnRefreshHandler NOTIFY
                   refreshActionChanged)
    // Its page is the one shown (the page's `shown`, from the router's page host); a page
    // kept alive under another, or still in view under one entering, takes no keys.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
public:
    using Callback = std::function<QCoro::Task<>()>;

    explicit DesktopRefreshScope(QQuickItem* parent = nullptr);
    ~DesktopRefreshScope() override;

    // A C++ reload (a screen controller's); wins over the QML handler.
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    [[nodiscard]] bool refreshing() const { return m_flight.inFlight(); }
    [[nodiscard]] QJSValue onRefreshHandler() const { return m_handler; }
    void setOnRefreshHandler(const QJSValue& handler);
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    // Starts a refresh, or joins the one in flight. Never fails: a failing reload is
    // reported as a non-fatal error.
    QCoro::Task<> refresh();
    // The same, for QML and buttons: started without waiting.
    Q_INVOKABLE void requestRefresh();

    // Whether this scope's screen is the one in front: its page shown, visible (not in a
    // hidden tab or a page under the top of its stack), not covered by a dialog or a sheet.
    [[nodiscard]] Q_INVOKABLE bool isFrontmost() const;

    // The nearest scope above item, or null.
    [[nodiscard]] static DesktopRefreshScope* maybeOf(const QQuickItem* item);
    // The nearest scope's refresh when there is one above item, else fallback's own run.
    static QCoro::Task<> run(const QQuickItem* item, Callback fallback);

    // Windows on which a modal dialog or sheet of ours is open (they cover every scope).
    static void noteModalOpened(QQuickWindow* window);
    static void noteModalClosed(QQuickWindow* window);

signals:
    void refreshingChanged();
    void refreshActionChanged();
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    QCoro::Task<> runCallback();
    void watchWindow(QQuickWindow* window);

    Callback m_callback;
    QJSValue m_handler;
    SingleFlight<void> m_flight;
    QPointer<QQuickWindow> m_window;
    bool m_shown = true;
};

// Lets QML find the scope above an item: RefreshScopes.of(item).
class RefreshScopes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QQuickItem* of(QQuickItem* item) const {
        return DesktopRefreshScope::maybeOf(item);
    }
    // Our dialogs and sheets say when they open and close over item's window.
    Q_INVOKABLE void modalOpened(QQuickItem* item) const {
        if (item) DesktopRefreshScope::noteModalOpened(item->window());
    }
    Q_INVOKABLE void modalClosed(QQuickItem* item) const {
        if (item) DesktopRefreshScope::noteModalClosed(item->window());
    }
};

}  // namespace pazuno
