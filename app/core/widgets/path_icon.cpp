/*
 * Turns path data into a small SVG document and renders it through QSvgRenderer. The setters only
 * mark the renderer stale and ask for a repaint; paint then rebuilds it once, however many
 * properties changed in between, and keeps it for later paints.
 */
#include "core/widgets/path_icon.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace pazuno {

PathIcon::PathIcon(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// Defined here, where QSvgRenderer is complete, because unique_ptr needs the full type to delete
// it.
PathIcon::~PathIcon() = default;

void PathIcon::setPath(const QString& path) {
    if (path == m_path) return;
    m_path = path;
    emit pathChanged();
    changed();
}

void PathIcon::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    emit colorChanged();
    changed();
}

void PathIcon::setStrokeWidth(qreal width) {
    if (qFuzzyCompare(width, m_strokeWidth)) return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    changed();
}

void PathIcon::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The renderer scales to the item, so a resize needs a repaint but no rebuild.
    if (newGeometry.size() != oldGeometry.size()) update();
}

void PathIcon::changed() {
    m_stale = true;
    update();
}

QByteArray PathIcon::document(const QString& path, const QColor& color, qreal strokeWidth) {
    static const QRegularExpression pathData(
        QStringLiteral("^[MLHVCSQTAZmlhvcsqtaz0-9.,\\s+\\-eE]*$"));
    // The pattern admits no quote or angle bracket, so the path cannot end its attribute in the
    // markup below.
    if (path.trimmed().isEmpty() || !pathData.match(path).hasMatch() || !color.isValid()) return {};
    // The hex name leaves out alpha, which goes into stroke-opacity instead: an alpha of 128 out
    // of 255 gives 0.5020.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
               "viewBox=\"0 0 24 24\"><path d=\"%1\" fill=\"none\" stroke=\"%2\" "
               "stroke-opacity=\"%3\" stroke-width=\"%4\" stroke-linecap=\"round\" "
               "stroke-linejoin=\"round\"/></svg>")
        .arg(path, color.name(QColor::HexRgb), QString::number(color.alphaF(), 'f', 4),
             QString::number(strokeWidth, 'f', 4))
        .toUtf8();
}

void PathIcon::paint(QPainter* painter) {
    if (m_stale) {
        // Cleared before the attempt, so path data that yields no renderer is not parsed again at
        // each paint; the item stays blank until a property changes.
        m_stale = false;
        m_renderer.reset();
        const QByteArray svg = document(m_path, m_color, m_strokeWidth);
        if (!svg.isEmpty()) {
            auto renderer = std::make_unique<QSvgRenderer>(svg);
            if (renderer->isValid()) m_renderer = std::move(renderer);
        }
    }
    if (!m_renderer || width() <= 0 || height() <= 0) return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    m_renderer->render(painter, QRectF(0, 0, width(), height()));
}

}  // namespace pazuno
