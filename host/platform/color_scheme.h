#pragma once
// The user's light/dark preference for applications, read from the desktop's
// settings portal (org.freedesktop.portal.Settings, namespace
// "org.freedesktop.appearance", key "color-scheme": 0 no preference, 1 prefer
// dark, 2 prefer light) in place of the per-user "AppsUseLightTheme" value.
// Its SettingChanged signal takes the place of the colour-change broadcast.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace pazuno::host::platform {

class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    // What "AppsUseLightTheme" would hold: 0 when the user prefers dark applications,
    // 1 otherwise; nullopt when nothing answers or the value is not a 32-bit unsigned number.
    virtual std::optional<quint32> readAppsUseLightTheme() = 0;

signals:
    void changed();
};

class PortalColorScheme final : public ColorSchemeSource {
    Q_OBJECT
public:
    // Reads over bus with a short time-out: the answer is wanted while a window opens.
    explicit PortalColorScheme(QDBusConnection bus, int timeoutMs = 250);

    std::optional<quint32> readAppsUseLightTheme() override;

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    std::optional<quint32> call(const QString& method);

    QDBusConnection m_bus;
    int m_timeoutMs;
    // The value announced by the last SettingChanged signal: fresher than any read.
    std::optional<std::optional<quint32>> m_announced;
};

// Maps a "color-scheme" value to "AppsUseLightTheme": only "prefer dark" means dark.
[[nodiscard]] std::optional<quint32> appsUseLightThemeFromColorScheme(const QVariant& value);

// The process-wide source: the portal on the session bus unless replaced (tests).
ColorSchemeSource& colorSchemeSource();
// Replaces the process-wide source (not owned; null restores the portal). Its changes reach
// every window as the colour-scheme message.
void setColorSchemeSource(ColorSchemeSource* source);

}  // namespace pazuno::host::platform
