#pragma once
// The running executable's package information: its version and build number.
// The start-up sequence reads it once and publishes it as appPackageInfo; the
// screens that show the version read it from there. Absent until then, and
// absent for the whole run when it could not be read.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

namespace pazuno {

struct PackageInfo {
    QString version;      // "2.12.0"
    QString buildNumber;  // the build's number, as text; empty when the build has none
    friend bool operator==(const PackageInfo&, const PackageInfo&) = default;

    // A product version split at its first "+": the version before it and the build
    // number after it (empty without a "+").
    static PackageInfo fromProductVersion(const QString& productVersion);
};

// The package information published by start-up, or none.
[[nodiscard]] const std::optional<PackageInfo>& appPackageInfo();
void setAppPackageInfo(std::optional<PackageInfo> info);

// Reads the package information of the running executable: its product version (the
// version the application object carries, the compiled one when it carries none),
// split as fromProductVersion says.
QCoro::Task<std::optional<PackageInfo>> readRunningPackageInfo();

}  // namespace pazuno
