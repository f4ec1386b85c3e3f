#pragma once
// The app-wide upload controller: checks a picked picture on the device (only
// JPEG, PNG, GIF and WebP files of at most 1 MiB), uploads it, and gives the
// signed-in user the new picture. Registered once at start-up, after the REST
// client, for the whole run.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <optional>

#include "core/network/api_client.h"
#include "core/network/result.h"
#include "core/services/lifecycle/service_registry.h"
#include "features/upload/models/upload_result.h"
#include "features/upload/repo/upload_repo.h"

namespace pazuno {

class UploadController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY isUploadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)

public:
    static constexpr qint64 maxBytes = 1024 * 1024;

    UploadController();
    explicit UploadController(ApiClient& api);

    [[nodiscard]] bool isUploading() const { return m_isUploading; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    // Never throws. A file refused by the check is not sent and changes no state.
    QCoro::Task<Result<UploadResult>> uploadProfilePicture(PickedFile file);
    // The reason a file is refused, or nothing.
    static QCoro::Task<std::optional<QString>> _validate(PickedFile file);

signals:
    void isUploadingChanged(bool uploading);
    void errorMessageChanged();

private:
    void setUploading(bool uploading);
    void setErrorMessage(std::optional<QString> message);

    UploadRepo m_repository;
    bool m_isUploading = false;
    std::optional<QString> m_errorMessage;
};

}  // namespace pazuno
