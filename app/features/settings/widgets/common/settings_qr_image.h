#pragma once
// The authenticator's QR code, drawn from the server's data URL: the PNG whose base64
// text follows the URL's last comma (the whole text without one). A text that is not
// valid base64 or not a decodable image draws nothing (`valid` false); the set-up sheet
// stays usable with its key.

#include <QImage>
#include <QQuickPaintedItem>

namespace pazuno {

class SettingsQrImage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString dataUrl READ dataUrl WRITE setDataUrl NOTIFY dataUrlChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY dataUrlChanged)
public:
    explicit SettingsQrImage(QQuickItem* parent = nullptr);

    // The decoded image, or a null image.
    static QImage decode(const QString& dataUrl);

    [[nodiscard]] QString dataUrl() const { return m_dataUrl; }
    void setDataUrl(const QString& url);
    [[nodiscard]] bool valid() const { return !m_image.isNull(); }
    void paint(QPainter* painter) override;

signals:
    void dataUrlChanged();

private:
    QString m_dataUrl;
    QImage m_image;
};

}  // namespace pazuno
