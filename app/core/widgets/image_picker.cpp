/*
 * Lets the user choose an image, checks it and hands its path to the caller's callback. pick
 * starts pickImage, which awaits the selector, tests the extension, then the file on disk and its
 * size, and only then awaits runCallback. Each failure becomes one localized text, emitted through
 * message at the end; a cancelled dialog stays silent. The picking flag spans the whole sequence
 * and keeps a second one from starting. A separate function at the end limits phone input to
 * eleven digits.
 */
#include "core/widgets/image_picker.h"

#include <QFileInfo>
#include <QQmlEngine>
#include <cmath>

#include "core/services/session/liveness_guard.h"
#include "core/utils/spawn.h"
#include "core/widgets/js_completion.h"
#include "l10n/l10n.h"

namespace pazuno {

namespace image_picker {

// For C:\Pics\My.Photo.JPG the last separator is at index 7, which leaves My.Photo.JPG, and the
// last dot leaves jpg. Without a separator both searches give -1, so the name starts at 0 and
// stays whole.
QString extensionOf(const QString& path) {
    // The file name: after the last separator of either kind ("\\" on Windows, "/" here).
    QString name = path.mid(
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1);
    const auto dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name = name.mid(dot + 1);
    return name.toLower();
}

// The comparison is case-sensitive and relies on extensionOf having lowered the text.
bool isAcceptedType(const QString& extension) {
    static const QStringList accepted = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("png"), QStringLiteral("webp"),
                                         QStringLiteral("gif")};
    return accepted.contains(extension);
}

// Halves round up: 1536 bytes are 1.5 KB and read 2 KB. One byte below the MiB limit still reads
// 1024 KB.
QString readableSize(qint64 bytes) {
    constexpr qint64 mib = 1'048'576;
    if (bytes < mib)
        return QString::number(std::llround(double(bytes) / 1024.0)) + QStringLiteral(" KB");
    return QString::number(std::llround(double(bytes) / double(mib))) + QStringLiteral(" MB");
}

QString typeMessage(const QString& extension, const AppLocalizations& l10n) {
    return l10n.text(QStringLiteral("Can't use a .") + extension +
                         QStringLiteral(" file. Choose a JPEG, PNG, WebP or GIF image."),
                     QStringLiteral("Ba za a iya amfani da fayil .") + extension +
                         QStringLiteral(" ba. Zaɓi hoton JPEG, PNG, WebP ko GIF."));
}

QString sizeMessage(qint64 size, qint64 maximum, const AppLocalizations& l10n) {
    return l10n.text(QStringLiteral("That image is ") + readableSize(size) +
                         QStringLiteral(". Choose one under ") + readableSize(maximum) +
                         QStringLiteral("."),
                     QStringLiteral("Girman hoton ") + readableSize(size) +
                         QStringLiteral(". Zaɓi wanda bai kai ") + readableSize(maximum) +
                         QStringLiteral(" ba."));
}

QString openFailedMessage(const AppLocalizations& l10n) {
    return l10n.text(QStringLiteral("Couldn't open the image. Try again."),
                     QStringLiteral("Ba a iya buɗe hoton ba. Sake gwadawa."));
}

}  // namespace image_picker

ImagePickerController::ImagePickerController(QObject* parent) : QObject(parent) {
    // The desktop's file dialog is used until setSelector puts another source in its place.
    m_selector = [] {
        const FileSelectorClient client;
        return client.openImage();
    };
}

ImagePickerController::~ImagePickerController() { endWork(); }

void ImagePickerController::setMaxBytes(qint64 bytes) {
    if (m_maxBytes == bytes) return;
    m_maxBytes = bytes;
    emit maxBytesChanged();
}

void ImagePickerController::setOnPickHandler(const QJSValue& handler) {
    m_handler = handler;
    emit pickActionChanged();
}

void ImagePickerController::setPicking(bool picking) {
    if (m_picking == picking) return;
    m_picking = picking;
    emit pickingChanged();
}

