#pragma once
// An outlined icon drawn from path data on a 24 by 24 grid (the commands of an SVG path:
// M, L, H, V, C, S, Q, T, A, Z), stroked in `color` with round caps and joins and no
// fill, scaled to the item's size.
//
// Painted into the item's own image rather than drawn as a vector shape: Qt Quick's
// software renderer gives a shape that lies wholly outside the item clipping it no clip
// at all, so an icon scrolled out of a dialog's form was drawn over the dialog's buttons
// and the scrim. An image is clipped like any other item, on every backend.
//
// Path data other than the commands, numbers, commas and blanks draws nothing.

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <memory>

class QSvgRenderer;

namespace pazuno {

class PathIcon : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)

public:
    explicit PathIcon(QQuickItem* parent = nullptr);
    ~PathIcon() override;

    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString& path);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);

    void paint(QPainter* painter) override;

    // The SVG document drawn for path data, a colour and a stroke width on the 24 grid;
    // empty for path data with anything but path commands, numbers, commas and blanks.
    static QByteArray document(const QString& path, const QColor& color, qreal strokeWidth);

signals:
    void pathChanged();
    void colorChanged();
    void strokeWidthChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();

    QString m_path;
    QColor m_color = Qt::black;
    qreal m_strokeWidth = 2;
    std::unique_ptr<QSvgRenderer> m_renderer;  // made at the next paint after a change
    bool m_stale = true;
};

}  // namespace pazuno
