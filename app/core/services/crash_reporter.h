#pragma once
// The narrow view of the crash/error log service that the rest of the core
// writes through. The crash service registers itself under this type as well
// as its own, so a caller that may run before it exists asks the registry
// (maybeFind<CrashReporter>()) and skips the step when it is absent.

#include <QString>

namespace pazuno {

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // A breadcrumb ("LOG" entry). Never a body, token, password or header value.
    virtual void log(const QString& message) = 0;
    // An error entry; fatal entries are flushed before this returns.
    virtual void recordError(const QString& error, const QString& stackTrace, const QString& reason,
                             bool fatal) = 0;
};

}  // namespace pazuno
