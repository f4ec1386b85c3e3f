/*
 * Turns a token set into the colour roles the toolkit's controls read. Both schemes are built
 * together in a function-local static on first use, and AppColorScheme objects merely point into
 * it. Literals here do not follow a change of the token tables: the two for inversePrimary repeat
 * each set's brand entry and have to be edited along with it.
 */
#include "core/theme/app_color_scheme.h"

namespace pazuno {

namespace {
struct Schemes {
    ColorScheme light;
    ColorScheme dark;
};

const Schemes& instance() {
    static const Schemes schemes{
        AppColorScheme::fromTokens(AppColorScheme::Brightness::light, PazunoColors::light(),
                                   QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFF59E0B)),
        AppColorScheme::fromTokens(AppColorScheme::Brightness::dark, PazunoColors::dark(),
                                   QColor::fromRgba(0xFF041107), QColor::fromRgba(0xFFF59E0B))};
    return schemes;
}
}  // namespace

// Stores just two addresses; both stay valid until the program ends.
AppColorScheme::AppColorScheme() : m_light(&instance().light), m_dark(&instance().dark) {}

ColorScheme AppColorScheme::fromTokens(Brightness brightness, const PazunoColors& t, QColor onError,
                                       QColor tertiary) {
    const bool dark = brightness == Brightness::dark;
    ColorScheme s;
    s.dark = dark;
    s.primary = t.brand;
    s.onPrimary = t.onBrand;
    s.secondary = QColor::fromRgba(0xFF0B3D1E);
    s.onSecondary = QColor::fromRgba(0xFFFFFFFF);
    s.error = t.danger;
    s.onError = onError;
    s.surface = t.surface;
    s.onSurface = t.textPrimary;
    s.primaryContainer = t.successSoft;
    s.onPrimaryContainer = t.textPrimary;
    s.secondaryContainer = t.surfaceMuted;
    s.onSecondaryContainer = t.textPrimary;
    s.tertiary = tertiary;
    s.onTertiary = QColor::fromRgba(0xFF041107);
    s.tertiaryContainer = t.warningSoft;
    s.onTertiaryContainer = t.textPrimary;
    s.errorContainer = t.dangerSoft;
    s.onErrorContainer = t.textPrimary;
    s.surfaceDim = t.background;
    s.surfaceBright = t.surface;
    // The five container steps share three tokens: surface, then background twice, then
    // surfaceMuted twice.
    s.surfaceContainerLowest = t.surface;
    s.surfaceContainerLow = t.background;
    s.surfaceContainer = t.background;
    s.surfaceContainerHigh = t.surfaceMuted;
    s.surfaceContainerHighest = t.surfaceMuted;
    s.onSurfaceVariant = t.textMuted;
    s.outline = t.border;
    s.outlineVariant = t.border;
    s.shadow = QColor::fromRgba(dark ? 0xFF000000 : 0xFF041107);
    s.scrim = QColor::fromRgba(0xFF000000);
    // Text and page colours swap places, so content on an inverse surface keeps its contrast.
    s.inverseSurface = t.textPrimary;
    s.onInverseSurface = t.background;
    // The other brightness's brand.
    s.inversePrimary = QColor::fromRgba(dark ? 0xFF1B7A32 : 0xFF4ADE80);
    return s;
}

}  // namespace pazuno
