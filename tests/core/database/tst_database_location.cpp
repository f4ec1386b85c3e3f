// Where the database file lives and the move of a file left in the documents
// folder by an older install: companions first, main file last, a copy when a
// rename cannot cross volumes, and a roll-back when any step fails.

#include <QDir>
#include <QFile>
#include <functional>

#include "core/database/schema.h"
#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;

namespace {

// The real file operations with a log and failures injected on request.
class ScriptedFiles : public FileOps {
public:
    // Return true to make that call fail.
    std::function<bool(const QString& op, const QString& from, const QString& to)> failWhen;
    // Calls in the order they were made, including those that were made to fail.
    QStringList log;

    void remove(const QString& path) override {
        step(QStringLiteral("remove"), path, {});
        FileOps::remove(path);
    }
    void rename(const QString& from, const QString& to) override {
        step(QStringLiteral("rename"), from, to);
        FileOps::rename(from, to);
    }
    void copy(const QString& from, const QString& to) override {
        step(QStringLiteral("copy"), from, to);
        FileOps::copy(from, to);
    }

private:
    // Logs before it throws, so a failed attempt shows up in the log while the real operation is
    // never reached. Only file names are kept, because the temporary folders differ from run to
    // run: a move reads "rename a.db -> b.db", a removal "remove a.db".
    void step(const QString& op, const QString& from, const QString& to) {
        log << op + QLatin1Char(' ') + QFileInfo(from).fileName() +
                   (to.isEmpty() ? QString() : QStringLiteral(" -> ") + QFileInfo(to).fileName());
        if (failWhen && failWhen(op, from, to))
            throw FileSystemError(QStringLiteral("injected failure"));
    }
};

// Stands in for the system's folders; a path left empty acts as a lookup that failed.
class Folders : public KnownFolders {
public:
    QString supportPath;
    QString documentsPath;
    [[nodiscard]] FolderLookup applicationSupport() const override { return lookup(supportPath); }
    [[nodiscard]] FolderLookup documents() const override { return lookup(documentsPath); }

private:
    static FolderLookup lookup(const QString& path) {
        return path.isEmpty() ? FolderLookup{{}, QStringLiteral("unavailable")}
                              : FolderLookup{path, {}};
    }
};

void write(const QString& path, const QByteArray& content) {
    QFile f(path);
    // QVERIFY returns from this helper only: the failure is recorded, but the calling test
    // function carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray read(const QString& path) {
    QFile f(path);
    // The marker keeps a missing file distinct from an empty one, which reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Sorted by name so that lists can be compared directly; subfolders are left out.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

QString in(const QString& dir, const char* name) { return QDir(dir).filePath(QLatin1String(name)); }

}  // namespace

// Runs the move against real temporary folders. Most tests check both what is on disk afterwards
// and what was reported, since a correct return value alone would not show a lost or duplicated
// file.
class TestDatabaseLocation : public QObject {
    Q_OBJECT

private slots:
    void movesOneFile_data() {
        // Entries are separated by "|". A bare operation such as "copy" fails for each file, while
        // "rename a.db" fails only for that source file.
        QTest::addColumn<QString>("failing");  // which call fails
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::newRow("rename") << QString() << true << QStringList{"rename a.db -> b.db"};
        // The failed rename stands for a move between volumes. The second rename still works
        // because its source is "b.db.part", which the entry "rename a.db" does not match. The
        // copy takes its final name only once complete, so a half-written file never appears as
        // b.db.
        QTest::newRow("across volumes: copy, rename, delete")
            << "rename a.db" << true
            << QStringList{"rename a.db -> b.db", "copy a.db -> b.db.part",
                           "rename b.db.part -> b.db", "remove a.db"};
        QTest::newRow("copy fails: nothing moves")
            << "rename a.db|copy" << false
            << QStringList{"rename a.db -> b.db", "copy a.db -> b.db.part"};
        // With the source still in place, keeping the copy would leave two databases, so the
        // finished b.db is removed again and the move counts as failed.
        QTest::newRow("source cannot be deleted: the copy goes")
            << "rename a.db|remove a.db" << false
            << QStringList{"rename a.db -> b.db", "copy a.db -> b.db.part",
                           "rename b.db.part -> b.db", "remove a.db", "remove b.db"};
    }
    void movesOneFile() {
        QFETCH(QString, failing);
        QFETCH(bool, moved);
        QFETCH(QStringList, expectedLog);
        QTemporaryDir from, to;
        write(in(from.path(), "a.db"), "data");
        write(in(to.path(), "b.db.part"), "stale");  // left by an interrupted earlier move

        ScriptedFiles files;
        // Skipping empty parts turns an empty string into an empty list, so the first row injects
        // no failure.
        const QStringList failures = failing.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        files.failWhen = [&](const QString& op, const QString& src, const QString&) {
            return failures.contains(op) ||
                   failures.contains(op + QLatin1Char(' ') + QFileInfo(src).fileName());
        };
        bool threw = false;
        try {
            moveFile(in(from.path(), "a.db"), in(to.path(), "b.db"), files);
        } catch (const FileSystemError&) {
            threw = true;
        }
        // moveFile reports failure by throwing, so exactly the rows that do not move must throw.
        QCOMPARE(threw, !moved);
        QCOMPARE(files.log.mid(1), expectedLog);  // the first step removes the stale .part
        // The leftover goes before the first rename is tried, even in the row where no temporary
        // file is needed.
        QCOMPARE(files.log.first(), QStringLiteral("remove b.db.part"));
        // The data is in exactly one place, and no temporary file remains.
        QCOMPARE(filesIn(to.path()), moved ? QStringList{"b.db"} : QStringList{});
        QCOMPARE(filesIn(from.path()), moved ? QStringList{} : QStringList{"a.db"});
        QCOMPARE(read(moved ? in(to.path(), "b.db") : in(from.path(), "a.db")), QByteArray("data"));
    }

