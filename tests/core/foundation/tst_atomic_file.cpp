// The one atomic file write: a file is either wholly replaced or left exactly as it was.
// Writes are made to fail as on a full disk by a lowered file size limit (EFBIG).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "pazuno/files/atomic_file.h"
#include "support/file_size_limit.h"

using pazuno::files::writeFileAtomically;
using pazuno::test::FileSizeLimit;

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a missing
// file equals the empty "previous" of its row.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr rlim_t kLimit = 4096;

}  // namespace

// Each test works in a temporary folder of its own, so no file carries over between tests or data
// rows.
class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    void replacesWhollyOrNotAtAll_data() {
        QTest::addColumn<QByteArray>("previous");  // empty: no file before
        QTest::addColumn<qsizetype>("newSize");
        QTest::addColumn<bool>("written");
        const QByteArray old("the previous, complete contents");
        // Under the limit: written, whatever was there.
        QTest::newRow("new file, fits") << QByteArray() << qsizetype(100) << true;
        // The limit is the largest size still allowed: 4096 bytes fit, 4097 do not.
        QTest::newRow("replaces, fits") << old << qsizetype(kLimit) << true;
        // Past it, small enough for Qt's buffer or not: nothing changes.
        QTest::newRow("new file, disk full") << QByteArray() << qsizetype(kLimit + 1) << false;
        QTest::newRow("replaces, disk full, small") << old << qsizetype(kLimit + 100) << false;
        QTest::newRow("replaces, disk full, large") << old << qsizetype(1 << 20) << false;
    }
    void replacesWhollyOrNotAtAll() {
        QFETCH(QByteArray, previous);
        QFETCH(qsizetype, newSize);
        QFETCH(bool, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("box.gs"));
        // The old file is written before the limit is lowered, and the end of this block closes
        // it, which flushes its bytes to disk before the write under test.
        if (!previous.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(previous), previous.size());
        }
        const QByteArray next(newSize, 'n');

        // Declared outside the block so that the result outlives the limit; it holds a message on
        // failure and nothing on success.
        std::optional<QString> failure;
        {
            FileSizeLimit limit(kLimit);
            // Without a limit in force the "disk full" rows would simply be written, so the test
            // stops here.
            QVERIFY(limit.active());
            failure = writeFileAtomically(path, next);
        }

        if (written) {
            QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
            QCOMPARE(contents(path), next);
            // On Unix, Qt also reports the current user's own access in the User bits; with those
            // masked out, the rest must be exactly 0600, the default when the caller names no
            // permissions.
            QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
        } else {
            QVERIFY(failure);
            QVERIFY(!failure->isEmpty());
            // Checked apart from the contents, because contents() cannot tell a missing file from
            // an empty one.
            QCOMPARE(QFile::exists(path), !previous.isEmpty());
            QCOMPARE(contents(path), previous);
        }
        // Never a half-written file left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 previous.isEmpty() && !written ? QStringList() : QStringList{"box.gs"});
    }

    void thePermissionsAreTheCallers() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
        // An empty result means success; the bits asked for are 0640, group read on top of the
        // default.
        QVERIFY(!writeFileAtomically(path, "x",
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

    void aFolderThatIsNotThereIsAFailure() {
        QTemporaryDir dir;
        // The folder "missing" is never created, so the write has nowhere to put its file and must
        // report that.
        const QString path = dir.filePath(QStringLiteral("missing/box.gs"));
        const auto failure = writeFileAtomically(path, "x");
        QVERIFY(failure);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"
