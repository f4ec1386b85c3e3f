/*
 * Decides which folder holds the local database and moves an existing one there from the documents
 * folder. resolveDatabaseDirectory looks up both folders and hands them to migrateLegacyDatabase,
 * which moves the database file and its companions one by one through moveFile. File access goes
 * through FileOps, whose changing operations report failure as FileSystemError; the copy fallback
 * and the putting back of files both rely on that exception. The folder returned is the one to
 * open, so this has to finish before a connection is made. The last functions set the lock timeout
 * and journal mode on an open connection.
 */
#include "core/database/database_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <filesystem>
#include <system_error>

#include "core/database/sqlite_connection.h"

namespace pazuno::db {

namespace {

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

[[noreturn]] void throwFs(const char* what, const QString& path, const std::error_code& ec) {
    throw FileSystemError(
        QStringLiteral("%1 %2: %3")
            .arg(QLatin1String(what), path, QString::fromStdString(ec.message())));
}

QString join(const QString& dir, const QString& name) { return QDir(dir).filePath(name); }

// Compares the cleaned text only, so "/a/b/" equals "/a/./b", but a symbolic link and its
// destination count as different.
bool samePath(const QString& a, const QString& b) {
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

// ---------------------------------------------------------------- file operations

bool FileOps::exists(const QString& path) const {
    std::error_code ec;
    return std::filesystem::exists(fsPath(path), ec);
}

void FileOps::remove(const QString& path) {
    std::error_code ec;
    // A file that is already gone is not an error here: ec is set only when an existing file could
    // not be deleted.
    std::filesystem::remove(fsPath(path), ec);
    if (ec) throwFs("cannot delete", path, ec);
}

void FileOps::rename(const QString& from, const QString& to) {
    std::error_code ec;
    // An existing target is replaced, as POSIX rename does. A rename across volumes fails, and
    // moveFile uses that failure as its signal to copy.
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec) throwFs("cannot rename", from, ec);
}

void FileOps::copy(const QString& from, const QString& to) {
    std::error_code ec;
    // With copy_options::none an existing target is an error, which is why moveFile clears an old
    // ".part" file first.
    std::filesystem::copy_file(fsPath(from), fsPath(to), std::filesystem::copy_options::none, ec);
    if (ec) throwFs("cannot copy", from, ec);
    // The source is deleted right after: the copy must be on disk first.
    const QByteArray name = QFile::encodeName(to);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // errno is saved before close, which could overwrite it. It holds the error of open or of
        // fsync, whichever failed.
        const std::error_code err(errno, std::generic_category());
        if (fd >= 0) ::close(fd);
        throwFs("cannot flush", to, err);
    }
    ::close(fd);
}

void FileOps::makePath(const QString& directory) {
    std::error_code ec;
    std::filesystem::create_directories(fsPath(directory), ec);
    if (ec) throwFs("cannot create", directory, ec);
}

FileOps& FileOps::real() {
    static FileOps ops;
    return ops;
}

FolderLookup KnownFolders::applicationSupport() const {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (path.isEmpty()) return {{}, QStringLiteral("no per-user application data folder")};
    return {path, {}};
}

FolderLookup KnownFolders::documents() const {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty()) return {{}, QStringLiteral("no documents folder")};
    return {path, {}};
}

const KnownFolders& KnownFolders::system() {
    static const KnownFolders folders;
    return folders;
}

// ---------------------------------------------------------------- resolution and move

DatabaseDirectory resolveDatabaseDirectory(const KnownFolders& folders, FileOps& files) {
    const FolderLookup support = folders.applicationSupport();
    if (!support.ok()) {
        const FolderLookup documents = folders.documents();
        if (!documents.ok())
            throw FileSystemError(
                QStringLiteral("no folder for the database: %1").arg(documents.error));
        qInfo().noquote() << QStringLiteral("[AppDatabase] No app support directory (%1), using %2")
                                 .arg(support.error, documents.path);
        return {documents.path, false};
    }
    // From here a missing documents folder is no failure, since it is needed only to look for an
    // older database.
    const FolderLookup documents = folders.documents();
    if (!documents.ok()) {
        qInfo().noquote() << QStringLiteral(
                                 "[AppDatabase] No documents directory (%1), skipping the move")
                                 .arg(documents.error);
        return {support.path, true};
    }
    const QString result = migrateLegacyDatabase(documents.path, support.path, files);
    return {result, samePath(result, support.path)};
}

