#pragma once
// The naira figures a shown page cuts short, one line per visible text holding an amount
// ("₦…"). A figure cut to "₦2,400.…" or to "₦12,500.(" reads as a different sum; only an
// absurd amount may be elided. Reported by the screenshot tool:
//  - elidedFigures: the texts whose layout elided them, with the width they got and the
//    width they need;
//  - clippedFigures: the texts drawn in full but cut off where they are shown: their
//    painted line runs past the box of an item that clips (their own, a cell's, a list's)
//    or past the window's edge, across the text's reading direction;
//  - shrunkFigures: the texts a fitting mode (Text.HorizontalFit and the like) drew below
//    the readable size, 80 % of their type size (PazunoMoney's rule): a figure of 8 px
//    beside 15 px ones is one the shop cannot read.

#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

namespace pazuno::test {

namespace elided_figures_detail {
inline bool isFigure(const QQuickItem* item) {
    return item->inherits("QQuickText") &&
           item->property("text").toString().contains(QChar(0x20A6));
}
inline QString describe(const QQuickItem* item) {
    const QString name = item->objectName();
    return (name.isEmpty() ? QString() : name + QLatin1Char(' ')) + QLatin1Char('"') +
           item->property("text").toString() + QLatin1Char('"');
}
// The scene rectangle a text's glyphs take: its content width placed as its alignment
// places it (a right-aligned figure too wide for its box runs out to the left).
inline QRectF paintedRect(const QQuickItem* text) {
    const qreal painted = text->property("contentWidth").toReal();
    const int align = text->property("effectiveHorizontalAlignment").toInt();
    qreal x = 0;
    if (align & Qt::AlignRight)
        x = text->width() - painted;
    else if (align & Qt::AlignHCenter)
        x = (text->width() - painted) / 2;
    return text->mapRectToScene(QRectF(x, 0, painted, text->height()));
}
inline void clipped(const QQuickItem* item, const QRectF& shown, QStringList& out) {
    if (!item->isVisible() || item->opacity() <= 0.01) return;
    QRectF within = shown;
    if (item->clip()) within &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (within.isEmpty()) return;
    if (isFigure(item) && !item->property("truncated").toBool()) {
        const QRectF glyphs = paintedRect(item);
        // Shown at least in part, and cut at its left or right end.
        const bool onScreen = glyphs.bottom() > within.top() && glyphs.top() < within.bottom() &&
                              glyphs.right() > within.left() && glyphs.left() < within.right();
        if (onScreen && (glyphs.left() < within.left() - 1 || glyphs.right() > within.right() + 1))
            out << QStringLiteral("%1 at %2,%3: %4 wide, %5 of it shown")
                       .arg(describe(item))
                       .arg(glyphs.x())
                       .arg(glyphs.y())
                       .arg(glyphs.width())
                       .arg((glyphs & within).width());
    }
    for (const QQuickItem* child : item->childItems()) clipped(child, within, out);
}
}  // namespace elided_figures_detail

inline QStringList elidedFigures(const QQuickItem* item) {
    QStringList out;
    if (!item || !item->isVisible() || item->opacity() <= 0.01) return out;
    if (elided_figures_detail::isFigure(item) && item->property("truncated").toBool()) {
        const QPointF at = item->mapToScene(QPointF(0, 0));
        out << QStringLiteral("%1 at %2,%3: %4 wide of the %5 it needs")
                   .arg(elided_figures_detail::describe(item))
                   .arg(at.x())
                   .arg(at.y())
                   .arg(item->width())
                   .arg(item->implicitWidth());
    }
    for (const QQuickItem* child : item->childItems()) out << elidedFigures(child);
    return out;
}

// The share of its type size below which a fitted figure is reported (PazunoMoney's
// readable size).
constexpr qreal kReadableShare = 0.8;

inline QStringList shrunkFigures(const QQuickItem* item) {
    QStringList out;
    if (!item || !item->isVisible() || item->opacity() <= 0.01) return out;
    // Text.FixedSize is 0: any other mode may draw the text smaller than its font.
    if (elided_figures_detail::isFigure(item) && item->property("fontSizeMode").toInt() != 0 &&
        item->property("lineCount").toInt() == 1) {
        const QFont font = item->property("font").value<QFont>();
        const QString text = item->property("text").toString();
        const qreal full = QFontMetricsF(font).horizontalAdvance(text);
        const qreal drawn = item->property("contentWidth").toReal();
        const qreal typeSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        if (full > 0 && drawn > 0 && drawn < full * kReadableShare - 0.5) {
            const QPointF at = item->mapToScene(QPointF(0, 0));
            out << QStringLiteral("%1 at %2,%3: drawn at about %4 px of its %5 px (%6 %)")
                       .arg(elided_figures_detail::describe(item))
                       .arg(at.x())
                       .arg(at.y())
                       .arg(typeSize * drawn / full, 0, 'f', 1)
                       .arg(typeSize)
                       .arg(qRound(100 * drawn / full));
        }
    }
    for (const QQuickItem* child : item->childItems()) out << shrunkFigures(child);
    return out;
}

inline QStringList clippedFigures(const QQuickItem* item) {
    QStringList out;
    if (!item) return out;
    QRectF shown(-1e9, -1e9, 2e9, 2e9);
    if (const QQuickWindow* window = item->window())
        shown = QRectF(0, 0, window->width(), window->height());
    elided_figures_detail::clipped(item, shown, out);
    return out;
}

}  // namespace pazuno::test
