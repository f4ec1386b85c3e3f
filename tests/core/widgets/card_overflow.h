#pragma once
// The kit's cards whose content runs past their frame, measured on a shown page: one line
// per item that lies outside its card (its name or text, its scene rectangle and the
// card's). A clipping item's children are left out: a list scrolled inside its card is not
// an overflow. Read by the layout tests and reported by the screenshot tool.

#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pazuno::test {

namespace card_overflow_detail {
inline QString describe(const QQuickItem* item) {
    QString name = item->objectName();
    if (name.isEmpty()) {
        const QVariant text = item->property("text");
        if (text.isValid() && !text.toString().isEmpty())
            name = QLatin1Char('"') + text.toString().left(40) + QLatin1Char('"');
    }
    const QString type = QString::fromLatin1(item->metaObject()->className())
                             .section(QStringLiteral("_QML"), 0, 0);
    return name.isEmpty() ? type : type + QLatin1Char(' ') + name;
}
inline QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}
inline void collect(const QQuickItem* card, const QRectF& frame, const QQuickItem* item,
                    QStringList& out) {
    for (const QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || child->opacity() <= 0.01) continue;
        const QRectF r = sceneRect(child);
        if (child->width() > 0.5 && child->height() > 0.5 &&
            !frame.adjusted(-1, -1, 1, 1).contains(r)) {
            out << QStringLiteral("%1 in %2: %3,%4 %5x%6 outside %7,%8 %9x%10")
                       .arg(describe(child), describe(card))
                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                       .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
            continue;
        }
        if (!child->clip()) collect(card, frame, child, out);
    }
}
}  // namespace card_overflow_detail

inline QStringList cardOverflows(const QQuickItem* item) {
    using namespace card_overflow_detail;
    QStringList out;
    if (!item || !item->isVisible()) return out;
    if (QString::fromLatin1(item->metaObject()->className())
            .startsWith(QStringLiteral("PazunoCard_QML"))) {
        if (const auto* content = item->findChild<QQuickItem*>(QStringLiteral("cardContent")))
            collect(item, sceneRect(item), content, out);
    }
    for (const QQuickItem* child : item->childItems()) out << cardOverflows(child);
    return out;
}

}  // namespace pazuno::test
