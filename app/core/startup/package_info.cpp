#include "core/startup/package_info.h"

#include <QCoreApplication>

namespace pazuno {

namespace {
std::optional<PackageInfo>& published() {
    static std::optional<PackageInfo> info;
    return info;
}
}  // namespace

const std::optional<PackageInfo>& appPackageInfo() { return published(); }

void setAppPackageInfo(std::optional<PackageInfo> info) { published() = std::move(info); }

QCoro::Task<std::optional<PackageInfo>> readRunningPackageInfo() {
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QStringLiteral(PAZUNO_VERSION);
    co_return PackageInfo{version, QStringLiteral(PAZUNO_BUILD_NUMBER)};
}

}  // namespace pazuno
