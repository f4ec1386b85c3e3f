#pragma once
// Where a scrolling area's fold falls, as the user sees it: a control is in view when it
// lies whole inside the window and inside the part of every scrolling area around it that
// is not under the area's "more below" cue (KitScrollCue, which fades what lies under it);
// a row of a scrolling column is cut when it begins in that part and ends below it.

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QStringList>
#include <algorithm>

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
// coordinates: down to where the cue begins while the cue shows over the area's foot (a
// cue drawn under the area, below its fold, takes nothing of it).
inline QRectF unfadedPart(const QQuickItem* view) {
    QRectF part(0, 0, view->width(), view->height());
    if (const QQuickItem* cue = moreBelowCue(view)) {
        const QRectF over =
            view->mapRectFromScene(cue->mapRectToScene(QRectF(0, 0, cue->width(), cue->height())));
        if (over.top() < part.bottom() - 0.5 && over.bottom() > part.top())
            part.setBottom(std::max(part.top(), over.top()));
    }
    return part;
}

// The texts inside the scrolling area `view` that its fold cuts or its "more below" cue
// lies over, as they stand now: a label half under the fold, or faded under the chevron,
// reads as a broken form. Each named by its text and where it stands.
inline QStringList textsAtTheFold(const QQuickItem* view) {
    QStringList out;
    const QQuickItem* cue = moreBelowCue(view);
    const QRectF area = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    const QRectF faded =
        cue ? cue->mapRectToScene(QRectF(0, 0, cue->width(), cue->height())) : QRectF();
    const auto* content = view->property("contentItem").value<QQuickItem*>();
    QList<const QQuickItem*> pending{content ? content : view};
    while (!pending.isEmpty()) {
        const QQuickItem* item = pending.takeLast();
        if (!item->isVisible() || item->opacity() <= 0.01) continue;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty() &&
            item->height() > 0) {
            const QRectF rect = placedRect(item, nullptr);
            const bool cut = rect.top() < area.bottom() - 0.5 && rect.bottom() > area.bottom() + 0.5;
            const bool underCue = cue && rect.intersects(faded.adjusted(0, 0.5, 0, -0.5)) &&
                                  rect.top() < area.bottom() - 0.5;
            if (cut || underCue)
                out << QStringLiteral("\"%1\" (%2 to %3; the fold at %4%5)")
                           .arg(item->property("text").toString())
                           .arg(rect.top())
                           .arg(rect.bottom())
                           .arg(area.bottom())
                           .arg(cue ? QStringLiteral(", the cue from %1").arg(faded.top()) : QString());
        }
        for (const QQuickItem* child : item->childItems()) pending.append(child);
    }
    return out;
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

// The scrolling areas under `root` that are shown and whose content runs past them (down
// or across), outermost first.
inline QList<QQuickItem*> overflowingAreas(QQuickItem* root) {
    QList<QQuickItem*> out;
    if (!root || !root->isVisible() || root->opacity() <= 0.01) return out;
    if (root->inherits("QQuickFlickable") && root->width() > 0 && root->height() > 0 &&
        (root->property("contentHeight").toReal() > root->height() + 0.5 ||
         root->property("contentWidth").toReal() > root->width() + 0.5))
        out << root;
    for (QQuickItem* child : root->childItems()) out << overflowingAreas(child);
    return out;
}

// Scrolls the area to the end of its content, down and across (what a user reaches by
// scrolling on to the last row).
inline void scrollToEnd(QQuickItem* view) {
    const auto end = [view](const char* origin, const char* content, qreal size) {
        return view->property(origin).toReal() +
               std::max<qreal>(0, view->property(content).toReal() - size);
    };
    view->setProperty("contentY", end("originY", "contentHeight", view->height()));
    view->setProperty("contentX", end("originX", "contentWidth", view->width()));
}

}  // namespace pazuno::test
