#pragma once
// The naira figures a shown page cuts short: one line per visible text holding an amount
// ("₦…") that its layout elided, with the width it got and the width it needs. A figure cut
// to "₦2,400.…" reads as a different sum; only an absurd amount may be elided. Reported by
// the screenshot tool.

#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace pazuno::test {

inline QStringList elidedFigures(const QQuickItem* item) {
    QStringList out;
    if (!item || !item->isVisible() || item->opacity() <= 0.01) return out;
    if (item->inherits("QQuickText") && item->property("truncated").toBool()) {
        const QString text = item->property("text").toString();
        if (text.contains(QChar(0x20A6))) {
            const QPointF at = item->mapToScene(QPointF(0, 0));
            QString name = item->objectName();
            out << QStringLiteral("%1\"%2\" at %3,%4: %5 wide of the %6 it needs")
                       .arg(name.isEmpty() ? QString() : name + QLatin1Char(' '), text)
                       .arg(at.x())
                       .arg(at.y())
                       .arg(item->width())
                       .arg(item->implicitWidth());
        }
    }
    for (const QQuickItem* child : item->childItems()) out << elidedFigures(child);
    return out;
}

}  // namespace pazuno::test
