// The colour tokens, the extension, the colour schemes, text styles and control
// settings of both themes, interpolation, the accessors' fall-backs, the bundled
// fonts, and the QML singleton following ThemeService live.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <cmath>
#include <memory>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/design_fonts.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/design_module.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// Looks a Q_PROPERTY up by name in the meta-object of the static type Gadget and reads it from the
// object, so one data row can name a field as text. A name the type does not declare gives an
// invalid QVariant, not an error, and the caller's conversion then yields a default value.
template <class Gadget>
QVariant readGadget(const Gadget& gadget, const char* name) {
    const QMetaObject& meta = Gadget::staticMetaObject;
    const int index = meta.indexOfProperty(name);
    if (index < 0) return {};
    return meta.property(index).readOnGadget(&gadget);
}

// Compares as 0xAARRGGBB: alpha counts, and it does not matter in which colour spec or precision
// the QColor was built.
QRgb argbOf(const QVariant& value) { return value.value<QColor>().rgba(); }
// Rounding absorbs the step of an 8-bit alpha: 15 % is stored as 38 of 255, which is 14.9 %, and
// comes back as 15.
int percent(const QColor& color) { return qRound(color.alphaF() * 100); }

// An add-on that is neither the extension nor the colours. interpolation() passes it as the other
// end of a lerp to reach the branch for mismatched types; its own lerpAddOn only returns a copy of
// itself.
class OtherAddOn final : public ThemeAddOn {
public:
    std::shared_ptr<const ThemeAddOn> lerpAddOn(const ThemeAddOn*, double) const override {
        return std::make_shared<OtherAddOn>(*this);
    }
};

}  // namespace

