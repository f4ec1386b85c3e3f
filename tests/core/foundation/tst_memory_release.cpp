// The release after a burst: what a burst freed in the middle of the heap is given back to
// the system, once per burst.
#include <QFile>
#include <QtTest>
#include <memory>
#include <vector>

#include "core/utils/memory_release.h"

using namespace pazuno;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// The program's resident anonymous memory, in KiB.
qint64 residentAnonKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLongLong();
    return -1;
}

}  // namespace

class TestMemoryRelease : public QObject {
    Q_OBJECT

private slots:
    // 64 MiB of small blocks freed below one that stays: the heap cannot shrink past the
    // one kept, so its own trimming gives nothing back; a burst of asks gives it back, in
    // one release.
    void aBurstsFreedMemoryIsGivenBackOnce() {
        if (residentAnonKiB() < 0) QSKIP("no /proc/self/status here");
        std::vector<std::unique_ptr<char[]>> blocks;
        constexpr int count = 64 * 1024;
        blocks.reserve(count);
        for (int i = 0; i < count; ++i) {
            blocks.emplace_back(new char[1000]);
            std::memset(blocks.back().get(), 1, 1000);
        }
        const auto kept = std::make_unique<char[]>(1000);
        std::memset(kept.get(), 1, 1000);
        blocks.clear();
        blocks.shrink_to_fit();
        const qint64 before = residentAnonKiB();

        const int releases = memory::releasesRun();
        for (int i = 0; i < 5; ++i) memory::releaseFreedSoon();
        QVERIFY(memory::releaseDue());
        QTRY_COMPARE_WITH_TIMEOUT(memory::releasesRun(), releases + 1,
                                  memory::kReleaseDelayMs + 5000);
        QVERIFY(!memory::releaseDue());
        const qint64 after = residentAnonKiB();
        // Under AddressSanitizer its own allocator stands in for the C library's, which then
        // holds nothing to give back: only the count of releases is checked there.
        if (!kUnderAddressSanitizer)
            QVERIFY2(
                before - after > 32 * 1024,
                qPrintable(QStringLiteral("%1 KiB before, %2 KiB after").arg(before).arg(after)));
        // One release for the burst, however long after its delay.
        QTest::qWait(memory::kReleaseDelayMs + 500);
        QCOMPARE(memory::releasesRun(), releases + 1);
    }
};

QTEST_GUILESS_MAIN(TestMemoryRelease)
#include "tst_memory_release.moc"
