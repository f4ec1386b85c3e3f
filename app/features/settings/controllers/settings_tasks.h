#pragma once
// The dates the settings pages show.

#include <QString>

class QDateTime;

namespace pazuno::settings {

// Local time written YYYY-MM-DD HH:MM:SS (the security pages' dates).
QString localStamp(const QDateTime& time);

}  // namespace pazuno::settings
