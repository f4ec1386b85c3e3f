/*
 * Handles receipt files on disk: prepares the private folder, writes new files under free names,
 * replaces a file whole and clears out old PDFs. Writing does not create the folder, so it has to
 * exist beforehand, which is what ensurePrivateFolder provides. Folder and write failures are
 * thrown as std::runtime_error, whereas the cleanup logs a failure and carries on.
 */
#include "features/sales/receipts/receipt_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "pazuno/files/atomic_file.h"

namespace pazuno::ReceiptFiles {

namespace {

// error is an errno value handed in by the caller. The three-argument form of arg fills the places
// in one pass, so a "%1" inside a path is not replaced again.
[[noreturn]] void fail(const QString& what, const QString& path, int error) {
    throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                 .arg(what, path, QString::fromLocal8Bit(std::strerror(error)))
                                 .toStdString());
}

// One folder level: made 0700, or checked when it exists.
void ensureOne(const QByteArray& path, bool last) {
    // Creating first and inspecting only on EEXIST leaves no gap between a check and the creation.
    if (::mkdir(path.constData(), 0700) == 0) return;
    const int error = errno;
    if (error != EEXIST)
        fail(QStringLiteral("Cannot create the folder"), QString::fromLocal8Bit(path), error);
    struct stat info {};
    // lstat describes the entry itself; stat would follow a link and the S_ISLNK test below could
    // not match.
    if (::lstat(path.constData(), &info) != 0)
        fail(QStringLiteral("Cannot examine the folder"), QString::fromLocal8Bit(path), errno);
    // Parents above our own folders may be system folders; only the receipts folder
    // itself must be ours. A link anywhere on the way we create is still refused for it.
    if (!last) {
        struct stat target {};
        // stat follows links, so a parent is judged by its target: a link to a folder passes, a
        // link to a file does not.
        if (::stat(path.constData(), &target) != 0 || !S_ISDIR(target.st_mode))
            fail(QStringLiteral("Not a folder:"), QString::fromLocal8Bit(path), ENOTDIR);
        return;
    }
    if (S_ISLNK(info.st_mode))
        throw std::runtime_error("Refusing a folder that is a symbolic link: " +
                                 path.toStdString());
    if (!S_ISDIR(info.st_mode))
        throw std::runtime_error("Refusing a path that is not a folder: " + path.toStdString());
    // Ownership is checked before the mode is touched, so another user's folder is refused without
    // being changed.
    if (info.st_uid != ::geteuid())
        throw std::runtime_error("Refusing a folder owned by another user: " + path.toStdString());
    // The mask covers the set-id and sticky bits as well, so 02700 leads to a chmod just as 0750
    // does.
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        fail(QStringLiteral("Cannot protect the folder"), QString::fromLocal8Bit(path), errno);
}

// "Receipt.pdf" with n = 2 gives "Receipt-2.pdf". A name without a dot, or with its only dot in
// front, gets the number at the end: ".draft" gives ".draft-2".
QString numbered(const QString& name, int n) {
    if (n < 2) return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return name + QStringLiteral("-%1").arg(n);
    return name.left(dot) + QStringLiteral("-%1").arg(n) + name.mid(dot);
}

// write may take fewer bytes than offered, so the loop goes on from what was accepted. An
// interrupted call is retried; on other errors errno is left for the caller to read.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

void ensurePrivateFolder(const QString& folder) {
    // Made absolute and cleaned of "." and ".." first, so each part below is a real folder name
    // and the path can be rebuilt from "/".
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    // Walks from the top down, because mkdir needs the parent to exist; only the last part gets
    // the strict checks.
    for (int i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        ensureOne(QFile::encodeName(path), i == parts.size() - 1);
    }
}

QString writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    // The name has to be a single path component, otherwise the file could land outside folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        throw std::runtime_error("Not a file name: " + name.toStdString());
    for (int n = 1; n < 1000; ++n) {
        const QString path = QDir(folder).filePath(numbered(name, n));
        const QByteArray native = QFile::encodeName(path);
        // O_EXCL makes the test for a free name and the creation one step, so two writers cannot
        // both get the same name; the loser sees EEXIST and tries the next number, up to 999.
        const int fd =
            ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fail(QStringLiteral("Cannot create"), path, errno);
        }
        const bool written = writeAll(fd, bytes);
        // Saved before close, which may overwrite the errno of a failed write.
        const int error = errno;
        // close stands first in the condition so that the descriptor is released even after a
        // failed write; it can also report a write error of its own.
        if (::close(fd) != 0 || !written) {
            ::unlink(native.constData());
            fail(QStringLiteral("Cannot write"), path, written ? errno : error);
        }
        return path;
    }
    throw std::runtime_error("No free file name for " + name.toStdString());
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    // A returned value is the reason for the failure; no value means the file was replaced.
    if (const auto reason = files::writeFileAtomically(path, bytes))
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " +
                                 reason->toStdString());
}

int deleteOldPdfs(const QString& folder, const QDateTime& cutoff) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        qWarning().noquote() << "Receipt cleanup failed:"
                             << QString::fromLocal8Bit(std::strerror(errno));
        return 0;
    }
    int deleted = 0;
    const qint64 cutoffSeconds = cutoff.toSecsSinceEpoch();
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        // The match is case-sensitive, so "A.PDF" stays.
        if (!name.endsWith(QLatin1String(".pdf"))) continue;
        const QString path = QDir(folder).filePath(name);
        struct stat info {};
        // lstat: a link is looked at, never followed.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            qWarning().noquote() << "Skipped receipt cleanup for" << path + QStringLiteral(":")
                                 << QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        // Compared in whole seconds and strictly: a file modified within the same second as the
        // cutoff stays.
        if (!S_ISREG(info.st_mode) || info.st_mtim.tv_sec >= cutoffSeconds) continue;
        // Works relative to the opened folder, like the examination above, so both act on the same
        // folder even if its path changes meanwhile.
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0) {
            qWarning().noquote() << "Skipped receipt cleanup for" << path + QStringLiteral(":")
                                 << QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        ++deleted;
    }
    ::closedir(dir);
    return deleted;
}

}  // namespace pazuno::ReceiptFiles
