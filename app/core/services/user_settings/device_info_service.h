#pragma once
// The device's identity as the sign-in requests carry it: a random UUID v4
// created once per installation ("app_device_id", kept across restarts and
// untouched by sign-in and sign-out), the computer's name, the system and the
// client's name. Every field is set exactly once by init(); reading one before
// is a programming error and throws.

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

class SecureStorageService;

class DeviceInfoService {
public:
    struct PlatformInfo {
        QString browser;
        QString deviceName;
        QString os;
    };
    // The computer's host name; the system's by default.
    using HostName = std::function<QString()>;

    explicit DeviceInfoService(SecureStorageService& storage, HostName hostName = {});

    static DeviceInfoService& to();

    // Reads the stored id, creating and storing one when there is none (or it is
    // empty), then sets the platform fields. Completes with the service.
    QCoro::Task<DeviceInfoService*> init();

    [[nodiscard]] PlatformInfo platformInfoFor() const;

    [[nodiscard]] const QString& deviceId() const;
    [[nodiscard]] const QString& deviceName() const;
    [[nodiscard]] const QString& os() const;
    [[nodiscard]] const QString& browser() const;

private:
    [[nodiscard]] static const QString& field(const std::optional<QString>& value,
                                              const char* name);

    SecureStorageService& m_storage;
    HostName m_hostName;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_deviceName;
    std::optional<QString> m_os;
    std::optional<QString> m_browser;
};

}  // namespace pazuno
