/*
 * Each tick reads the wall clock and the thread's processor time and compares them with what the
 * previous tick left, so a late tick gives both the extra wait and the work done in it. The
 * constructor and clear() take the first readings. Waits over the threshold go into two lists kept
 * in step, then to the callback or, without one, to the console.
 */
#include "core/utils/ui_stall_probe.h"

#include <QCoreApplication>
#include <QDebug>

#if defined(Q_OS_UNIX)
#include <time.h>
#endif

#include "core/config/settings.h"

namespace pazuno {

namespace {
// The calling thread's processor time in microseconds, or -1 where it is not known.
qint64 threadTimeUs() {
#if defined(Q_OS_UNIX) && defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
#endif
    return -1;
}
}  // namespace

UiStallProbe::UiStallProbe(std::chrono::milliseconds threshold,
                           std::function<void(qint64)> report, QObject* parent)
    : QObject(parent), m_threshold(threshold), m_report(std::move(report)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &UiStallProbe::ticked);
    m_clock.start();
    m_last = m_clock.elapsed();
    m_lastThreadTime = threadTimeUs();
    m_timer.start();
}

// Takes fresh readings as well, so time that passed before the call is not charged to the next
// tick.
void UiStallProbe::clear() {
    m_stalls.clear();
    m_threadTimes.clear();
    m_longest = 0;
    m_last = m_clock.elapsed();
    m_lastThreadTime = threadTimeUs();
}

void UiStallProbe::ticked() {
    const qint64 now = m_clock.elapsed();
    // How long the loop kept this tick waiting beyond its interval.
    const qint64 waited = now - m_last - qint64(tick.count());
    const qint64 threadTime = threadTimeUs();
    const qint64 worked =
        threadTime >= 0 && m_lastThreadTime >= 0 ? (threadTime - m_lastThreadTime) / 1000 : -1;
    m_last = now;
    m_lastThreadTime = threadTime;
    // The readings have already moved on, so a short wait is not added to the next one. With a 5
    // ms tick and a 30 ms threshold, ticks 35 ms apart give 30 and are dropped; 36 ms apart give
    // 31 and are kept.
    if (waited <= qint64(m_threshold.count())) return;
    m_stalls.push_back(waited);
    m_threadTimes.push_back(worked);
    m_longest = std::max(m_longest, waited);
    if (m_report)
        m_report(waited);
    else if (worked >= 0)
        qInfo().noquote() << QStringLiteral("[UI] busy for %1 ms (thread time %2 ms)")
                                 .arg(waited)
                                 .arg(worked);
    else
        qInfo().noquote() << QStringLiteral("[UI] busy for %1 ms").arg(waited);
}

void UiStallProbe::startFromSettings() {
    static bool started = false;
    // Without an application object `started` stays false, so a later call can still start the
    // probe.
    if (started || !QCoreApplication::instance()) return;
    const QString value = settings::value(settings::uiStallLog).trimmed().toLower();
    if (value != QLatin1String("1") && value != QLatin1String("true")) return;
    started = true;
    new UiStallProbe(defaultThreshold, {}, QCoreApplication::instance());
}

}  // namespace pazuno
