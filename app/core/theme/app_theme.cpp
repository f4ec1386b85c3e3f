/*
 * Assembles a complete ThemeData from colour tokens, a colour scheme and an extension that
 * supplies the radii. lightTheme and darkTheme pick the matching inputs and hand them to build,
 * which fills the text styles first and then each control's settings. The tokens and the extension
 * are also attached to the result as add-ons, where the look-ups at the end find them again.
 */
#include "core/theme/app_theme.h"

namespace pazuno {

namespace {

// With the two defaults a style keeps the font's normal spacing and its own line height.
TextStyle style(const QString& family, double size, int weight, QColor color,
                double letterSpacing = 0, double height = 0) {
    TextStyle s;
    s.family = family;
    s.size = size;
    s.weight = weight;
    s.letterSpacing = letterSpacing;
    s.height = height;
    s.color = std::move(color);
    return s;
}

// Replaces the alpha instead of multiplying it: a colour already at 0.5 stays at 0.5 when given
// 0.5, not 0.25.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

ButtonTheme button(QColor background, QColor foreground, const TextStyle& text) {
    ButtonTheme b;
    b.background = std::move(background);
    b.foreground = std::move(foreground);
    b.text = text;
    // The colour that came with the text style is overwritten, so a label always matches its
    // button. It is read from b because the parameter has been moved from.
    b.text.color = b.foreground;
    return b;
}

}  // namespace

// QFont has no line height, so whoever lays out the text has to apply the style's height
// separately.
QFont TextStyle::font() const {
    QFont f(family);
    // QFont takes whole pixels and rejects sizes of zero or less, hence the rounding and the
    // floor: 14.4 gives 14, and 0.3 gives 1.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

TextTheme AppTheme::textTheme(const PazunoColors& t) {
    using namespace font_family;
    const QColor c = t.textPrimary;
    TextTheme tt;
    tt.displayLarge = style(heading, 46, 600, c, -0.8);
    tt.displayMedium = style(heading, 40, 600, c, -0.6);
    tt.displaySmall = style(heading, 34, 600, c, -0.4);
    tt.headlineLarge = style(heading, 32, 600, c, -0.4);
    tt.headlineMedium = style(heading, 28, 600, c);
    tt.headlineSmall = style(heading, 24, 600, c);
    tt.titleLarge = style(heading, 20, 600, c);
    tt.titleMedium = style(heading, 18, 600, c);
    tt.titleSmall = style(heading, 16, 600, c);
    // Line height is size times factor: 15 × 1.6 gives 24 pixels here, and 14 × 1.55 gives 21.7
    // for bodyMedium.
    tt.bodyLarge = style(body, 15, 400, c, 0, 1.6);
    tt.bodyMedium = style(body, 14, 400, c, 0, 1.55);
    tt.bodySmall = style(body, 14, 500, c, 0, 1.43);
    tt.labelLarge = style(body, 14, 500, c, 0.3);
    tt.labelMedium = style(body, 12, 500, c, 0.4);
    tt.labelSmall = style(body, 12, 500, c, 0.6);
    return tt;
}

// Brightness is taken from the scheme, not from the tokens, so the caller has to pass a scheme,
// extension and token set that belong together.
ThemeData AppTheme::build(QColor barBackground, QColor barForeground, const ColorScheme& scheme,
                          const PazunoThemeExtension& extension, bool statusBarDark,
                          bool statusBarIconsDark, const PazunoColors& t) {
    using namespace font_family;
    const bool dark = scheme.dark;
    const double radius = extension.radiusSm;

    ThemeData d;
    d.useMaterial3 = true;
    d.fontFamily = body;
    d.scaffoldBackground = t.background;
    d.canvasColor = t.background;
    d.colorScheme = scheme;
    d.textTheme = textTheme(t);

    d.appBar.background = barBackground;
    d.appBar.foreground = barForeground;
    d.appBar.iconColor = barForeground;
    d.appBar.elevation = 0;
    d.appBar.statusBarDark = statusBarDark;
    d.appBar.statusBarIconsDark = statusBarIconsDark;
    d.dividerColor = t.border;
    d.iconColor = barForeground;

    // The colour is left invalid on purpose of the later calls: button() puts each kind's
    // foreground into its own copy.
    d.buttonText = style(body, 14, 600, QColor(), 0.1);
    d.elevatedButton = button(t.brand, t.onBrand, d.buttonText);
    d.elevatedButton.shadow = withOpacity(t.brand, 0.2);
    d.filledButton = button(t.brand, t.onBrand, d.buttonText);
    d.textButton = button(Qt::transparent, t.brand, d.buttonText);
    d.outlinedButton = button(Qt::transparent, t.brand, d.buttonText);
    d.outlinedButton.outline = BorderSide{t.brand, 1.5};
    // button() leaves the radius at the struct's default, so all four kinds receive the
    // extension's value here.
    for (ButtonTheme* b : {&d.elevatedButton, &d.filledButton, &d.textButton, &d.outlinedButton})
        b->radius = radius;
    d.iconButtonForeground = t.textPrimary;

    d.input.filled = true;
    // Cards and dialogs are painted in surface. In the dark theme a field is filled with the
    // darker surfaceMuted and stands out on them; in the light theme it shares their colour and is
    // told apart by its border.
    d.input.fill = dark ? t.surfaceMuted : t.surface;
    d.input.contentPadding = 16;
    d.input.dense = false;
    d.input.label = style(body, 12, 500, t.textMuted, 0.4);
    d.input.hint = style(body, 12, 500, withOpacity(t.textMuted, 0.75), 0.4);
    d.input.floatingLabelAuto = true;
    d.input.iconColor = t.textMuted;
    d.input.radius = radius;
    d.input.enabledBorder = BorderSide{t.border, 1};
    d.input.disabledBorder = BorderSide{withOpacity(t.border, 0.5), 1};
    d.input.focusedBorder = BorderSide{t.brand, 1.5};
    d.input.errorBorder = BorderSide{t.danger, 1.5};
    d.input.focusedErrorBorder = BorderSide{t.danger, 1.5};

    d.card.color = t.surface;
    d.card.elevation = 0;
    d.card.margin = 0;
    d.card.radius = extension.cardRadius;
    d.card.outline = BorderSide{t.border, 1};

    d.badgeBackground = t.brand;
    d.badgeText = t.onBrand;

    d.chip.background = t.surfaceMuted;
    d.chip.selected = withOpacity(t.brand, dark ? 0.30 : 0.15);
    d.chip.radius = radius;
    d.chip.label = style(body, 12, 500, t.textPrimary, 0.4);

    // Text and page colours are exchanged, which makes the bar dark in the light theme and light
    // in the dark one.
    d.snackBar.background = t.textPrimary;
    d.snackBar.foreground = t.background;
    d.snackBar.text = style(body, 14, 400, t.background, 0, 1.45);
    d.snackBar.radius = radius;
    d.snackBar.floating = true;

    d.dialog.background = t.surface;
    d.dialog.foreground = t.textPrimary;
    d.dialog.radius = extension.radiusXl;
    d.dialog.text = style(heading, 22, 700, t.textPrimary);

    d.bottomSheet.background = t.surface;
    d.bottomSheet.foreground = t.textPrimary;
    d.bottomSheet.radius = extension.radiusXl;  // top corners only
    d.bottomSheet.dragHandle = true;

    // Grey at 40 % in both themes: the page behind stays in view, plainly out of reach.
    d.loadingBarrier = withOpacity(QColor(0x9E, 0x9E, 0x9E), 0.4);

    // Copies are stored, so the theme does not depend on the lifetime of the arguments.
    d.addOns.push_back(std::make_shared<PazunoThemeExtension>(extension));
    d.addOns.push_back(std::make_shared<PazunoColors>(t));
    return d;
}

ThemeData AppTheme::lightTheme() {
    const auto& t = PazunoColors::light();
    // The temporary AppColorScheme may go at once, as its schemes are static and build copies the
    // one it gets.
    return build(t.background, t.textPrimary, AppColorScheme().light(),
                 PazunoThemeExtension::light(), false, true, t);
}

ThemeData AppTheme::darkTheme() {
    const auto& t = PazunoColors::dark();
    return build(t.background, t.textPrimary, AppColorScheme().dark(), PazunoThemeExtension::dark(),
                 true, false, t);
}

namespace PazunoThemeContextX {

// A reference to the add-on stays valid only while some copy of the theme still holds it.
const PazunoColors& pazunoColors(const ThemeData& theme) {
    if (const auto* colors = theme.addOn<PazunoColors>()) return *colors;
    return theme.dark() ? PazunoColors::dark() : PazunoColors::light();
}

const PazunoThemeExtension& pazunoTheme(const ThemeData& theme) {
    if (const auto* extension = theme.addOn<PazunoThemeExtension>()) return *extension;
    return PazunoThemeExtension::light();
}

}  // namespace PazunoThemeContextX

}  // namespace pazuno
