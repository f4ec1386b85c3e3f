#pragma once
// Where a scrolling area's fold falls, as the user sees it: a control is in view when it
// lies whole inside the window and inside the part of every scrolling area around it that
// is not under the area's "more below" cue (KitScrollCue, which fades what lies under it);
// a row of a scrolling column is cut when it begins in that part and ends below it.

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStringList>

namespace pazuno::test {

// The item's box as its layout placed it, in the coordinates of `to` (null: the scene). A
// text of the kit draws its glyphs lowered inside a box it translates; the box that holds
// them is the one its layout gave it.
inline QRectF placedRect(const QQuickItem* item, const QQuickItem* to) {
    const QRectF slot(item->x(), item->y(), item->width(), item->height());
    const QQuickItem* parent = item->parentItem();
    return parent ? parent->mapRectToItem(to, slot) : slot;
}

// The visible "more below" cue that lies over the foot of the scrolling area `view`, or
// null (nothing more below, or no cue at all).
inline QQuickItem* moreBelowCue(const QQuickItem* view) {
    if (!view || !view->window()) return nullptr;
    QList<QQuickItem*> pending{view->window()->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName() == QLatin1String("moreBelowCue") && item->isVisible()) {
            const auto* over = item->property("flickable").value<QQuickItem*>();
            if (over == view) return item;
        }
        pending.append(item->childItems());
    }
    return nullptr;
}

// Whether the scrolling area `view` shows its "more below" cue exactly when its content runs
// past its height; *why says which way it is wrong.
inline bool cueMatchesOverflow(const QQuickItem* view, QString* why = nullptr) {
    const bool overflows = view->property("contentHeight").toReal() > view->height() + 0.5;
    const bool cue = moreBelowCue(view) != nullptr;
    if (cue == overflows) return true;
    if (why)
        *why = overflows ? QStringLiteral("the content runs past the area and no cue shows")
                         : QStringLiteral("a cue shows over content that fits");
    return false;
}

// The part of the scrolling area where a control is seen whole, in the area's own
// coordinates: its height less the cue's while the cue shows.
inline QRectF unfadedPart(const QQuickItem* view) {
    const QQuickItem* cue = moreBelowCue(view);
    return QRectF(0, 0, view->width(), view->height() - (cue ? cue->height() : 0));
}

// Whether the item is seen whole: inside the window and inside the unfaded part of every
// scrolling area around it.
inline bool seenWhole(const QQuickItem* item) {
    if (!item || !item->window() || !item->isVisible()) return false;
    const QRectF rect = placedRect(item, nullptr);
    const auto holds = [&](const QRectF& outer) {
        return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect);
    };
    if (!holds(QRectF(QPointF(0, 0), item->window()->size()))) return false;
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable") && !holds(p->mapRectToScene(unfadedPart(p))))
            return false;
    return true;
}

// The rows of the scrolling column `rows` inside `view` that the fold cuts as they stand
// now: each visible row that begins in the unfaded part and ends below it, named by its
// object name or its first text.
inline QStringList rowsCutByTheFold(const QQuickItem* view, const QQuickItem* rows) {
    QStringList cut;
    const QRectF part = unfadedPart(view);
    for (const QQuickItem* row : rows->childItems()) {
        if (!row->isVisible() || row->height() <= 0) continue;
        const QRectF rect = placedRect(row, view);
        if (rect.top() < part.bottom() - 0.5 && rect.bottom() > part.bottom() + 0.5) {
            QString name = row->objectName();
            QList<const QQuickItem*> pending{row};
            while (name.isEmpty() && !pending.isEmpty()) {
                const QQuickItem* item = pending.takeFirst();
                name = item->property("text").toString();
                if (name.isEmpty()) name = item->property("label").toString();
                for (const QQuickItem* child : item->childItems()) pending.append(child);
            }
            cut << QStringLiteral("%1 (%2 to %3 in %4)")
                       .arg(name)
                       .arg(rect.top())
                       .arg(rect.bottom())
                       .arg(part.bottom());
        }
    }
    return cut;
}

}  // namespace pazuno::test
