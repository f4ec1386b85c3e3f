#pragma once
// The application's 28 colour tokens, in a light and a dark set. Components and
// screens take every colour of these roles from here (through the current theme),
// never from a literal of their own. All values are opaque ARGB.

#include <QColor>
#include <QObject>
#include <array>
#include <memory>

#include "core/theme/theme_add_on.h"

namespace pazuno {

class PazunoColors : public ThemeAddOn {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surfaceMuted MEMBER surfaceMuted CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor brand MEMBER brand CONSTANT)
    Q_PROPERTY(QColor onBrand MEMBER onBrand CONSTANT)
    Q_PROPERTY(QColor success MEMBER success CONSTANT)
    Q_PROPERTY(QColor successSoft MEMBER successSoft CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor warningSoft MEMBER warningSoft CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor dangerSoft MEMBER dangerSoft CONSTANT)
    Q_PROPERTY(QColor info MEMBER info CONSTANT)
    Q_PROPERTY(QColor infoSoft MEMBER infoSoft CONSTANT)
    Q_PROPERTY(QColor plate MEMBER plate CONSTANT)
    Q_PROPERTY(QColor onPlate MEMBER onPlate CONSTANT)
    Q_PROPERTY(QColor onPlateMuted MEMBER onPlateMuted CONSTANT)
    Q_PROPERTY(QColor onlineChipBackground MEMBER onlineChipBackground CONSTANT)
    Q_PROPERTY(QColor onlineChipForeground MEMBER onlineChipForeground CONSTANT)
    Q_PROPERTY(QColor syncingChipBackground MEMBER syncingChipBackground CONSTANT)
    Q_PROPERTY(QColor syncingChipForeground MEMBER syncingChipForeground CONSTANT)
    Q_PROPERTY(QColor offlineChipBackground MEMBER offlineChipBackground CONSTANT)
    Q_PROPERTY(QColor offlineChipForeground MEMBER offlineChipForeground CONSTANT)
    Q_PROPERTY(QColor errorChipBackground MEMBER errorChipBackground CONSTANT)
    Q_PROPERTY(QColor errorChipForeground MEMBER errorChipForeground CONSTANT)
    // Accent on the deep-green plates in both themes (the dark set's brand).
    Q_PROPERTY(QColor plateAccent READ plateAccent CONSTANT)
public:
    static constexpr int tokenCount = 28;
    using Argb = std::array<QRgb, tokenCount>;

    // The token values in declaration order.
    static constexpr Argb lightArgb{
        0xFFF8FAF8, 0xFFE8F5E9, 0xFFFFFFFF, 0xFF041107, 0xFF3F4B44, 0xFF5B6660, 0xFFD6E0D8,
        0xFF1B7A32, 0xFFFFFFFF, 0xFF1B7A32, 0xFFE8F5E9, 0xFFB45309, 0xFFFEF3C7, 0xFFB91C1C,
        0xFFFEE2E2, 0xFF075985, 0xFFE0F2FE, 0xFF0B3D1E, 0xFFF8FAF8, 0xFFA9C9B3, 0xFFDFF8E8,
        0xFF0B3D1E, 0xFFE0F2FE, 0xFF075985, 0xFFFEF3C7, 0xFF92400E, 0xFFFEE2E2, 0xFF991B1B};
    static constexpr Argb darkArgb{
        0xFF0A1A0F, 0xFF0E2415, 0xFF122B1A, 0xFFEEF5F0, 0xFFC3D5C9, 0xFF9DB3A5, 0xFF22402C,
        0xFF4ADE80, 0xFF041107, 0xFF4ADE80, 0xFF17432A, 0xFFF59E0B, 0xFF4A3306, 0xFFF87171,
        0xFF3A1414, 0xFF60A5FA, 0xFF102A4A, 0xFF061209, 0xFFF8FAF8, 0xFF9DB3A5, 0xFFDFF8E8,
        0xFF0B3D1E, 0xFFE0F2FE, 0xFF075985, 0xFFFEF3C7, 0xFF92400E, 0xFFFEE2E2, 0xFF991B1B};
    static constexpr QRgb plateAccentArgb = 0xFF4ADE80;

    PazunoColors() : PazunoColors(lightArgb) {}
    explicit PazunoColors(const Argb& argb);

    // The two sets, built once and kept for the run.
    static const PazunoColors& light();
    static const PazunoColors& dark();

    // The tokens in declaration order.
    [[nodiscard]] Argb toArgb() const;
    [[nodiscard]] QColor plateAccent() const { return QColor::fromRgba(plateAccentArgb); }

    // Every token interpolated per channel; this set unchanged when other is null.
    [[nodiscard]] PazunoColors lerp(const PazunoColors* other, double t) const;
    [[nodiscard]] std::shared_ptr<const ThemeAddOn> lerpAddOn(const ThemeAddOn* other,
                                                              double t) const override;

    friend bool operator==(const PazunoColors& a, const PazunoColors& b) {
        return a.toArgb() == b.toArgb();
    }

    QColor background, surfaceMuted, surface, textPrimary, textSecondary, textMuted, border, brand,
        onBrand, success, successSoft, warning, warningSoft, danger, dangerSoft, info, infoSoft,
        plate, onPlate, onPlateMuted, onlineChipBackground, onlineChipForeground,
        syncingChipBackground, syncingChipForeground, offlineChipBackground, offlineChipForeground,
        errorChipBackground, errorChipForeground;

private:
    [[nodiscard]] std::array<QColor*, tokenCount> tokens();
    [[nodiscard]] std::array<const QColor*, tokenCount> tokens() const;
};

// Linear interpolation of each channel (alpha included), as theme animations use.
QColor lerpColor(const QColor& a, const QColor& b, double t);

}  // namespace pazuno

Q_DECLARE_METATYPE(pazuno::PazunoColors)
