/*
 * Holds the active ThemeData and replaces it when the mode or the platform's palette changes. Both
 * triggers, the service's modeChanged signal and the application's palette event, end in
 * refresh(), which asks wantsDark() and emits changed() only when the answer differs from the
 * theme held.
 */
#include "core/theme/theme_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

ThemeController::ThemeController(ThemeService* themes, SystemDark systemDark, QObject* parent)
    : QObject(parent),
      m_themes(themes ? themes : registry().maybeFind<ThemeService>()),
      m_systemDark(systemDark ? std::move(systemDark)
                              : SystemDark(&ThemeController::paletteIsDark)),
      m_data(AppTheme::lightTheme()) {
    if (m_themes) connect(m_themes, &ThemeService::modeChanged, this, &ThemeController::refresh);
    // A filter on the application object sees the events of other objects too, which is why
    // eventFilter() compares watched first.
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
    m_data = wantsDark() ? AppTheme::darkTheme() : AppTheme::lightTheme();
}

bool ThemeController::paletteIsDark() {
    // The palette belongs to QGuiApplication; under a plain core application, or none, the answer
    // is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool ThemeController::wantsDark() const {
    const auto mode = m_themes ? m_themes->mode() : ThemeService::Mode::system;
    switch (mode) {
        case ThemeService::Mode::light:
            return false;
        case ThemeService::Mode::dark:
            return true;
        case ThemeService::Mode::system:
            break;
    }
    return m_systemDark();
}

QColor ThemeController::plateFill() const {
    const PazunoColors& c = colors();
    if (!dark()) return c.plate;
    constexpr double lift = 0.12;
    // Moves each channel 12 % of the way to the brand: 0.10 under 0.60 gives 0.16.
    const auto mix = [&](double under, double over) { return under + (over - under) * lift; };
    return QColor::fromRgbF(float(mix(c.surface.redF(), c.brand.redF())),
                            float(mix(c.surface.greenF(), c.brand.greenF())),
                            float(mix(c.surface.blueF(), c.brand.blueF())));
}

void ThemeController::refresh() {
    const bool dark = wantsDark();
    // Going from system to dark on a dark desktop changes nothing visible, so no binding is
    // re-evaluated.
    if (dark == m_data.dark()) return;
    m_data = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    emit changed();
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    return QObject::eventFilter(watched, event);
}

}  // namespace pazuno
