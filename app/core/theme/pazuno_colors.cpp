/*
 * Maps the token fields to and from flat arrays, so that construction, comparison and blending run
 * as loops over one index. The light and dark sets are built on first use from the constant tables
 * in the header.
 */
#include "core/theme/pazuno_colors.h"

#include <cmath>

namespace pazuno {

namespace {
int lerpChannel(int a, int b, double t) {
    // From 248 to 10 at t = 0.25 the result is 188.5, rounded to 189. Clamping keeps a t outside 0
    // to 1 from leaving the channel range.
    return std::clamp(static_cast<int>(std::lround(a + (b - a) * t)), 0, 255);
}
}  // namespace

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                  lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

PazunoColors::PazunoColors(const Argb& argb) {
    auto tokenSlots = tokens();
    // fromRgba keeps the alpha byte, which QColor's QRgb constructor would ignore.
    for (int i = 0; i < tokenCount; ++i) *tokenSlots[i] = QColor::fromRgba(argb[i]);
}

const PazunoColors& PazunoColors::light() {
    static const PazunoColors set(lightArgb);
    return set;
}

const PazunoColors& PazunoColors::dark() {
    static const PazunoColors set(darkArgb);
    return set;
}

// The order has to match the colour tables: swapping two entries compiles but exchanges their
// colours, and a missing one leaves a null pointer for the loops to follow.
std::array<QColor*, PazunoColors::tokenCount> PazunoColors::tokens() {
    return {&background,
            &surfaceMuted,
            &surface,
            &textPrimary,
            &textSecondary,
            &textMuted,
            &border,
            &brand,
            &onBrand,
            &success,
            &successSoft,
            &warning,
            &warningSoft,
            &danger,
            &dangerSoft,
            &info,
            &infoSoft,
            &plate,
            &onPlate,
            &onPlateMuted,
            &onlineChipBackground,
            &onlineChipForeground,
            &syncingChipBackground,
            &syncingChipForeground,
            &offlineChipBackground,
            &offlineChipForeground,
            &errorChipBackground,
            &errorChipForeground};
}

std::array<const QColor*, PazunoColors::tokenCount> PazunoColors::tokens() const {
    // Reuses the one ordered list; the pointers are only read and handed on as const.
    auto mutableSlots = const_cast<PazunoColors*>(this)->tokens();
    std::array<const QColor*, tokenCount> result{};
    for (int i = 0; i < tokenCount; ++i) result[i] = mutableSlots[i];
    return result;
}

PazunoColors::Argb PazunoColors::toArgb() const {
    Argb argb{};
    const auto tokenSlots = tokens();
    for (int i = 0; i < tokenCount; ++i) argb[i] = tokenSlots[i]->rgba();
    return argb;
}

PazunoColors PazunoColors::lerp(const PazunoColors* other, double t) const {
    if (!other) return *this;
    PazunoColors result(*this);
    auto out = result.tokens();
    const auto mine = tokens();
    const auto theirs = other->tokens();
    for (int i = 0; i < tokenCount; ++i) *out[i] = lerpColor(*mine[i], *theirs[i], t);
    return result;
}

std::shared_ptr<const ThemeAddOn> PazunoColors::lerpAddOn(const ThemeAddOn* other, double t) const {
    // An add-on of another type casts to null, so the result is a plain copy of this set.
    return std::make_shared<PazunoColors>(lerp(dynamic_cast<const PazunoColors*>(other), t));
}

}  // namespace pazuno
