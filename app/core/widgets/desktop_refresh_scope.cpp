/*
 * Turns F5 or Ctrl+R in a window into the reload of the screen in front. Each scope filters the
 * key events of the window it sits in; a matching press goes through isFrontmost and
 * requestRefresh to refresh, where concurrent calls share one flight around runCallback. C++
 * screens reach the same flight through run. The counts of open modals are shared by the scopes of
 * the process, so each noteModalOpened needs its noteModalClosed for the same window, or the
 * scopes outside popups stay blocked there.
 */
#include "core/widgets/desktop_refresh_scope.h"

#include <QHash>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/spawn.h"
#include "core/widgets/js_completion.h"
#include "core/widgets/key_hand_off.h"

namespace pazuno {

namespace {
// Open modals counted per window. The pointers serve only as keys and are not dereferenced through
// this table.
QHash<const QQuickWindow*, int>& openModals() {
    static QHash<const QQuickWindow*, int> modals;
    return modals;
}

// Matching by class name recognises the Qt Quick Controls types without including their private
// headers. A null object matches nothing.
bool inheritsClass(const QObject* object, const char* className) {
    return object && object->inherits(className);
}

// The Qt Quick Controls overlay of window, which holds popups and their dimmers.
const QQuickItem* overlayOf(const QQuickWindow* window) {
    if (!window || !window->contentItem()) return nullptr;
    for (const QQuickItem* child : window->contentItem()->childItems())
        if (inheritsClass(child, "QQuickOverlay")) return child;
    return nullptr;
}

// An item counts as its own ancestor. A null ancestor contains nothing, so with a modal noted and
// no overlay found, isFrontmost answers false.
bool containsItem(const QQuickItem* ancestor, const QQuickItem* item) {
    for (const QQuickItem* it = item; it; it = it->parentItem())
        if (it == ancestor) return true;
    return false;
}
}  // namespace

bool isRefreshShortcut(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool meta = modifiers.testFlag(Qt::MetaModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (key == Qt::Key_F5) return !control && !meta && !alt && !shift;
    if (key == Qt::Key_R) return control && !alt && !shift;
    return false;
}

DesktopRefreshScope::DesktopRefreshScope(QQuickItem* parent) : QQuickItem(parent) {}

DesktopRefreshScope::~DesktopRefreshScope() {
    endWork();
    watchWindow(nullptr);
}

void DesktopRefreshScope::setOnRefreshHandler(const QJSValue& handler) {
    m_handler = handler;
    emit refreshActionChanged();
}

void DesktopRefreshScope::setShown(bool shown) {
    if (m_shown == shown) return;
    m_shown = shown;
    emit shownChanged();
}

void DesktopRefreshScope::itemChange(ItemChange change, const ItemChangeData& data) {
    // The window is null when the item leaves its scene, which takes the filter off the old
    // window; a move to another window carries it along.
    if (change == ItemSceneChange) watchWindow(data.window);
    QQuickItem::itemChange(change, data);
}

void DesktopRefreshScope::watchWindow(QQuickWindow* window) {
    // Installing the same filter again would move it ahead of the window's other filters, so an
    // unchanged window is left alone.
    if (m_window == window) return;
    if (m_window) m_window->removeEventFilter(this);
    m_window = window;
    if (m_window) m_window->installEventFilter(this);
}

bool DesktopRefreshScope::eventFilter(QObject* watched, QEvent* event) {
    // The window's filter sees the key before the focused item does, so the shortcut works
    // wherever the focus is. Returning true consumes the press; false lets other filters and the
    // focused item have it.
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QQuickItem::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Holding the key down asks for one refresh, not a stream of them.
    if (key->isAutoRepeat()) return false;
    if (!isRefreshShortcut(key->key(), key->modifiers())) return false;
    if (!isFrontmost()) return false;  // another scope, or nothing, may take it
    requestRefresh();
    return true;
}

bool DesktopRefreshScope::isFrontmost() const {
    if (!m_shown) return false;  // its page is not the one shown
    if (!m_window || !isVisible()) return false;  // hidden here or in a hidden tab or page
    // Under a stack or a swipe view only the current page is in front.
    for (const QQuickItem* parent = parentItem(); parent; parent = parent->parentItem()) {
        // The walk goes on to the root, so with nested views the scope must lie in the current
        // page at each level. A view without a current item rules nothing out.
        if (!inheritsClass(parent, "QQuickStackView") && !inheritsClass(parent, "QQuickSwipeView"))
            continue;
        const auto* current = parent->property("currentItem").value<QQuickItem*>();
        if (current && !containsItem(current, this)) return false;
    }
    if (openModals().value(m_window) > 0) {
        // One of our dialogs or sheets is open; only a scope inside a popup stays in front.
        if (!containsItem(overlayOf(m_window), this)) return false;
    }
    // Any other modal popup covers the scope too. A popup's item lies in the overlay and
    // its QObject parent is the popup, which says whether it is modal.
    if (const QQuickItem* overlay = overlayOf(m_window)) {
        for (const QQuickItem* layer : overlay->childItems()) {
            // A popup that holds this scope does not cover it, and neither does a hidden one.
            if (!layer->isVisible() || containsItem(layer, this)) continue;
            const QObject* popup = layer->parent();
            if (popup && popup->property("modal").toBool()) return false;
        }
    }
    return true;
}

void DesktopRefreshScope::noteModalOpened(QQuickWindow* window) {
    if (window) ++openModals()[window];
}

void DesktopRefreshScope::noteModalClosed(QQuickWindow* window) {
    if (!window) return;
    // Runs for each close on a window, before the count is looked at, even when no opening was
    // noted.
    KeyHandOff::instance().coverLeft(window);
    auto it = openModals().find(window);
    if (it == openModals().end()) return;
    // With two modals open, the first close leaves 1 and the scopes stay covered; the second
    // removes the entry. A close without an entry has already returned, so no count goes negative.
    if (--it.value() <= 0) openModals().erase(it);
}

QCoro::Task<> DesktopRefreshScope::refresh() {
    // Read before run, which may put a flight in the air: only the call that starts the flight
    // announces the change, while calls that join it just wait.
    const bool starting = !m_flight.inFlight();
    const LivenessGuard alive(this);
    auto flight = m_flight.run([this] { return runCallback(); });
    if (starting) emit refreshingChanged();
    co_await flight;
    // The scope may be destroyed while the flight is awaited, so the guard is asked before this is
    // touched again.
    if (starting && alive) emit refreshingChanged();
}

void DesktopRefreshScope::requestRefresh() {
    spawn(refresh(), QStringLiteral("[DesktopRefreshScope] refresh"));
}

QCoro::Task<> DesktopRefreshScope::runCallback() {
    std::optional<QString> failure;
    try {
        if (m_callback) {
            // The copy stays in this coroutine's frame, so a coroutine lambda keeps its captures
            // even if setCallback replaces the member during the wait.
            auto callback = m_callback;
            auto task = callback();
            co_await task;
        } else if (m_handler.isCallable()) {
            auto settle = callAndSettle(qmlEngine(this), m_handler);
            failure = co_await settle;
        }
    } catch (...) {
        failure = ReportedError::fromException(std::current_exception()).text;
    }
    // A thrown exception and a handler's failure text end up in the same optional, so both are
    // reported the same way and neither reaches those awaiting refresh.
    if (failure) {
        try {
            CrashlyticsService::reportUncaught(
                ReportedError::fromText(*failure), {}, false,
                QStringLiteral("DesktopRefreshScope refresh failed"));
        } catch (...) {
            // The flight still ends normally; nothing more can be done with the report.
        }
    }
}

// The search begins at the parent, so a scope passed as item finds the one above it, not itself.
DesktopRefreshScope* DesktopRefreshScope::maybeOf(const QQuickItem* item) {
    for (QQuickItem* it = item ? item->parentItem() : nullptr; it; it = it->parentItem())
        if (auto* scope = qobject_cast<DesktopRefreshScope*>(it)) return scope;
    return nullptr;
}

QCoro::Task<> DesktopRefreshScope::run(const QQuickItem* item, Callback fallback) {
    // A scope above takes over completely: fallback is not run, even if that scope has no action
    // set. Without a scope, an exception from fallback reaches the caller.
    if (QPointer<DesktopRefreshScope> scope = maybeOf(item)) {
        auto joined = scope->refresh();
        co_await joined;
        co_return;
    }
    if (fallback) {
        auto own = fallback();
        co_await own;
    }
}

}  // namespace pazuno