// Tries a plain rename, then a copy to a ".part" file that is renamed once complete, so the target
// name never holds a half-written copy. When it throws, the source has not been deleted.
void moveFile(const QString& source, const QString& target, FileOps& files) {
    const QString temporary = target + QStringLiteral(".part");
    // A ".part" file left by an interrupted move would make the copy fail.
    if (files.exists(temporary)) files.remove(temporary);
    try {
        files.rename(source, target);
        return;
    } catch (const FileSystemError&) {
        // Typically another volume: copy, then remove the source.
    }
    try {
        files.copy(source, temporary);
        files.rename(temporary, target);
    } catch (const FileSystemError&) {
        // An error during the cleanup is swallowed so that the throw below passes on the one that
        // stopped the move.
        try {
            if (files.exists(temporary)) files.remove(temporary);
        } catch (const FileSystemError&) {
        }
        throw;
    }
    try {
        files.remove(source);
    } catch (const FileSystemError&) {
        // Keep the data in one place only: the source stays authoritative.
        try {
            files.remove(target);
        } catch (const FileSystemError&) {
        }
        throw;
    }
}

// Returns the folder to use: targetDir if there is nothing to move, if it already has a database
// or if the move succeeds, and legacyDir if the move fails. Failures are logged, not thrown. No
// connection may have the files open meanwhile, because SQLite finds the companions by the main
// file's name.
QString migrateLegacyDatabase(const QString& legacyDir, const QString& targetDir, FileOps& files) {
    const auto legacy = [&](const char* suffix) {
        return join(legacyDir, QLatin1String(databaseFileName) + QLatin1String(suffix));
    };
    const auto target = [&](const char* suffix) {
        return join(targetDir, QLatin1String(databaseFileName) + QLatin1String(suffix));
    };

    if (!files.exists(legacy(""))) return targetDir;
    if (files.exists(target(""))) {
        qInfo().noquote() << QStringLiteral(
                                 "[AppDatabase] Ignoring %1: %2 already has the database")
                                 .arg(legacy(""), targetDir);
        return targetDir;
    }

    constexpr std::size_t count = std::size(databaseFileSuffixes);
    std::array<bool, count> touched{};  // suffixes this attempt started to move
    try {
        files.makePath(targetDir);
        for (std::size_t i = 0; i < count; ++i) {
            const char* suffix = databaseFileSuffixes[i];
            if (!files.exists(legacy(suffix))) {
                // A companion in the target folder without a main file there
                // belongs to no database we keep; next to the moved file SQLite
                // would apply it to the wrong database.
                if (files.exists(target(suffix))) files.remove(target(suffix));
                continue;
            }
            if (files.exists(target(suffix))) files.remove(target(suffix));
            // Set before the move, so a file whose move fails halfway is also looked at when files
            // are put back.
            touched[i] = true;
            moveFile(legacy(suffix), target(suffix), files);
        }
        qInfo().noquote() << QStringLiteral("[AppDatabase] Moved %1 from %2 to %3")
                                 .arg(QLatin1String(databaseFileName), legacyDir, targetDir);
        return targetDir;
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral(
                                    "[AppDatabase] Could not move %1 to %2: %3. Keeping it in %4")
                                    .arg(QLatin1String(databaseFileName), targetDir,
                                         QString::fromUtf8(e.what()), legacyDir);
    }
    // Put back what this attempt moved; files it never touched stay where they are.
    for (std::size_t i = 0; i < count; ++i) {
        if (!touched[i]) continue;
        const char* suffix = databaseFileSuffixes[i];
        try {
            if (!files.exists(target(suffix))) continue;
            // With both copies present the legacy one wins, as in moveFile, and the target copy is
            // removed. If only the target exists, it is moved back.
            if (files.exists(legacy(suffix))) {
                files.remove(target(suffix));
            } else {
                moveFile(target(suffix), legacy(suffix), files);
            }
        } catch (const std::exception& e) {
            // Each file has its own handler, so one that cannot be put back does not stop the
            // rest.
            qWarning().noquote() << QStringLiteral("[AppDatabase] Could not put back %1: %2")
                                        .arg(target(suffix), QString::fromUtf8(e.what()));
        }
    }
    return legacyDir;
}

// ---------------------------------------------------------------- engine settings

void configureWindowsSqlite(Connection& connection) {
    // Waits up to 5000 ms for a lock instead of failing at once. It comes first because the switch
    // to WAL may itself have to wait for a lock.
    connection.execute("PRAGMA busy_timeout = 5000;");
    connection.execute("PRAGMA journal_mode = WAL;");
}

// Sets the wait alone. The timeout belongs to a connection and must be set on each one, while WAL
// mode is stored in the database file and persists.
void configureWindowsSqliteBusyTimeout(Connection& connection) {
    connection.execute("PRAGMA busy_timeout = 5000;");
}

}  // namespace pazuno::db
