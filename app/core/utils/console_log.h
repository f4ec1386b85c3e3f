#pragma once
// The program's informational console lines. `line` is written in every build; `debugLine`
// is a developer's line (the sync engine's and the catalogue download's steps), written in
// debug builds only. A line begins with the component it comes from ("[SessionStore] ") and
// never carries a token, a request or answer body, or a customer's details. A step that
// failed and was worked around is a warning (qWarning) instead.

#include <QDebug>
#include <QString>

namespace pazuno::console_log {

inline void line(const QString& text) { qInfo().noquote() << text; }

// A step that failed and was worked around.
inline void warning(const QString& text) { qWarning().noquote() << text; }

inline void debugLine(const QString& text) {
#ifndef NDEBUG
    qDebug().noquote() << text;
#else
    Q_UNUSED(text);
#endif
}

}  // namespace pazuno::console_log
