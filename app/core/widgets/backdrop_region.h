#pragma once
// Where a glass surface lies over what it blurs: `item`'s rectangle in the coordinates of
// `source`, widened by `margin` on every side (the blur reads that far past the edge).
// Follows every move and resize of the item, the source and their ancestors (a popup that
// slides in, a list scrolled under the glass, a window resized), so a ShaderEffectSource
// bound to `rect` always captures the part of the page under the surface.
//
// `windowPage` is what lies under a window's popups: the topmost visible child of the
// window's content item that is neither the popup layer nor holds `item` (the
// application's root, or the page of a test window).

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

namespace pazuno {

class BackdropRegion : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(QRectF rect READ rect NOTIFY rectChanged)
    Q_PROPERTY(QQuickItem* windowPage READ windowPage NOTIFY windowPageChanged)

public:
    explicit BackdropRegion(QObject* parent = nullptr);

    [[nodiscard]] QQuickItem* item() const { return m_item; }
    void setItem(QQuickItem* item);
    [[nodiscard]] QQuickItem* source() const { return m_source; }
    void setSource(QQuickItem* source);
    [[nodiscard]] qreal margin() const { return m_margin; }
    void setMargin(qreal margin);
    [[nodiscard]] QRectF rect() const { return m_rect; }
    [[nodiscard]] QQuickItem* windowPage() const { return m_windowPage; }

signals:
    void itemChanged();
    void sourceChanged();
    void marginChanged();
    void rectChanged();
    void windowPageChanged();

private:
    // Listens to the geometry of the item, the source and all their ancestors again (an
    // ancestor may have changed), then recomputes.
    void rewire();
    void update();
    void updateWindowPage();

    QPointer<QQuickItem> m_item;
    QPointer<QQuickItem> m_source;
    QPointer<QQuickItem> m_windowPage;
    QPointer<QQuickItem> m_windowContent;
    qreal m_margin = 0;
    QRectF m_rect;
    QList<QMetaObject::Connection> m_watches;
};

}  // namespace pazuno