// Most expected values are spelled out as literals and not derived from the tokens, so a changed
// colour has to be changed in each table that repeats it: the light brand 0xFF1B7A32 also stands
// as success, successForeground, positive, primary, the dark inversePrimary and the focused input
// border. The table tests read both the static sets and the sets carried by AppTheme's themes. The
// last three tests put a ThemeService in the shared registry and switch its mode.
class TestTheme : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, because the QML tests import Pazuno.Design.
    void initTestCase() { DesignModule::registerTypes(); }
    // Runs after each test function and after each data row, also a failed one, so that no
    // ThemeService and no chosen mode reaches the next. The engines, pages and controllers are
    // locals of the tests and are already destroyed by then.
    void cleanup() { registry().clear(); }

    // Each row holds a property name with its light and dark ARGB value. The order and types of
    // the columns must match both the streamed values and the QFETCH calls.
    void colorTokens_data() {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<uint>("light");
        QTest::addColumn<uint>("dark");
        // The chip rows, onPlate and plateAccent have the same value in both themes on purpose of
        // the comparison: a theme switch must leave them as they are.
        const struct {
            const char* name;
            uint light;
            uint dark;
        } rows[] = {
            {"background", 0xFFF8FAF8, 0xFF0A1A0F},
            {"surfaceMuted", 0xFFE8F5E9, 0xFF0E2415},
            {"surface", 0xFFFFFFFF, 0xFF122B1A},
            {"textPrimary", 0xFF041107, 0xFFEEF5F0},
            {"textSecondary", 0xFF3F4B44, 0xFFC3D5C9},
            {"textMuted", 0xFF5B6660, 0xFF9DB3A5},
            {"border", 0xFFD6E0D8, 0xFF22402C},
            {"brand", 0xFF1B7A32, 0xFF4ADE80},
            {"onBrand", 0xFFFFFFFF, 0xFF041107},
            {"success", 0xFF1B7A32, 0xFF4ADE80},
            {"successSoft", 0xFFE8F5E9, 0xFF17432A},
            {"warning", 0xFFB45309, 0xFFF59E0B},
            {"warningSoft", 0xFFFEF3C7, 0xFF4A3306},
            {"danger", 0xFFB91C1C, 0xFFF87171},
            {"dangerSoft", 0xFFFEE2E2, 0xFF3A1414},
            {"info", 0xFF075985, 0xFF60A5FA},
            {"infoSoft", 0xFFE0F2FE, 0xFF102A4A},
            {"plate", 0xFF0B3D1E, 0xFF061209},
            {"onPlate", 0xFFF8FAF8, 0xFFF8FAF8},
            {"onPlateMuted", 0xFFA9C9B3, 0xFF9DB3A5},
            {"onlineChipBackground", 0xFFDFF8E8, 0xFFDFF8E8},
            {"onlineChipForeground", 0xFF0B3D1E, 0xFF0B3D1E},
            {"syncingChipBackground", 0xFFE0F2FE, 0xFFE0F2FE},
            {"syncingChipForeground", 0xFF075985, 0xFF075985},
            {"offlineChipBackground", 0xFFFEF3C7, 0xFFFEF3C7},
            {"offlineChipForeground", 0xFF92400E, 0xFF92400E},
            {"errorChipBackground", 0xFFFEE2E2, 0xFFFEE2E2},
            {"errorChipForeground", 0xFF991B1B, 0xFF991B1B},
            {"plateAccent", 0xFF4ADE80, 0xFF4ADE80},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << QByteArray(row.name) << row.light << row.dark;
    }
    void colorTokens() {
        QFETCH(QByteArray, token);
        QFETCH(uint, light);
        QFETCH(uint, dark);
        // The static sets are checked first, then the themes, so a failure shows whether the token
        // itself is off or only what the theme carries.
        QCOMPARE(argbOf(readGadget(PazunoColors::light(), token)), QRgb(light));
        QCOMPARE(argbOf(readGadget(PazunoColors::dark(), token)), QRgb(dark));
        // The themes carry the same sets.
        QCOMPARE(
            argbOf(readGadget(PazunoThemeContextX::pazunoColors(AppTheme::lightTheme()), token)),
            QRgb(light));
        QCOMPARE(
            argbOf(readGadget(PazunoThemeContextX::pazunoColors(AppTheme::darkTheme()), token)),
            QRgb(dark));
    }

    void extensionFields_data() {
        QTest::addColumn<QByteArray>("field");
        // The expected values are QVariants because the rows mix colours and numbers; the type
        // stored here decides how extensionFields() compares.
        QTest::addColumn<QVariant>("light");
        QTest::addColumn<QVariant>("dark");
        // fromRgba keeps the alpha byte, which the QColor(QRgb) constructor drops. The two glass
        // colours need it.
        auto color = [](QRgb argb) { return QVariant(QColor::fromRgba(argb)); };
        auto row = [&](const char* name, QVariant light, QVariant dark) {
            QTest::newRow(name) << QByteArray(name) << light << dark;
        };
        row("successBackground", color(0xFFE8F5E9), color(0xFF17432A));
        row("warningBackground", color(0xFFFEF3C7), color(0xFF4A3306));
        row("infoBackground", color(0xFFE0F2FE), color(0xFF102A4A));
        row("divider", color(0xFFD6E0D8), color(0xFF22402C));
        row("successForeground", color(0xFF1B7A32), color(0xFF4ADE80));
        row("warningForeground", color(0xFFB45309), color(0xFFF59E0B));
        row("infoForeground", color(0xFF075985), color(0xFF60A5FA));
        row("secondaryText", color(0xFF3F4B44), color(0xFFC3D5C9));
        row("attention", color(0xFFB45309), color(0xFFF59E0B));
        row("positive", color(0xFF1B7A32), color(0xFF4ADE80));
        row("negative", color(0xFFB91C1C), color(0xFFF87171));
        row("mutedText", color(0xFF5B6660), color(0xFF9DB3A5));
        // Translucent: alpha 0xCC is 204 of 255, or 80 %, in light, and 0x29 is 41 of 255, about
        // 16 %, in dark.
        row("glassFill", color(0xCCFFFFFF), color(0x29122B1A));
        // Alpha 0x99 is 60 % in light and 0x4D is about 30 % in dark, over the same RGB as the
        // divider row.
        row("glassBorder", color(0x99D6E0D8), color(0x4D22402C));
        row("glassBlur", 12.0, 16.0);
        // Sizes do not depend on the theme, so one value serves both columns. The double member
        // turns the whole-number literals into doubles before they enter a QVariant.
        const struct {
            const char* name;
            double value;
        } numbers[] = {{"radiusXs", 6},    {"radiusSm", 10},    {"radiusMd", 14}, {"radiusLg", 18},
                       {"radiusXl", 24},   {"radiusPill", 999}, {"spaceXs", 4},   {"spaceSm", 8},
                       {"spaceMd", 16},    {"spaceLg", 24},     {"spaceXl", 32},  {"spaceXxl", 48},
                       {"cardRadius", 18}, {"elevation", 0}};
        for (const auto& n : numbers) row(n.name, n.value, n.value);
    }
    void extensionFields() {
        QFETCH(QByteArray, field);
        QFETCH(QVariant, light);
        QFETCH(QVariant, dark);
        // The type of the expected value picks the comparison. A failing QCOMPARE returns from
        // this lambda only, so the checks after it still run and one row can report more than one
        // source.
        const auto check = [&](const PazunoThemeExtension& e, const QVariant& expected) {
            const QVariant actual = readGadget(e, field);
            if (expected.typeId() == QMetaType::QColor)
                QCOMPARE(argbOf(actual), expected.value<QColor>().rgba());
            else
                QCOMPARE(actual.toDouble(), expected.toDouble());
        };
        check(PazunoThemeExtension::light(), light);
        check(PazunoThemeExtension::dark(), dark);
        // The accessor hands out a reference to the theme's own add-on. The temporary theme lives
        // until the end of this statement, which covers the whole call to check; keeping the
        // reference for a later line would need a named theme.
        check(PazunoThemeContextX::pazunoTheme(AppTheme::lightTheme()), light);
        check(PazunoThemeContextX::pazunoTheme(AppTheme::darkTheme()), dark);
    }

    // The roles repeat token values: primary is the brand, surfaceContainerHigh is surfaceMuted,
    // inverseSurface is the theme's own textPrimary. inversePrimary is the one that takes the
    // brand of the opposite theme.
    void colorScheme_data() {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<uint>("light");
        QTest::addColumn<uint>("dark");
        const struct {
            const char* role;
            uint light;
            uint dark;
        } rows[] = {
            {"primary", 0xFF1B7A32, 0xFF4ADE80},
            {"onPrimary", 0xFFFFFFFF, 0xFF041107},
            {"secondary", 0xFF0B3D1E, 0xFF0B3D1E},
            {"onSecondary", 0xFFFFFFFF, 0xFFFFFFFF},
            {"error", 0xFFB91C1C, 0xFFF87171},
            {"onError", 0xFFFFFFFF, 0xFF041107},
            {"surface", 0xFFFFFFFF, 0xFF122B1A},
            {"onSurface", 0xFF041107, 0xFFEEF5F0},
            {"primaryContainer", 0xFFE8F5E9, 0xFF17432A},
            {"onPrimaryContainer", 0xFF041107, 0xFFEEF5F0},
            {"secondaryContainer", 0xFFE8F5E9, 0xFF0E2415},
            {"onSecondaryContainer", 0xFF041107, 0xFFEEF5F0},
            {"tertiary", 0xFFF59E0B, 0xFFF59E0B},
            {"onTertiary", 0xFF041107, 0xFF041107},
            {"tertiaryContainer", 0xFFFEF3C7, 0xFF4A3306},
            {"onTertiaryContainer", 0xFF041107, 0xFFEEF5F0},
            {"errorContainer", 0xFFFEE2E2, 0xFF3A1414},
            {"onErrorContainer", 0xFF041107, 0xFFEEF5F0},
            {"surfaceDim", 0xFFF8FAF8, 0xFF0A1A0F},
            {"surfaceBright", 0xFFFFFFFF, 0xFF122B1A},
            {"surfaceContainerLowest", 0xFFFFFFFF, 0xFF122B1A},
            {"surfaceContainerLow", 0xFFF8FAF8, 0xFF0A1A0F},
            {"surfaceContainer", 0xFFF8FAF8, 0xFF0A1A0F},
            {"surfaceContainerHigh", 0xFFE8F5E9, 0xFF0E2415},
            {"surfaceContainerHighest", 0xFFE8F5E9, 0xFF0E2415},
            {"onSurfaceVariant", 0xFF5B6660, 0xFF9DB3A5},
            {"outline", 0xFFD6E0D8, 0xFF22402C},
            {"outlineVariant", 0xFFD6E0D8, 0xFF22402C},
            {"shadow", 0xFF041107, 0xFF000000},
            {"scrim", 0xFF000000, 0xFF000000},
            {"inverseSurface", 0xFF041107, 0xFFEEF5F0},
            {"onInverseSurface", 0xFFF8FAF8, 0xFF0A1A0F},
            {"inversePrimary", 0xFF4ADE80, 0xFF1B7A32},
        };
        for (const auto& row : rows)
            QTest::newRow(row.role) << QByteArray(row.role) << row.light << row.dark;
    }
    void colorScheme() {
        QFETCH(QByteArray, role);
        QFETCH(uint, light);
        QFETCH(uint, dark);
        const AppColorScheme schemes;
        QCOMPARE(argbOf(readGadget(schemes.light(), role)), QRgb(light));
        QCOMPARE(argbOf(readGadget(schemes.dark(), role)), QRgb(dark));
        // The theme holds its scheme as a member, so it is checked apart from the shared instance
        // above.
        QCOMPARE(argbOf(readGadget(AppTheme::lightTheme().colorScheme, role)), QRgb(light));
        QCOMPARE(argbOf(readGadget(AppTheme::darkTheme().colorScheme, role)), QRgb(dark));
    }

    // Compares addresses, not values: separately built AppColorScheme objects must hand out the
    // very same two schemes.
    void colorSchemeIsOneInstance() {
        const AppColorScheme first;
        const AppColorScheme second;
        QCOMPARE(&first.light(), &second.light());
        QCOMPARE(&first.dark(), &second.dark());
        // The flag on the scheme tells the two apart; accessorFallbacks() shows the token set
        // following the scheme when a theme has no add-ons.
        QVERIFY(!first.light().dark);
        QVERIFY(first.dark().dark);
    }

    void textStyles_data() {
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        // Checked twice: exactly on the TextStyle, and within 1/64 px on the QFont made from it.
        // For example -0.8 becomes -51/64 = -0.796875 there, which is 0.003 away.
        QTest::addColumn<double>("letterSpacing");
        QTest::addColumn<double>("height");
        const QString jakarta = QStringLiteral("Plus Jakarta Sans");
        const QString inter = QStringLiteral("Inter");
        // The parameters are typed so that whole numbers such as 46 or 0 are stored as double.
        // QFETCH requires the exact column type and would reject an int.
        auto row = [](const char* n, QString f, double s, int w, double ls, double h) {
            QTest::newRow(n) << QByteArray(n) << f << s << w << ls << h;
        };
        row("displayLarge", jakarta, 46, 600, -0.8, 0);
        row("displayMedium", jakarta, 40, 600, -0.6, 0);
        row("displaySmall", jakarta, 34, 600, -0.4, 0);
        row("headlineLarge", jakarta, 32, 600, -0.4, 0);
        row("headlineMedium", jakarta, 28, 600, 0, 0);
        row("headlineSmall", jakarta, 24, 600, 0, 0);
        row("titleLarge", jakarta, 20, 600, 0, 0);
        row("titleMedium", jakarta, 18, 600, 0, 0);
        row("titleSmall", jakarta, 16, 600, 0, 0);
        row("bodyLarge", inter, 15, 400, 0, 1.6);
        row("bodyMedium", inter, 14, 400, 0, 1.55);
        row("bodySmall", inter, 14, 500, 0, 1.43);
        row("labelLarge", inter, 14, 500, 0.3, 0);
        row("labelMedium", inter, 12, 500, 0.4, 0);
        row("labelSmall", inter, 12, 500, 0.6, 0);
    }
    void textStyles() {
        QFETCH(QByteArray, style);
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(double, letterSpacing);
        QFETCH(double, height);
        // One row covers both themes, since family, size, weight, spacing and height must not
        // differ between them. Only the colour does, and it is taken from the theme in hand.
        for (const ThemeData& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            const auto s = readGadget(theme.textTheme, style).value<TextStyle>();
            QCOMPARE(s.family, family);
            QCOMPARE(s.size, size);
            QCOMPARE(s.weight, weight);
            // QCOMPARE on doubles is fuzzy and relative to the smaller value, so with an expected
            // 0 nothing but an exact 0 passes.
            QCOMPARE(s.letterSpacing, letterSpacing);
            QCOMPARE(s.height, height);
            QCOMPARE(s.color, PazunoThemeContextX::pazunoColors(theme).textPrimary);
            // QFont takes whole pixels, hence the rounding; the sizes in the table are whole
            // already.
            QCOMPARE(s.font().pixelSize(), qRound(size));
            // QFont keeps letter spacing in 1/64 px steps.
            QVERIFY(qAbs(s.font().letterSpacing() - letterSpacing) <= 1.0 / 64);
        }
    }

    // Samples the settings of single controls, in one theme where that is enough and in both where
    // the rule differs between them.
    void controlSettings() {
        const ThemeData light = AppTheme::lightTheme();
        const ThemeData dark = AppTheme::darkTheme();
        QCOMPARE(light.fontFamily, QStringLiteral("Inter"));
        QVERIFY(light.useMaterial3);
        QCOMPARE(light.scaffoldBackground.rgba(), 0xFFF8FAF8u);
        QCOMPARE(dark.canvasColor.rgba(), 0xFF0A1A0Fu);
        // Bars.
        QCOMPARE(light.appBar.background.rgba(), 0xFFF8FAF8u);
        QCOMPARE(light.appBar.foreground.rgba(), 0xFF041107u);
        QCOMPARE(dark.appBar.background.rgba(), 0xFF0A1A0Fu);
        QCOMPARE(dark.appBar.foreground.rgba(), 0xFFEEF5F0u);
        // The two flags are opposites: a light bar carries dark icons and a dark bar light ones.
        QVERIFY(!light.appBar.statusBarDark && light.appBar.statusBarIconsDark);
        QVERIFY(dark.appBar.statusBarDark && !dark.appBar.statusBarIconsDark);
        QCOMPARE(dark.iconColor, dark.appBar.foreground);
        // Input fill: surfaceMuted in dark, surface in light.
        QCOMPARE(dark.input.fill.rgba(), 0xFF0E2415u);
        QCOMPARE(light.input.fill.rgba(), 0xFFFFFFFFu);
        QCOMPARE(light.input.focusedBorder.width, 1.5);
        QCOMPARE(light.input.focusedBorder.color.rgba(), 0xFF1B7A32u);
        QCOMPARE(light.input.errorBorder.color.rgba(), 0xFFB91C1Cu);
        QCOMPARE(percent(light.input.disabledBorder.color), 50);
        QCOMPARE(percent(light.input.hint.color), 75);
        QCOMPARE(light.input.label.size, 12.0);
        // Selected chip: brand at 30 % (dark), 15 % (light).
        QCOMPARE(dark.chip.selected.rgb(), QColor::fromRgba(0xFF4ADE80).rgb());
        // rgb() above leaves alpha out, so the hue and the translucency are checked separately.
        QCOMPARE(percent(dark.chip.selected), 30);
        QCOMPARE(percent(light.chip.selected), 15);
        // Buttons.
        QCOMPARE(light.buttonText.weight, 600);
        QCOMPARE(light.buttonText.letterSpacing, 0.1);
        QCOMPARE(light.elevatedButton.background.rgba(), 0xFF1B7A32u);
        QCOMPARE(percent(light.elevatedButton.shadow), 20);
        QCOMPARE(light.outlinedButton.outline.width, 1.5);
        QCOMPARE(light.filledButton.radius, 10.0);
        QCOMPARE(light.textButton.paddingHorizontal, 32.0);
        QCOMPARE(light.textButton.paddingVertical, 16.0);
        QCOMPARE(dark.iconButtonForeground.rgba(), 0xFFEEF5F0u);
        // Card, dialog, sheet, snack bar.
        QCOMPARE(light.card.radius, 18.0);
        QCOMPARE(light.card.outline.width, 1.0);
        QCOMPARE(dark.card.color.rgba(), 0xFF122B1Au);
        QCOMPARE(light.dialog.radius, 24.0);
        // The dialog has a text style of its own: 22 px at weight 700 matches no row of
        // textStyles_data(), where titleLarge is 20 px at 600.
        QCOMPARE(light.dialog.text.size, 22.0);
        QCOMPARE(light.dialog.text.weight, 700);
        QCOMPARE(light.dialog.text.family, QStringLiteral("Plus Jakarta Sans"));
        QCOMPARE(light.bottomSheet.radius, 24.0);
        QVERIFY(light.bottomSheet.dragHandle);
        QCOMPARE(light.snackBar.background.rgba(), 0xFF041107u);
        QCOMPARE(light.snackBar.text.color.rgba(), 0xFFF8FAF8u);
        QCOMPARE(light.snackBar.text.height, 1.45);
        QVERIFY(light.snackBar.floating);
        // Add-ons in order: the extension, then the colours.
        QCOMPARE(light.addOns.size(), size_t(2));
        // Indexing is sound here because a wrong size has already ended the test at the QCOMPARE
        // above. The cast gives null for any other add-on type, so it checks the order as well.
        QVERIFY(dynamic_cast<const PazunoThemeExtension*>(light.addOns[0].get()));
        QVERIFY(dynamic_cast<const PazunoColors*>(light.addOns[1].get()));
    }

    // Covers the typed lerp of both add-ons, the colour helper and the virtual lerpAddOn. The
    // colour helper rounds: 255 halfway to 0 is 127.5 and becomes 128.
    void interpolation() {
        const auto& l = PazunoThemeExtension::light();
        const auto& d = PazunoThemeExtension::dark();
        QCOMPARE(l.lerp(d, 0).glassFill, l.glassFill);
        QCOMPARE(l.lerp(d, 1).glassFill, d.glassFill);
        QCOMPARE(l.lerp(d, 1).glassBlur, 16.0);
        // The blur is 12 + (16 - 12) * t: 14 at t = 0.5, 16 at 1, and 20 at 2 further down.
        const auto half = l.lerp(d, 0.5);
        QCOMPARE(half.glassBlur, 14.0);
        // Fields that are equal at both ends must stay exactly there for a t in between.
        QCOMPARE(half.radiusPill, 999.0);
        QCOMPARE(half.spaceXxl, 48.0);
        QCOMPARE(half.cardRadius, 18.0);
        // Beyond the ends: no clamping of numbers.
        QCOMPARE(l.lerp(d, 2).glassBlur, 20.0);

        const auto& lc = PazunoColors::light();
        const auto& dc = PazunoColors::dark();
        QVERIFY(lc.lerp(&dc, 0) == lc);
        QVERIFY(lc.lerp(&dc, 1) == dc);
        // The colours take the other end by pointer, and null means there is nothing to move
        // towards, so the receiver's values come back even at 0.5.
        QVERIFY(lc.lerp(nullptr, 0.5) == lc);
        // Per channel: white to black halfway is mid grey.
        QCOMPARE(lerpColor(Qt::white, Qt::black, 0.5).red(), 128);

        // Another type: the receiver unchanged.
        const OtherAddOn other;
        // This is the route through the base class: the result is a shared pointer to ThemeAddOn
        // and has to be cast back before its fields can be read.
        const auto same = l.lerpAddOn(&other, 0.5);
        const auto* asExtension = dynamic_cast<const PazunoThemeExtension*>(same.get());
        QVERIFY(asExtension);
        // 12 is the light blur, so the result still has the receiver's value.
        QCOMPARE(asExtension->glassBlur, 12.0);
        const auto colorsSame = lc.lerpAddOn(&other, 0.5);
        QVERIFY(*dynamic_cast<const PazunoColors*>(colorsSame.get()) == lc);
    }

    void accessorFallbacks() {
        // A copy by value, so emptying its add-ons leaves the themes of other tests alone.
        ThemeData bare = AppTheme::darkTheme();
        bare.addOns.clear();
        // No add-ons: the dark token set under a dark scheme, but the light extension.
        QVERIFY(PazunoThemeContextX::pazunoColors(bare) == PazunoColors::dark());
        // 12 is the blur of the light extension; a dark one would give 16.
        QCOMPARE(PazunoThemeContextX::pazunoTheme(bare).glassBlur, 12.0);
        QCOMPARE(PazunoThemeContextX::pazunoTheme(bare).glassFill.rgba(), 0xCCFFFFFFu);
        // Only the scheme is exchanged and the add-ons stay empty, so the scheme alone must switch
        // the token set.
        bare.colorScheme = AppColorScheme().light();
        QVERIFY(PazunoThemeContextX::pazunoColors(bare) == PazunoColors::light());
        // With add-ons: the theme's own, not a copy.
        const ThemeData light = AppTheme::lightTheme();
        // Equal addresses prove that the accessor refers to the add-on held by this theme; equal
        // values would also pass for a copy or for the static set.
        QCOMPARE(&PazunoThemeContextX::pazunoColors(light), light.addOn<PazunoColors>());
    }

    // The fonts have to be loaded before any QFont is resolved below, otherwise the platform would
    // substitute a font of its own.
    void bundledFonts() {
        const QStringList families = DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        for (const char* family : {"Inter", "Plus Jakarta Sans", "IBM Plex Mono"})
            QVERIFY2(families.contains(QString::fromLatin1(family)), family);
        // A second load adds nothing new.
        QCOMPARE(DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR)), families);

        for (const auto& [family, weight] :
             std::initializer_list<std::pair<QString, int>>{{"Inter", 400},
                                                            {"Inter", 600},
                                                            {"Plus Jakarta Sans", 600},
                                                            {"Plus Jakarta Sans", 700},
                                                            {"IBM Plex Mono", 600}}) {
            QFont font(family);
            font.setWeight(static_cast<QFont::Weight>(weight));
            font.setPixelSize(14);
            // QFontInfo reports the font really matched, not the one asked for, so a differing
            // family reveals a substitution.
            const QFontInfo info(font);
            QCOMPARE(info.family(), family);
            // More than one style means that several faces of the family are registered.
            QVERIFY2(QFontDatabase::styles(family).size() > 1, qPrintable(family));
        }
        // Money: every digit and the naira sign as wide as each other (tabular).
        QFont mono(QStringLiteral("IBM Plex Mono"));
        mono.setPixelSize(20);
        const QFontMetricsF metrics(mono);
        const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
        // The comma and the point are held to the width of a digit too, so that amounts of the
        // same length line up.
        for (QChar c : QStringLiteral("123456789,.\u20A6"))
            QCOMPARE(metrics.horizontalAdvance(c), zero);
        // The width alone does not prove the glyph is there, as a missing one can be drawn from
        // another font; inFont asks this font itself.
        QVERIFY(metrics.inFont(QChar(0x20A6)));
    }

    // The registry is the only link between the service and the page, so the service is put there
    // before any QML is created.
    void qmlFollowsThemeService() {
        auto& themes = registry().put<ThemeService>(std::make_shared<ThemeService>());
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Each property is a binding on the Theme singleton, so reading it from C++ after a mode
        // change shows whether the change was notified. labelColor goes one step further and reads
        // the colour the text item derived from its style.
        component.setData(R"(
            import QtQuick
            import Pazuno.Design
            Rectangle {
                color: Theme.colors.background
                property bool dark: Theme.dark
                property color brand: Theme.colors.brand
                property color inputFill: Theme.data.input.fill
                property real blur: Theme.ext.glassBlur
                property real radius: Theme.ext.radiusSm
                property string bodyFamily: Theme.text.bodyMedium.family
                property int titleSize: Theme.text.titleLarge.font.pixelSize
                property string money: Theme.moneyFamily
                property color primary: Theme.scheme.primary
                PazunoText { id: label; objectName: "label"; text: "x"; textStyle: Theme.text.labelSmall }
                property color labelColor: label.color
            })",
                          QUrl(QStringLiteral("qrc:/test/Page.qml")));
        // create() returns null on a QML error and otherwise leaves ownership to the caller. The
        // page is declared after the engine, so it is destroyed before it.
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));

        // Takes the expected colours from the token sets, whose values colorTokens() pins, and
        // reads the properties anew at each call.
        auto expectTheme = [&](bool dark) {
            const auto& tokens = dark ? PazunoColors::dark() : PazunoColors::light();
            QCOMPARE(page->property("dark").toBool(), dark);
            QCOMPARE(page->property("color").value<QColor>(), tokens.background);
            QCOMPARE(page->property("brand").value<QColor>(), tokens.brand);
            QCOMPARE(page->property("inputFill").value<QColor>(),
                     dark ? tokens.surfaceMuted : tokens.surface);
            QCOMPARE(page->property("blur").toDouble(), dark ? 16.0 : 12.0);
            QCOMPARE(page->property("primary").value<QColor>(), tokens.brand);
            QCOMPARE(page->property("labelColor").value<QColor>(), tokens.textPrimary);
        };
        // No stored mode and a light platform: light.
        expectTheme(false);
        // These do not depend on the theme, so checking them once is enough.
        QCOMPARE(page->property("radius").toDouble(), 10.0);
        QCOMPARE(page->property("bodyFamily").toString(), QStringLiteral("Inter"));
        QCOMPARE(page->property("titleSize").toInt(), 20);
        QCOMPARE(page->property("money").toString(), QStringLiteral("IBM Plex Mono"));

        // The change is asynchronous; awaiting it keeps the following reads from seeing the old
        // mode.
        test::await(themes.changeThemeMode(ThemeService::Mode::dark));
        expectTheme(true);
        // Going back shows that the bindings still follow after the first switch.
        test::await(themes.changeThemeMode(ThemeService::Mode::light));
        expectTheme(false);
    }

    // A headline plate stands out from the cards around it in both themes: the light one
    // is the deep-green token, the dark one is lifted above the card surface (the dark
    // token is darker than the page). Its texts keep their contrast on it.
    void platesStandAboveTheirCards_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void platesStandAboveTheirCards() {
        QFETCH(bool, dark);
        auto& themes = registry().put<ThemeService>(std::make_shared<ThemeService>());
        // Set before the plate is created, so it starts out in the wanted theme.
        test::await(
            themes.changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light));
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Pazuno.Design\nPazunoPlate { title: 'Today' }",
                          QUrl(QStringLiteral("qrc:/test/Plate.qml")));
        std::unique_ptr<QObject> plate(component.create());
        QVERIFY2(plate, qPrintable(component.errorString()));
        const auto& tokens = dark ? PazunoColors::dark() : PazunoColors::light();
        const QColor fill = plate->property("color").value<QColor>();
        // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted
        // with green counting most. A channel of 0.5 becomes about 0.214; white gives 1 and black
        // 0.
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        // The lighter colour goes on top, so the order of the arguments does not matter. The ratio
        // runs from 1 for equal colours to 21 for black on white.
        const auto contrast = [&](const QColor& a, const QColor& b) {
            const double la = luminance(a), lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        if (dark) {
            // In dark the fill is tested by relation and not by value, so its shade may be tuned
            // as long as it stays lighter than the card and green remains its strongest channel.
            QVERIFY2(luminance(fill) > luminance(tokens.surface), qPrintable(fill.name()));
            QVERIFY(fill.green() > fill.red() && fill.green() > fill.blue());
        } else {
            QCOMPARE(fill, tokens.plate);
        }
        // 7 and 4.5 are the WCAG contrast levels AAA and AA for normal text. On the light plate
        // the main text reaches about 11.8 and the muted one about 6.9, so the muted text could
        // not meet the stricter limit.
        QVERIFY(contrast(tokens.onPlate, fill) >= 7);
        QVERIFY(contrast(tokens.onPlateMuted, fill) >= 4.5);
    }

    void systemModeFollowsPlatform() {
        auto& themes = registry().put<ThemeService>(std::make_shared<ThemeService>());
        // The controller's callback reads this variable by reference, so it stands in for the
        // platform setting and must be declared before the controller.
        bool platformDark = true;
        ThemeController controller(&themes, [&] { return platformDark; });
        QSignalSpy changed(&controller, &ThemeController::changed);
        // No mode has been chosen in the service, so the platform's answer decides.
        QVERIFY(controller.dark());
        platformDark = false;
        // Assigning the variable notifies nobody; refresh() makes the controller ask the callback
        // again.
        controller.refresh();
        QVERIFY(!controller.dark());
        QCOMPARE(changed.count(), 1);
        controller.refresh();  // nothing changed: no signal
        QCOMPARE(changed.count(), 1);
        // An explicit mode wins over the platform.
        platformDark = true;
        // The platform says dark at this point, so a light result can only come from the chosen
        // mode.
        test::await(themes.changeThemeMode(ThemeService::Mode::light));
        QVERIFY(!controller.dark());
    }
};

// Written out instead of using a QTest main macro because the environment must be isolated before
// QGuiApplication is constructed and reads it. The fonts and the QML need a GUI application.
int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    TestTheme tc;
    // Expands to a complete statement with its own semicolon; it tells QTest where the source
    // lies, for finding test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_theme.moc"
