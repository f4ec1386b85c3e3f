// The allocator as the program sets it first thing (platform::tuneMemoryAllocator): the
// worker threads share one heap beside the main thread's, however many of them allocate
// at once, so what their bursts free is kept in one place, not in a heap per thread.

#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/process.h"
#include "support/test_environment.h"

namespace {

// The heaps the C library has made so far, from its own report.
int heapsMade() {
#ifdef __GLIBC__
    char* text = nullptr;
    std::size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (!report) return -1;
    malloc_info(0, report);
    std::fclose(report);
    int heaps = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at) ++heaps;
    std::free(text);
    return heaps;
#else
    return -1;
#endif
}

}  // namespace

class TestMemoryAllocator : public QObject {
    Q_OBJECT

private slots:
    // Eight workers allocating at the same time, each holding its blocks until all have
    // theirs: two heaps in all.
    void theWorkersShareOneHeap() {
        QVERIFY2(heapsMade() >= 1, "the C library here does not report its heaps");
        constexpr int workers = 8;
        std::latch allocated(workers + 1);
        std::latch done(1);
        std::vector<std::thread> threads;
        for (int i = 0; i < workers; ++i) {
            threads.emplace_back([&] {
                std::vector<char*> blocks;
                for (int b = 0; b < 64; ++b) {
                    blocks.push_back(static_cast<char*>(std::malloc(1000)));
                    std::memset(blocks.back(), 1, 1000);
                }
                allocated.count_down();
                done.wait();
                for (char* block : blocks) std::free(block);
            });
        }
        allocated.arrive_and_wait();
        const int heaps = heapsMade();
        done.count_down();
        for (std::thread& t : threads) t.join();
        QVERIFY2(heaps >= 1 && heaps <= 2, qPrintable(QStringLiteral("%1 heaps").arg(heaps)));
    }
};

int main(int argc, char** argv) {
    pazuno::host::platform::tuneMemoryAllocator();
    pazuno::test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    TestMemoryAllocator tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_memory_allocator.moc"
