#pragma once
// The text of a caught failure, for a log line or a message: what() of a
// std::exception (a QCoro task rethrows the exception it ended with, so an awaited
// failure is one of these), else the `unknown` text. A null pointer is allowed: it
// reads as unknown too, where rethrowing it would be undefined.

#include <QString>
#include <exception>

namespace pazuno {

inline QString errorText(const std::exception_ptr& error,
                         const QString& unknown = QStringLiteral("unknown error")) {
    if (!error) return unknown;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return unknown;
}

}  // namespace pazuno
