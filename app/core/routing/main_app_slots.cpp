#include "core/routing/main_app_slots.h"

namespace pazuno {

MainAppSlots& MainAppSlots::instance() {
    static auto* shared = new MainAppSlots();  // lives for the run
    return *shared;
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
