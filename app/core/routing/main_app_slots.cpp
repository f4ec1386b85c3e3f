/*
 * Holds what the application root reads and signals when a value really changes. One object, made
 * by instance, serves the whole process. A LoadingHold counts itself in through addHold and out
 * through dropHold, and loading is true while the count is above zero.
 */
#include "core/routing/main_app_slots.h"

#include <utility>

#include "core/config/settings.h"

namespace pazuno {

MainAppSlots& MainAppSlots::instance() {
    static auto* shared = new MainAppSlots();  // lives for the run
    return *shared;
}

MainAppSlots::MainAppSlots()
    : m_reduceMotion(asksForReducedMotion(settings::value(settings::reduceMotion))) {}

bool MainAppSlots::asksForReducedMotion(const QString& value) {
    // Outer blanks and case do not matter: " TRUE " asks for it, while "2" does not.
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

void MainAppSlots::addHold() {
    // Signals only on 0 to 1, since a further hold leaves loading true.
    if (++m_holds == 1) emit loadingChanged();
}

void MainAppSlots::dropHold() {
    if (m_holds <= 0) return;
    if (--m_holds == 0) emit loadingChanged();
}

LoadingHold::LoadingHold() { MainAppSlots::instance().addHold(); }

LoadingHold::~LoadingHold() { release(); }

LoadingHold::LoadingHold(LoadingHold&& other) noexcept
    : m_held(std::exchange(other.m_held, false)) {}

LoadingHold& LoadingHold::operator=(LoadingHold&& other) noexcept {
    if (this != &other) {
        // Its own hold ends first, or that count would never be dropped. Assigning a fresh hold to
        // a live one counts 1, 2, 1, so loading does not flicker.
        release();
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void LoadingHold::release() {
    if (std::exchange(m_held, false)) MainAppSlots::instance().dropHold();
}

void MainAppSlots::setVersion(const QString& version) {
    if (m_version == version) return;
    m_version = version;
    emit versionChanged();
}

}  // namespace pazuno