    void legacyMoveCarriesTheCompanions() {
        QTemporaryDir documents, support;
        const QString target =
            support.path() + QStringLiteral("/nested/app");  // created with its parents
        write(in(documents.path(), "pazuno.sqlite"), "main");
        write(in(documents.path(), "pazuno.sqlite-wal"), "wal");
        write(in(documents.path(), "pazuno.sqlite-shm"), "shm");

        ScriptedFiles files;
        QCOMPARE(migrateLegacyDatabase(documents.path(), target, files), target);
        // The main file has to come last: the write-ahead log can hold committed changes that are
        // not yet in the main file, so a main file moved ahead of it could be opened without them.
        // Filtering on "rename" leaves any removals out of the comparison. No journal file was
        // written, so no rename for one is expected.
        QCOMPARE(files.log.filter(QStringLiteral("rename")),
                 (QStringList{"rename pazuno.sqlite-wal -> pazuno.sqlite-wal",
                              "rename pazuno.sqlite-shm -> pazuno.sqlite-shm",
                              "rename pazuno.sqlite -> pazuno.sqlite"}));
        QCOMPARE(filesIn(documents.path()), QStringList{});
        QCOMPARE(filesIn(target),
                 (QStringList{"pazuno.sqlite", "pazuno.sqlite-shm", "pazuno.sqlite-wal"}));
        QCOMPARE(read(in(target, "pazuno.sqlite-wal")), QByteArray("wal"));
    }

    // An existing database in the target wins. The old one is neither merged nor deleted, and its
    // log stays beside it, as that log belongs to the old main file.
    void aDatabaseInBothFoldersStaysWhereItIs() {
        QTemporaryDir documents, support;
        write(in(documents.path(), "pazuno.sqlite"), "old");
        write(in(documents.path(), "pazuno.sqlite-wal"), "old wal");
        write(in(support.path(), "pazuno.sqlite"), "current");
        ScriptedFiles files;
        QCOMPARE(migrateLegacyDatabase(documents.path(), support.path(), files), support.path());
        // An empty log shows that not a single remove, rename or copy was attempted.
        QCOMPARE(files.log, QStringList{});
        QCOMPARE(filesIn(documents.path()), (QStringList{"pazuno.sqlite", "pazuno.sqlite-wal"}));
        QCOMPARE(read(in(support.path(), "pazuno.sqlite")), QByteArray("current"));
    }

    void aFailedMoveIsRolledBack() {
        QTemporaryDir documents, support;
        write(in(documents.path(), "pazuno.sqlite"), "main");
        write(in(documents.path(), "pazuno.sqlite-wal"), "wal");
        write(in(documents.path(), "pazuno.sqlite-journal"), "journal");
        // A companion that belongs to no database of ours: never moved into the documents folder.
        write(in(support.path(), "pazuno.sqlite-shm"), "foreign shm");

        ScriptedFiles files;
        // Both rename and copy must fail, or the copy fallback would complete the move. The
        // leading slash and the match at the end of the path select the main file alone, so the
        // companions move first and then have to be brought back.
        files.failWhen = [](const QString& op, const QString& from, const QString&) {
            return (op == QLatin1String("rename") || op == QLatin1String("copy")) &&
                   from.endsWith(QLatin1String("/pazuno.sqlite"));
        };
        // The returned folder is the one to use for this run, so a failed move is reported as the
        // documents folder and not as an exception.
        QCOMPARE(migrateLegacyDatabase(documents.path(), support.path(), files), documents.path());
        QCOMPARE(filesIn(documents.path()),
                 (QStringList{"pazuno.sqlite", "pazuno.sqlite-journal", "pazuno.sqlite-wal"}));
        QCOMPARE(read(in(documents.path(), "pazuno.sqlite-wal")), QByteArray("wal"));
        QCOMPARE(read(in(documents.path(), "pazuno.sqlite-journal")), QByteArray("journal"));
        // The foreign companion is gone as well: it was deleted, not carried back, as the list of
        // the documents folder above shows.
        QCOMPARE(filesIn(support.path()), QStringList{});
    }

