#pragma once
// The narrow view of the crash/error log service that the rest of the core
// writes through. The crash service registers itself under this type as well
// as its own, so a caller that may run before it exists asks the registry
// (maybeFind<CrashReporter>()) and skips the step when it is absent.
//
// Both operations fix the entry's place in the log before they return (entries
// appear in call order even when nobody waits) and complete when it is written;
// callers may discard the task. They never throw.

#include <qcoro/qcorotask.h>

#include <QString>

namespace pazuno {

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // A breadcrumb ("LOG" entry). Never a body, token, password or header value.
    virtual QCoro::Task<> log(const QString& message) = 0;
    // An error entry ("FATAL" or "ERROR"). A null reason means none. A fatal entry is
    // flushed to the disk before the task completes.
    virtual QCoro::Task<> recordError(const QString& error, const QString& stackTrace,
                                      const QString& reason, bool fatal) = 0;
};

}  // namespace pazuno
