#pragma once
// The operating system this build runs on, named where the user, the log or a server
// reads it. The build knows its platform; nothing here is looked up at run time.

#include <QString>

namespace pazuno {

// "Windows", "macOS" or "Linux": for texts that name the platform.
inline QString platformDisplayName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

// "windows", "macos" or "linux": for keys and identifiers.
inline QString platformKey() { return platformDisplayName().toLower(); }

}  // namespace pazuno
