#pragma once
// Replacing a whole file so that it ends up either completely new or exactly as it was.
// Every file the program keeps whole (the secure store and its key, the cache boxes and
// their backups, receipts) is written through here, so a full disk or a file size limit
// fails the write and keeps the previous file instead of leaving it empty or cut short.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace pazuno::files {

// Writes bytes to a new file beside path, with `permissions` set before the first byte,
// unbuffered so that each write's failure is seen where it happens, flushed, and only then
// moved over path. Nothing on success; otherwise why it failed (the system's words), with
// the previous file at path untouched and no new file left beside it.
[[nodiscard]] std::optional<QString> writeFileAtomically(
    const QString& path, const QByteArray& bytes,
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

}  // namespace pazuno::files
