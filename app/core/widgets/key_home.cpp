#include "core/widgets/key_home.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace pazuno {

namespace {

bool takesText(const QQuickItem* item) {
    return item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

}  // namespace

KeyHome::KeyHome(QObject* parent) : QObject(parent) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

KeyHome& KeyHome::instance() {
    // Owned by the application object, so it goes with it.
    static QPointer<KeyHome> one;
    if (!one) one = new KeyHome(QCoreApplication::instance());
    return *one;
}

QQuickItem* KeyHome::homeOf(const QQuickItem* item) {
    for (const QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        const QVariant named = up->property("keyHome");
        if (!named.isValid()) continue;
        if (auto* home = qobject_cast<QQuickItem*>(named.value<QObject*>())) return home;
    }
    return nullptr;
}

bool KeyHome::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (!item || !item->hasActiveFocus()) return false;
    if (takesText(item)) {
        follow(item);
        // Shown again with its page, a hidden field may be handed the keys by the focus
        // chain it kept.
        if (!item->isVisible() || !item->isEnabled()) settleLater();
    } else if (m_field && item->isAncestorOf(m_field)) {
        // A scope around the field took the keys for it (Qt does so for a disabled one).
        settleLater();
    } else {
        follow(nullptr);
    }
    return false;
}

void KeyHome::follow(QQuickItem* field) {
    if (m_field == field) return;
    for (QQuickItem* item : {m_field.data(), m_home.data()})
        if (item) disconnect(item, nullptr, this, nullptr);
    m_field = field;
    m_home = homeOf(field);
    for (QQuickItem* item : {m_field.data(), m_home.data()}) {
        if (!item) continue;
        connect(item, &QQuickItem::visibleChanged, this, &KeyHome::settleLater);
        connect(item, &QQuickItem::enabledChanged, this, &KeyHome::settleLater);
    }
}

void KeyHome::settleLater() {
    // After the change is over: a move of the focus made inside another would be announced
    // before it, and the window would be left naming the wrong holder.
    if (m_settleQueued) return;
    m_settleQueued = true;
    QMetaObject::invokeMethod(this, &KeyHome::settle, Qt::QueuedConnection);
}

void KeyHome::settle() {
    m_settleQueued = false;
    QQuickItem* field = m_field;
    if (!field || (field->isVisible() && field->isEnabled())) return;
    QQuickWindow* window = field->window();
    if (!window) return;
    QQuickItem* holder = window->activeFocusItem();
    const bool keysThere =
        holder == field || (holder && field->hasFocus() && holder->isAncestorOf(field));
    if (!keysThere) return;
    QQuickItem* home = homeOf(field);
    if (!home || home == field || field->isAncestorOf(home) || !home->isVisible() ||
        !home->isEnabled())
        return;
    follow(nullptr);
    // Its place in the chain goes too, so neither the page shown again nor the field enabled
    // again hands it the keys back.
    field->setFocus(false);
    home->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace pazuno
