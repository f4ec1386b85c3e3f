#pragma once
// The first-open report of an installation: POST "/attribution/install".

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "core/network/result.h"
#include "core/utils/json.h"

namespace pazuno {

struct InstallReport {
    static constexpr int maxReferrerLength = 4000;

    QString installId;
    std::optional<QString> installReferrer;
    std::optional<qint64> referrerClickTs;
    std::optional<qint64> installBeginTs;
    std::optional<QString> appVersion;

    // installId always; the referrer when present, not empty and at most 4000 characters;
    // each time stamp when above 0; the version when not empty.
    [[nodiscard]] Json toJson() const;
};

class AttributionRepository {
public:
    // Through the registered ApiClient; any answer of the success range is a success. Never
    // throws: every error becomes a FailureResult.
    QCoro::Task<Result<>> recordInstall(InstallReport report) const;
};

}  // namespace pazuno
