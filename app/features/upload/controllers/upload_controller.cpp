#include "features/upload/controllers/upload_controller.h"

#include <QFileInfo>
#include <QStringList>

#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

UploadController::UploadController() = default;
UploadController::UploadController(ApiClient& api) : m_repository(api) {}

void UploadController::setUploading(bool uploading) {
    if (m_isUploading == uploading) return;
    m_isUploading = uploading;
    emit isUploadingChanged(uploading);
}

void UploadController::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

QCoro::Task<std::optional<QString>> UploadController::_validate(PickedFile file) {
    static const QStringList allowed{QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("png"), QStringLiteral("gif"),
                                     QStringLiteral("webp")};
    const QString name = file.path.mid(file.path.lastIndexOf(u'\\') + 1);
    const QString extension = name.mid(name.lastIndexOf(u'.') + 1).toLower();
    if (!allowed.contains(extension))
        co_return QStringLiteral("Invalid file type .") + extension +
            QStringLiteral(". Allowed: ") + allowed.join(QStringLiteral(", ")) + u'.';
    const qint64 length = file.bytes ? file.bytes->size() : QFileInfo(file.path).size();
    if (length <= maxBytes) co_return std::nullopt;
    co_return QStringLiteral("avatar exceeds the 1MB limit (file is ") +
        QString::number(double(length) / double(maxBytes), 'f', 1) + QStringLiteral("MB).");
}

QCoro::Task<Result<UploadResult>> UploadController::uploadProfilePicture(PickedFile file) {
    const LivenessGuard alive(this);
    QCoro::Task<std::optional<QString>> checking = _validate(file);
    const std::optional<QString> refusal = co_await checking;
    if (refusal) co_return Failure(*refusal);
    alive.ensure();
    setUploading(true);
    setErrorMessage(std::nullopt);
    // The picture belongs to the session it was sent for; another session current by the
    // time the answer comes keeps its own.
    const SessionIdentity::Ticket uploadedFor = currentSessionTicket();
    QCoro::Task<Result<UploadResult>> sending = m_repository.uploadProfilePicture(std::move(file));
    Result<UploadResult> result = co_await sending;
    // The controller went (the application is closing): the answer is handed back as it
    // came, and nothing of the controller is touched.
    if (!alive) co_return result;
    if (const Failure* failure = result.failureOrNull()) {
        setErrorMessage(failure->message());
    } else if (auto* session = registry().maybeFind<AuthController>()) {
        // The user holds the new picture at once; storing the session goes on by itself.
        spawn(session->account().updateAvatarUrl(result.valueOrNull()->url, uploadedFor),
              QStringLiteral("[UploadController] storing the picture"));
    }
    setUploading(false);
    co_return result;
}

}  // namespace pazuno
