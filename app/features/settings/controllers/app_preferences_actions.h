#pragma once
// The support and diagnostics actions of the preferences page: calling the support line,
// chatting with support, and sharing the diagnostic log (the log folder opens when
// sharing fails). Each tells the user by toast only while the page is still shown.

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>

namespace pazuno {

class CrashlyticsService;

namespace app_preferences {

// The support telephone number (a setting).
QString supportNumber();
// The chat link: the link base (a setting) and the number without its "+".
QString chatLink();

// The error-log service when it has its writer, else none.
CrashlyticsService* fileLogService();

using StillShown = std::function<bool()>;
QCoro::Task<> callSupport(bool wide, StillShown shown);
QCoro::Task<> chatWithSupport(StillShown shown);
QCoro::Task<> shareDiagnostics(StillShown shown);

}  // namespace app_preferences

}  // namespace pazuno