void ImagePickerController::pick() { spawn(pickImage(), QStringLiteral("[ImagePicker] pick")); }

// Answers a failure text, or nothing on success. An exception from the C++ callback is not caught
// here; it passes to the catch in pickImage.
QCoro::Task<std::optional<QString>> ImagePickerController::runCallback(QString path) {
    if (m_callback) {
        auto callback = m_callback;
        auto task = callback(path);
        co_await task;
        co_return std::nullopt;
    }
    // With neither callback nor handler set, the pick counts as successful.
    if (!m_handler.isCallable()) co_return std::nullopt;
    QJSEngine* engine = qmlEngine(this);
    // A controller that has no QML engine of its own borrows its parent's. If that is null too, a
    // handler returning nothing still succeeds, but one returning a promise is answered with a
    // failure text.
    if (!engine) engine = qmlEngine(parent());
    auto settle = callAndSettle(engine, m_handler, {QJSValue(path)});
    co_return co_await settle;
}

QCoro::Task<> ImagePickerController::pickImage() {
    if (m_picking) co_return;
    // Set before the first wait, so another pick made while the dialog is open returns at once.
    setPicking(true);
    const LivenessGuard alive(this);
    // Fetched while the controller is certain to exist; the messages after the waits use this copy
    // of the pointer.
    const auto texts = AppLocalizationsX::l10n(this);
    std::optional<QString> shown;
    try {
        auto selector = m_selector;
        auto open = selector();
        const ImageSelection selection = co_await open;
        // The controller may have gone while the dialog was open. Its members, the size limit
        // among them, must not be read after that.
        if (!alive) co_return;
        if (selection.outcome == ImageSelection::Outcome::cancelled) {
            // Nothing to say.
        } else if (!selection.chosen()) {
            shown = image_picker::openFailedMessage(*texts);
        } else if (const QString extension = image_picker::extensionOf(selection.path);
                   !image_picker::isAcceptedType(extension)) {
            shown = image_picker::typeMessage(extension, *texts);
        } else {
            // A path from the dialog may no longer lead to a readable regular file, so this is
            // tested before the size.
            const QFileInfo file(selection.path);
            if (!file.exists() || !file.isFile() || !file.isReadable()) {
                // The limit itself is allowed: with the default, 1048576 bytes pass and 1048577
                // are refused.
                shown = image_picker::openFailedMessage(*texts);
            } else if (file.size() > m_maxBytes) {
                shown = image_picker::sizeMessage(file.size(), m_maxBytes, *texts);
            } else {
                auto callback = runCallback(selection.path);
                // The handler's failure text is not shown; the user gets the general message
                // instead.
                if (co_await callback) shown = image_picker::openFailedMessage(*texts);
            }
        }
    } catch (...) {
        shown = image_picker::openFailedMessage(*texts);
    }
    // Asked again because the callback is a second wait, and an exception can also arrive after
    // the controller has gone.
    if (!alive) co_return;
    // Listeners get the text while picking is still true; the flag falls last, on the cancelled
    // path too.
    if (shown) emit message(*shown);
    setPicking(false);
}

// Only ASCII digits count, so 0803 123-4567 becomes 08031234567 and digits of other scripts are
// dropped.
QString filterPhoneInput(const QString& previous, const QString& edited) {
    constexpr qsizetype limit = 11;
    QString digits;
    digits.reserve(edited.size());
    for (const QChar c : edited)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    // Up to eleven digits pass as edited, so deleting from a full field works. Beyond that a full
    // field returns its previous text, since cutting the edited one would let a digit inserted in
    // the middle push out the last.
    if (digits.size() <= limit) return digits;
    // A full field refuses the extra digit; anything longer is cut to the first eleven.
    if (previous.size() >= limit) return previous.left(limit);
    return digits.left(limit);
}

}  // namespace pazuno
