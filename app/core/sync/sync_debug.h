#pragma once
// Debug lines of the sync engine and the offline lease: developer builds only,
// each with its class prefix. Never a token, a body or a customer detail.

#include <QDebug>
#include <QString>

namespace pazuno::sync_debug {

inline void line(const char* prefix, const QString& text) {
#ifndef NDEBUG
    qDebug().noquote() << QLatin1String(prefix) + text;
#else
    Q_UNUSED(prefix);
    Q_UNUSED(text);
#endif
}

}  // namespace pazuno::sync_debug
