#pragma once
// The items a layout has squeezed below the width they ask for, measured on a shown page:
// one line per visible item whose Layout.preferredWidth is set (a column given its share, a
// fixed field) and whose width came out more than a pixel short of it. A layout too narrow
// for the widths its columns ask does that (a column of three fifths left at 130 pixels
// beside a filling one). Items that fill the width and use the preferred width as a ratio
// are never short of it. Read by the layout tests and reported by the screenshot tool.

#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pazuno::test {

namespace squashed_layouts_detail {
inline QString describe(const QQuickItem* item) {
    QString name = item->objectName();
    const QString type = QString::fromLatin1(item->metaObject()->className())
                             .section(QStringLiteral("_QML"), 0, 0);
    return name.isEmpty() ? type : type + QLatin1Char(' ') + name;
}
// The item's Layout attached object, if a layout property was ever set on it.
inline const QObject* layoutAttached(const QQuickItem* item) {
    for (const QObject* child : item->children())
        if (child->inherits("QQuickLayoutAttached")) return child;
    return nullptr;
}
}  // namespace squashed_layouts_detail

inline QStringList squashedLayouts(const QQuickItem* item) {
    using namespace squashed_layouts_detail;
    QStringList out;
    if (!item || !item->isVisible()) return out;
    const QQuickItem* parent = item->parentItem();
    if (parent && parent->inherits("QQuickLayout")) {
        if (const QObject* layout = layoutAttached(item)) {
            const qreal preferred = layout->property("preferredWidth").toReal();
            if (preferred > 0 && item->width() < preferred - 1) {
                const QPointF at = item->mapToScene(QPointF(0, 0));
                out << QStringLiteral("%1 at %2,%3: %4 wide of the %5 it asks")
                           .arg(describe(item))
                           .arg(at.x())
                           .arg(at.y())
                           .arg(item->width())
                           .arg(preferred);
            }
        }
    }
    for (const QQuickItem* child : item->childItems()) out << squashedLayouts(child);
    return out;
}

}  // namespace pazuno::test
