/*
 * Derives a theme's role colours from a token set and blends two such sets so that a theme change
 * can be animated. fromTokens() builds a value, and light() and dark() each call it once and keep
 * the result for later callers. Through the add-on interface, lerpAddOn() checks the type of the
 * other side and then leaves the blending to lerp(), which builds a new value and changes neither
 * input.
 */
#include "core/theme/pazuno_theme_extension.h"

namespace pazuno {

PazunoThemeExtension PazunoThemeExtension::fromTokens(const PazunoColors& tokens, QColor glassFill,
                                                      QColor glassBorder, double glassBlur) {
    // The radii, spacings, cardRadius and elevation keep their header initialisers; only the
    // colours and the blur are set below.
    PazunoThemeExtension e;
    e.successBackground = tokens.successSoft;
    e.warningBackground = tokens.warningSoft;
    e.infoBackground = tokens.infoSoft;
    e.divider = tokens.border;
    e.successForeground = tokens.success;
    e.warningForeground = tokens.warning;
    e.infoForeground = tokens.info;
    e.secondaryText = tokens.textSecondary;
    // One token can feed two aliases: warning also fills warningForeground, and success fills both
    // successForeground and positive, so a changed token moves both.
    e.attention = tokens.warning;
    e.positive = tokens.success;
    e.negative = tokens.danger;
    e.mutedText = tokens.textMuted;
    e.glassFill = glassFill;
    e.glassBorder = glassBorder;
    e.glassBlur = glassBlur;
    return e;
}

const PazunoThemeExtension& PazunoThemeExtension::light() {
    // fromRgba() reads the alpha from the top byte: 0xCC is 204 of 255, so the white fill is 80 %
    // opaque.
    static const PazunoThemeExtension extension = fromTokens(
        PazunoColors::light(), QColor::fromRgba(0xCCFFFFFF), QColor::fromRgba(0x99D6E0D8), 12);
    return extension;
}

const PazunoThemeExtension& PazunoThemeExtension::dark() {
    static const PazunoThemeExtension extension = fromTokens(
        PazunoColors::dark(), QColor::fromRgba(0x29122B1A), QColor::fromRgba(0x4D22402C), 16);
    return extension;
}

PazunoThemeExtension PazunoThemeExtension::lerp(const PazunoThemeExtension& o, double t) const {
    // From blur 12 to blur 16, t = 0.25 gives 13, and t = 1.5 overshoots to 18.
    auto number = [t](double a, double b) { return a + (b - a) * t; };
    PazunoThemeExtension r;
    r.successBackground = lerpColor(successBackground, o.successBackground, t);
    r.warningBackground = lerpColor(warningBackground, o.warningBackground, t);
    r.infoBackground = lerpColor(infoBackground, o.infoBackground, t);
    r.divider = lerpColor(divider, o.divider, t);
    r.successForeground = lerpColor(successForeground, o.successForeground, t);
    r.warningForeground = lerpColor(warningForeground, o.warningForeground, t);
    r.infoForeground = lerpColor(infoForeground, o.infoForeground, t);
    r.secondaryText = lerpColor(secondaryText, o.secondaryText, t);
    r.attention = lerpColor(attention, o.attention, t);
    r.positive = lerpColor(positive, o.positive, t);
    r.negative = lerpColor(negative, o.negative, t);
    r.mutedText = lerpColor(mutedText, o.mutedText, t);
    r.glassFill = lerpColor(glassFill, o.glassFill, t);
    r.glassBorder = lerpColor(glassBorder, o.glassBorder, t);
    r.glassBlur = number(glassBlur, o.glassBlur);
    // A number left out here would stay at its header default for every t, because r starts
    // default-constructed.
    r.radiusXs = number(radiusXs, o.radiusXs);
    r.radiusSm = number(radiusSm, o.radiusSm);
    r.radiusMd = number(radiusMd, o.radiusMd);
    r.radiusLg = number(radiusLg, o.radiusLg);
    r.radiusXl = number(radiusXl, o.radiusXl);
    r.radiusPill = number(radiusPill, o.radiusPill);
    r.spaceXs = number(spaceXs, o.spaceXs);
    r.spaceSm = number(spaceSm, o.spaceSm);
    r.spaceMd = number(spaceMd, o.spaceMd);
    r.spaceLg = number(spaceLg, o.spaceLg);
    r.spaceXl = number(spaceXl, o.spaceXl);
    r.spaceXxl = number(spaceXxl, o.spaceXxl);
    r.cardRadius = number(cardRadius, o.cardRadius);
    r.elevation = number(elevation, o.elevation);
    return r;
}

std::shared_ptr<const ThemeAddOn> PazunoThemeExtension::lerpAddOn(const ThemeAddOn* other,
                                                                  double t) const {
    // A null other also fails the cast, so null and a foreign type both end in a copy of this
    // value.
    const auto* same = dynamic_cast<const PazunoThemeExtension*>(other);
    if (!same) return std::make_shared<PazunoThemeExtension>(*this);
    return std::make_shared<PazunoThemeExtension>(lerp(*same, t));
}

}  // namespace pazuno
