#include "core/utils/ui_stall_probe.h"

#include <QCoreApplication>
#include <QDebug>

#include "core/config/settings.h"

namespace pazuno {

UiStallProbe::UiStallProbe(std::chrono::milliseconds threshold,
                           std::function<void(qint64)> report, QObject* parent)
    : QObject(parent), m_threshold(threshold), m_report(std::move(report)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &UiStallProbe::ticked);
    m_clock.start();
    m_last = m_clock.elapsed();
    m_timer.start();
}

void UiStallProbe::clear() {
    m_stalls.clear();
    m_longest = 0;
    m_last = m_clock.elapsed();
}

void UiStallProbe::ticked() {
    const qint64 now = m_clock.elapsed();
    // How long the loop kept this tick waiting beyond its interval.
    const qint64 waited = now - m_last - qint64(tick.count());
    m_last = now;
    if (waited <= qint64(m_threshold.count())) return;
    m_stalls.push_back(waited);
    m_longest = std::max(m_longest, waited);
    if (m_report)
        m_report(waited);
    else
        qInfo().noquote() << QStringLiteral("[UI] busy for %1 ms").arg(waited);
}

void UiStallProbe::startFromSettings() {
    static bool started = false;
    if (started || !QCoreApplication::instance()) return;
    const QString value = settings::value(settings::uiStallLog).trimmed().toLower();
    if (value != QLatin1String("1") && value != QLatin1String("true")) return;
    started = true;
    new UiStallProbe(defaultThreshold, {}, QCoreApplication::instance());
}

}  // namespace pazuno
