/*
 * Writes a moment as local time on a 24-hour clock; an invalid one gives an empty string.
 */
#include "features/settings/controllers/settings_tasks.h"

#include <QDateTime>

namespace pazuno::settings {

QString localStamp(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace pazuno::settings
