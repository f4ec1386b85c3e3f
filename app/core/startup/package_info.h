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
    QString buildNumber;  // the build's number, as text
    friend bool operator==(const PackageInfo&, const PackageInfo&) = default;
};

// The package information published by start-up, or none.
[[nodiscard]] const std::optional<PackageInfo>& appPackageInfo();
void setAppPackageInfo(std::optional<PackageInfo> info);

// Reads the package information of the running executable: the version the
// application object carries (the compiled version when it carries none) and
// the compiled build number.
QCoro::Task<std::optional<PackageInfo>> readRunningPackageInfo();

}  // namespace pazuno
