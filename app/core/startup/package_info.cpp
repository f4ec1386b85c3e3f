/*
 * Keeps one process-wide optional version record, filled through the setter, and builds such a
 * record by splitting a product version string.
 */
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

PackageInfo PackageInfo::fromProductVersion(const QString& productVersion) {
    // "2.12.0+45" gives version "2.12.0" and build "45"; a further plus sign would stay in the
    // build part. Without one, the whole string is the version.
    const qsizetype plus = productVersion.indexOf(u'+');
    if (plus < 0) return PackageInfo{productVersion, QString()};
    return PackageInfo{productVersion.left(plus), productVersion.mid(plus + 1)};
}

QCoro::Task<std::optional<PackageInfo>> readRunningPackageInfo() {
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QStringLiteral(PAZUNO_PRODUCT_VERSION);
    co_return PackageInfo::fromProductVersion(version);
}

}  // namespace pazuno
