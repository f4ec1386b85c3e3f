#pragma once
// Running a settings operation to its end without anyone waiting for it: what escapes
// is logged under the caller's label, never shown as raw text.

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>

namespace pazuno::settings {

void runDetached(std::function<QCoro::Task<>()> make, const char* label);

// Local time written YYYY-MM-DD HH:MM:SS (the security pages' dates).
QString localStamp(const class QDateTime& time);

}  // namespace pazuno::settings
