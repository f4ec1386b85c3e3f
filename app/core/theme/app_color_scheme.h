/*
 * Defines the plain value that carries one brightness's colour roles, and the handle that gives
 * access to the two shared ones. C++ reads the fields directly, while QML reads the same fields
 * through the gadget's properties. A scheme comes out of fromTokens as an independent value;
 * light() and dark() return references to the shared pair instead.
 */
#pragma once
// The colour scheme of each brightness (the roles the toolkit's controls read),
// filled from a token set. AppColorScheme is one process-wide instance holding
// the light and the dark scheme.

#include <QColor>
#include <QObject>

#include "core/theme/pazuno_colors.h"

namespace pazuno {

struct ColorScheme {
    // Q_GADGET ends in a private section, which is why even a struct has to say public: again
    // before its fields. CONSTANT promises that a value will not change, so QML gets no change
    // signal and a different scheme has to be supplied as a whole.
    Q_GADGET
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surfaceDim MEMBER surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright MEMBER surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest MEMBER surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow MEMBER surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface CONSTANT)
    Q_PROPERTY(QColor onInverseSurface MEMBER onInverseSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary CONSTANT)
public:
    // ThemeData::dark() returns this flag, and AppTheme::build picks the input fill and the
    // strength of the chip tint by it.
    bool dark = false;
    // A QColor starts out invalid, so a role that fromTokens leaves unset has no usable colour. A
    // new role needs a property above, a field here and an assignment there.
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface,
        primaryContainer, onPrimaryContainer, secondaryContainer, onSecondaryContainer, tertiary,
        onTertiary, tertiaryContainer, onTertiaryContainer, errorContainer, onErrorContainer,
        surfaceDim, surfaceBright, surfaceContainerLowest, surfaceContainerLow, surfaceContainer,
        surfaceContainerHigh, surfaceContainerHighest, onSurfaceVariant, outline, outlineVariant,
        shadow, scrim, inverseSurface, onInverseSurface, inversePrimary;
};

class AppColorScheme {
public:
    enum class Brightness { light, dark };

    // Every construction yields the one instance's schemes (built at the first).
    AppColorScheme();

    [[nodiscard]] const ColorScheme& light() const { return *m_light; }
    [[nodiscard]] const ColorScheme& dark() const { return *m_dark; }

    // A scheme filled from a token set.
    static ColorScheme fromTokens(Brightness brightness, const PazunoColors& tokens, QColor onError,
                                  QColor tertiary);

private:
    // Not owned: both point into the static pair in the source file, so a reference taken from
    // light() or dark() outlives a temporary AppColorScheme.
    const ColorScheme* m_light;
    const ColorScheme* m_dark;
};

}  // namespace pazuno

Q_DECLARE_METATYPE(pazuno::ColorScheme)
