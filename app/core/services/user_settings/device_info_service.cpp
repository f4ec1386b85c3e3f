/*
 * Collects the values that identify this installation and hands them out through accessors that
 * refuse to answer before init() has filled them. init() settles the id first, then the platform
 * fields.
 */
#include "core/services/user_settings/device_info_service.h"

#include <QSysInfo>
#include <QUuid>
#include <stdexcept>

#include "core/services/storage/secure_storage_service.h"
#include "core/services/storage/setting_keys.h"
#include "core/utils/platform_name.h"

namespace pazuno {

// An empty function falls back to the system's host name, so m_hostName can be called without a
// check.
DeviceInfoService::DeviceInfoService(SecureStorageService& storage, HostName hostName)
    : m_storage(storage),
      m_hostName(hostName ? std::move(hostName)
                          : HostName([] { return QSysInfo::machineHostName(); })) {}

DeviceInfoService& DeviceInfoService::to() { return registry().find<DeviceInfoService>(); }

QCoro::Task<DeviceInfoService*> DeviceInfoService::init() {
    // The start-up sequence awaits this before registering the service, so the
    // object stays alive across the wait.
    const QString& key = setting_key::deviceId;
    QString id = m_storage.getString(key).value_or(QString());
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);  // random, version 4
        co_await m_storage.setString(key, id);
    }
    // Set after any write has completed; until then deviceId() still throws.
    m_deviceId = id;
    const PlatformInfo info = platformInfoFor();
    m_os = info.os;
    m_deviceName = info.deviceName;
    m_browser = info.browser;
    co_return this;
}

DeviceInfoService::PlatformInfo DeviceInfoService::platformInfoFor() const {
    const QString host = m_hostName().trimmed();
    // The values follow the member order of PlatformInfo: browser, deviceName, os. A host of "
    // till-2 " gives "till-2"; a blank one gives the platform's name plus " PC".
    return {QStringLiteral("Pazuno Desktop App"),
            host.isEmpty() ? platformDisplayName() + QStringLiteral(" PC") : host,
            platformDisplayName()};
}

// Returns a reference into the service's own field, so it must not outlive the service. The name
// only serves the exception text.
const QString& DeviceInfoService::field(const std::optional<QString>& value, const char* name) {
    if (!value) {
        throw std::logic_error(std::string("DeviceInfoService::") + name + " read before init()");
    }
    return *value;
}

const QString& DeviceInfoService::deviceId() const { return field(m_deviceId, "deviceId"); }
const QString& DeviceInfoService::deviceName() const { return field(m_deviceName, "deviceName"); }
const QString& DeviceInfoService::os() const { return field(m_os, "os"); }
const QString& DeviceInfoService::browser() const { return field(m_browser, "browser"); }

}  // namespace pazuno
