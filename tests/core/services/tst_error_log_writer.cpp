#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "core/services/diagnostics/error_log_writer.h"
#include "core/services/diagnostics/web_error_reporter.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using pazuno::ErrorLogWriter;
using pazuno::test::await;
using pazuno::test::FakeClock;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// 2026-01-05 10:00:00.007 in Lagos (UTC+1).
QDateTime lagosTime() {
    return QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0, 7), QTimeZone("Africa/Lagos"));
}

}  // namespace

class TestErrorLogWriter : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeClock> m_clock;

    [[nodiscard]] QString logs() const { return m_root->filePath("logs"); }
    [[nodiscard]] QString gen(int g) const {
        return QDir(logs()).filePath(ErrorLogWriter::fileName(g));
    }

    std::unique_ptr<ErrorLogWriter> makeWriter(
        qint64 maxSize = ErrorLogWriter::defaultMaxFileSize) {
        ErrorLogWriter::Options options;
        options.maxFileSize = maxSize;
        options.directory = [dir = logs()] { return dir; };
        options.clock = m_clock.get();
        return std::make_unique<ErrorLogWriter>(std::move(options));
    }

private slots:
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        m_clock = std::make_unique<FakeClock>(lagosTime());
    }

    void formatsEntries_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariant>("error");  // null: none
        QTest::addColumn<QVariant>("stack");  // null: none
        QTest::addColumn<QString>("expected");

        const QString t = "2026-01-05T09:00:00.007Z";
        QTest::newRow("breadcrumb") << "[API Outbound] GET /sales" << QVariant() << QVariant()
                                    << t + " [LOG] [API Outbound] GET /sales\n";
        QTest::newRow("message lines stay unindented")
            << "first\nsecond" << QVariant() << QVariant() << t + " [LOG] first\nsecond\n";
        QTest::newRow("error block indented line by line")
            << "Sync failed" << QVariant("TimeoutException\nafter 30s") << QVariant()
            << t + " [LOG] Sync failed\n  error: TimeoutException\n  after 30s\n";
        QTest::newRow("empty error text still makes a block")
            << "m" << QVariant(QString("")) << QVariant() << t + " [LOG] m\n  error: \n";
        QTest::newRow("white-space stack adds nothing")
            << "m" << QVariant("e") << QVariant(" \n\t\n") << t + " [LOG] m\n  error: e\n";
        QTest::newRow("stack trimmed at the end and indented")
            << "m" << QVariant("e") << QVariant("#0 main\n#1 run\n\n")
            << t + " [LOG] m\n  error: e\n  #0 main\n  #1 run\n";
    }
    void formatsEntries() {
        QFETCH(QString, message);
        QFETCH(QVariant, error);
        QFETCH(QVariant, stack);
        QFETCH(QString, expected);
        auto opt = [](const QVariant& v) {
            return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
        };
        QCOMPARE(ErrorLogWriter::format(lagosTime(), "LOG", message, opt(error), opt(stack)),
                 expected);
    }

    // The file is exactly the concatenation of the entries, in call order, even when
    // nobody waits for the earlier writes.
    void writesEntriesInCallOrderByteForByte() {
        auto writer = makeWriter();
        writer->write("LOG", "[API Outbound] POST /sales");
        m_clock->advance(std::chrono::milliseconds(1500));
        writer->write("ERROR", "Backend API Failure [500] on /sales",
                      QString("boom\ninfo: Path: /sales"), QString("#0 post\n"));
        m_clock->advance(std::chrono::milliseconds(1));
        writer->write("KEY", "online=true");
        await(writer->write("FATAL", "Local storage failed to open", QString("disk full"),
                            std::nullopt));

        const QByteArray expected =
            "2026-01-05T09:00:00.007Z [LOG] [API Outbound] POST /sales\n"
            "2026-01-05T09:00:01.507Z [ERROR] Backend API Failure [500] on /sales\n"
            "  error: boom\n"
            "  info: Path: /sales\n"
            "  #0 post\n"
            "2026-01-05T09:00:01.508Z [KEY] online=true\n"
            "2026-01-05T09:00:01.508Z [FATAL] Local storage failed to open\n"
            "  error: disk full\n";
        QCOMPARE(readAll(gen(0)), expected);
        QCOMPARE(QFileInfo(logs()).permissions() & QFile::ReadOther, QFile::Permissions());
        QCOMPARE(QFileInfo(gen(0)).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    void capsLongEntries_data() {
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("exactly at the cap") << 0 << false;
        QTest::newRow("one character over") << 1 << true;
    }
    void capsLongEntries() {
        QFETCH(int, extra);
        QFETCH(bool, truncated);
        const QString head =
            ErrorLogWriter::format(lagosTime(), "LOG", "", std::nullopt, std::nullopt);
        // The message's filler makes the whole entry (with its final "\n") the wanted length.
        const QString message(ErrorLogWriter::maxEntryChars + extra - head.size(), QChar(u'x'));
        const QString entry =
            ErrorLogWriter::format(lagosTime(), "LOG", message, std::nullopt, std::nullopt);
        QCOMPARE(entry.size(), ErrorLogWriter::maxEntryChars + extra);

        auto writer = makeWriter();
        await(writer->write("LOG", message));
        const QString stored = QString::fromUtf8(readAll(gen(0)));
        if (truncated) {
            QCOMPARE(stored, entry.left(ErrorLogWriter::maxEntryChars) + "\n  [entry truncated]\n");
        } else {
            QCOMPARE(stored, entry);
        }
    }

    // Boundaries at the real limit: an append that brings the file to exactly 1,048,576
    // bytes stays; one byte more rotates first.
    void rotatesAboveTheLimit_data() {
        QTest::addColumn<int>("over");         // bytes past the limit after the append
        QTest::addColumn<int>("generations");  // files present before: 1 or 3
        QTest::newRow("fits exactly, one file") << 0 << 1;
        QTest::newRow("one byte over, one file") << 1 << 1;
        QTest::newRow("fits exactly, three files") << 0 << 3;
        QTest::newRow("one byte over, three files") << 1 << 3;
    }
    void rotatesAboveTheLimit() {
        QFETCH(int, over);
        QFETCH(int, generations);
        QVERIFY(QDir().mkpath(logs()));
        const QByteArray entry =
            ErrorLogWriter::format(m_clock->now(), "LOG", "next", std::nullopt, std::nullopt)
                .toUtf8();
        const QByteArray current(ErrorLogWriter::defaultMaxFileSize - entry.size() + over, 'c');
        writeFile(gen(0), current);
        if (generations == 3) {
            writeFile(gen(1), "previous\n");
            writeFile(gen(2), "oldest\n");
        }

        auto writer = makeWriter();
        await(writer->write("LOG", "next"));

        if (over == 0) {
            QCOMPARE(QFileInfo(gen(0)).size(), ErrorLogWriter::defaultMaxFileSize);
            QCOMPARE(readAll(gen(0)), current + entry);
            QCOMPARE(QFileInfo::exists(gen(1)), generations == 3);
            return;
        }
        QCOMPARE(readAll(gen(0)), entry);
        QCOMPARE(readAll(gen(1)), current);
        if (generations == 3) {
            QCOMPARE(readAll(gen(2)), QByteArray("previous\n"));
        } else {
            QVERIFY(!QFileInfo::exists(gen(2)));
        }
        QCOMPARE(QDir(logs()).entryList(QDir::Files).size(), generations == 3 ? 3 : 2);
    }

    // When rotation fails the entry is still kept: appended up to twice the limit,
    // beyond that the file starts again with the entry alone.
    void keepsTheEntryWhenRotationFails_data() {
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("appended");
        QTest::newRow("within twice the limit") << 150 << true;
        QTest::newRow("beyond twice the limit") << 195 << false;
    }
    void keepsTheEntryWhenRotationFails() {
        QFETCH(int, existing);
        QFETCH(bool, appended);
        QVERIFY(QDir().mkpath(logs()));
        const QByteArray old(existing, 'o');
        writeFile(gen(0), old);
        // A non-empty folder where the oldest generation should be cannot be deleted.
        QVERIFY(QDir().mkpath(gen(2) + "/blocker"));

        auto writer = makeWriter(100);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^ErrorLogWriter: rotation failed: "));
        await(writer->write("LOG", "kept"));  // 36 bytes
        const QByteArray entry =
            ErrorLogWriter::format(m_clock->now(), "LOG", "kept", std::nullopt, std::nullopt)
                .toUtf8();
        QCOMPARE(readAll(gen(0)), appended ? old + entry : entry);
    }

    // A folder that cannot be had drops the entry, and the next write looks again.
    void retriesAnUnavailableFolder() {
        int calls = 0;
        bool available = false;
        ErrorLogWriter::Options options;
        options.clock = m_clock.get();
        options.directory = [&] {
            ++calls;
            return available ? logs() : QString();
        };
        ErrorLogWriter writer(std::move(options));
        QTest::ignoreMessage(
            QtWarningMsg,
            "ErrorLogWriter: log directory unavailable: no application-support folder");
        await(writer.write("LOG", "lost"));
        QVERIFY(!QFileInfo::exists(gen(0)));
        available = true;
        await(writer.write("LOG", "kept"));
        await(writer.write("LOG", "kept again"));
        QCOMPARE(calls, 2);  // cached once found
        QVERIFY(
            readAll(gen(0)).endsWith("[LOG] kept\n2026-01-05T09:00:00.007Z [LOG] kept again\n"));
        QCOMPARE(await(writer.logDirectory()), std::optional<QString>(logs()));
    }

    void copiesLogFilesBehindEarlierWrites() {
        auto writer = makeWriter();
        const QString destination = m_root->filePath("share/pazuno_diagnostics");
        QCOMPARE(await(writer->copyLogFiles(destination)), QStringList());
        QVERIFY(!QFileInfo::exists(m_root->filePath("share")));

        QVERIFY(QDir().mkpath(logs()));
        writeFile(gen(2), "oldest\n");
        writer->write("LOG", "just before the copy");  // not awaited: the copy must still see it
        const QStringList copies = await(writer->copyLogFiles(destination));
        QCOMPARE(copies, QStringList({destination + "/pazuno.log", destination + "/pazuno.2.log"}));
        QVERIFY(readAll(copies[0]).endsWith("[LOG] just before the copy\n"));

        // A second copy replaces the first.
        await(writer->write("LOG", "later"));
        QVERIFY(readAll(await(writer->copyLogFiles(destination)).at(0)).endsWith("[LOG] later\n"));
    }

    void sanitizesSecrets_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bearer") << "Authorization: Bearer abc.DEF-123_~+/xyz== sent"
                                << "Authorization: Bearer ***REDACTED*** sent";
        QTest::newRow("bearer over several blanks") << "Bearer \t tok"
                                                    << "Bearer ***REDACTED***";
        QTest::newRow("bearer jwt stays bearer") << "Bearer eyJhbGciOi.eyJzdWIiOiIx.c2lnbmF0dXJl"
                                                 << "Bearer ***REDACTED***";
        QTest::newRow("bare jwt") << "token=eyJhbGciOi.eyJzdWIiOiIx.c2ln_-9 end"
                                  << "token=<jwt> end";
        QTest::newRow("email") << "user ada.obi+shop@mail.example.ng failed"
                               << "user <email> failed";
        QTest::newRow("international phone") << "call +234 803 123 4567 now"
                                             << "call <number> now";
        QTest::newRow("epoch milliseconds") << "at 1767603600000"
                                            << "at <number>";
        QTest::newRow("nine digits stay") << "order 123456789"
                                          << "order 123456789";
        QTest::newRow("ten digits go") << "order 1234567890"
                                       << "order <number>";
        QTest::newRow("trailing blank not taken") << "n 12345 67890 x"
                                                  << "n <number> x";
        QTest::newRow("lowercase bearer untouched") << "bearer abc"
                                                    << "bearer abc";
        QTest::newRow("plain text") << "Sync failed unexpectedly."
                                    << "Sync failed unexpectedly.";
    }
    void sanitizesSecrets() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(pazuno::sanitizeErrorText(input), expected);
    }
};

PAZUNO_TEST_MAIN(TestErrorLogWriter)
#include "tst_error_log_writer.moc"
