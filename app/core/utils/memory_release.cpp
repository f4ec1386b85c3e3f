#include "core/utils/memory_release.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pazuno::memory {
namespace {

std::atomic<int> g_releases{0};
// Asks made, and the asks made before the newest release that has run began.
std::atomic<int> g_asks{0};
std::atomic<int> g_asksReleased{0};

// The one timer, on the application's thread; gone with the application object.
QTimer* releaseTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kReleaseDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] {
            QThreadPool::globalInstance()->start([covered = g_asks.load()] {
#ifdef __GLIBC__
                malloc_trim(0);
#endif
                int released = g_asksReleased.load();
                while (released < covered &&
                       !g_asksReleased.compare_exchange_weak(released, covered)) {
                }
                ++g_releases;
            });
        });
    }
    return timer;
}

}  // namespace

void releaseFreedSoon() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    ++g_asks;
    QMetaObject::invokeMethod(
        app, [] { releaseTimer()->start(); }, Qt::QueuedConnection);
}

int releasesRun() { return g_releases.load(); }

bool releaseDue() { return g_asks.load() != g_asksReleased.load(); }

}  // namespace pazuno::memory
