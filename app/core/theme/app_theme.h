/*
 * Describes a finished theme as nested plain values, one group per kind of control, which QML can
 * read as gadget properties. AppTheme::build fills the groups; the defaults written here matter
 * where it assigns nothing, as with the button padding. A ThemeData can be copied freely, and its
 * copies share the add-ons through shared pointers. Later changes to tokens or schemes do not
 * reach a theme already built.
 */
#pragma once
// The two application themes. AppTheme::lightTheme and AppTheme::darkTheme build
// a new ThemeData on every call: the colour scheme, the text styles, the settings
// of every kind of control and the two add-ons (PazunoThemeExtension, then
// PazunoColors). PazunoThemeContextX reads the add-ons of a theme with their
// fall-backs; QML reads all of it through the Theme singleton of Pazuno.Design.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "core/theme/app_color_scheme.h"
#include "core/theme/pazuno_colors.h"
#include "core/theme/pazuno_theme_extension.h"

namespace pazuno {

namespace font_family {
// QFont finds a typeface by name and quietly substitutes another when there is no match, so these
// names have to equal the families the font files register.
inline const QString body = QStringLiteral("Inter");
inline const QString heading = QStringLiteral("Plus Jakarta Sans");
inline const QString money = QStringLiteral("IBM Plex Mono");
}  // namespace font_family

// A text style. letterSpacing in logical pixels; height a multiple of the size (0: the
// font's own line height).
struct TextStyle {
    // As in ColorScheme, the macro leaves the access private, so public: has to follow the
    // properties. The same holds for the other gadget structs below.
    Q_GADGET
    Q_PROPERTY(QString family MEMBER family CONSTANT)
    Q_PROPERTY(double size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(double letterSpacing MEMBER letterSpacing CONSTANT)
    Q_PROPERTY(double height MEMBER height CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)
public:
    QString family;
    // A fractional size is kept here; font() rounds it to whole pixels.
    double size = 14;
    // On QFont's numeric weight scale, where 400 is normal, 500 medium, 600 semi-bold and 700
    // bold.
    int weight = 400;
    double letterSpacing = 0;
    double height = 0;
    // Invalid until set. ThemeData::buttonText leaves it so, because each button supplies its own
    // colour.
    QColor color;

    // The QFont of the style (pixel size, weight, absolute letter spacing).
    [[nodiscard]] QFont font() const;
    // Compares every field, the doubles exactly. QColor equality also looks at the colour model,
    // so one shade stored as RGB and as HSV counts as different.
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Fifteen named styles, display to title in the heading typeface and body to label in the body
// one, all in the tokens' textPrimary.
struct TextTheme {
    Q_GADGET
    Q_PROPERTY(pazuno::TextStyle displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(pazuno::TextStyle displayMedium MEMBER displayMedium CONSTANT)
    Q_PROPERTY(pazuno::TextStyle displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(pazuno::TextStyle headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(pazuno::TextStyle headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(pazuno::TextStyle headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(pazuno::TextStyle titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(pazuno::TextStyle titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(pazuno::TextStyle titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(pazuno::TextStyle bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(pazuno::TextStyle bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(pazuno::TextStyle bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(pazuno::TextStyle labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(pazuno::TextStyle labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(pazuno::TextStyle labelSmall MEMBER labelSmall CONSTANT)
public:
    // A style added here also needs its property above and an assignment in AppTheme::textTheme;
    // without the latter it keeps an empty family and an invalid colour.
    TextStyle displayLarge, displayMedium, displaySmall, headlineLarge, headlineMedium,
        headlineSmall, titleLarge, titleMedium, titleSmall, bodyLarge, bodyMedium, bodySmall,
        labelLarge, labelMedium, labelSmall;
};

// Colour has to stay the first field, since the theme code writes values such as
// BorderSide{t.brand, 1.5} by position.
struct BorderSide {
    Q_GADGET
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(double width MEMBER width CONSTANT)
public:
    QColor color;
    // The initial width of 0 makes a side that nobody sets an absent one.
    double width = 0;
};

// Colours of the top bar together with the look of the system's status bar. Both themes give the
// bar the page's background and no elevation, so it merges with the page.
struct AppBarTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor iconColor MEMBER iconColor CONSTANT)
    Q_PROPERTY(double elevation MEMBER elevation CONSTANT)
    Q_PROPERTY(bool statusBarDark MEMBER statusBarDark CONSTANT)
    Q_PROPERTY(bool statusBarIconsDark MEMBER statusBarIconsDark CONSTANT)
public:
    QColor background, foreground, iconColor;
    double elevation = 0;
    // The two flags are independent fields, but the application themes set them to opposite
    // values: dark icons over a light status bar, and light icons over a dark one.
    bool statusBarDark = false;
    bool statusBarIconsDark = true;
};

// One kind of button. A transparent background means none; outline width 0 means none.
struct ButtonTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(pazuno::BorderSide outline MEMBER outline CONSTANT)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    Q_PROPERTY(double paddingHorizontal MEMBER paddingHorizontal CONSTANT)
    Q_PROPERTY(double paddingVertical MEMBER paddingVertical CONSTANT)
    Q_PROPERTY(pazuno::TextStyle text MEMBER text CONSTANT)
public:
    QColor background = Qt::transparent;
    QColor foreground;
    // Only the elevated button gets a visible shadow, the brand colour at an opacity of 0.2.
    QColor shadow = Qt::transparent;
    // Stays at width 0 except for the outlined button, which gets 1.5 in the brand colour.
    BorderSide outline;
    double radius = 10;
    // AppTheme::build does not assign the paddings, so these two defaults are what every button
    // kind in both themes uses.
    double paddingHorizontal = 32;
    double paddingVertical = 16;
    TextStyle text;
};

// Text field settings, with a separate border for each state so that a control can pick one
// without computing colours.
struct InputTheme {
    Q_GADGET
    Q_PROPERTY(bool filled MEMBER filled CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(double contentPadding MEMBER contentPadding CONSTANT)
    Q_PROPERTY(bool dense MEMBER dense CONSTANT)
    Q_PROPERTY(pazuno::TextStyle label MEMBER label CONSTANT)
    Q_PROPERTY(pazuno::TextStyle hint MEMBER hint CONSTANT)
    Q_PROPERTY(bool floatingLabelAuto MEMBER floatingLabelAuto CONSTANT)
    Q_PROPERTY(QColor iconColor MEMBER iconColor CONSTANT)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    Q_PROPERTY(pazuno::BorderSide enabledBorder MEMBER enabledBorder CONSTANT)
    Q_PROPERTY(pazuno::BorderSide disabledBorder MEMBER disabledBorder CONSTANT)
    Q_PROPERTY(pazuno::BorderSide focusedBorder MEMBER focusedBorder CONSTANT)
    Q_PROPERTY(pazuno::BorderSide errorBorder MEMBER errorBorder CONSTANT)
    Q_PROPERTY(pazuno::BorderSide focusedErrorBorder MEMBER focusedErrorBorder CONSTANT)
public:
    bool filled = true;
    QColor fill;
    double contentPadding = 16;
    bool dense = false;
    // Both use the same typeface, size and weight; the hint differs by having its muted colour at
    // 0.75 opacity.
    TextStyle label, hint;
    bool floatingLabelAuto = true;
    QColor iconColor;
    double radius = 10;
    // In the built themes the line is 1 wide at rest and 1.5 when focused or in error. Focus does
    // not alter an error border, so an invalid field stays in the danger colour while it is
    // edited.
    BorderSide enabledBorder, disabledBorder, focusedBorder, errorBorder, focusedErrorBorder;
};

// A card is set off from the page by its outline, since the built themes give it neither elevation
// nor margin.
struct CardTheme {
    Q_GADGET
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(double elevation MEMBER elevation CONSTANT)
    Q_PROPERTY(double margin MEMBER margin CONSTANT)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    Q_PROPERTY(pazuno::BorderSide outline MEMBER outline CONSTANT)
public:
    QColor color;
    double elevation = 0;
    double margin = 0;
    // Replaced by the extension's cardRadius in a theme from AppTheme::build.
    double radius = 18;
    BorderSide outline;
};

struct ChipTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor selected MEMBER selected CONSTANT)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    Q_PROPERTY(pazuno::TextStyle label MEMBER label CONSTANT)
public:
    // The selected colour is a translucent brand tint, 0.15 in the light theme and 0.30 in the
    // dark one, so the shade seen depends on what is painted beneath it.
    QColor background, selected;
    double radius = 10;
    TextStyle label;
};

// Shared by the snack bar, the dialog and the bottom sheet, so some fields have meaning for one of
// them only. The bottom sheet's text is left at the TextStyle defaults.
struct SurfaceTheme {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    Q_PROPERTY(pazuno::TextStyle text MEMBER text CONSTANT)
    Q_PROPERTY(bool floating MEMBER floating CONSTANT)
    Q_PROPERTY(bool dragHandle MEMBER dragHandle CONSTANT)
public:
    QColor background, foreground;
    // The built themes give the snack bar the small radius and the other two the extension's
    // radiusXl.
    double radius = 0;
    // Snack bar: its text; dialog: its title.
    TextStyle text;
    // Set for the snack bar alone, as dragHandle is for the bottom sheet alone.
    bool floating = false;
    bool dragHandle = false;
};

// One complete theme as a value. Its groups are copied with it, while the add-ons are shared and
// const, so no copy can alter them for another. The add-ons are not a property, so QML cannot
// reach them through this gadget.
class ThemeData {
    Q_GADGET
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(bool useMaterial3 MEMBER useMaterial3 CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackground CONSTANT)
    Q_PROPERTY(QColor canvasColor MEMBER canvasColor CONSTANT)
    Q_PROPERTY(pazuno::ColorScheme colorScheme MEMBER colorScheme CONSTANT)
    Q_PROPERTY(pazuno::TextTheme textTheme MEMBER textTheme CONSTANT)
    Q_PROPERTY(pazuno::AppBarTheme appBar MEMBER appBar CONSTANT)
    Q_PROPERTY(QColor dividerColor MEMBER dividerColor CONSTANT)
    Q_PROPERTY(QColor iconColor MEMBER iconColor CONSTANT)
    Q_PROPERTY(pazuno::TextStyle buttonText MEMBER buttonText CONSTANT)
    Q_PROPERTY(pazuno::ButtonTheme elevatedButton MEMBER elevatedButton CONSTANT)
    Q_PROPERTY(pazuno::ButtonTheme filledButton MEMBER filledButton CONSTANT)
    Q_PROPERTY(pazuno::ButtonTheme textButton MEMBER textButton CONSTANT)
    Q_PROPERTY(pazuno::ButtonTheme outlinedButton MEMBER outlinedButton CONSTANT)
    Q_PROPERTY(QColor iconButtonForeground MEMBER iconButtonForeground CONSTANT)
    Q_PROPERTY(pazuno::InputTheme input MEMBER input CONSTANT)
    Q_PROPERTY(pazuno::CardTheme card MEMBER card CONSTANT)
    Q_PROPERTY(QColor badgeBackground MEMBER badgeBackground CONSTANT)
    Q_PROPERTY(QColor badgeText MEMBER badgeText CONSTANT)
    Q_PROPERTY(pazuno::ChipTheme chip MEMBER chip CONSTANT)
    Q_PROPERTY(pazuno::SurfaceTheme snackBar MEMBER snackBar CONSTANT)
    Q_PROPERTY(pazuno::SurfaceTheme dialog MEMBER dialog CONSTANT)
    Q_PROPERTY(pazuno::SurfaceTheme bottomSheet MEMBER bottomSheet CONSTANT)
    Q_PROPERTY(QColor loadingBarrier MEMBER loadingBarrier CONSTANT)
public:
    // The scheme's flag is the single source of brightness; nothing else in the theme has to be
    // kept in step with it.
    [[nodiscard]] bool dark() const { return colorScheme.dark; }

    // The add-on of type T, or null. One typed look-up, no allocation.
    template <class T>
    [[nodiscard]] const T* addOn() const {
        // The first match in list order wins, and an object of a class derived from T matches too.
        // A null entry is passed over, because dynamic_cast of null gives null. The pointer
        // returned still belongs to the theme.
        for (const auto& addOn : addOns)
            if (const auto* found = dynamic_cast<const T*>(addOn.get())) return found;
        return nullptr;
    }

    bool useMaterial3 = true;
    QString fontFamily;
    QColor scaffoldBackground, canvasColor;
    ColorScheme colorScheme;
    TextTheme textTheme;
    AppBarTheme appBar;
    // The icon colour is the bar's foreground, not a token of its own.
    QColor dividerColor, iconColor;
    // The base from which each button's text is made; take a button's own text field when the
    // colour matters.
    TextStyle buttonText;
    ButtonTheme elevatedButton, filledButton, textButton, outlinedButton;
    QColor iconButtonForeground;
    InputTheme input;
    CardTheme card;
    QColor badgeBackground, badgeText;
    ChipTheme chip;
    SurfaceTheme snackBar, dialog, bottomSheet;
    // The cover of the application's full-screen loading overlay.
    QColor loadingBarrier;
    // PazunoThemeExtension, then PazunoColors (for the themes AppTheme builds).
    std::vector<std::shared_ptr<const ThemeAddOn>> addOns;
};

// Groups the factory functions; the deleted constructor keeps anyone from creating an object of
// it.
class AppTheme {
public:
    AppTheme() = delete;

    static ThemeData lightTheme();
    static ThemeData darkTheme();

    // A theme from its bar colours, scheme, extension, status-bar brightnesses and tokens.
    static ThemeData build(QColor barBackground, QColor barForeground, const ColorScheme& scheme,
                           const PazunoThemeExtension& extension, bool statusBarDark,
                           bool statusBarIconsDark, const PazunoColors& tokens);
    // Depends on the tokens alone, and of those only on textPrimary, so it can be called without
    // building a whole theme.
    static TextTheme textTheme(const PazunoColors& tokens);
};

namespace PazunoThemeContextX {
// The theme's PazunoColors; without one, the dark set under a dark scheme, else the light.
const PazunoColors& pazunoColors(const ThemeData& theme);
// The theme's PazunoThemeExtension; without one, the light extension whatever the scheme.
const PazunoThemeExtension& pazunoTheme(const ThemeData& theme);
}  // namespace PazunoThemeContextX

}  // namespace pazuno

// The macro specialises a Qt template, so these lines have to stand outside namespace pazuno and
// name each type in full.
Q_DECLARE_METATYPE(pazuno::TextStyle)
Q_DECLARE_METATYPE(pazuno::TextTheme)
Q_DECLARE_METATYPE(pazuno::BorderSide)
Q_DECLARE_METATYPE(pazuno::AppBarTheme)
Q_DECLARE_METATYPE(pazuno::ButtonTheme)
Q_DECLARE_METATYPE(pazuno::InputTheme)
Q_DECLARE_METATYPE(pazuno::CardTheme)
Q_DECLARE_METATYPE(pazuno::ChipTheme)
Q_DECLARE_METATYPE(pazuno::SurfaceTheme)
Q_DECLARE_METATYPE(pazuno::ThemeData)
