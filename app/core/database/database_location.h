#pragma once
// Where the database file lives, the one-time move of a file left in the
// documents folder by an older install, and the engine settings of the
// connection.
//
// The file "pazuno.sqlite" and its companions ("-wal", "-shm", "-journal")
// always sit together in one folder: the per-user application-support folder
// (QStandardPaths::AppLocalDataLocation, so XDG_DATA_HOME moves it), or the
// documents folder while a legacy file could not be moved (tried again at the
// next start).

#include <QString>
#include <stdexcept>

namespace pazuno::db {

class Connection;

inline constexpr auto databaseFileName = "pazuno.sqlite";
// Companions first, the main file last: a main file in the target folder means
// the move is complete.
inline constexpr const char* databaseFileSuffixes[] = {"-wal", "-shm", "-journal", ""};

struct DatabaseDirectory {
    QString directory;       // the folder holding the database file
    bool inAppData = false;  // true when that folder is the application-support folder
};

class FileSystemError : public std::runtime_error {
public:
    explicit FileSystemError(const QString& message) : std::runtime_error(message.toStdString()) {}
    [[nodiscard]] QString message() const { return QString::fromStdString(what()); }
};

// The file operations of the move. The real one works on the local file
// system; tests substitute one that fails on purpose.
class FileOps {
public:
    virtual ~FileOps() = default;
    [[nodiscard]] virtual bool exists(const QString& path) const;
    // The following throw FileSystemError.
    virtual void remove(const QString& path);
    virtual void rename(const QString& from, const QString& to);  // never copies
    virtual void copy(const QString& from,
                      const QString& to);  // to must not exist; flushed to disk
    virtual void makePath(const QString& directory);

    static FileOps& real();
};

struct FolderLookup {
    QString path;   // empty when the platform could not give the folder
    QString error;  // why not
    [[nodiscard]] bool ok() const { return !path.isEmpty(); }
};

class KnownFolders {
public:
    virtual ~KnownFolders() = default;
    [[nodiscard]] virtual FolderLookup applicationSupport() const;
    [[nodiscard]] virtual FolderLookup documents() const;

    static const KnownFolders& system();
};

// Chooses the folder and moves a legacy file into the support folder when
// there is one. Throws FileSystemError when neither folder can be found.
DatabaseDirectory resolveDatabaseDirectory(const KnownFolders& folders, FileOps& files);

// Moves the database with its companions from legacyDir to targetDir and
// returns the folder holding it afterwards (targetDir, or legacyDir when the
// move failed and was rolled back). Never throws for a failed move.
QString migrateLegacyDatabase(const QString& legacyDir, const QString& targetDir, FileOps& files);

// Moves one file: a rename, or (when the rename fails, e.g. across volumes) a
// copy to target + ".part", a rename to target and the deletion of the source.
// The data is in one place only afterwards. Throws FileSystemError.
void moveFile(const QString& source, const QString& target, FileOps& files);

// The connection's setup routines, run right after the file is opened.
// Busy time-out 5,000 ms and the write-ahead journal (support folder):
void configureWindowsSqlite(Connection& connection);
// Busy time-out only, journal mode unchanged (documents folder):
void configureWindowsSqliteBusyTimeout(Connection& connection);

}  // namespace pazuno::db
