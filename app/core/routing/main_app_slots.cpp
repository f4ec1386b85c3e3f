#include "core/routing/main_app_slots.h"

#include "core/config/settings.h"

namespace pazuno {

MainAppSlots& MainAppSlots::instance() {
    static auto* shared = new MainAppSlots();  // lives for the run
    return *shared;
}

MainAppSlots::MainAppSlots()
    : m_reduceMotion(asksForReducedMotion(settings::value(settings::reduceMotion))) {}

bool MainAppSlots::asksForReducedMotion(const QString& value) {
    const QString text = value.trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") ||
           text == QLatin1String("yes") || text == QLatin1String("on");
}

void MainAppSlots::setReduceMotion(bool reduce) {
    if (m_reduceMotion == reduce) return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}

void MainAppSlots::setUpdateGate(const QUrl& component) {
    if (m_updateGate == component) return;
    m_updateGate = component;
    emit updateGateChanged();
}

void MainAppSlots::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    emit loadingChanged();
}

void MainAppSlots::setVersion(const QString& version) {
    if (m_version == version) return;
    m_version = version;
    emit versionChanged();
}

}  // namespace pazuno
