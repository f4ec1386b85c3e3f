/*
 * Keeps a mapped rectangle and a page pointer current by listening to item signals instead of
 * polling. Setting the item or the source runs rewire, which replaces the connections and then
 * recomputes both results. Later geometry signals lead to update alone, while visibility or
 * stacking changes among the window's top-level items lead to updateWindowPage. Either result is
 * signalled only when it differs from the stored one.
 */
#include "core/widgets/backdrop_region.h"

#include <QQuickWindow>

namespace pazuno {

BackdropRegion::BackdropRegion(QObject* parent) : QObject(parent) {}

void BackdropRegion::setItem(QQuickItem* item) {
    if (m_item == item) return;
    m_item = item;
    emit itemChanged();
    rewire();
}

void BackdropRegion::setSource(QQuickItem* source) {
    if (m_source == source) return;
    m_source = source;
    emit sourceChanged();
    rewire();
}

void BackdropRegion::setMargin(qreal margin) {
    if (qFuzzyCompare(m_margin, margin)) return;
    m_margin = margin;
    emit marginChanged();
    update();
}

void BackdropRegion::rewire() {
    // The old connections go first, so no signal is handled twice and former ancestors stop
    // triggering updates.
    for (const auto& watch : std::as_const(m_watches)) disconnect(watch);
    m_watches.clear();
    const auto follow = [this](QQuickItem* from) {
        for (QQuickItem* each = from; each; each = each->parentItem()) {
            m_watches << connect(each, &QQuickItem::xChanged, this, &BackdropRegion::update)
                      << connect(each, &QQuickItem::yChanged, this, &BackdropRegion::update)
                      << connect(each, &QQuickItem::widthChanged, this, &BackdropRegion::update)
                      << connect(each, &QQuickItem::heightChanged, this, &BackdropRegion::update)
                      << connect(each, &QQuickItem::parentChanged, this, &BackdropRegion::rewire);
        }
    };
    follow(m_item);
    if (m_source) follow(m_source);
    if (m_item) {
        m_watches << connect(m_item, &QQuickItem::windowChanged, this, &BackdropRegion::rewire);
        if (QQuickWindow* window = m_item->window()) {
            QQuickItem* content = window->contentItem();
            // A newly added top-level item has no watches yet, so a change in the list of children
            // rebuilds the whole set.
            m_watches << connect(content, &QQuickItem::childrenChanged, this,
                                 &BackdropRegion::rewire);
            for (QQuickItem* child : content->childItems()) {
                m_watches << connect(child, &QQuickItem::visibleChanged, this,
                                     &BackdropRegion::updateWindowPage)
                          << connect(child, &QQuickItem::zChanged, this,
                                     &BackdropRegion::updateWindowPage);
            }
        }
    }
    updateWindowPage();
    update();
}

void BackdropRegion::updateWindowPage() {
    QQuickItem* page = nullptr;
    if (m_item && m_item->window()) {
        QQuickItem* content = m_item->window()->contentItem();
        // childItems() is in stacking order for equal z; a higher z stands above.
        for (QQuickItem* child : content->childItems()) {
            if (!child->isVisible() || child->inherits("QQuickOverlay")) continue;
            // The branch that holds the item is left out, since a capture of it would include the
            // glass surface itself.
            if (child == m_item || child->isAncestorOf(m_item)) continue;
            // On equal z the later sibling wins: with z values 0, 1, 1 the third child is chosen.
            if (!page || child->z() >= page->z()) page = child;
        }
    }
    if (m_windowPage == page) return;
    m_windowPage = page;
    emit windowPageChanged();
}

void BackdropRegion::update() {
    QRectF next;
    if (m_item && m_source && m_item->window() && m_item->window() == m_source->window()) {
        // An unscaled 100 by 40 item at (10, 20) in the source, with a margin of 5, gives x 5, y
        // 15, width 110, height 50. Without a shared window the rectangle stays empty.
        next = m_item->mapRectToItem(m_source, QRectF(0, 0, m_item->width(), m_item->height()))
                   .adjusted(-m_margin, -m_margin, m_margin, m_margin);
    }
    if (next == m_rect) return;
    m_rect = next;
    emit rectChanged();
}

}  // namespace pazuno
