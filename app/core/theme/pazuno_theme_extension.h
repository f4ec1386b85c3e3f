#pragma once
// The second theme add-on: colour aliases derived from a token set, the glass
// surface's fill, outline and blur, and the radius and spacing scale (logical
// pixels). The numbers are the same in both themes except the blur.

#include <QColor>
#include <QObject>
#include <memory>

#include "core/theme/pazuno_colors.h"

namespace pazuno {

class PazunoThemeExtension : public ThemeAddOn {
    Q_GADGET
    Q_PROPERTY(QColor successBackground MEMBER successBackground CONSTANT)
    Q_PROPERTY(QColor warningBackground MEMBER warningBackground CONSTANT)
    Q_PROPERTY(QColor infoBackground MEMBER infoBackground CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor successForeground MEMBER successForeground CONSTANT)
    Q_PROPERTY(QColor warningForeground MEMBER warningForeground CONSTANT)
    Q_PROPERTY(QColor infoForeground MEMBER infoForeground CONSTANT)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText CONSTANT)
    Q_PROPERTY(QColor attention MEMBER attention CONSTANT)
    Q_PROPERTY(QColor positive MEMBER positive CONSTANT)
    Q_PROPERTY(QColor negative MEMBER negative CONSTANT)
    Q_PROPERTY(QColor mutedText MEMBER mutedText CONSTANT)
    Q_PROPERTY(QColor glassFill MEMBER glassFill CONSTANT)
    Q_PROPERTY(QColor glassBorder MEMBER glassBorder CONSTANT)
    Q_PROPERTY(double glassBlur MEMBER glassBlur CONSTANT)
    Q_PROPERTY(double radiusXs MEMBER radiusXs CONSTANT)
    Q_PROPERTY(double radiusSm MEMBER radiusSm CONSTANT)
    Q_PROPERTY(double radiusMd MEMBER radiusMd CONSTANT)
    Q_PROPERTY(double radiusLg MEMBER radiusLg CONSTANT)
    Q_PROPERTY(double radiusXl MEMBER radiusXl CONSTANT)
    Q_PROPERTY(double radiusPill MEMBER radiusPill CONSTANT)
    Q_PROPERTY(double spaceXs MEMBER spaceXs CONSTANT)
    Q_PROPERTY(double spaceSm MEMBER spaceSm CONSTANT)
    Q_PROPERTY(double spaceMd MEMBER spaceMd CONSTANT)
    Q_PROPERTY(double spaceLg MEMBER spaceLg CONSTANT)
    Q_PROPERTY(double spaceXl MEMBER spaceXl CONSTANT)
    Q_PROPERTY(double spaceXxl MEMBER spaceXxl CONSTANT)
    Q_PROPERTY(double cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(double elevation MEMBER elevation CONSTANT)
public:
    PazunoThemeExtension() = default;

    // A new extension from a token set and the glass parameters.
    static PazunoThemeExtension fromTokens(const PazunoColors& tokens, QColor glassFill,
                                           QColor glassBorder, double glassBlur);

    // Built at first use, kept for the run. Light: glass 0xCCFFFFFF / 0x99D6E0D8, blur 12;
    // dark: 0x29122B1A / 0x4D22402C, blur 16.
    static const PazunoThemeExtension& light();
    static const PazunoThemeExtension& dark();

    // Colours interpolated per channel, numbers as a + (b - a) * t (no rounding, no clamp).
    [[nodiscard]] PazunoThemeExtension lerp(const PazunoThemeExtension& other, double t) const;
    // This extension unchanged when other is not a PazunoThemeExtension.
    [[nodiscard]] std::shared_ptr<const ThemeAddOn> lerpAddOn(const ThemeAddOn* other,
                                                              double t) const override;

    QColor successBackground, warningBackground, infoBackground, divider, successForeground,
        warningForeground, infoForeground, secondaryText, attention, positive, negative, mutedText,
        glassFill, glassBorder;
    double glassBlur = 12;
    double radiusXs = 6;
    double radiusSm = 10;
    double radiusMd = 14;
    double radiusLg = 18;
    double radiusXl = 24;
    double radiusPill = 999;
    double spaceXs = 4;
    double spaceSm = 8;
    double spaceMd = 16;
    double spaceLg = 24;
    double spaceXl = 32;
    double spaceXxl = 48;
    double cardRadius = 18;
    double elevation = 0;
};

}  // namespace pazuno

Q_DECLARE_METATYPE(pazuno::PazunoThemeExtension)
