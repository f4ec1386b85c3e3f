/*
 * Turns a data URL into an image when it is set and paints that stored image, so repainting never
 * decodes again.
 */
#include "features/settings/widgets/common/settings_qr_image.h"

#include <QPainter>

namespace pazuno {

SettingsQrImage::SettingsQrImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

QImage SettingsQrImage::decode(const QString& dataUrl) {
    const qsizetype comma = dataUrl.lastIndexOf(u',');
    const QString payload = comma < 0 ? dataUrl : dataUrl.mid(comma + 1);
    // Strict decoding matters: by default Qt skips invalid characters and would return damaged
    // bytes.
    const auto decoded = QByteArray::fromBase64Encoding(
        payload.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return {};
    QImage image;
    if (!image.loadFromData(*decoded, "PNG")) return {};
    return image;
}

void SettingsQrImage::setDataUrl(const QString& url) {
    if (url == m_dataUrl) return;
    m_dataUrl = url;
    // Replaced before the signal, because valid shares dataUrlChanged and is re-read then.
    m_image = decode(url);
    emit dataUrlChanged();
    update();
}

void SettingsQrImage::paint(QPainter* painter) {
    if (m_image.isNull()) return;
    // A QR code keeps its hard edges: no smoothing when it is scaled.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The largest centred square: an item of 300 by 200 draws a side of 200 at x 50, y 0.
    const qreal side = std::min(width(), height());
    painter->drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_image);
}

}  // namespace pazuno
