#pragma once
// Debug lines of the sync engine and the offline lease: developer builds only,
// each with its class prefix. Never a token, a body or a customer detail.

#include <QDebug>
#include <QString>
#include <exception>

namespace pazuno::sync_debug {

inline void line(const char* prefix, const QString& text) {
#ifndef NDEBUG
    qDebug().noquote() << QLatin1String(prefix) + text;
#else
    Q_UNUSED(prefix);
    Q_UNUSED(text);
#endif
}

// The error's text for a debug line (a transport error names its kind, method,
// path and status only).
inline QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace pazuno::sync_debug
