#pragma once
// The application side of the channel "pazuno/secure_storage": the encrypted
// per-user key-value store of the secure-storage plug-in. Every call reports a
// failure as a value (never throws); failure texts name the problem, never a
// stored value.

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QString>
#include <optional>

#include "core/plugins/platform_channel.h"

namespace pazuno {

struct SecureStoreFailure {
    // "unavailable", "damaged", "io", "bad_arguments" from the plug-in;
    // "not_implemented" when no plug-in answers; "bad_reply" for an answer of the wrong shape.
    QString code;
    QString message;
    [[nodiscard]] QString text() const {
        return message.isEmpty() ? code : code + QStringLiteral(": ") + message;
    }
};

template <class T>
struct SecureStoreResult {
    T value{};
    std::optional<SecureStoreFailure> failure;
    [[nodiscard]] bool ok() const { return !failure; }
};

class SecureStorageClient {
public:
    // messenger null: the application's default messenger.
    explicit SecureStorageClient(engine::ChannelMessenger* messenger = nullptr);

    QCoro::Task<SecureStoreResult<QMap<QString, QString>>> readAll() const;
    // The text, or nothing when the key is absent.
    QCoro::Task<SecureStoreResult<std::optional<QString>>> read(QString key) const;
    QCoro::Task<SecureStoreResult<bool>> containsKey(QString key) const;
    // Each gives the failure, or nothing once the store holds the change.
    QCoro::Task<std::optional<SecureStoreFailure>> write(QString key, QString value) const;
    QCoro::Task<std::optional<SecureStoreFailure>> remove(QString key) const;
    QCoro::Task<std::optional<SecureStoreFailure>> removeAll() const;

private:
    PlatformChannel m_channel;
};

}  // namespace pazuno
