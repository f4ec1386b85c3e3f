#pragma once
// Whether this session's sign-in passed a second factor (or two-step verification was
// turned on since): kept in the secure store with the session, so it survives a restart
// and a business switch; the session controller removes it at sign-out and sets it at
// every sign-in.

#include <qcoro/qcorotask.h>

#include <QString>

namespace pazuno::second_factor {

inline const QString storageKey = QStringLiteral("session_second_factor");

[[nodiscard]] bool signedInWithSecondFactor();
QCoro::Task<> remember(bool on);

}  // namespace pazuno::second_factor
