#pragma once
// The light, dark or system theme mode. The choice is kept in the secure store
// (only) as "ThemeMode.light", "ThemeMode.dark" or "ThemeMode.system"; anything
// else, or nothing, reads as system. The application root binds to `mode`: the
// mode last applied through changeThemeMode, else the stored one.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <optional>

namespace pazuno {

class ThemeService : public QObject {
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
public:
    enum class Mode { light, dark, system };
    Q_ENUM(Mode)

    static constexpr auto defaultStorageKey = "themeMode";

    explicit ThemeService(QString storageKey = QString::fromLatin1(defaultStorageKey),
                          QObject* parent = nullptr);

    static ThemeService& to();
    [[nodiscard]] static QString textOf(Mode mode);

    // The stored mode (system without storage).
    [[nodiscard]] Mode themeMode() const;
    // What the root shows.
    [[nodiscard]] Mode mode() const { return m_applied.value_or(themeMode()); }

    // Stores the mode (when storage exists), then applies it at once; a mode the device
    // cannot keep is applied for this run and said (setting_not_saved.h).
    QCoro::Task<> changeThemeMode(Mode mode);

signals:
    void modeChanged();

private:
    QString m_storageKey;
    std::optional<Mode> m_applied;
};

}  // namespace pazuno
