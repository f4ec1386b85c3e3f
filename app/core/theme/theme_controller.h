#pragma once
// The current theme of one QML engine, read in QML as the singleton `Theme` of
// Pazuno.Design: Theme.colors.brand, Theme.ext.radiusSm, Theme.text.bodyMedium.font,
// Theme.data.input.fill, Theme.dark. It follows ThemeService at once: light and
// dark are what they say; system follows the platform's palette (dark when the
// window colour is dark), so a change of the desktop's scheme also applies live.

#include <QObject>
#include <QPointer>
#include <functional>

#include "core/services/user_settings/theme_service.h"
#include "core/theme/app_theme.h"

namespace pazuno {

class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(pazuno::ThemeData data READ data NOTIFY changed)
    Q_PROPERTY(pazuno::PazunoColors colors READ colors NOTIFY changed)
    Q_PROPERTY(pazuno::PazunoThemeExtension ext READ ext NOTIFY changed)
    Q_PROPERTY(pazuno::TextTheme text READ text NOTIFY changed)
    Q_PROPERTY(pazuno::ColorScheme scheme READ scheme NOTIFY changed)
    // The light theme's tokens whatever the mode (the storage-unavailable page is always
    // light).
    Q_PROPERTY(pazuno::PazunoColors lightColors READ lightColors CONSTANT)
    // The fill of the deep-green headline plates: the `plate` token in light. In dark
    // the token is darker than the page itself, so a plate sank below the cards around
    // it: there it is the card surface lifted by the brand colour (12 %).
    Q_PROPERTY(QColor plateFill READ plateFill NOTIFY changed)
    Q_PROPERTY(QString bodyFamily READ bodyFamily CONSTANT)
    Q_PROPERTY(QString headingFamily READ headingFamily CONSTANT)
    Q_PROPERTY(QString moneyFamily READ moneyFamily CONSTANT)
public:
    using SystemDark = std::function<bool()>;

    // themes: the registered ThemeService when null (system mode when none is registered).
    // systemDark: whether the platform prefers dark (default: the application palette).
    explicit ThemeController(ThemeService* themes = nullptr, SystemDark systemDark = {},
                             QObject* parent = nullptr);

    [[nodiscard]] bool dark() const { return m_data.dark(); }
    [[nodiscard]] const ThemeData& data() const { return m_data; }
    [[nodiscard]] const PazunoColors& colors() const {
        return PazunoThemeContextX::pazunoColors(m_data);
    }
    [[nodiscard]] const PazunoThemeExtension& ext() const {
        return PazunoThemeContextX::pazunoTheme(m_data);
    }
    [[nodiscard]] const TextTheme& text() const { return m_data.textTheme; }
    [[nodiscard]] const ColorScheme& scheme() const { return m_data.colorScheme; }
    [[nodiscard]] const PazunoColors& lightColors() const { return PazunoColors::light(); }
    [[nodiscard]] QColor plateFill() const;
    [[nodiscard]] QString bodyFamily() const { return font_family::body; }
    [[nodiscard]] QString headingFamily() const { return font_family::heading; }
    [[nodiscard]] QString moneyFamily() const { return font_family::money; }

    // Whether the mode and the platform ask for the dark theme.
    [[nodiscard]] bool wantsDark() const;
    // Applies the theme the mode asks for (called on every change of either).
    void refresh();

    // The palette rule: a window colour darker than mid grey.
    static bool paletteIsDark();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ThemeService> m_themes;
    SystemDark m_systemDark;
    ThemeData m_data;
};

}  // namespace pazuno
