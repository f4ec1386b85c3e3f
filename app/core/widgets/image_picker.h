#pragma once
// The image picker tile's pick sequence: the desktop's image dialog, the type and size
// checks with their plain-words messages, then the caller's pick callback.

#include <qcoro/qcorotask.h>

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/plugins/file_selector_client.h"
#include "core/services/session/liveness_guard.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace image_picker {
// The file name (after the last "\\" or "/"), then the part after its last "." (the whole name
// without a
// "."), in lower case.
[[nodiscard]] QString extensionOf(const QString& path);
// jpg, jpeg, png, webp, gif.
[[nodiscard]] bool isAcceptedType(const QString& extension);
// Below 1 MiB whole KB (bytes / 1024, rounded), from 1 MiB on whole MB.
[[nodiscard]] QString readableSize(qint64 bytes);
[[nodiscard]] QString typeMessage(const QString& extension, const AppLocalizations& l10n);
[[nodiscard]] QString sizeMessage(qint64 size, qint64 maximum, const AppLocalizations& l10n);
[[nodiscard]] QString openFailedMessage(const AppLocalizations& l10n);
}  // namespace image_picker

class ImagePickerController : public QObject, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(qint64 maxBytes READ maxBytes WRITE setMaxBytes NOTIFY maxBytesChanged)
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
    // The caller's pick callback: function(path) returning nothing or a promise.
    Q_PROPERTY(
        QJSValue pickAction READ onPickHandler WRITE setOnPickHandler NOTIFY pickActionChanged)
public:
    using PickCallback = std::function<QCoro::Task<>(QString path)>;
    using Selector = std::function<QCoro::Task<ImageSelection>()>;

    explicit ImagePickerController(QObject* parent = nullptr);
    ~ImagePickerController() override;

    [[nodiscard]] qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes);
    [[nodiscard]] bool picking() const { return m_picking; }
    [[nodiscard]] QJSValue onPickHandler() const { return m_handler; }
    void setOnPickHandler(const QJSValue& handler);

    // A C++ pick callback; wins over the QML handler.
    void setPickCallback(PickCallback callback) { m_callback = std::move(callback); }
    // The dialog (tests put a fake channel behind a FileSelectorClient of their own).
    void setSelector(Selector selector) { m_selector = std::move(selector); }

    // The whole sequence; completes when it ends. A second call while one runs does nothing.
    QCoro::Task<> pickImage();
    Q_INVOKABLE void pick();

signals:
    void maxBytesChanged();
    void pickingChanged();
    void pickActionChanged();
    // A message for the user (shown in a snack bar while the tile is on screen).
    void message(const QString& text);

private:
    void setPicking(bool picking);
    QCoro::Task<std::optional<QString>> runCallback(QString path);

    qint64 m_maxBytes = 1'048'576;
    bool m_picking = false;
    QJSValue m_handler;
    PickCallback m_callback;
    Selector m_selector;
};

// Keeps what is typed into a Nigerian phone field to the eleven digits of a local
// number: every other character is dropped, and digits beyond eleven are refused (a
// full field keeps its text; a longer paste keeps its first eleven digits).
[[nodiscard]] QString filterPhoneInput(const QString& previous, const QString& edited);

class PhoneInputFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString apply(const QString& previous, const QString& edited) const {
        return filterPhoneInput(previous, edited);
    }
};

}  // namespace pazuno
