#pragma once
// Receipt files on disk. Receipts hold customer names, phones and amounts, so they
// live in folders of the user's own (0700) and are written as new 0600 files: a
// folder that is a symbolic link or belongs to someone else is refused, and a file
// is never written through an existing name or link.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pazuno::ReceiptFiles {

// Creates folder (and its missing parents) with mode 0700, or accepts it when it
// already exists as a real folder owned by this user (its mode is then set to 0700).
// Throws std::runtime_error when it is a symbolic link, not a folder, owned by another
// user, or cannot be made.
void ensurePrivateFolder(const QString& folder);

// Writes bytes as a new file folder/name with mode 0600, created exclusively (never
// through an existing file or link). When the name is taken, "-2", "-3", ... is put
// before the extension. Returns the path written. Throws std::runtime_error on failure
// (nothing is left behind).
QString writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Replaces the file at path with bytes in one step (written beside it, then renamed
// over it), mode 0600. Throws std::runtime_error on failure.
void replaceFile(const QString& path, const QByteArray& bytes);

// Deletes the regular files directly in folder whose name ends in ".pdf" and that were
// last modified before cutoff; symbolic links, folders and other files stay. Returns
// how many were deleted. Never throws: what cannot be examined or deleted is skipped
// with a console line.
int deleteOldPdfs(const QString& folder, const QDateTime& cutoff);

}  // namespace pazuno::ReceiptFiles