    // SQLite pairs a log with a database by file name alone, so a stray "-wal" in the target would
    // be taken as part of the file that arrives next to it. It has to be gone once the move is
    // done.
    void anOrphanCompanionInTheTargetIsNotAppliedToTheMovedFile() {
        QTemporaryDir documents, support;
        write(in(documents.path(), "pazuno.sqlite"), "main");
        write(in(support.path(), "pazuno.sqlite-wal"), "someone else's wal");
        ScriptedFiles files;
        QCOMPARE(migrateLegacyDatabase(documents.path(), support.path(), files), support.path());
        QCOMPARE(filesIn(support.path()), QStringList{"pazuno.sqlite"});
    }

    // Both folders are empty in these rows, so the choice rests only on which lookups succeed. The
    // support folder is preferred, documents is the fallback, and with neither the call throws.
    void choosesTheFolder_data() {
        QTest::addColumn<bool>("hasSupport");
        QTest::addColumn<bool>("hasDocuments");
        QTest::addColumn<QString>("expected");  // "support", "documents" or "error"
        QTest::newRow("both") << true << true << "support";
        QTest::newRow("no support folder") << false << true << "documents";
        QTest::newRow("no documents folder") << true << false << "support";
        QTest::newRow("neither") << false << false << "error";
    }
    void choosesTheFolder() {
        QFETCH(bool, hasSupport);
        QFETCH(bool, hasDocuments);
        QFETCH(QString, expected);
        QTemporaryDir support, documents;
        Folders folders;
        folders.supportPath = hasSupport ? support.path() : QString();
        folders.documentsPath = hasDocuments ? documents.path() : QString();
        try {
            const DatabaseDirectory d = resolveDatabaseDirectory(folders, FileOps::real());
            QCOMPARE(d.directory,
                     expected == QLatin1String("support") ? support.path() : documents.path());
            // The flag is true only for the support folder, so a fallback to documents can be
            // recognised by the caller.
            QCOMPARE(d.inAppData, expected == QLatin1String("support"));
        } catch (const FileSystemError&) {
            // An exception is right only in the row that expects "error"; in the other rows this
            // comparison fails the test.
            QCOMPARE(expected, QStringLiteral("error"));
        }
    }

    void theDatabaseOpensWhereTheMoveLeftIt() {
        QTemporaryDir documents, support;
        {
            // The connection lives in its own block so that the file is closed before anything
            // tries to move it.
            Connection c(SqliteApi::load(QStringLiteral("sqlite3"), 0),
                         in(documents.path(), "pazuno.sqlite"));
            schema::createAll(c);
            c.execute("PRAGMA user_version = 5");
            c.execute(R"(INSERT INTO "products" ("id", "name") VALUES ('p1', 'Rice'))");
        }
        Folders folders;
        folders.supportPath = support.path();
        folders.documentsPath = documents.path();
        ScriptedFiles files;
        files.failWhen = [](const QString& op, const QString& from, const QString&) {
            // Removals are let through; rename and copy of the main file both fail, which rules
            // out the move and its fallback.
            return op != QLatin1String("remove") && from.endsWith(QLatin1String("/pazuno.sqlite"));
        };
        // Collects the folder of the open file, the journal mode and the stored product name. The
        // name shows that the existing data was opened and not a newly created, empty database.
        const auto state = [](AppDatabase& db) {
            return test::await(db.run([](Connection& c) {
                return QStringList{QFileInfo(c.path()).absolutePath(),
                                   test::text(*c.scalar("PRAGMA journal_mode")),
                                   test::text(*c.scalar(R"(SELECT "name" FROM "products")"))};
            }));
        };
        {
            // The move fails: this run uses the documents folder, busy time-out only.
            AppDatabase db(AppDatabase::Options{.folders = &folders, .fileOps = &files});
            // "delete" is SQLite's default rollback journal, so the file left in the documents
            // folder was not switched to write-ahead logging.
            QCOMPARE(state(db), (QStringList{documents.path(), "delete", "Rice"}));
        }
        // An empty function makes step skip the failure check. The first AppDatabase has already
        // been destroyed at the end of its block, so the second start finds the file closed.
        files.failWhen = {};
        {
            // The next start moves it and switches to the write-ahead journal.
            AppDatabase db(AppDatabase::Options{.folders = &folders, .fileOps = &files});
            QCOMPARE(state(db), (QStringList{support.path(), "wal", "Rice"}));
        }
        // The file was really moved: a copy left behind would be a second database that no longer
        // receives changes.
        QVERIFY(!QFile::exists(in(documents.path(), "pazuno.sqlite")));
    }
};

PAZUNO_TEST_MAIN(TestDatabaseLocation)
#include "tst_database_location.moc"
